#pragma once

#include <QColor>
#include <QIconEngine>
#include <QString>

// Paints one of our monochrome symbol SVGs in a single colour, chosen at paint time: the given
// colour, or else the application palette's text colour for the icon's mode, so a symbol reads
// on light and dark palettes alike and follows a palette change without being rebuilt.
class SymbolIconEngine : public QIconEngine {
public:
    explicit SymbolIconEngine(const QString& svgPath, const QColor& color = QColor());

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QIconEngine* clone() const override;
    QString key() const override;
    bool isNull() override;

private:
    // The colour a symbol is painted in for the mode: the fixed colour when one was given.
    QColor colorFor(QIcon::Mode mode) const;
    // The SVG rendered at pixelSize in the colour; transparent where the symbol is not.
    QImage render(const QSize& pixelSize, const QColor& color) const;

    QString m_svgPath;
    QColor m_color;
};
