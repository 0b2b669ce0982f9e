#include "platform/gnome/ExtensionMissingNotice.h"

#include "common/BundleInfo.h"
#include "services/Log.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QVariantMap>

ExtensionMissingNotice::ExtensionMissingNotice(QDBusConnection bus) : m_bus(std::move(bus)) {}

QString ExtensionMissingNotice::summary() {
    return QCoreApplication::translate("ExtensionMissingNotice",
                                       "%1 sees only X11 applications on GNOME")
        .arg(BundleInfo::applicationName());
}

QString ExtensionMissingNotice::body() {
    return QCoreApplication::translate(
               "ExtensionMissingNotice",
               "GNOME Shell shows the windows of Wayland applications only to its extensions. "
               "Enable the %1 extension with \"%2\", then log out and back in.")
        .arg(BundleInfo::applicationName(), QString::fromLatin1(kEnableCommand));
}

void ExtensionMissingNotice::show() {
    if (m_shown) {
        return;
    }
    m_shown = true;
    logError(QStringLiteral("GNOME Shell's Quorvane extension does not run: only applications "
                            "with Xwayland windows are seen until it is enabled (%1, then log "
                            "out and back in)")
                 .arg(QString::fromLatin1(kEnableCommand)));
    if (!m_bus.isConnected()) {
        return;
    }
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QString entry = QString::fromLatin1(BundleInfo::kIdentifier);
    // The summary is plain text; the body may be read as markup.
    notify << BundleInfo::applicationName() << uint(0) << entry << summary()
           << body().toHtmlEscaped() << QStringList()
           << QVariantMap{{QStringLiteral("desktop-entry"), entry}} << int(-1);
    m_bus.asyncCall(notify);
}
