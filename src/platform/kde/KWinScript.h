#pragma once

#include <QDBusConnection>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Quorvane's window watcher running inside KWin: the script, with the bus name and object it
// calls back filled in, is written to a private folder of the runtime folder, loaded through
// KWin's org.kde.kwin.Scripting and started; it is unloaded again when this goes. A watcher a
// previous run left behind (after a crash) is unloaded before the new one is loaded.
class KWinScript {
public:
    // The name KWin knows our script by.
    static constexpr char kPluginName[] = "quorvane-windows";

    // Nothing happens until start().
    explicit KWinScript(const QDBusConnection& bus);
    ~KWinScript();
    KWinScript(const KWinScript&) = delete;
    KWinScript& operator=(const KWinScript&) = delete;

    // Loads and runs the script that calls back `objectPath`, `interface` on this connection.
    // False, with the reason in `error`, when KWin did not take it. A script this object
    // started before is unloaded first.
    bool start(const QString& objectPath, const QString& interface, QString& error);
    // Unloads the script; nothing when none runs.
    void stop();
    // Lets go of a script the KWin that ran it took away with it.
    void forget();
    bool isRunning() const { return m_running; }

    // The script's text with the names filled in; empty when a name could break out of its
    // string (a unique name is ":N.N", the others are ours).
    static QString source(const QString& service, const QString& objectPath,
                          const QString& interface);

private:
    bool unload() const;
    bool run(int id, QString& error) const;

    QDBusConnection m_bus;
    std::unique_ptr<QTemporaryDir> m_folder;
    bool m_running = false;
};
