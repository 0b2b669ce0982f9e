#include "ScriptingTestInstance.h"

#include "scripting/ScriptingAdaptor.h"
#include "scripting/ScriptingBus.h"

#include <utility>

ScriptingTestInstance::ScriptingTestInstance(const QDBusConnection& bus)
    : ScriptingTestInstance(bus, nullptr, {}) {
    ownBusObject_ = std::make_unique<QObject>();
    new ScriptingAdaptor(ownBusObject_.get(), bus_, *monitor_, [this] { ++panelRequests_; });
    exported_ = bus_.registerObject(QString::fromLatin1(ScriptingBus::kObjectPath),
                                    ownBusObject_.get(), QDBusConnection::ExportAdaptors);
}

ScriptingTestInstance::ScriptingTestInstance(const QDBusConnection& bus, QObject* exportedObject,
                                             std::function<void()> showPanel)
    : bus_(bus), preferences_(std::make_unique<Preferences>(folder_.filePath("quorvane.conf"))) {
    workspace_.setRunningApplications(
        {FakeWorkspace::application(101, QStringLiteral("firefox-esr"),
                                    QStringLiteral("Firefox ESR"), utc(8, 0, 0)),
         FakeWorkspace::application(102, QStringLiteral("org.gnome.Terminal"),
                                    QStringLiteral("Terminal"), utc(8, 30, 15))});
    workspace_.setFrontmost(102);
    monitor_ = std::make_unique<Monitor>(workspace_, *preferences_, clock_);
    if (exportedObject) {
        new ScriptingAdaptor(exportedObject, bus_, *monitor_, std::move(showPanel));
    }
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
