#pragma once

#include "SwayTestClients.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

// A call to KWin's scripting interface.
inline QDBusMessage scriptingCall(const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"),
                                          QStringLiteral("/Scripting"),
                                          QStringLiteral("org.kde.kwin.Scripting"), method);
}

// A session bus and a KWin of the test's own (without Xwayland), for what the session's shared
// ones must not go through: KWin going away, a bus that is not configured as the usual one.
// Everything started is stopped when it goes.
class OwnKWinSession {
public:
    OwnKWinSession() = default;
    ~OwnKWinSession() {
        m_processes.stopAll();
        QDBusConnection::disconnectFromBus(busName());
    }
    OwnKWinSession(const OwnKWinSession&) = delete;
    OwnKWinSession& operator=(const OwnKWinSession&) = delete;

    // Brings up the bus, with `extraPolicy` (<policy> elements) on top of the usual private
    // bus's configuration, then KWin; true once KWin answers on the bus.
    bool start(const QString& extraPolicy = {}) {
        if (!m_folder.isValid() || !startBus(extraPolicy)) {
            return false;
        }
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address());
        m_environment.remove(QStringLiteral("DISPLAY"));
        m_environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_kwin = startKWin();
        return m_kwin > 0;
    }
    // The KWin start() brought up.
    qint32 kwin() const { return m_kwin; }
    // A KWin (again); its pid once its scripting answers on the bus, -1 when it did not within
    // 10 s.
    qint32 startKWin() {
        const qint32 pid =
            m_processes.start(qEnvironmentVariable("QUORVANE_KWIN_PROGRAM"),
                              {QStringLiteral("--virtual"), QStringLiteral("--socket"),
                               QStringLiteral("wayland-own")},
                              m_environment);
        // KWin takes its name on the bus before its scripting answers.
        const auto scriptingAnswers = [this] {
            QDBusMessage call = scriptingCall(QStringLiteral("isScriptLoaded"));
            call << QString();
            return bus().call(call).type() == QDBusMessage::ReplyMessage;
        };
        if (pid <= 0 || !QTest::qWaitFor(scriptingAnswers, 10000)) {
            return -1;
        }
        return pid;
    }
    // What a client of this KWin runs with: its bus, its runtime folder and its socket.
    QProcessEnvironment clientEnvironment() const {
        QProcessEnvironment environment = m_environment;
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-own"));
        return environment;
    }
    // A test window of this app id (and title) on this KWin.
    qint32 startWindow(const QString& appId) {
        return m_processes.start(QStringLiteral(QUORVANE_WAYLAND_TEST_WINDOW), {appId, appId},
                                 clientEnvironment());
    }
    QDBusConnection bus() const { return QDBusConnection(busName()); }
    QString address() const {
        return QStringLiteral("unix:path=") + m_folder.path() + QStringLiteral("/bus");
    }

private:
    static QString busName() { return QStringLiteral("own-kwin-bus"); }

    bool startBus(const QString& extraPolicy) {
        const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                                      "Configuration 1.0//EN\" "
                                      "\"http://www.freedesktop.org/standards/dbus/1.0/"
                                      "busconfig.dtd\">\n<busconfig><include>%1</include>%2"
                                      "</busconfig>\n")
                           .arg(qEnvironmentVariable("QUORVANE_SOURCE_DIR") +
                                    QStringLiteral("/tests/integration/platform/private-bus.conf"),
                                extraPolicy)
                           .toUtf8()) < 0) {
            return false;
        }
        file.close();
        if (m_processes.start(
                QStringLiteral("dbus-daemon"),
                {QStringLiteral("--nofork"), QStringLiteral("--config-file=") + config,
                 QStringLiteral("--address=") + address()}) <= 0) {
            return false;
        }
        return QTest::qWaitFor(
            [this] {
                if (bus().isConnected()) {
                    return true;
                }
                QDBusConnection::disconnectFromBus(busName());
                return QDBusConnection::connectToBus(address(), busName()).isConnected();
            },
            10000);
    }

    // Short paths: a socket's must fit in 108 bytes. QTemporaryDir makes it 0700, as a runtime
    // folder must be.
    QTemporaryDir m_folder{QDir::tempPath() + QStringLiteral("/qv-kwin-XXXXXX")};
    QProcessEnvironment m_environment;
    SwayTestClients m_processes;
    qint32 m_kwin = -1;
};
