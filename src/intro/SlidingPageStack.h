#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QParallelAnimationGroup;

// Shows one of its pages at a time and is always as tall as the tallest of them, so whatever
// holds it keeps one size while pages change. A page change slides the new page in from the
// trailing edge and the old one out towards the leading edge when travelling forward (the
// mirror image backward), both fading as they go. Hidden pages are neither drawn nor seen by
// screen readers.
class SlidingPageStack : public QWidget {
    Q_OBJECT

public:
    explicit SlidingPageStack(QWidget* parent = nullptr);

    // Takes ownership. The first page added is shown.
    void addPage(QWidget* page);
    int count() const { return m_pages.size(); }
    int currentIndex() const { return m_current; }
    QWidget* currentPage() const { return m_pages.value(m_current); }
    QWidget* page(int index) const { return m_pages.value(index); }

    // Shows the page at index; a change of page slides in the direction given. Showing the
    // current page again changes nothing.
    void setCurrentIndex(int index, bool forward);
    bool isAnimating() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void finishTransition();

    QList<QWidget*> m_pages;
    int m_current = -1;
    QPointer<QParallelAnimationGroup> m_transition;
};
