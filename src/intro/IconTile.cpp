#include "intro/IconTile.h"

#include "common/Symbols.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

IconTile::IconTile(const QString& symbol, Look look, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_look(look) {
    setFixedSize(m_look.size, m_look.size);
    setFocusPolicy(Qt::NoFocus);
}

void IconTile::setSymbol(const QString& symbol) {
    if (m_symbol != symbol) {
        m_symbol = symbol;
        update();
    }
}

void IconTile::setColors(const QColor& fill, const QColor& symbolColor) {
    if (m_fill != fill || m_symbolColor != symbolColor) {
        m_fill = fill;
        m_symbolColor = symbolColor;
        update();
    }
}

QSize IconTile::sizeHint() const {
    return {m_look.size, m_look.size};
}

void IconTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = rect();
    QLinearGradient gradient(tile.topLeft(), tile.bottomLeft());
    QColor top = m_fill.lighter(118);
    top.setAlpha(m_fill.alpha());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, m_fill);
    QPainterPath path;
    path.addRoundedRect(tile, m_look.cornerRadius, m_look.cornerRadius);
    painter.fillPath(path, gradient);

    const QSize symbolBox(m_look.symbolSize, m_look.symbolSize);
    const QImage image = Symbols::image(m_symbol, symbolBox, devicePixelRatioF(), m_symbolColor);
    const QPointF origin((width() - m_look.symbolSize) / 2.0, (height() - m_look.symbolSize) / 2.0);
    painter.drawImage(QRectF(origin, QSizeF(symbolBox)), image);
}
