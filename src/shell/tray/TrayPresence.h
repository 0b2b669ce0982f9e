#pragma once

#include "shell/tray/StatusItem.h"

#include <QDBusConnection>
#include <QTimer>

#include <chrono>
#include <memory>

class QDBusServiceWatcher;

// The one tray item shown at a time: our StatusNotifierItem while a StatusNotifierWatcher owns
// its name, an XEmbed icon otherwise. It follows the watcher coming and going, hands the newest
// icon, label, tool tip and menu entry to whichever item it switches to, and removes the XEmbed
// icon before the StatusNotifierItem registers, so a tray never shows two. When no tray of
// either kind turns up within a few seconds it says so once in a desktop notification.
class TrayPresence : public StatusItem {
    Q_OBJECT

public:
    enum class Kind { StatusNotifier, XEmbed };

    explicit TrayPresence(const QDBusConnection& bus, QObject* parent = nullptr);
    ~TrayPresence() override;

    Kind kind() const { return m_kind; }
    StatusItem* currentItem() const { return m_current.get(); }

    // How long to wait for a tray before the notification; how long a vanished watcher may take
    // to come back (a restarting host) before the XEmbed icon takes over.
    void setNoTrayDelay(std::chrono::milliseconds delay) { m_noTrayTimer.setInterval(delay); }
    void setWatcherReturnDelay(std::chrono::milliseconds delay) {
        m_watcherReturnTimer.setInterval(delay);
    }

    void setIcon(const QIcon& icon) override;
    void setLabel(const QString& label, const QString& guide) override;
    bool drawsLabel() const override { return m_current && m_current->drawsLabel(); }
    void setToolTip(const QString& toolTip) override;
    void setMenuEntry(const QString& name, const QIcon& icon) override;
    std::optional<QRect> geometry() const override;

Q_SIGNALS:
    void kindChanged(Kind kind);
    // The no-tray notification went out (or was attempted where no notification server runs).
    void noTrayReported();

private:
    bool watcherPresent() const;
    void switchTo(Kind kind);
    void checkForTray();

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_watcherWatcher = nullptr;
    std::unique_ptr<StatusItem> m_current;
    Kind m_kind = Kind::XEmbed;
    QTimer m_noTrayTimer;
    QTimer m_watcherReturnTimer;
    bool m_noTrayReported = false;

    QIcon m_icon;
    QString m_label;
    QString m_labelGuide;
    QString m_toolTip;
    QString m_menuName;
    QIcon m_menuIcon;
};
