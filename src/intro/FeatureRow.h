#pragma once

#include "intro/IntroductionPage.h"

#include <QWidget>

class IconTile;

// One explanatory row of a tour page: the symbol on a small tile in the page's accent, beside a
// headline and a wrapping description.
class FeatureRow : public QWidget {
    Q_OBJECT

public:
    explicit FeatureRow(const FeatureRowContent& content, QWidget* parent = nullptr);

    void setAccent(const QColor& accent);

private:
    IconTile* m_tile;
};
