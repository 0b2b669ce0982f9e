#include "intro/PageIndicator.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kDotHeight = 7;
constexpr int kDotWidth = 7;
constexpr int kCurrentDotWidth = 22;
// Extra room above and below each dot, so the small target is easier to hit.
constexpr int kHitMargin = 4;
constexpr int kSpacing = 6;

class PageDot : public QAbstractButton {
public:
    explicit PageDot(QWidget* parent) : QAbstractButton(parent) {
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setCurrent(false, Qt::blue);
    }

    void setCurrent(bool current, const QColor& accent) {
        m_current = current;
        m_accent = accent;
        setFixedSize(current ? kCurrentDotWidth : kDotWidth, kDotHeight + 2 * kHitMargin);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_accent;
        if (!m_current) {
            fill = palette().color(QPalette::PlaceholderText);
            fill.setAlphaF(0.3 * fill.alphaF());
        }
        const QRectF capsule(0, kHitMargin, width(), kDotHeight);
        QPainterPath path;
        path.addRoundedRect(capsule, kDotHeight / 2.0, kDotHeight / 2.0);
        painter.fillPath(path, fill);
        if (hasFocus()) {
            QPen ring(palette().color(QPalette::Highlight), 1.5);
            painter.setPen(ring);
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 3, 3);
        }
    }

private:
    bool m_current = false;
    QColor m_accent;
};
}  // namespace

PageIndicator::PageIndicator(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);
    for (const IntroductionPage page : IntroductionPages::all()) {
        auto* dot = new PageDot(this);
        const QString title = IntroductionPages::title(page);
        dot->setToolTip(title);
        dot->setAccessibleName(title);
        connect(dot, &QAbstractButton::clicked, this, [this, page] { Q_EMIT pageClicked(page); });
        layout->addWidget(dot, 0, Qt::AlignVCenter);
        m_dots.append(dot);
    }
}

void PageIndicator::setCurrent(IntroductionPage page, const QColor& accent) {
    for (const IntroductionPage each : IntroductionPages::all()) {
        static_cast<PageDot*>(dot(each))->setCurrent(each == page, accent);
    }
}

QAbstractButton* PageIndicator::dot(IntroductionPage page) const {
    return m_dots.value(static_cast<int>(page));
}
