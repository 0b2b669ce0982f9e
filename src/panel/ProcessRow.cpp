#include "panel/ProcessRow.h"

#include "panel/HistoryListModel.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {
constexpr int horizontalPadding = 8;
constexpr int verticalPadding = 3;
constexpr int spacing = 6;
constexpr int iconSize = 18;

QString restartText() {
    return QCoreApplication::translate("ProcessRow", "Restart");
}

QStyleOptionButton restartButtonOption(const QStyleOptionViewItem& option, const QRect& rect) {
    QStyleOptionButton button;
    button.rect = rect;
    button.text = restartText();
    button.palette = option.palette;
    button.fontMetrics = option.fontMetrics;
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    return button;
}
}  // namespace

ProcessRow::ProcessRow(QObject* parent) : QStyledItemDelegate(parent) {}

bool ProcessRow::isHot(const QStyleOptionViewItem& option) {
    // Keyboard users get the hover look on the focused row, and with it the Restart button.
    return option.state.testFlag(QStyle::State_MouseOver) ||
           option.state.testFlag(QStyle::State_HasFocus);
}

QFont ProcessRow::secondaryFont(const QFont& base) {
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * 0.85);
    return font;
}

QColor ProcessRow::stoppedColor(const QPalette& palette) {
    return palette.color(QPalette::Base).lightness() < 128 ? QColor(0xff, 0x45, 0x3a)
                                                           : QColor(0xd7, 0x00, 0x15);
}

QSize ProcessRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    QStyleOptionButton button = restartButtonOption(option, {});
    const QSize buttonSize = style->sizeFromContents(
        QStyle::CT_PushButton, &button,
        option.fontMetrics.size(Qt::TextShowMnemonic, restartText()), option.widget);
    const int content = std::max({iconSize, option.fontMetrics.height(), buttonSize.height()});
    return {option.rect.width(), content + 2 * verticalPadding};
}

QRect ProcessRow::restartButtonRect(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    if (!isHot(option) || !index.data(HistoryListModel::CanRelaunchRole).toBool()) {
        return {};
    }
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    QStyleOptionButton button = restartButtonOption(option, {});
    const QSize size = style->sizeFromContents(
        QStyle::CT_PushButton, &button,
        option.fontMetrics.size(Qt::TextShowMnemonic, restartText()), option.widget);
    const QRect content = option.rect.adjusted(horizontalPadding, verticalPadding,
                                               -horizontalPadding, -verticalPadding);
    QRect rect(QPoint(0, 0), size.boundedTo(QSize(content.width(), content.height())));
    rect.moveCenter(content.center());
    rect.moveRight(content.right());
    return rect;
}

void ProcessRow::paint(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool running = index.data(HistoryListModel::RunningRole).toBool();

    if (isHot(option)) {
        QColor fill = option.palette.color(QPalette::Highlight);
        fill.setAlphaF(0.18);
        QPainterPath path;
        path.addRoundedRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter->fillPath(path, fill);
    }

    QRect content = option.rect.adjusted(horizontalPadding, verticalPadding, -horizontalPadding,
                                         -verticalPadding);
    const QVariant icon = index.data(HistoryListModel::IconRole);
    if (icon.isValid()) {
        const QImage image = icon.value<QImage>();
        QRect iconRect(0, 0, iconSize, iconSize);
        iconRect.moveCenter(content.center());
        iconRect.moveLeft(content.left());
        painter->setOpacity(running ? 1.0 : 0.6);
        painter->drawImage(iconRect, image);
        painter->setOpacity(1.0);
        content.setLeft(iconRect.right() + 1 + spacing);
    }

    QFont nameFont = option.font;
    QColor nameColor = option.palette.color(QPalette::Text);
    if (running) {
        const QRect timeRect(content.right() - timeActiveWidth + 1, content.top(), timeActiveWidth,
                             content.height());
        const QFont timeFont = secondaryFont(option.font);
        painter->setFont(timeFont);
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        painter->drawText(timeRect, Qt::AlignRight | Qt::AlignVCenter,
                          QFontMetrics(timeFont).elidedText(
                              index.data(HistoryListModel::TimeActiveRole).toString(),
                              Qt::ElideRight, timeActiveWidth));
        content.setRight(timeRect.left() - spacing);
    } else {
        nameFont.setStrikeOut(true);
        nameColor = stoppedColor(option.palette);
        const QRect buttonRect = restartButtonRect(option, index);
        if (!buttonRect.isEmpty()) {
            const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
            const QStyleOptionButton button = restartButtonOption(option, buttonRect);
            style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
            content.setRight(buttonRect.left() - spacing);
        }
    }
    painter->setFont(nameFont);
    painter->setPen(nameColor);
    const QString name = QFontMetrics(nameFont).elidedText(index.data(Qt::DisplayRole).toString(),
                                                           Qt::ElideMiddle, content.width());
    painter->drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    painter->restore();
}
