#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// The tour's type scale. Sizes follow the desktop's own font: a large title, a subtitle, row
// headlines, body text and footnotes keep their proportions whatever font size the user chose.
namespace IntroductionStyle {
enum class TextStyle { LargeTitle, Subtitle, Headline, Callout, Footnote };

QFont font(TextStyle style, const QFont& base);

// A wrapping plain-text label in that style; a secondary one is drawn in the palette's
// secondary text colour and so follows a light/dark switch by itself.
QLabel* label(const QString& text, TextStyle style, bool secondary, QWidget* parent);
}  // namespace IntroductionStyle
