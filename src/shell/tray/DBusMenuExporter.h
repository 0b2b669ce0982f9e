#pragma once

#include "shell/tray/DBusMenuTypes.h"
#include "shell/tray/RecentImages.h"
#include "shell/tray/StatusItem.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QIcon>
#include <QObject>
#include <QString>

#include <optional>

// The tray item's context menu as com.canonical.dbusmenu, for hosts that draw the menu
// themselves: a root (id 0) with an informational item (id 1), the front application's name and
// icon, then a separator and the commands a user needs where the menu is the only way in (hosts
// that open the menu on a left click never ask for the panel): Show History, Settings…, Quit.
// Every change of the name item raises the layout revision.
class DBusMenuExporter : public QObject {
    Q_OBJECT

public:
    static constexpr int kRootId = 0;
    static constexpr int kEntryId = 1;
    static constexpr int kSeparatorId = 2;
    static constexpr int kShowHistoryId = 3;
    static constexpr int kSettingsId = 4;
    static constexpr int kQuitId = 5;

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
    bool hasItem(int id) const { return id >= kRootId && id <= kQuitId; }
    // A host reports a click on item `id`; the commands answer once the host has its reply.
    void click(int id);

Q_SIGNALS:
    void commandChosen(StatusItem::Command command);
    void layoutUpdated(uint revision, int parentId);
    void itemsPropertiesUpdated(const DBusMenuItemPropertiesList& updated,
                                const DBusMenuItemKeysList& removed);

private:
    QVariantMap properties(int id, const QStringList& propertyNames) const;

    QDBusConnection m_bus;
    QString m_objectPath;
    bool m_exported = false;
    QString m_name;
    QByteArray m_iconKey;
    QByteArray m_iconPng;
    // A menu picture is a kilobyte or so; a handful of recent ones covers switching back and
    // forth among the applications in use.
    RecentImages<QByteArray> m_recentPngs{16};
    uint m_revision = 1;
};
