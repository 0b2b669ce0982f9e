#pragma once

#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QString>
#include <Qt>

#include <optional>

class QMenu;

// The tray item's context menu: one bold item naming the application in front, with its icon.
// It opens on a right click or a Ctrl+click, with its top-left corner 4 px below the item's
// bottom-left corner wherever the item's rectangle is known, else at the click.
namespace StatusItemMenu {
inline constexpr int kGapBelowItem = 4;

// The name shown while nothing is in front.
QString placeholderName();

// A right click, or a left click with Ctrl held, asks for the menu instead of the panel.
bool isMenuClick(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

// A fresh menu holding the one item (name empty: the placeholder; icon null: none shown). The
// caller owns it.
QMenu* makeMenu(const QString& name, const QIcon& icon);

// Where the menu's top-left corner goes.
QPoint position(const std::optional<QRect>& itemGeometry, const QPoint& clickPosition);

// Shows a fresh menu at position(); it deletes itself when it closes.
QMenu* popUp(const QString& name, const QIcon& icon, const std::optional<QRect>& itemGeometry,
             const QPoint& clickPosition);
}  // namespace StatusItemMenu
