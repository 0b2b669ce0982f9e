#include "shell/SettingsWindow.h"

#include "common/CloseShortcuts.h"

#include <QVBoxLayout>

SettingsWindow::SettingsWindow(QWidget* content, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QLatin1String(kObjectName));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // The window follows its content's size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Escape is left to the controls: a user editing a setting expects it to cancel that edit.
    CloseShortcuts::install(this, CloseShortcuts::Escape::KeepsOpen);
}
