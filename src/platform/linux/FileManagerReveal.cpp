#include "platform/linux/FileManagerReveal.h"

#include "services/Log.h"

#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>

FileManagerReveal::FileManagerReveal(QDBusConnection bus) : m_bus(std::move(bus)) {}

bool FileManagerReveal::reveal(const QList<QUrl>& urls) const {
    QStringList uris;
    QList<QUrl> files;
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) {
            files.append(url);
            uris.append(QString::fromUtf8(url.toEncoded()));
        }
    }
    if (files.isEmpty()) {
        return false;
    }
    if (m_bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << uris << QString();
        const QDBusMessage reply = m_bus.call(call, QDBus::Block, kAnswerTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage) {
            return true;
        }
        logInfo(QStringLiteral("No file manager showed the items (%1); opening the folder")
                    .arg(reply.errorName()));
    }
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(files.first().toLocalFile()).absolutePath());
    if (QDesktopServices::openUrl(folder)) {
        return true;
    }
    logError(QStringLiteral("Neither a file manager nor a default handler could show %1")
                 .arg(folder.toLocalFile()));
    return false;
}
