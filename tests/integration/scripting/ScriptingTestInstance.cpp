#include "ScriptingTestInstance.h"

#include "scripting/ScriptingAdaptor.h"
#include "scripting/ScriptingBus.h"

ScriptingTestInstance::ScriptingTestInstance(const QDBusConnection& bus)
    : bus_(bus), preferences_(std::make_unique<Preferences>(folder_.filePath("quorvane.conf"))) {
    startMonitor();
    ownBusObject_ = std::make_unique<QObject>();
    auto* adaptor = new ScriptingAdaptor(ownBusObject_.get(), bus_, [this] { ++panelRequests_; });
    adaptor->attachMonitor(*monitor_);
    exported_ = bus_.registerObject(QString::fromLatin1(ScriptingBus::kObjectPath),
                                    ownBusObject_.get(), QDBusConnection::ExportAdaptors);
}

ScriptingTestInstance::ScriptingTestInstance(const QDBusConnection& bus, ScriptingAdaptor& adaptor)
    : bus_(bus), preferences_(std::make_unique<Preferences>(folder_.filePath("quorvane.conf"))) {
    startMonitor();
    adaptor.attachMonitor(*monitor_);
}

void ScriptingTestInstance::startMonitor() {
    workspace_.setRunningApplications(
        {FakeWorkspace::application(101, QStringLiteral("firefox-esr"),
                                    QStringLiteral("Firefox ESR"), utc(8, 0, 0)),
         FakeWorkspace::application(102, QStringLiteral("org.gnome.Terminal"),
                                    QStringLiteral("Terminal"), utc(8, 30, 15))});
    workspace_.setFrontmost(102);
    monitor_ = std::make_unique<Monitor>(workspace_, *preferences_, clock_);
}

ScriptingTestInstance::~ScriptingTestInstance() {
    if (ownBusObject_) {
        bus_.unregisterObject(QString::fromLatin1(ScriptingBus::kObjectPath));
        ownBusObject_.reset();
    }
}

QDateTime ScriptingTestInstance::utc(int hour, int minute, int second) {
    return QDateTime(QDate(2026, 12, 16), QTime(hour, minute, second), Qt::UTC);
}
