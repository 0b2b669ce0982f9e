#pragma once

#include "shell/tray/StatusItem.h"
#include "shell/tray/StatusNotifierTypes.h"
#include "shell/tray/TrayIconFiles.h"

#include <QDBusConnection>

class DBusMenuExporter;
class QDBusServiceWatcher;

// Quorvane's own org.kde.StatusNotifierItem. It owns the bus name
// org.kde.StatusNotifierItem-PID-1, exports the item at /StatusNotifierItem and its menu at
// /MenuBar, and registers with the StatusNotifierWatcher, again each time the watcher's name gets
// a new owner (the host restarted). The icon goes out both as pixmaps and, for hosts that draw
// only icon names, as a file named in its own icon folder.
class SniStatusItem : public StatusItem {
    Q_OBJECT

public:
    static constexpr const char* kWatcherService = "org.kde.StatusNotifierWatcher";
    static constexpr const char* kItemPath = "/StatusNotifierItem";
    static constexpr const char* kMenuPath = "/MenuBar";
    // The icon file's side at a device pixel ratio of 1; indicator panels draw 16 to 48 px.
    static constexpr int kIconFileSide = 48;

    explicit SniStatusItem(const QDBusConnection& bus, QObject* parent = nullptr);
    ~SniStatusItem() override;

    QString serviceName() const { return m_serviceName; }

    void setIcon(const QIcon& icon) override;
    void setLabel(const QString& label, const QString& guide) override;
    void setToolTip(const QString& toolTip) override;
    void setMenuEntry(const QString& name, const QIcon& icon) override;
    // Hosts do not reveal where they draw the item.
    std::optional<QRect> geometry() const override { return std::nullopt; }

    // What the bus reads.
    StatusNotifierPixmapList iconPixmaps() const { return m_pixmaps; }
    StatusNotifierToolTip toolTip() const;
    QString label() const { return m_label; }
    QString labelGuide() const { return m_labelGuide; }
    QString iconName() const { return m_iconFiles.iconName(); }
    QString iconThemePath() const { return m_iconFiles.folder(); }

    // What the host asks, in its screen's device pixels; 0,0 means it does not know.
    void activate(int x, int y);
    void showContextMenu(int x, int y);

Q_SIGNALS:
    void iconThemePathChanged(const QString& path);
    void iconChanged();
    void toolTipChanged();
    void labelChanged(const QString& label, const QString& guide);

private:
    void registerWithWatcher();

    QDBusConnection m_bus;
    QString m_serviceName;
    bool m_ownsName = false;
    bool m_exported = false;
    QDBusServiceWatcher* m_watcherWatcher;
    DBusMenuExporter* m_menu;
    TrayIconFiles m_iconFiles;
    StatusNotifierPixmapList m_pixmaps;
    QString m_label;
    QString m_labelGuide;
    QString m_toolTip;
    QString m_menuName;
    QIcon m_menuIcon;
};
