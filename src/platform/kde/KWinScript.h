#pragma once

#include "common/RuntimeFolder.h"

#include <QDBusConnection>
#include <QString>

#include <memory>

// A script of Quorvane's running inside KWin under a name of its own: written to a private folder
// of the runtime folder, loaded through KWin's org.kde.kwin.Scripting and started (whether KWin
// really runs it only the script itself can tell, by calling back); it is unloaded
// again when this goes. A script of the same name that a previous run left behind (after a
// crash) is unloaded before the new one is loaded.
class KWinScript {
public:
    // The name KWin knows our window watcher by.
    static constexpr char kWatcherName[] = "quorvane-windows";

    // Nothing happens until start().
    KWinScript(const QDBusConnection& bus, const QString& name);
    ~KWinScript();
    KWinScript(const KWinScript&) = delete;
    KWinScript& operator=(const KWinScript&) = delete;

    // Loads and runs this script text. False, with the reason in `error`, when KWin did not
    // take it or refused to start it. A script this object started before is unloaded first.
    bool start(const QString& text, QString& error);
    // Unloads the script; nothing when none runs.
    void stop();
    // Lets go of a script the KWin that ran it took away with it.
    void forget();
    bool isRunning() const { return m_running; }
    QString name() const { return m_name; }
    // Our connection's unique name, which a script calls back.
    QString busName() const { return m_bus.baseService(); }

    // The window watcher's text, calling back `objectPath`, `interface` at `service`; empty when
    // a name could break out of its string (a unique name is ":N.N", the others are ours).
    static QString watcherSource(const QString& service, const QString& objectPath,
                                 const QString& interface);

private:
    bool unload() const;
    // Runs the script KWin numbered `id`: ours, unless the id collided with another's.
    bool run(int id, QString& error) const;
    // Starts every script KWin has loaded and not started yet.
    bool startAll(QString& error) const;

    QDBusConnection m_bus;
    QString m_name;
    std::unique_ptr<RuntimeFolder> m_folder;
    bool m_running = false;
};
