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

    QString symbol() const { return m_symbol; }
    QColor fillColor() const { return m_fill; }
    QColor symbolColor() const { return m_symbolColor; }

    void setSymbol(const QString& symbol);
    // The fill is the colour at the bottom; the top is a little lighter.
    void setColors(const QColor& fill, const QColor& symbolColor);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    Look m_look;
    QColor m_fill = Qt::gray;
    QColor m_symbolColor = Qt::white;
};
