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
      launchAtLogin_(std::move(launchAtLogin)),
      pages_(new SlidingPageStack(this)),
      backgroundAccent_(IntroductionPages::accent(IntroductionPage::Welcome, palette())),
      backgroundAnimation_(new QVariantAnimation(this)) {
    setFixedWidth(kWidth);
    for (const IntroductionPage page : IntroductionPages::all()) {
        auto* view = new IntroductionPageView(page);
        pages_->addPage(view);
        if (view->setupRow()) {
            setupRow_ = view->setupRow();
        }
    }
    if (setupRow_) {
        setupRow_->setOn(launchAtLogin_ && launchAtLogin_->isEnabled());
        setupRow_->button()->setEnabled(launchAtLogin_ != nullptr);
        connect(setupRow_, &SetupRow::actionRequested, this,
                &IntroductionView::turnOnLaunchAtLogin);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMarginSide, kMarginTop, kMarginSide, kMarginBottom);
    layout->setSpacing(0);
    layout->addWidget(pages_);
    layout->addSpacing(kNavigationGap);
    layout->addWidget(buildNavigationBar());

    // Return answers the default action whichever control has focus, as in a dialog.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { primary_->click(); });
    }

    backgroundAnimation_->setDuration(kBackgroundMilliseconds);
    backgroundAnimation_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(backgroundAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) {
                backgroundAccent_ = value.value<QColor>();
                update();
            });
    refreshNavigation();
}

IntroductionView::~IntroductionView() = default;

QWidget* IntroductionView::buildNavigationBar() {
    auto* bar = new QWidget(this);
    skip_ = new QPushButton(tr("Skip"), bar);
    skip_->setFlat(true);
    // Invisible on the last page but still holding its place, so nothing else moves.
    QSizePolicy keepPlace = skip_->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    skip_->setSizePolicy(keepPlace);
    connect(skip_, &QPushButton::clicked, this, &IntroductionView::dismissRequested);

    indicator_ = new PageIndicator(bar);
    connect(indicator_, &PageIndicator::pageClicked, this, &IntroductionView::goToPage);

    back_ = new QPushButton(tr("Back"), bar);
    glassButtonStyle(back_);
    connect(back_, &QPushButton::clicked, this, &IntroductionView::goBack);
    primary_ = new QPushButton(bar);
    primary_->setDefault(true);
    connect(primary_, &QPushButton::clicked, this, &IntroductionView::primaryClicked);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonSpacing);
    buttons->addWidget(back_);
    buttons->addWidget(primary_);

    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(skip_, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(indicator_, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addLayout(buttons);
    return bar;
}

void IntroductionView::goToPage(IntroductionPage target) {
    setPage(target, static_cast<int>(page_) < static_cast<int>(target));
}

void IntroductionView::goBack() {
    if (page_ != IntroductionPage::Welcome) {
        setPage(IntroductionPages::previous(page_), false);
    }
}

void IntroductionView::primaryClicked() {
    if (page_ == IntroductionPage::Setup) {
        Q_EMIT dismissRequested();
    } else {
        goToPage(IntroductionPages::next(page_));
    }
}

void IntroductionView::turnOnLaunchAtLogin() {
    if (!launchAtLogin_) {
        return;
    }
    if (const std::optional<QString> error = launchAtLogin_->enable()) {
        logError(QStringLiteral("Could not enable launch at login: ") + *error);
    }
    setupRow_->setOn(launchAtLogin_->isEnabled());
}

void IntroductionView::setPage(IntroductionPage target, bool forward) {
    movingForward_ = forward;
    if (target == page_) {
        return;
    }
    page_ = target;
    pages_->setCurrentIndex(static_cast<int>(target), forward);
    animateBackgroundTo(IntroductionPages::accent(target, palette()));
    refreshNavigation();
    Q_EMIT pageChanged(target);
}

void IntroductionView::refreshNavigation() {
    const bool last = page_ == IntroductionPage::Setup;
    const QColor accent = IntroductionPages::accent(page_, palette());
    // Skip reads as the quiet way out: its text in the secondary colour.
    QPalette quiet;
    quiet.setColor(QPalette::ButtonText, palette().color(QPalette::PlaceholderText));
    skip_->setPalette(quiet);
    skip_->setEnabled(!last);
    skip_->setVisible(!last);
    back_->setEnabled(page_ != IntroductionPage::Welcome);
    primary_->setText(last ? tr("Get Started") : tr("Next"));
    glassProminentButtonStyle(primary_, accent);
    indicator_->setCurrent(page_, accent);
}

void IntroductionView::animateBackgroundTo(const QColor& accent) {
    backgroundAnimation_->stop();
    backgroundAnimation_->setStartValue(backgroundAccent_);
    backgroundAnimation_->setEndValue(accent);
    backgroundAnimation_->start();
}

bool IntroductionView::isAnimating() const {
    return pages_->isAnimating() || backgroundAnimation_->state() == QAbstractAnimation::Running;
}

QAbstractButton* IntroductionView::skipButton() const {
    return skip_;
}

QAbstractButton* IntroductionView::backButton() const {
    return back_;
}

QAbstractButton* IntroductionView::primaryButton() const {
    return primary_;
}

QAbstractButton* IntroductionView::pageDot(IntroductionPage page) const {
    return indicator_->dot(page);
}

void IntroductionView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    QLinearGradient wash(0, 0, 0, height() / 2.0);
    wash.setColorAt(0, withAlpha(backgroundAccent_, kBackgroundTopOpacity));
    wash.setColorAt(0.5, withAlpha(backgroundAccent_, kBackgroundMiddleOpacity));
    wash.setColorAt(1, withAlpha(backgroundAccent_, 0));
    painter.fillRect(QRectF(0, 0, width(), height() / 2.0), wash);
}

void IntroductionView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        // The accents have brighter variants on a dark palette.
        backgroundAnimation_->stop();
        backgroundAccent_ = IntroductionPages::accent(page_, palette());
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
