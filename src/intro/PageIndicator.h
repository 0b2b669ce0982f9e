#pragma once

#include "intro/IntroductionPage.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

// The row of page dots under the tour: one capsule per page, the current one wider and in the
// page's accent. Each dot is a button named after its page (tooltip and screen readers alike)
// that asks to go to that page.
class PageIndicator : public QWidget {
    Q_OBJECT

public:
    explicit PageIndicator(QWidget* parent = nullptr);

    void setCurrent(IntroductionPage page, const QColor& accent);
    QAbstractButton* dot(IntroductionPage page) const;

Q_SIGNALS:
    void pageClicked(IntroductionPage page);

private:
    QList<QAbstractButton*> m_dots;
};
