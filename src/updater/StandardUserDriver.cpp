#include "updater/StandardUserDriver.h"

#include "updater/UpdateAvailableDialog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>

namespace {
QMessageBox* messageBox(QMessageBox::Icon icon, const QString& text, const QString& detail) {
    auto* box =
        new QMessageBox(icon, StandardUserDriver::tr("Software Update"), text, QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(detail.toHtmlEscaped());
    return box;
}
}  // namespace

StandardUserDriver::StandardUserDriver(QString applicationName)
    : m_applicationName(std::move(applicationName)) {}

StandardUserDriver::~StandardUserDriver() {
    dismiss();
}

void StandardUserDriver::present(QWidget* window) {
    dismiss();
    m_window = window;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->raise();
    // The window manager may refuse focus to a window the user did not click.
    window->activateWindow();
}

void StandardUserDriver::showUpToDate(const QString& currentVersion) {
    present(messageBox(
        QMessageBox::Information, tr("You're up to date"),
        tr("%1 %2 is the newest version available.").arg(m_applicationName, currentVersion)));
}

void StandardUserDriver::showUpdateFound(const AppcastItem& item, const QString& currentVersion,
                                         std::function<void(UpdateChoice)> reply) {
    auto* dialog = new UpdateAvailableDialog(item, m_applicationName, currentVersion);
    QObject::connect(dialog, &UpdateAvailableDialog::chosen, dialog,
                     [reply = std::move(reply)](UpdateChoice choice) { reply(choice); });
    present(dialog);
}

void StandardUserDriver::showDownloadProgress(qint64 received, qint64 total,
                                              std::function<void()> cancel) {
    if (!m_progress) {
        auto* dialog = new QProgressDialog(tr("Downloading the update…"), tr("Cancel"), 0, 100);
        dialog->setWindowTitle(StandardUserDriver::tr("Software Update"));
        dialog->setMinimumDuration(0);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        QObject::connect(dialog, &QProgressDialog::canceled, dialog,
                         [cancel = std::move(cancel)] { cancel(); });
        m_progress = dialog;
        present(dialog);
    }
    // Percent, so sizes past the range of int still show.
    m_progress->setValue(total > 0 ? int(received * 100 / total) : 0);
}

void StandardUserDriver::showDownloaded(const QString& path) {
    const QFileInfo file(path);
    present(messageBox(QMessageBox::Information, tr("The update has been downloaded"),
                       tr("It was saved as “%1” in %2, and its signature was checked. Nothing "
                          "has been installed: install it when it suits you.")
                           .arg(file.fileName(), file.absolutePath())));
}

void StandardUserDriver::showError(const QString& message) {
    present(messageBox(QMessageBox::Warning, tr("The update did not succeed"), message));
}

void StandardUserDriver::dismiss() {
    if (m_window) {
        QWidget* window = m_window;
        m_window = nullptr;
        // A dialog closed by the program is not an answer from the user.
        window->blockSignals(true);
        window->close();
    }
}
