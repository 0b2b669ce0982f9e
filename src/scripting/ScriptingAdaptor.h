#pragma once

#include "export/ActivatedTimeFormatter.h"
#include "scripting/ScriptingBus.h"
#include "tracking/ExcludedEntry.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class Monitor;
class ScriptingPropertiesAdaptor;

// org.quorvane.Quorvane1 on the instance's object, the one adaptor of that interface: ShowPanel
// for a second start, and the live history, the front application and the filter settings for
// scripts and the command line. The single instance creates it before it claims the bus name, so
// ShowPanel answers from the first moment; the monitor is attached once it exists, and until then
// every other call is refused with an error. Calls run on the main thread, like the monitor they
// read and drive.
//
// The two settings are properties whose writes are validated like the settings window's (a value
// that is not one of the setting's values is an error and changes nothing). QtDBus gives a
// property setter no way to refuse a value, so a companion adaptor answers
// org.freedesktop.DBus.Properties for this object.
class ScriptingAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", QUORVANE_BUS_INTERFACE)
    Q_PROPERTY(QString ProcessType READ processType WRITE setProcessType)
    Q_PROPERTY(bool ShowRegularAppsOnly READ showRegularAppsOnly WRITE setShowRegularAppsOnly)

public:
    using PanelOpener = std::function<void()>;

    // `exported` is the object registered at the instance's path (with ExportAdaptors); the
    // adaptors become its children.
    ScriptingAdaptor(QObject* exported, const QDBusConnection& connection, PanelOpener showPanel);
    ~ScriptingAdaptor() override;

    // Once only; the monitor must outlive the adaptor.
    void attachMonitor(Monitor& monitor);
    bool hasMonitor() const { return m_monitor != nullptr; }

    QString processType() const;
    void setProcessType(const QString& rawValue);
    bool showRegularAppsOnly() const;
    void setShowRegularAppsOnly(bool regularOnly);

    // Every property of the interface by name, for Properties.GetAll.
    QVariantMap propertyValues() const;
    // A property write from the bus: nothing when written, else the D-Bus error text it earns
    // (nothing is changed then).
    std::optional<QString> writeProperty(const QString& name, const QVariant& value);

public Q_SLOTS:
    // The visible history, oldest first, as the export writes it in "JSON", "Text", "CSV" or
    // "XML".
    QString History(const QString& format, const QDBusMessage& message);
    // The published front record: its name, bundle identifier and whether it runs; empty texts
    // and false while there is none.
    // (QtDBus wants the message after the inputs and before the outputs.)
    QString Frontmost(const QDBusMessage& message, QString& bundleIdentifier, bool& running);
    void ShowPanel();
    // Excludes the newest record with this exclusion key under its name.
    void Exclude(const QString& exclusionKey, const QDBusMessage& message);
    // Fails with NoSuchRecord, changing nothing, when nothing is excluded under the key.
    void Include(const QString& exclusionKey, const QDBusMessage& message);
    QList<ExcludedEntry> Excluded(const QDBusMessage& message);

Q_SIGNALS:
    void FrontmostChanged(const QString& name, const QString& bundleIdentifier);

private:
    void announcePropertyChanges();
    // Keys longer than any record's are refused with InvalidArgs (the reply is sent).
    bool refusedAsTooLong(const QString& exclusionKey, const QDBusMessage& message);
    // The monitor, or nothing after answering the call with an error while none is attached.
    Monitor* monitorFor(const QDBusMessage& message);

    QDBusConnection m_connection;
    Monitor* m_monitor = nullptr;
    PanelOpener m_showPanel;
    // The session's locale and time zone, as the panel's export writes times.
    ActivatedTimeFormatter m_timeFormatter;
    QPointer<ScriptingPropertiesAdaptor> m_properties;
    QVariantMap m_announcedProperties;
};
