#include "scripting/ScriptingPropertiesAdaptor.h"

#include "scripting/ScriptingAdaptor.h"
#include "scripting/ScriptingBus.h"

#include <QDBusError>

ScriptingPropertiesAdaptor::ScriptingPropertiesAdaptor(QObject* exported,
                                                       const QDBusConnection& connection,
                                                       ScriptingAdaptor& properties)
    : QDBusAbstractAdaptor(exported), connection_(connection), properties_(&properties) {}

void ScriptingPropertiesAdaptor::announceChanges(const QVariantMap& changedProperties) {
    Q_EMIT PropertiesChanged(QString::fromLatin1(ScriptingBus::kInterface), changedProperties, {});
}

bool ScriptingPropertiesAdaptor::answersFor(const QString& interfaceName,
                                            const QDBusMessage& message) const {
    if (properties_ &&
        (interfaceName.isEmpty() || interfaceName == QLatin1String(ScriptingBus::kInterface))) {
        if (properties_->hasMonitor()) {
            return true;
        }
        ScriptingBus::replyStillStarting(connection_, message);
        return false;
    }
    ScriptingBus::replyWithError(
        connection_, message, QDBusError::UnknownInterface,
        QStringLiteral("No properties of interface %1 here").arg(interfaceName));
    return false;
}

QDBusVariant ScriptingPropertiesAdaptor::Get(const QString& interfaceName,
                                             const QString& propertyName,
                                             const QDBusMessage& message) {
    if (!answersFor(interfaceName, message)) {
        return {};
    }
    const QVariantMap values = properties_->propertyValues();
    const auto found = values.constFind(propertyName);
    if (found == values.cend()) {
        ScriptingBus::replyWithError(connection_, message, QDBusError::UnknownProperty,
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
    if (!properties_->propertyValues().contains(propertyName)) {
        ScriptingBus::replyWithError(connection_, message, QDBusError::UnknownProperty,
                                     QStringLiteral("No property %1").arg(propertyName));
        return;
    }
    if (const auto error = properties_->writeProperty(propertyName, value.variant())) {
        ScriptingBus::replyWithError(connection_, message, QDBusError::InvalidArgs, *error);
    }
}

QVariantMap ScriptingPropertiesAdaptor::GetAll(const QString& interfaceName,
                                               const QDBusMessage& message) {
    if (!answersFor(interfaceName, message)) {
        return {};
    }
    return properties_->propertyValues();
}
