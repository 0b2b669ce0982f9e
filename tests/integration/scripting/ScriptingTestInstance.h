#pragma once

#include "FakeWorkspace.h"
#include "ManualClock.h"
#include "services/Preferences.h"
#include "tracking/Monitor.h"

#include <QDBusConnection>
#include <QTemporaryDir>

#include <memory>

// A running instance as scripts reach it: a monitor over the scripted workspace, with Firefox ESR
// (launched 08:00:00 UTC) and Terminal (08:30:15, in front), fresh settings, and the scripting
// adaptors on the object exported at the instance's path. Registering the service name is the
// test's business, so it can also take the instance off the bus.
class ScriptingAdaptor;

class ScriptingTestInstance {
public:
    // Exports an object of its own, whose ShowPanel counts panelRequests.
    explicit ScriptingTestInstance(const QDBusConnection& bus);
    // Attaches the monitor to an adaptor someone else exports, as the application does.
    ScriptingTestInstance(const QDBusConnection& bus, ScriptingAdaptor& adaptor);
    ~ScriptingTestInstance();

    FakeWorkspace& workspace() { return m_workspace; }
    Monitor& monitor() { return *m_monitor; }
    Preferences& preferences() { return *m_preferences; }
    bool isExported() const { return m_exported; }
    int panelRequests() const { return m_panelRequests; }

    static QDateTime utc(int hour, int minute, int second);

private:
    void startMonitor();

    QDBusConnection m_bus;
    QTemporaryDir m_folder;
    std::unique_ptr<Preferences> m_preferences;
    FakeWorkspace m_workspace;
    ManualClock m_clock;
    std::unique_ptr<Monitor> m_monitor;
    std::unique_ptr<QObject> m_ownBusObject;
    bool m_exported = false;
    int m_panelRequests = 0;
};
