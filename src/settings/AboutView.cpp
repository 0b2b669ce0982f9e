#include "settings/AboutView.h"

#include "common/AppIcon.h"
#include "common/BundleInfo.h"
#include "common/Symbols.h"
#include "common/WebAddresses.h"
#include "tracking/Workspace.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr QSize kToolkitSymbolSize{40, 24};

QLabel* makeLabel(const QString& text, QWidget* parent, qreal pointScale = 1.0,
                  bool secondary = false) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (pointScale != 1.0) {
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * pointScale);
        font.setBold(pointScale > 1.0);
        label->setFont(font);
    }
    if (secondary) {
        label->setForegroundRole(QPalette::PlaceholderText);
    }
    return label;
}

bool isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}
}  // namespace

AboutView::AboutView(Workspace& workspace, QWidget* parent)
    : QWidget(parent), m_workspace(workspace) {
    auto* icon = new QLabel(this);
    icon->setPixmap(
        QPixmap::fromImage(AppIcon::image(QSize(kIconSize, kIconSize), devicePixelRatioF())));
    icon->setMinimumWidth(120);
    icon->setAlignment(Qt::AlignCenter);
    icon->setAccessibleName(tr("Application icon"));

    m_toolkitSymbol = new QLabel(this);
    m_toolkitSymbol->setAlignment(Qt::AlignCenter);
    m_toolkitSymbol->setAccessibleName(tr("Qt and C++"));
    m_website = new QLabel(this);
    m_website->setAlignment(Qt::AlignHCenter);
    m_website->setTextFormat(Qt::RichText);
    m_website->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_website->setAccessibleName(tr("Visit website"));
    const std::optional<QUrl> address = WebAddresses::website();
    m_website->setEnabled(address.has_value());
    if (address) {
        m_website->setToolTip(address->toDisplayString().toHtmlEscaped());
        // The address is never put in the markup: the label only reports the click.
        connect(m_website, &QLabel::linkActivated, this,
                [this, url = *address] { m_workspace.openURL(url); });
    }

    auto* details = new QVBoxLayout;
    details->setSpacing(2);
    details->setContentsMargins(0, 12, 0, 0);
    details->addWidget(makeLabel(BundleInfo::applicationName(), this, 2.0));
    details->addWidget(makeLabel(tr("Version ") + BundleInfo::versionLine(), this, 1.0, true));
    details->addSpacing(4);
    details->addWidget(m_toolkitSymbol);
    details->addWidget(makeLabel(tr("Built with Qt and C++"), this, 1.0, true));
    details->addWidget(m_website);
    details->addStretch();

    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(5);
    columns->addWidget(icon);
    auto* detailsColumn = new QWidget(this);
    detailsColumn->setLayout(details);
    detailsColumn->setMinimumWidth(280);
    columns->addWidget(detailsColumn, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 10);
    layout->setSpacing(0);
    layout->addLayout(columns, 1);
    QLabel* copyright = makeLabel(BundleInfo::copyright(), this, 0.85, true);
    layout->addWidget(copyright);
    applyAccent();
}

void AboutView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyAccent();
    }
}

void AboutView::applyAccent() {
    const QColor blue = isDark(palette()) ? QColor(0x5a, 0xa9, 0xff) : QColor(0x0b, 0x5c, 0xd5);
    m_toolkitSymbol->setPixmap(QPixmap::fromImage(Symbols::image(
        QStringLiteral("curlybraces"), kToolkitSymbolSize, devicePixelRatioF(), blue)));
    m_website->setText(QStringLiteral("<a href=\"#website\" style=\"color:%1\">%2</a>")
                           .arg(blue.name(), tr("Visit website").toHtmlEscaped()));
}
