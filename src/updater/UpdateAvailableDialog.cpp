#include "updater/UpdateAvailableDialog.h"

#include "updater/ReleaseNotesText.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

UpdateAvailableDialog::UpdateAvailableDialog(const AppcastItem& item,
                                             const QString& applicationName,
                                             const QString& currentVersion, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(tr("Software Update"));
    auto* layout = new QVBoxLayout(this);

    auto* header = new QHBoxLayout;
    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(QApplication::windowIcon().pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);
    header->addWidget(icon);
    auto* texts = new QVBoxLayout;
    auto* heading = new QLabel(tr("Version %1 is available").arg(item.displayVersion()), this);
    heading->setTextFormat(Qt::PlainText);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.2);
    heading->setFont(headingFont);
    texts->addWidget(heading);
    auto* detail = new QLabel(tr("You have %1 %2. Would you like to download the new version? "
                                 "It is saved in your download folder; nothing is installed "
                                 "by itself.")
                                  .arg(applicationName, currentVersion),
                              this);
    detail->setTextFormat(Qt::PlainText);
    detail->setWordWrap(true);
    texts->addWidget(detail);
    header->addLayout(texts, 1);
    layout->addLayout(header);

    const QString notes = ReleaseNotesText::plainText(item.releaseNotes);
    if (!notes.isEmpty()) {
        auto* notesLabel = new QLabel(tr("Release notes:"), this);
        layout->addWidget(notesLabel);
        auto* notesView = new QPlainTextEdit(notes, this);
        notesView->setReadOnly(true);
        notesView->setAccessibleName(tr("Release notes"));
        notesView->setMinimumSize(420, 160);
        notesLabel->setBuddy(notesView);
        layout->addWidget(notesView, 1);
    }

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* skip =
        buttons->addButton(tr("Skip This Version"), QDialogButtonBox::DestructiveRole);
    QPushButton* later = buttons->addButton(tr("Remind Me Later"), QDialogButtonBox::RejectRole);
    QPushButton* download = buttons->addButton(tr("Download"), QDialogButtonBox::AcceptRole);
    download->setDefault(true);
    download->setFocus();
    connect(skip, &QPushButton::clicked, this,
            [this] { choose(UserDriver::UpdateChoice::SkipThisVersion); });
    connect(later, &QPushButton::clicked, this,
            [this] { choose(UserDriver::UpdateChoice::RemindMeLater); });
    connect(download, &QPushButton::clicked, this,
            [this] { choose(UserDriver::UpdateChoice::Download); });
    // Escape and the window's close button.
    connect(this, &QDialog::rejected, this,
            [this] { choose(UserDriver::UpdateChoice::RemindMeLater); });
    layout->addWidget(buttons);
}

void UpdateAvailableDialog::choose(UserDriver::UpdateChoice choice) {
    if (m_answered) {
        return;
    }
    m_answered = true;
    Q_EMIT chosen(choice);
    if (choice == UserDriver::UpdateChoice::RemindMeLater) {
        reject();
    } else {
        accept();
    }
}
