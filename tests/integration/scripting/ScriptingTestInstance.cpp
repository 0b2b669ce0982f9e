#include "ScriptingTestInstance.h"

#include "scripting/ScriptingAdaptor.h"
#include "scripting/ScriptingBus.h"

ScriptingTestInstance::ScriptingTestInstance(const QDBusConnection& bus)
    : bus_(bus), preferences_(std::make_unique<Preferences>(folder_.filePath("quorvane.conf"))) {
    workspace_.setRunningApplications(
        {FakeWorkspace::application(101, QStringLiteral("firefox-esr"),
                                    QStringLiteral("Firefox ESR"), utc(8, 0, 0)),
         FakeWorkspace::application(102, QStringLiteral("org.gnome.Terminal"),
                                    QStringLiteral("Terminal"), utc(8, 30, 15))});
    workspace_.setFrontmost(102);
    monitor_ = std::make_unique<Monitor>(workspace_, *preferences_, clock_);
    busObject_ = std::make_unique<QObject>();
    new ScriptingAdaptor(busObject_.get(), bus_, *monitor_, [this] { ++panelRequests_; });
    exported_ = bus_.registerObject(QString::fromLatin1(ScriptingBus::kObjectPath),
                                    busObject_.get(), QDBusConnection::ExportAdaptors);
}

ScriptingTestInstance::~ScriptingTestInstance() {
    bus_.unregisterObject(QString::fromLatin1(ScriptingBus::kObjectPath));
    busObject_.reset();
    monitor_.reset();
}

QDateTime ScriptingTestInstance::utc(int hour, int minute, int second) {
    return QDateTime(QDate(2026, 12, 16), QTime(hour, minute, second), Qt::UTC);
}
