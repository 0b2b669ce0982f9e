#include "shell/ApplicationCommands.h"

#include "common/BundleInfo.h"
#include "services/PreferenceKeys.h"
#include "services/Preferences.h"
#include "shell/SettingsWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

ApplicationCommands::ApplicationCommands(const Preferences& preferences, Terminate terminate)
    : m_preferences(preferences), m_terminate(std::move(terminate)) {
    if (!m_terminate) {
        m_terminate = [] { QCoreApplication::quit(); };
    }
}

void ApplicationCommands::closeSettingsWindow() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->objectName() == QLatin1String(SettingsWindow::kObjectName)) {
            window->close();
            return;
        }
    }
}

void ApplicationCommands::confirmQuit(QWidget* parent) const {
    QMessageBox alert(parent);
    alert.setIcon(QMessageBox::Warning);
    alert.setWindowTitle(BundleInfo::applicationName());
    alert.setText(QObject::tr("Are you sure you want to quit?"));
    alert.setInformativeText(BundleInfo::applicationName() +
                             QObject::tr(" will terminate immediately."));
    alert.setTextFormat(Qt::PlainText);
    QPushButton* quitButton = alert.addButton(QObject::tr("Quit"), QMessageBox::AcceptRole);
    QPushButton* cancelButton = alert.addButton(QObject::tr("Cancel"), QMessageBox::RejectRole);
    alert.setDefaultButton(quitButton);
    alert.setEscapeButton(cancelButton);
    alert.exec();
    if (alert.clickedButton() == quitButton) {
        m_terminate();
    }
}

void ApplicationCommands::quit(QWidget* parent) const {
    if (m_preferences.value(PreferenceKeys::warnBeforeQuit)) {
        confirmQuit(parent);
    } else {
        m_terminate();
    }
}
