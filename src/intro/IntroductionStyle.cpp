#include "intro/IntroductionStyle.h"

#include <QLabel>

namespace {
// The sizes are designed against a 13-point body text; they scale with the desktop's font.
constexpr qreal kDesignBodySize = 13.0;
}  // namespace

namespace IntroductionStyle {
QFont font(TextStyle style, const QFont& base) {
    const qreal scale = base.pointSizeF() > 0 ? base.pointSizeF() / kDesignBodySize : 1.0;
    QFont result = base;
    const auto set = [&](qreal designSize, QFont::Weight weight) {
        result.setPointSizeF(designSize * scale);
        result.setWeight(weight);
    };
    switch (style) {
        case TextStyle::LargeTitle:
            set(28, QFont::Bold);
            break;
        case TextStyle::Subtitle:
            set(20, QFont::Normal);
            break;
        case TextStyle::Headline:
            set(13, QFont::DemiBold);
            break;
        case TextStyle::Callout:
            set(12, QFont::Normal);
            break;
        case TextStyle::Footnote:
            set(10, QFont::Normal);
            break;
    }
    return result;
}

QLabel* label(const QString& text, TextStyle style, bool secondary, QWidget* parent) {
    auto* result = new QLabel(text, parent);
    result->setTextFormat(Qt::PlainText);
    result->setWordWrap(true);
    result->setFont(font(style, result->font()));
    if (secondary) {
        result->setForegroundRole(QPalette::PlaceholderText);
    }
    return result;
}
}  // namespace IntroductionStyle
