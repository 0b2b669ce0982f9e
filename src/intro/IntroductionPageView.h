#pragma once

#include "intro/IntroductionPage.h"

#include <QList>
#include <QWidget>

class FeatureRow;
class IconTile;
class SetupRow;

// One page of the tour: a header (the page's symbol on a large accent tile, its title and
// subtitle) above a rounded card holding the page's rows. The Setup page's card holds the
// launch-at-login row, which the view wires up, and a note on where to change it later.
class IntroductionPageView : public QWidget {
    Q_OBJECT

public:
    explicit IntroductionPageView(IntroductionPage page, QWidget* parent = nullptr);

    IntroductionPage page() const { return m_page; }
    // Only on the Setup page; null elsewhere.
    SetupRow* setupRow() const { return m_setupRow; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildCard();
    void applyAccent();

    IntroductionPage m_page;
    IconTile* m_headerTile;
    QList<FeatureRow*> m_featureRows;
    SetupRow* m_setupRow = nullptr;
};
