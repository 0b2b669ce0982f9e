#pragma once

#include <QStyledItemDelegate>

// Draws one history row: icon, name cut in the middle, and either the time active (running) or
// the red, struck-through "<name> (stopped)" with a "Restart" button while the row is hovered or
// has the keyboard focus (stopped regular applications with a bundle URL only). Reads
// everything from HistoryListModel's roles; keeps no state.
class ProcessRow : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int timeActiveWidth = 87;

    explicit ProcessRow(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the Restart button of this row is, or an empty rectangle when the row shows none.
    QRect restartButtonRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    // The red of stopped rows, readable on light and dark backgrounds.
    static QColor stoppedColor(const QPalette& palette);

private:
    static bool isHot(const QStyleOptionViewItem& option);
    static QFont secondaryFont(const QFont& base);
};
