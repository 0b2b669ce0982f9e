#include "intro/IconTile.h"

#include "common/Symbols.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

IconTile::IconTile(const QString& symbol, Look look, QWidget* parent)
    : QWidget(parent), symbol_(symbol), look_(look) {
    setFixedSize(look_.size, look_.size);
    setFocusPolicy(Qt::NoFocus);
}

void IconTile::setSymbol(const QString& symbol) {
    if (symbol_ != symbol) {
        symbol_ = symbol;
        update();
    }
}

void IconTile::setColors(const QColor& fill, const QColor& symbolColor) {
    if (fill_ != fill || symbolColor_ != symbolColor) {
        fill_ = fill;
        symbolColor_ = symbolColor;
        update();
    }
}

QSize IconTile::sizeHint() const {
    return {look_.size, look_.size};
}

void IconTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = rect();
    QLinearGradient gradient(tile.topLeft(), tile.bottomLeft());
    QColor top = fill_.lighter(118);
    top.setAlpha(fill_.alpha());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, fill_);
    QPainterPath path;
    path.addRoundedRect(tile, look_.cornerRadius, look_.cornerRadius);
    painter.fillPath(path, gradient);

    const QSize symbolBox(look_.symbolSize, look_.symbolSize);
    const QImage image = Symbols::image(symbol_, symbolBox, devicePixelRatioF(), symbolColor_);
    const QPointF origin((width() - look_.symbolSize) / 2.0, (height() - look_.symbolSize) / 2.0);
    painter.drawImage(QRectF(origin, QSizeF(symbolBox)), image);
}
