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
      m_texts(texts),
      m_status(new IconTile(QStringLiteral("circle.dotted"), {30, 15, 17}, this)),
      m_statusText(IntroductionStyle::label(QString(), TextStyle::Callout, true, this)),
      m_button(new QPushButton(texts.buttonTitle, this)),
      m_fade(new QGraphicsOpacityEffect(this)),
      m_fadeIn(new QPropertyAnimation(m_fade, "opacity", this)) {
    glassButtonStyle(m_button);
    m_button->setAccessibleDescription(texts.description);
    connect(m_button, &QPushButton::clicked, this, &SetupRow::actionRequested);

    auto* textColumn = new QVBoxLayout;
    textColumn->setSpacing(2);
    textColumn->addWidget(
        IntroductionStyle::label(m_texts.title, TextStyle::Headline, false, this));
    textColumn->addWidget(m_statusText);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(m_status, 0, Qt::AlignVCenter);
    layout->addLayout(textColumn, 1);
    layout->addWidget(m_button, 0, Qt::AlignVCenter);

    // Only the state change fades in; the effect is off otherwise so text renders crisply.
    m_fade->setEnabled(false);
    setGraphicsEffect(m_fade);
    m_fadeIn->setDuration(kStateChangeMilliseconds);
    m_fadeIn->setStartValue(0.3);
    m_fadeIn->setEndValue(1.0);
    m_fadeIn->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fadeIn, &QPropertyAnimation::finished, this, [this] { m_fade->setEnabled(false); });
    refresh();
}

void SetupRow::setOn(bool on) {
    if (m_on == on) {
        return;
    }
    m_on = on;
    refresh();
    if (isVisible()) {
        m_fade->setEnabled(true);
        m_fadeIn->start();
    }
}

void SetupRow::setAccent(const QColor& accent) {
    m_accent = accent;
    refresh();
}

QString SetupRow::statusText() const {
    return m_statusText->text();
}

void SetupRow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        refresh();
    }
    QWidget::changeEvent(event);
}

void SetupRow::refresh() {
    if (m_on) {
        m_status->setSymbol(QStringLiteral("checkmark"));
        m_status->setColors(m_accent, Qt::white);
    } else {
        const QColor secondary = palette().color(QPalette::PlaceholderText);
        QColor faint = secondary;
        faint.setAlphaF(0.18);
        m_status->setSymbol(QStringLiteral("circle.dotted"));
        m_status->setColors(faint, secondary);
    }
    m_statusText->setText(m_on ? m_texts.doneText : m_texts.description);
    // Hidden rather than disabled: there is nothing left to do once the choice is in force.
    m_button->setVisible(!m_on);
}
