#pragma once

#include <QColor>
#include <QList>
#include <QPalette>
#include <QString>

// The four pages of the introduction tour, in the order they are shown. The numbers order the
// pages: a move to a higher one travels forward.
enum class IntroductionPage { Welcome = 0, Filter = 1, Customize = 2, Setup = 3 };

// One explanatory row of a page: a symbol, a short title and a sentence or two.
struct FeatureRowContent {
    QString symbol;
    QString title;
    QString description;
};

namespace IntroductionPages {
QList<IntroductionPage> all();
// The page before or after; the first and last pages have none in that direction and return
// themselves.
IntroductionPage previous(IntroductionPage page);
IntroductionPage next(IntroductionPage page);

// The page's accent: the desktop's familiar blue, orange, purple or green, in the brighter
// variant on a dark palette so it keeps its contrast there.
QColor accent(IntroductionPage page, const QPalette& palette);
QString headerSymbol(IntroductionPage page);
QString title(IntroductionPage page);
QString subtitle(IntroductionPage page);
// The feature rows of every page but Setup, whose launch-at-login row is built by the view.
QList<FeatureRowContent> featureRows(IntroductionPage page);
}  // namespace IntroductionPages
