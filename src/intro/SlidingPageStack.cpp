#include "intro/SlidingPageStack.h"

#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QResizeEvent>

#include <algorithm>

namespace {
// A quick settle with no overshoot, close to a critically damped spring of the same response.
constexpr int kSlideMilliseconds = 350;
const QEasingCurve kSlideCurve(QEasingCurve::OutCubic);

QGraphicsOpacityEffect* opacityOf(QWidget* page) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(page->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(page);
        page->setGraphicsEffect(effect);
    }
    return effect;
}

// Only a moving page carries its effect: a resting page renders directly and crisply.
void rest(QWidget* page) {
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(page->graphicsEffect())) {
        effect->setEnabled(false);
    }
}
}  // namespace

SlidingPageStack::SlidingPageStack(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SlidingPageStack::addPage(QWidget* page) {
    page->setParent(this);
    m_pages.append(page);
    if (m_current < 0) {
        m_current = 0;
        page->setGeometry(rect());
        page->show();
    } else {
        page->hide();
    }
    updateGeometry();
}

bool SlidingPageStack::isAnimating() const {
    return m_transition && m_transition->state() == QAbstractAnimation::Running;
}

void SlidingPageStack::setCurrentIndex(int index, bool forward) {
    if (index < 0 || index >= m_pages.size() || index == m_current) {
        return;
    }
    finishTransition();
    QWidget* outgoing = m_pages.value(m_current);
    QWidget* incoming = m_pages.value(index);
    m_current = index;

    const int distance = width();
    const QPoint rest(0, 0);
    const bool leftToRight = layoutDirection() == Qt::LeftToRight;
    // "Forward" enters from the trailing edge: the right in left-to-right layouts.
    const int enterFrom = (forward == leftToRight) ? distance : -distance;

    incoming->setGeometry(QRect(QPoint(enterFrom, 0), size()));
    incoming->show();
    incoming->raise();

    auto* group = new QParallelAnimationGroup(this);
    const auto animate = [group](QObject* target, const QByteArray& property, const QVariant& from,
                                 const QVariant& to) {
        auto* animation = new QPropertyAnimation(target, property, group);
        animation->setDuration(kSlideMilliseconds);
        animation->setEasingCurve(kSlideCurve);
        animation->setStartValue(from);
        animation->setEndValue(to);
        group->addAnimation(animation);
    };
    QGraphicsOpacityEffect* incomingOpacity = opacityOf(incoming);
    incomingOpacity->setEnabled(true);
    animate(incoming, "pos", QPoint(enterFrom, 0), rest);
    animate(incomingOpacity, "opacity", 0.0, 1.0);
    if (outgoing) {
        QGraphicsOpacityEffect* outgoingOpacity = opacityOf(outgoing);
        outgoingOpacity->setEnabled(true);
        animate(outgoing, "pos", outgoing->pos(), QPoint(-enterFrom, 0));
        animate(outgoingOpacity, "opacity", 1.0, 0.0);
    }
    connect(group, &QAbstractAnimation::finished, this, &SlidingPageStack::finishTransition);
    m_transition = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void SlidingPageStack::finishTransition() {
    if (m_transition) {
        // Stopping deletes the group; the pages are then put where they belong.
        QParallelAnimationGroup* running = m_transition;
        m_transition.clear();
        running->disconnect(this);
        running->stop();
    }
    for (int index = 0; index < m_pages.size(); ++index) {
        QWidget* page = m_pages.at(index);
        rest(page);
        if (index == m_current) {
            page->setGeometry(rect());
            page->show();
        } else {
            page->hide();
        }
    }
}

int SlidingPageStack::heightForWidth(int width) const {
    int tallest = 0;
    for (const QWidget* page : m_pages) {
        const int height =
            page->hasHeightForWidth() ? page->heightForWidth(width) : page->sizeHint().height();
        tallest = std::max(tallest, height);
    }
    return tallest;
}

QSize SlidingPageStack::sizeHint() const {
    int widest = 0;
    for (const QWidget* page : m_pages) {
        widest = std::max(widest, page->sizeHint().width());
    }
    return {widest, heightForWidth(widest)};
}

QSize SlidingPageStack::minimumSizeHint() const {
    return {0, 0};
}

void SlidingPageStack::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!isAnimating()) {
        finishTransition();
    }
}
