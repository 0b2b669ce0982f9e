#include "settings/DonationView.h"

#include "common/BundleInfo.h"
#include "common/GlassStyles.h"
#include "common/WebAddresses.h"
#include "settings/Artwork.h"
#include "tracking/Workspace.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
const QColor kDonationGreen(0x2e, 0x9e, 0x4f);
}

DonationView::DonationView(Workspace& workspace, QWidget* parent)
    : SettingsPane(parent), m_workspace(workspace) {
    QFormLayout* section = addSection(tr("Donation"));
    auto* text = new QLabel(
        BundleInfo::applicationName() +
            tr(" offers all functionality for free. If you'd like to support its development, you "
               "can buy me a coffee or make a small donation. No pressure, just gratitude!"),
        this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    section->addRow(text);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(
        makeButton(tr("Buy Me a Coffee"), QStringLiteral("coffee"), WebAddresses::coffeePage()));
    buttons->addWidget(makeButton(tr("Donate via PayPal"), QStringLiteral("paypal"),
                                  WebAddresses::donationPage()));
    buttons->addStretch();
    section->addRow(buttons);
}

QPushButton* DonationView::makeButton(const QString& text, const QString& artwork,
                                      const std::optional<QUrl>& address) {
    auto* button = new QPushButton(text, this);
    button->setIcon(Artwork::icon(artwork));
    button->setIconSize(QSize(kArtworkSize, kArtworkSize));
    // The picture follows the text, as in the label "Buy Me a Coffee ☕".
    button->setLayoutDirection(layoutDirection() == Qt::LeftToRight ? Qt::RightToLeft
                                                                    : Qt::LeftToRight);
    button->setAutoDefault(false);
    glassProminentButtonStyle(button, kDonationGreen);
    button->setEnabled(address.has_value());
    if (address) {
        button->setToolTip(address->toDisplayString().toHtmlEscaped());
        connect(button, &QPushButton::clicked, this,
                [this, url = *address] { m_workspace.openURL(url); });
    }
    return button;
}
