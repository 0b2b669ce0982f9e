#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A symbol centred on a rounded tile filled with a soft top-to-bottom gradient of one colour:
// the page headers' large tiles, the rows' small ones and the launch-at-login status circle.
// Decorative: it takes no focus and adds nothing for screen readers beyond its neighbours' text.
class IconTile : public QWidget {
    Q_OBJECT

public:
    struct Look {
        int size = 30;         // edge of the square tile
        int cornerRadius = 8;  // half the size makes a circle
        int symbolSize = 17;   // edge of the symbol's box
    };

    IconTile(const QString& symbol, Look look, QWidget* parent = nullptr);

    QString symbol() const { return symbol_; }
    QColor fillColor() const { return fill_; }
    QColor symbolColor() const { return symbolColor_; }

    void setSymbol(const QString& symbol);
    // The fill is the colour at the bottom; the top is a little lighter.
    void setColors(const QColor& fill, const QColor& symbolColor);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    Look look_;
    QColor fill_ = Qt::gray;
    QColor symbolColor_ = Qt::white;
};
