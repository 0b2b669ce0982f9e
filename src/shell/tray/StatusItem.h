#pragma once

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

// Quorvane's presence in the tray, whatever protocol the session's tray speaks
// (StatusNotifierItem or XEmbed). The application shell feeds it what BarView renders; it
// reports clicks. One is shown at a time.
class StatusItem : public QObject {
    Q_OBJECT

public:
    // What the item's own menu offers beside the name, where the host draws that menu.
    enum class Command { ShowHistory, OpenSettings, Quit };
    Q_ENUM(Command)

    explicit StatusItem(QObject* parent = nullptr) : QObject(parent) {}
    ~StatusItem() override = default;

    // The rendered tray icon (follows palette changes by being set again).
    virtual void setIcon(const QIcon& icon) = 0;
    // The front app's name cut to the title limit, and the widest text that limit lets a label
    // take (hosts keep that much room, so the tray does not shift with every name); both empty
    // while the name is not shown.
    virtual void setLabel(const QString& label, const QString& guide) = 0;
    // Whether a label can show at all; where none can, no text is measured for one.
    // drawsLabelChanged() says when that changes (a tray of another kind took the item).
    virtual bool drawsLabel() const { return true; }
    // The front app's full name; plain text, escaped by the item where its host reads markup.
    virtual void setToolTip(const QString& toolTip) = 0;
    // The context menu's single item: the front app's name and icon (no icon: none shown).
    virtual void setMenuEntry(const QString& name, const QIcon& icon) = 0;

    // The item's rectangle on screen where the tray reveals it.
    virtual std::optional<QRect> geometry() const = 0;

Q_SIGNALS:
    // Left click. The point is where the click happened, or the cursor when the host gives none.
    void activated(const QPoint& globalPosition);
    // A command chosen in the item's menu.
    void commandChosen(StatusItem::Command command);
    void drawsLabelChanged();
};
