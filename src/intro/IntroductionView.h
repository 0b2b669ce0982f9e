#pragma once

#include "intro/IntroductionPage.h"
#include "intro/LaunchAtLogin.h"

#include <QColor>
#include <QWidget>

#include <memory>

class PageIndicator;
class QAbstractButton;
class QPushButton;
class QVariantAnimation;
class SetupRow;
class SlidingPageStack;

// The four-page introduction tour: what the application does, where its features are, and on
// the last page an offer to turn on launch at login. Below the pages, a navigation bar: Skip,
// the page dots, Back, and Next (Get Started on the last page), which answers Return. The view
// never closes itself: Skip and Get Started ask its owner through dismissRequested. A fresh view
// starts on the first page; it keeps one height on every page.
class IntroductionView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 580;

    // Without launchAtLogin (no way to start at login is known) the Turn On button is disabled.
    explicit IntroductionView(std::unique_ptr<LaunchAtLogin> launchAtLogin,
                              QWidget* parent = nullptr);
    ~IntroductionView() override;

    IntroductionPage page() const { return m_page; }
    bool movingForward() const { return m_movingForward; }

    // The dots and Next: slides to the page, forward when it comes later.
    void goToPage(IntroductionPage target);
    // Back: the previous page, sliding backward; nothing on the first page.
    void goBack();

    QAbstractButton* skipButton() const;
    QAbstractButton* backButton() const;
    // Next, or Get Started on the last page.
    QAbstractButton* primaryButton() const;
    QAbstractButton* pageDot(IntroductionPage page) const;
    SetupRow* setupRow() const { return m_setupRow; }
    QColor backgroundAccent() const { return m_backgroundAccent; }
    // Whether a page is still sliding in or the background still changing colour.
    bool isAnimating() const;

Q_SIGNALS:
    void dismissRequested();
    void pageChanged(IntroductionPage page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* buildNavigationBar();
    void primaryClicked();
    void turnOnLaunchAtLogin();
    void setPage(IntroductionPage target, bool forward);
    void refreshNavigation();
    void animateBackgroundTo(const QColor& accent);

    std::unique_ptr<LaunchAtLogin> m_launchAtLogin;
    IntroductionPage m_page = IntroductionPage::Welcome;
    bool m_movingForward = true;
    SlidingPageStack* m_pages;
    SetupRow* m_setupRow = nullptr;
    QPushButton* m_skip = nullptr;
    PageIndicator* m_indicator = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_primary = nullptr;
    QColor m_backgroundAccent;
    QVariantAnimation* m_backgroundAnimation;
};
