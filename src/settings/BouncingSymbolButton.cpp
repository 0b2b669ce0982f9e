#include "settings/BouncingSymbolButton.h"

#include "common/Symbols.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace {
constexpr int kDurationMilliseconds = 320;
constexpr qreal kHeight = 4;  // how far up the symbol hops, in device-independent pixels
}  // namespace

BouncingSymbolButton::BouncingSymbolButton(const QString& symbol, const QString& accessibleName,
                                           QWidget* parent)
    : QToolButton(parent), m_animation(new QVariantAnimation(this)) {
    setIcon(Symbols::icon(symbol));
    setAutoRaise(true);
    setAccessibleName(accessibleName);
    setToolTip(accessibleName);
    setFocusPolicy(Qt::StrongFocus);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(kDurationMilliseconds);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void BouncingSymbolButton::bounce() {
    m_animation->stop();
    m_animation->start();
}

bool BouncingSymbolButton::isBouncing() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

void BouncingSymbolButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    if (isBouncing()) {
        // Up and back down along half a sine wave.
        const qreal progress = m_animation->currentValue().toReal();
        painter.translate(0, -kHeight * std::sin(progress * std::numbers::pi));
    }
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}
