#include "intro/IntroductionPageView.h"

#include "common/GlassStyles.h"
#include "intro/FeatureRow.h"
#include "intro/IconTile.h"
#include "intro/IntroductionStyle.h"
#include "intro/SetupRow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using IntroductionStyle::TextStyle;

namespace {
constexpr int kCardCornerRadius = 22;
constexpr int kCardPadding = 20;
// The note under the launch-at-login row lines up with the row's text, past its status circle.
constexpr int kSetupNoteIndent = 44;

// The rounded backdrop of a page's rows, in the palette's base colour so it stands apart from
// the window around it in light and dark palettes alike. Opaque: the tour's window paints its
// own background.
class Card : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QPalette backdrop = palette();
        backdrop.setColor(QPalette::Window, backdrop.color(QPalette::Base));
        glassBackground(&painter, rect(), kCardCornerRadius, backdrop, false);
    }
};
}  // namespace

IntroductionPageView::IntroductionPageView(IntroductionPage page, QWidget* parent)
    : QWidget(parent),
      m_page(page),
      m_headerTile(new IconTile(IntroductionPages::headerSymbol(page), {64, 18, 34}, this)) {
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    QLabel* title = IntroductionStyle::label(IntroductionPages::title(page), TextStyle::LargeTitle,
                                             false, this);
    title->setObjectName(QStringLiteral("pageTitle"));
    titles->addWidget(title);
    titles->addWidget(IntroductionStyle::label(IntroductionPages::subtitle(page),
                                               TextStyle::Subtitle, true, this));

    auto* header = new QHBoxLayout;
    header->setSpacing(18);
    header->addWidget(m_headerTile, 0, Qt::AlignVCenter);
    header->addLayout(titles, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(22);
    layout->addLayout(header);
    layout->addWidget(buildCard());
    // Shorter pages keep their content at the top of the page area.
    layout->addStretch(1);
    applyAccent();
}

QWidget* IntroductionPageView::buildCard() {
    auto* card = new Card(this);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    rows->setSpacing(16);
    if (m_page != IntroductionPage::Setup) {
        for (const FeatureRowContent& content : IntroductionPages::featureRows(m_page)) {
            auto* row = new FeatureRow(content, card);
            m_featureRows.append(row);
            rows->addWidget(row);
        }
        return card;
    }
    m_setupRow =
        new SetupRow({tr("Launch at Login"),
                      tr("Start Quorvane when you log in, so the history covers your whole day."),
                      tr("Quorvane starts when you log in"), tr("Turn On")},
                     card);
    rows->addWidget(m_setupRow);
    QLabel* note = IntroductionStyle::label(tr("You can change this later in Settings ▸ General."),
                                            TextStyle::Footnote, true, card);
    note->setContentsMargins(kSetupNoteIndent, 0, 0, 0);
    rows->addWidget(note);
    return card;
}

void IntroductionPageView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        applyAccent();
    }
    QWidget::changeEvent(event);
}

void IntroductionPageView::applyAccent() {
    const QColor accent = IntroductionPages::accent(m_page, palette());
    m_headerTile->setColors(accent, Qt::white);
    for (FeatureRow* row : m_featureRows) {
        row->setAccent(accent);
    }
    if (m_setupRow) {
        m_setupRow->setAccent(accent);
    }
}
