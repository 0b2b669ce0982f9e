#pragma once

#include "shell/tray/DBusMenuTypes.h"

#include <QDBusConnection>
#include <QIcon>
#include <QObject>
#include <QString>

#include <optional>

// The tray item's context menu as com.canonical.dbusmenu, for hosts that draw the menu
// themselves: a root (id 0) with one informational item (id 1), the front application's name and
// icon. Every change of that item raises the layout revision.
class DBusMenuExporter : public QObject {
    Q_OBJECT

public:
    static constexpr int kRootId = 0;
    static constexpr int kEntryId = 1;

    // Exports the menu at objectPath on bus; the item reads "One moment..." until set.
    DBusMenuExporter(const QDBusConnection& bus, const QString& objectPath,
                     QObject* parent = nullptr);
    ~DBusMenuExporter() override;

    QString objectPath() const { return m_objectPath; }
    bool isExported() const { return m_exported; }

    void setEntry(const QString& name, const QIcon& icon);

    uint revision() const { return m_revision; }
    // The node parentId with its children down to depth levels (-1: all), each carrying only the
    // named properties (none named: all). Nothing for an id the menu does not have.
    std::optional<DBusMenuLayoutItem> layout(int parentId, int depth,
                                             const QStringList& propertyNames) const;
    // The named properties (none named: all) of each known id, in the order asked.
    DBusMenuItemPropertiesList groupProperties(const QList<int>& ids,
                                               const QStringList& propertyNames) const;
    bool hasItem(int id) const { return id == kRootId || id == kEntryId; }

Q_SIGNALS:
    void layoutUpdated(uint revision, int parentId);
    void itemsPropertiesUpdated(const DBusMenuItemPropertiesList& updated,
                                const DBusMenuItemKeysList& removed);

private:
    QVariantMap properties(int id, const QStringList& propertyNames) const;

    QDBusConnection m_bus;
    QString m_objectPath;
    bool m_exported = false;
    QString m_name;
    QIcon m_icon;
    uint m_revision = 1;
};
