#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

// The quorvane executable as tests start it: its path comes from QUORVANE_EXECUTABLE, which the
// test's registration sets to the built target.
namespace ExecutableUnderTest {
inline QString path() {
    return qEnvironmentVariable("QUORVANE_EXECUTABLE");
}

// The user has started the application before: no introduction tour opens a second after start.
// Tests of other features call this first, so the tour's window does not cover or take focus
// from what they look at.
inline void markIntroductionSeen() {
    QSettings settings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/quorvane/quorvane.conf"),
                       QSettings::IniFormat);
    settings.setValue(QStringLiteral("_hasSeenIntroduction"), QStringLiteral("true"));
}

// For the application: it draws on the session's X display, not offscreen as the tests do.
inline QProcessEnvironment desktopEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

// Starts the application as a user would on the session's desktop, its output passed through to
// the test's; true once the process runs.
inline bool startOnDesktop(QProcess& process) {
    process.setProcessEnvironment(desktopEnvironment());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(path());
    return process.waitForStarted();
}

// For a command-line client, which must get by with no display at all.
inline QProcessEnvironment environmentWithoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    return environment;
}
}  // namespace ExecutableUnderTest
