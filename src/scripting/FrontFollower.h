#pragma once

#include "scripting/OutputEscaping.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QIODevice>
#include <QObject>
#include <QString>

#include <optional>

// `quorvane front --follow`: prints the front application's name, then a line each time it
// changes, for status bars that read a command's output line by line. Keeps running while the
// instance quits and starts again: with no instance the line is empty, so the bar clears.
class FrontFollower : public QObject {
    Q_OBJECT

public:
    FrontFollower(const QDBusConnection& bus, OutputEscape escape, QIODevice& out,
                  QObject* parent = nullptr);

    // Subscribes and asks for the current front application. False when the bus refuses the
    // subscription.
    bool start();

Q_SIGNALS:
    // Writing a line failed (the reader went away).
    void outputFailed();

private Q_SLOTS:
    // A slot by name: QtDBus connects bus signals only that way.
    void handleFrontmostChanged(const QString& name, const QString& bundleIdentifier);

private:
    void queryFrontmost();
    void printLine(const QString& name);

    QDBusConnection m_bus;
    OutputEscape m_escape;
    QIODevice& m_out;
    QDBusServiceWatcher m_watcher;
    std::optional<QString> m_lastLine;
};
