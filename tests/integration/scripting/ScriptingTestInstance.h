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

    FakeWorkspace& workspace() { return workspace_; }
    Monitor& monitor() { return *monitor_; }
    Preferences& preferences() { return *preferences_; }
    bool isExported() const { return exported_; }
    int panelRequests() const { return panelRequests_; }

    static QDateTime utc(int hour, int minute, int second);

private:
    void startMonitor();

    QDBusConnection bus_;
    QTemporaryDir folder_;
    std::unique_ptr<Preferences> preferences_;
    FakeWorkspace workspace_;
    ManualClock clock_;
    std::unique_ptr<Monitor> monitor_;
    std::unique_ptr<QObject> ownBusObject_;
    bool exported_ = false;
    int panelRequests_ = 0;
};
