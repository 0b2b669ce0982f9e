#include "intro/FeatureRow.h"

#include "intro/IconTile.h"
#include "intro/IntroductionStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using IntroductionStyle::TextStyle;

FeatureRow::FeatureRow(const FeatureRowContent& content, QWidget* parent)
    : QWidget(parent), m_tile(new IconTile(content.symbol, {30, 8, 17}, this)) {
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(IntroductionStyle::label(content.title, TextStyle::Headline, false, this));
    texts->addWidget(IntroductionStyle::label(content.description, TextStyle::Callout, true, this));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(m_tile, 0, Qt::AlignTop);
    layout->addLayout(texts, 1);
}

void FeatureRow::setAccent(const QColor& accent) {
    m_tile->setColors(accent, Qt::white);
}
