#include "scripting/ScriptingPropertiesAdaptor.h"

#include "scripting/ScriptingAdaptor.h"
#include "scripting/ScriptingBus.h"

#include <QDBusError>

ScriptingPropertiesAdaptor::ScriptingPropertiesAdaptor(QObject* exported,
                                                       const QDBusConnection& connection,
                                                       ScriptingAdaptor& properties)
    : QDBusAbstractAdaptor(exported), m_connection(connection), m_properties(&properties) {}

void ScriptingPropertiesAdaptor::announceChanges(const QVariantMap& changedProperties) {
    Q_EMIT PropertiesChanged(QString::fromLatin1(ScriptingBus::kInterface), changedProperties, {});
}

bool ScriptingPropertiesAdaptor::answersFor(const QString& interfaceName,
                                            const QDBusMessage& message) const {
    if (m_properties &&
        (interfaceName.isEmpty() || interfaceName == QLatin1String(ScriptingBus::kInterface))) {
        if (m_properties->hasMonitor()) {
            return true;
        }
        ScriptingBus::replyStillStarting(m_connection, message);
        return false;
    }
    ScriptingBus::replyWithError(
        m_connection, message, QDBusError::UnknownInterface,
        QStringLiteral("No properties of interface %1 here").arg(interfaceName));
    return false;
}

QDBusVariant ScriptingPropertiesAdaptor::Get(const QString& interfaceName,
                                             const QString& propertyName,
                                             const QDBusMessage& message) {
    if (!answersFor(interfaceName, message)) {
        return {};
    }
    const QVariantMap values = m_properties->propertyValues();
    const auto found = values.constFind(propertyName);
    if (found == values.cend()) {
        ScriptingBus::replyWithError(m_connection, message, QDBusError::UnknownProperty,
                                     QStringLiteral("No property %1").arg(propertyName));
        return {};
    }
    return QDBusVariant(*found);
}

void ScriptingPropertiesAdaptor::Set(const QString& interfaceName, const QString& propertyName,
                                     const QDBusVariant& value, const QDBusMessage& message) {
    if (!answersFor(interfaceName, message)) {
        return;
    }
    if (!m_properties->propertyValues().contains(propertyName)) {
        ScriptingBus::replyWithError(m_connection, message, QDBusError::UnknownProperty,
                                     QStringLiteral("No property %1").arg(propertyName));
        return;
    }
    if (const auto error = m_properties->writeProperty(propertyName, value.variant())) {
        ScriptingBus::replyWithError(m_connection, message, QDBusError::InvalidArgs, *error);
    }
}

QVariantMap ScriptingPropertiesAdaptor::GetAll(const QString& interfaceName,
                                               const QDBusMessage& message) {
    if (!answersFor(interfaceName, message)) {
        return {};
    }
    return m_properties->propertyValues();
}
