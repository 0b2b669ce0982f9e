#pragma once

#include <QDBusConnection>
#include <QList>
#include <QUrl>

// Shows local files selected in the user's file manager through
// org.freedesktop.FileManager1.ShowItems; when no file manager answers, opens the folder that
// holds the first file with the default handler. Only file URLs are passed on.
class FileManagerReveal {
public:
    explicit FileManagerReveal(QDBusConnection bus = QDBusConnection::sessionBus());

    // False when neither the file manager nor the default handler took it.
    bool reveal(const QList<QUrl>& urls) const;

    // How long a file manager may take to answer (it may have to start first).
    static constexpr int kAnswerTimeoutMs = 3000;

private:
    QDBusConnection m_bus;
};
