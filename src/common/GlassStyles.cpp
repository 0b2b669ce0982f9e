#include "common/GlassStyles.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

namespace {
// Opacity of a glass background over a compositor: enough to stay readable on any wallpaper
// while still hinting at what lies below.
constexpr qreal kGlassOpacity = 0.92;

// WCAG 2 relative luminance of an sRGB colour.
qreal relativeLuminance(const QColor& color) {
    const auto linear = [](qreal channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}
}  // namespace

void glassBackground(QPainter* painter, const QRectF& rect, qreal cornerRadius,
                     const QPalette& palette, bool translucent) {
    QColor fill = palette.color(QPalette::Window);
    if (translucent) {
        fill.setAlphaF(kGlassOpacity);
    }
    QPainterPath path;
    path.addRoundedRect(rect, cornerRadius, cornerRadius);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, fill);
    painter->restore();
}

void glassButtonStyle(QAbstractButton* button) {
    if (auto* pushButton = qobject_cast<QPushButton*>(button)) {
        pushButton->setFlat(false);
    } else if (auto* toolButton = qobject_cast<QToolButton*>(button)) {
        toolButton->setAutoRaise(false);
    }
}

void glassProminentButtonStyle(QAbstractButton* button, const QColor& tint) {
    glassButtonStyle(button);
    const QColor text = readableTextColor(tint);
    // A fresh palette sets only these roles; copying the button's own palette would also pin
    // every inherited role and stop the button from following a later light/dark switch.
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Button, tint);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    button->setPalette(palette);
}

QColor readableTextColor(const QColor& background) {
    // Contrast ratio (L1 + 0.05) / (L2 + 0.05): against white L1 = 1, against black L2 = 0.
    const qreal luminance = relativeLuminance(background);
    const qreal againstWhite = 1.05 / (luminance + 0.05);
    const qreal againstBlack = (luminance + 0.05) / 0.05;
    return againstWhite >= againstBlack ? QColor(Qt::white) : QColor(Qt::black);
}
