#include "intro/SetupRow.h"

#include "common/GlassStyles.h"
#include "intro/IconTile.h"
#include "intro/IntroductionStyle.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

using IntroductionStyle::TextStyle;

namespace {
// A settle without overshoot, about as long as the eye needs to notice the change.
constexpr int kStateChangeMilliseconds = 500;
}  // namespace

SetupRow::SetupRow(const Texts& texts, QWidget* parent)
    : QWidget(parent),
      texts_(texts),
      status_(new IconTile(QStringLiteral("circle.dotted"), {30, 15, 17}, this)),
      statusText_(IntroductionStyle::label(QString(), TextStyle::Callout, true, this)),
      button_(new QPushButton(texts.buttonTitle, this)),
      fade_(new QGraphicsOpacityEffect(this)),
      fadeIn_(new QPropertyAnimation(fade_, "opacity", this)) {
    glassButtonStyle(button_);
    button_->setAccessibleDescription(texts.description);
    connect(button_, &QPushButton::clicked, this, &SetupRow::actionRequested);

    auto* textColumn = new QVBoxLayout;
    textColumn->setSpacing(2);
    textColumn->addWidget(IntroductionStyle::label(texts_.title, TextStyle::Headline, false, this));
    textColumn->addWidget(statusText_);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(status_, 0, Qt::AlignVCenter);
    layout->addLayout(textColumn, 1);
    layout->addWidget(button_, 0, Qt::AlignVCenter);

    // Only the state change fades in; the effect is off otherwise so text renders crisply.
    fade_->setEnabled(false);
    setGraphicsEffect(fade_);
    fadeIn_->setDuration(kStateChangeMilliseconds);
    fadeIn_->setStartValue(0.3);
    fadeIn_->setEndValue(1.0);
    fadeIn_->setEasingCurve(QEasingCurve::OutCubic);
    connect(fadeIn_, &QPropertyAnimation::finished, this, [this] { fade_->setEnabled(false); });
    refresh();
}

void SetupRow::setOn(bool on) {
    if (on_ == on) {
        return;
    }
    on_ = on;
    refresh();
    if (isVisible()) {
        fade_->setEnabled(true);
        fadeIn_->start();
    }
}

void SetupRow::setAccent(const QColor& accent) {
    accent_ = accent;
    refresh();
}

QString SetupRow::statusText() const {
    return statusText_->text();
}

void SetupRow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        refresh();
    }
    QWidget::changeEvent(event);
}

void SetupRow::refresh() {
    if (on_) {
        status_->setSymbol(QStringLiteral("checkmark"));
        status_->setColors(accent_, Qt::white);
    } else {
        const QColor secondary = palette().color(QPalette::PlaceholderText);
        QColor faint = secondary;
        faint.setAlphaF(0.18);
        status_->setSymbol(QStringLiteral("circle.dotted"));
        status_->setColors(faint, secondary);
    }
    statusText_->setText(on_ ? texts_.doneText : texts_.description);
    // Hidden rather than disabled: there is nothing left to do once the choice is in force.
    button_->setVisible(!on_);
}
