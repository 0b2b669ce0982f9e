#include "shell/AboutWindow.h"

#include "common/AppIcon.h"
#include "common/BundleInfo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
constexpr int kIconSize = 96;

QLabel* makeLabel(const QString& text, QWidget* parent, qreal pointScale = 1.0,
                  bool secondary = false) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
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
}  // namespace

AboutWindow::AboutWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("About"));
    setFixedSize(kSize);

    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(
        QPixmap::fromImage(AppIcon::image(QSize(kIconSize, kIconSize), devicePixelRatioF())));
    iconLabel->setFixedWidth(120);
    iconLabel->setAlignment(Qt::AlignCenter);
    iconLabel->setAccessibleName(tr("Application icon"));

    auto* details = new QVBoxLayout;
    details->setSpacing(4);
    details->addStretch();
    details->addWidget(makeLabel(BundleInfo::applicationName(), this, 2.0));
    details->addWidget(
        makeLabel(tr("Version ") + BundleInfo::versionLine(), this, 1.0, /*secondary=*/true));
    details->addWidget(makeLabel(tr("Built with Qt and C++"), this, 1.0, /*secondary=*/true));
    details->addStretch();

    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    columns->addWidget(iconLabel);
    columns->addLayout(details, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->addLayout(columns, 1);
    const QString copyright = BundleInfo::copyright();
    if (!copyright.isEmpty()) {
        QLabel* copyrightLabel = makeLabel(copyright, this, 0.85, /*secondary=*/true);
        copyrightLabel->setAlignment(Qt::AlignHCenter);
        layout->addWidget(copyrightLabel);
    }
}
