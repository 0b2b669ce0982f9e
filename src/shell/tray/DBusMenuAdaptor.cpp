#include "shell/tray/DBusMenuAdaptor.h"

#include "shell/tray/DBusMenuExporter.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>

DBusMenuAdaptor::DBusMenuAdaptor(DBusMenuExporter* menu)
    : QDBusAbstractAdaptor(menu), m_menu(menu) {
    connect(menu, &DBusMenuExporter::layoutUpdated, this, &DBusMenuAdaptor::LayoutUpdated);
    connect(menu, &DBusMenuExporter::itemsPropertiesUpdated, this,
            &DBusMenuAdaptor::ItemsPropertiesUpdated);
}

QString DBusMenuAdaptor::textDirection() const {
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl")
                                                                 : QStringLiteral("ltr");
}

void DBusMenuAdaptor::refuseUnknownItem(int id) {
    if (calledFromDBus()) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu item with id %1").arg(id));
    }
}

uint DBusMenuAdaptor::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                DBusMenuLayoutItem& layout) {
    const auto node = m_menu->layout(parentId, recursionDepth, propertyNames);
    if (!node) {
        refuseUnknownItem(parentId);
        return 0;
    }
    layout = *node;
    return m_menu->revision();
}

DBusMenuItemPropertiesList DBusMenuAdaptor::GetGroupProperties(const QList<int>& ids,
                                                               const QStringList& propertyNames) {
    return m_menu->groupProperties(ids, propertyNames);
}

QDBusVariant DBusMenuAdaptor::GetProperty(int id, const QString& name) {
    const DBusMenuItemPropertiesList found = m_menu->groupProperties({id}, {name});
    if (found.isEmpty() || !found.first().properties.contains(name)) {
        refuseUnknownItem(id);
        return QDBusVariant(QVariant(0));
    }
    return QDBusVariant(found.first().properties.value(name));
}

void DBusMenuAdaptor::Event(int id, const QString& eventId, const QDBusVariant& data,
                            uint timestamp) {
    Q_UNUSED(data);
    Q_UNUSED(timestamp);
    if (!m_menu->hasItem(id)) {
        refuseUnknownItem(id);
        return;
    }
    if (eventId == QLatin1String("clicked")) {
        m_menu->click(id);
    }
}

QList<int> DBusMenuAdaptor::EventGroup(const DBusMenuEventList& events) {
    QList<int> idErrors;
    for (const DBusMenuEvent& event : events) {
        if (!m_menu->hasItem(event.id)) {
            idErrors << event.id;
        } else if (event.eventId == QLatin1String("clicked")) {
            m_menu->click(event.id);
        }
    }
    return idErrors;
}

bool DBusMenuAdaptor::AboutToShow(int id) {
    if (!m_menu->hasItem(id)) {
        refuseUnknownItem(id);
    }
    return false;
}

QList<int> DBusMenuAdaptor::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    for (const int id : ids) {
        if (!m_menu->hasItem(id)) {
            idErrors << id;
        }
    }
    return {};
}
