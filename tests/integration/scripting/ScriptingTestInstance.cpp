#include "ScriptingTestInstance.h"

#include "scripting/ScriptingAdaptor.h"
#include "scripting/ScriptingBus.h"

ScriptingTestInstance::ScriptingTestInstance(const QDBusConnection& bus)
    : m_bus(bus), m_preferences(std::make_unique<Preferences>(m_folder.filePath("quorvane.conf"))) {
    startMonitor();
    m_ownBusObject = std::make_unique<QObject>();
    auto* adaptor =
        new ScriptingAdaptor(m_ownBusObject.get(), m_bus, [this] { ++m_panelRequests; });
    adaptor->attachMonitor(*m_monitor);
    m_exported = m_bus.registerObject(QString::fromLatin1(ScriptingBus::kObjectPath),
                                      m_ownBusObject.get(), QDBusConnection::ExportAdaptors);
}

ScriptingTestInstance::ScriptingTestInstance(const QDBusConnection& bus, ScriptingAdaptor& adaptor)
    : m_bus(bus), m_preferences(std::make_unique<Preferences>(m_folder.filePath("quorvane.conf"))) {
    startMonitor();
    adaptor.attachMonitor(*m_monitor);
}

void ScriptingTestInstance::startMonitor() {
    m_workspace.setRunningApplications(
        {FakeWorkspace::application(101, QStringLiteral("firefox-esr"),
                                    QStringLiteral("Firefox ESR"), utc(8, 0, 0)),
         FakeWorkspace::application(102, QStringLiteral("org.gnome.Terminal"),
                                    QStringLiteral("Terminal"), utc(8, 30, 15))});
    m_workspace.setFrontmost(102);
    m_monitor = std::make_unique<Monitor>(m_workspace, *m_preferences, m_clock);
}

ScriptingTestInstance::~ScriptingTestInstance() {
    if (m_ownBusObject) {
        m_bus.unregisterObject(QString::fromLatin1(ScriptingBus::kObjectPath));
        m_ownBusObject.reset();
    }
}

QDateTime ScriptingTestInstance::utc(int hour, int minute, int second) {
    return QDateTime(QDate(2026, 12, 16), QTime(hour, minute, second), Qt::UTC);
}
