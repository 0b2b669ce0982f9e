#include "panel/ExportSaveDialog.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

ExportSaveDialog::ExportSaveDialog(ExportFormat format, QWidget* parent)
    : QFileDialog(parent), m_format(format) {
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setDefaultSuffix(fileExtension(format));
    setMimeTypeFilters({mimeTypeName(format)});
    // Both kinds of dialog report the name as typed (Qt's own one with the extension added);
    // the extension rule is applied once more here, which leaves a correct name unchanged.
    connect(this, &QFileDialog::fileSelected, this, [this](const QString& path) {
        if (!path.isEmpty()) {
            Q_EMIT pathChosen(withFileExtension(path, m_format));
        }
    });
}

void ExportSaveDialog::accept() {
    const QStringList files = selectedFiles();
    if (files.size() != 1) {
        QFileDialog::accept();
        return;
    }
    const QString& typed = files.first();
    const QString saved = withFileExtension(typed, m_format);
    if (saved == typed) {
        QFileDialog::accept();
        return;
    }
    if (auto* nameField = ownNameField()) {
        // A folder name or ".." is navigation, not a file name.
        if (QFileInfo(typed).isDir()) {
            QFileDialog::accept();
            return;
        }
        // The name field shows the final name: the dialog's own replace question then speaks
        // of it, and the dialog stays open with that name when the user declines. (selectFile
        // would leave a field that has the focus as it is.)
        nameField->setText(nameField->text() + saved.mid(typed.size()));
        QFileDialog::accept();
        return;
    }
    // A native dialog has closed and asked only about the name it was given.
    if (QFileInfo::exists(saved) && !confirmReplace(saved)) {
        QTimer::singleShot(0, this, [this, saved] {
            hide();
            selectFile(saved);
            show();
        });
        return;
    }
    QFileDialog::accept();
}

QLineEdit* ExportSaveDialog::ownNameField() const {
    // Qt builds its own widgets only when no native dialog serves; the name field is visible
    // exactly while they are on screen.
    auto* nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return nameField && nameField->isVisible() ? nameField : nullptr;
}

bool ExportSaveDialog::confirmReplace(const QString& path) {
    return QMessageBox::warning(
               nullptr, windowTitle(),
               tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}
