#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <memory>

class ScriptingAdaptor;
class QLockFile;

// One Quorvane per session. The first start owns the instance's name on the session bus and
// answers ShowPanel on its object (see ScriptingBus); a later start asks it to open its panel
// instead of running. Without a session bus a lock file stands in: a later start can then only say
// that Quorvane already runs.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        Primary,         // this process is the instance: run
        HandedOver,      // the running instance was asked to open its panel: exit 0
        AlreadyRunning,  // another instance holds the lock and cannot be reached: exit 0
        Failed,          // neither the bus name nor the lock could be settled: exit with an error
    };

    explicit SingleInstance(const QDBusConnection& bus, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Settles which process is the instance; messages for the user go to stderr.
    Outcome claim();

    // The instance's interface, exported before the name is claimed; ShowPanel arrives as
    // showPanelRequested. Attach the monitor to it once it exists.
    ScriptingAdaptor* adaptor() const { return m_adaptor; }

    // Where the lock goes when there is no session bus: $XDG_RUNTIME_DIR when it is private to
    // the user (RuntimeFolder), else a private folder under the configuration folder. Empty when
    // neither can be had.
    static QString lockFilePath();

Q_SIGNALS:
    void showPanelRequested();

private:
    Outcome claimOnBus();
    Outcome claimLock();

    QDBusConnection m_bus;
    QObject* m_busObject;
    ScriptingAdaptor* m_adaptor;
    bool m_exported = false;
    bool m_ownsName = false;
    std::unique_ptr<QLockFile> m_lock;
};
