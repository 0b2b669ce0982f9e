#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class ScriptingAdaptor;

// org.freedesktop.DBus.Properties for the object that carries ScriptingAdaptor, so that a write
// of a value the setting does not accept is answered with an error (QtDBus's own handler cannot
// refuse one). Answers for org.quorvane.Quorvane1 (or no interface named); any other interface
// is unknown here, so no other adaptor of this object may declare properties.
class ScriptingPropertiesAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.DBus.Properties")
    // Qt already lists the standard interface in every object's introspection data.
    Q_CLASSINFO("D-Bus Introspection", "")

public:
    ScriptingPropertiesAdaptor(QObject* exported, const QDBusConnection& connection,
                               ScriptingAdaptor& properties);

    void announceChanges(const QVariantMap& changedProperties);

public Q_SLOTS:
    QDBusVariant Get(const QString& interfaceName, const QString& propertyName,
                     const QDBusMessage& message);
    void Set(const QString& interfaceName, const QString& propertyName, const QDBusVariant& value,
             const QDBusMessage& message);
    QVariantMap GetAll(const QString& interfaceName, const QDBusMessage& message);

Q_SIGNALS:
    void PropertiesChanged(const QString& interfaceName, const QVariantMap& changedProperties,
                           const QStringList& invalidatedProperties);

private:
    bool answersFor(const QString& interfaceName, const QDBusMessage& message) const;

    QDBusConnection m_connection;
    QPointer<ScriptingAdaptor> m_properties;
};
