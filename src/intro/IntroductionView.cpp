#include "intro/IntroductionView.h"

#include "common/GlassStyles.h"
#include "intro/IntroductionPageView.h"
#include "intro/PageIndicator.h"
#include "intro/SetupRow.h"
#include "intro/SlidingPageStack.h"
#include "services/Log.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>

namespace {
constexpr int kMarginSide = 32;
constexpr int kMarginTop = 44;
constexpr int kMarginBottom = 24;
constexpr int kNavigationGap = 28;
constexpr int kButtonSpacing = 10;
constexpr int kBackgroundMilliseconds = 350;
// The wash of accent colour behind the top half of the window.
constexpr qreal kBackgroundTopOpacity = 0.28;
constexpr qreal kBackgroundMiddleOpacity = 0.06;

QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(alpha);
    return color;
}
}  // namespace

IntroductionView::IntroductionView(std::unique_ptr<LaunchAtLogin> launchAtLogin, QWidget* parent)
    : QWidget(parent),
      m_launchAtLogin(std::move(launchAtLogin)),
      m_pages(new SlidingPageStack(this)),
      m_backgroundAccent(IntroductionPages::accent(IntroductionPage::Welcome, palette())),
      m_backgroundAnimation(new QVariantAnimation(this)) {
    setFixedWidth(kWidth);
    for (const IntroductionPage page : IntroductionPages::all()) {
        auto* view = new IntroductionPageView(page);
        m_pages->addPage(view);
        if (view->setupRow()) {
            m_setupRow = view->setupRow();
        }
    }
    if (m_setupRow) {
        m_setupRow->setOn(m_launchAtLogin && m_launchAtLogin->isEnabled());
        m_setupRow->button()->setEnabled(m_launchAtLogin != nullptr);
        connect(m_setupRow, &SetupRow::actionRequested, this,
                &IntroductionView::turnOnLaunchAtLogin);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMarginSide, kMarginTop, kMarginSide, kMarginBottom);
    layout->setSpacing(0);
    layout->addWidget(m_pages);
    layout->addSpacing(kNavigationGap);
    layout->addWidget(buildNavigationBar());

    // Return answers the default action whichever control has focus, as in a dialog.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { m_primary->click(); });
    }

    m_backgroundAnimation->setDuration(kBackgroundMilliseconds);
    m_backgroundAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_backgroundAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) {
                m_backgroundAccent = value.value<QColor>();
                update();
            });
    refreshNavigation();
}

IntroductionView::~IntroductionView() = default;

QWidget* IntroductionView::buildNavigationBar() {
    auto* bar = new QWidget(this);
    m_skip = new QPushButton(tr("Skip"), bar);
    m_skip->setFlat(true);
    // Invisible on the last page but still holding its place, so nothing else moves.
    QSizePolicy keepPlace = m_skip->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_skip->setSizePolicy(keepPlace);
    connect(m_skip, &QPushButton::clicked, this, &IntroductionView::dismissRequested);

    m_indicator = new PageIndicator(bar);
    connect(m_indicator, &PageIndicator::pageClicked, this, &IntroductionView::goToPage);

    m_back = new QPushButton(tr("Back"), bar);
    glassButtonStyle(m_back);
    connect(m_back, &QPushButton::clicked, this, &IntroductionView::goBack);
    m_primary = new QPushButton(bar);
    m_primary->setDefault(true);
    connect(m_primary, &QPushButton::clicked, this, &IntroductionView::primaryClicked);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonSpacing);
    buttons->addWidget(m_back);
    buttons->addWidget(m_primary);

    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_skip, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(m_indicator, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addLayout(buttons);
    return bar;
}

void IntroductionView::goToPage(IntroductionPage target) {
    setPage(target, static_cast<int>(m_page) < static_cast<int>(target));
}

void IntroductionView::goBack() {
    if (m_page != IntroductionPage::Welcome) {
        setPage(IntroductionPages::previous(m_page), false);
    }
}

void IntroductionView::primaryClicked() {
    if (m_page == IntroductionPage::Setup) {
        Q_EMIT dismissRequested();
    } else {
        goToPage(IntroductionPages::next(m_page));
    }
}

void IntroductionView::turnOnLaunchAtLogin() {
    if (!m_launchAtLogin) {
        return;
    }
    if (const std::optional<QString> error = m_launchAtLogin->enable()) {
        logError(QStringLiteral("Could not enable launch at login: ") + *error);
    }
    m_setupRow->setOn(m_launchAtLogin->isEnabled());
}

void IntroductionView::setPage(IntroductionPage target, bool forward) {
    m_movingForward = forward;
    if (target == m_page) {
        return;
    }
    m_page = target;
    m_pages->setCurrentIndex(static_cast<int>(target), forward);
    animateBackgroundTo(IntroductionPages::accent(target, palette()));
    refreshNavigation();
    Q_EMIT pageChanged(target);
}

void IntroductionView::refreshNavigation() {
    const bool last = m_page == IntroductionPage::Setup;
    const QColor accent = IntroductionPages::accent(m_page, palette());
    // Skip reads as the quiet way out: its text in the secondary colour.
    QPalette quiet;
    quiet.setColor(QPalette::ButtonText, palette().color(QPalette::PlaceholderText));
    m_skip->setPalette(quiet);
    m_skip->setEnabled(!last);
    m_skip->setVisible(!last);
    m_back->setEnabled(m_page != IntroductionPage::Welcome);
    m_primary->setText(last ? tr("Get Started") : tr("Next"));
    glassProminentButtonStyle(m_primary, accent);
    m_indicator->setCurrent(m_page, accent);
}

void IntroductionView::animateBackgroundTo(const QColor& accent) {
    m_backgroundAnimation->stop();
    m_backgroundAnimation->setStartValue(m_backgroundAccent);
    m_backgroundAnimation->setEndValue(accent);
    m_backgroundAnimation->start();
}

bool IntroductionView::isAnimating() const {
    return m_pages->isAnimating() || m_backgroundAnimation->state() == QAbstractAnimation::Running;
}

QAbstractButton* IntroductionView::skipButton() const {
    return m_skip;
}

QAbstractButton* IntroductionView::backButton() const {
    return m_back;
}

QAbstractButton* IntroductionView::primaryButton() const {
    return m_primary;
}

QAbstractButton* IntroductionView::pageDot(IntroductionPage page) const {
    return m_indicator->dot(page);
}

void IntroductionView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    QLinearGradient wash(0, 0, 0, height() / 2.0);
    wash.setColorAt(0, withAlpha(m_backgroundAccent, kBackgroundTopOpacity));
    wash.setColorAt(0.5, withAlpha(m_backgroundAccent, kBackgroundMiddleOpacity));
    wash.setColorAt(1, withAlpha(m_backgroundAccent, 0));
    painter.fillRect(QRectF(0, 0, width(), height() / 2.0), wash);
}

void IntroductionView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        // The accents have brighter variants on a dark palette.
        m_backgroundAnimation->stop();
        m_backgroundAccent = IntroductionPages::accent(m_page, palette());
        refreshNavigation();
        update();
    }
    QWidget::changeEvent(event);
}

void IntroductionView::mousePressEvent(QMouseEvent* event) {
    // The window moves when dragged by its background, as it has little title bar to grab.
    if (event->button() == Qt::LeftButton && window()->windowHandle()) {
        window()->windowHandle()->startSystemMove();
        return;
    }
    QWidget::mousePressEvent(event);
}
