#include "shell/AboutWindow.h"

#include "common/CloseShortcuts.h"
#include "settings/AboutView.h"

#include <QVBoxLayout>

AboutWindow::AboutWindow(Workspace& workspace, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("About"));
    setFixedSize(kSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AboutView(workspace, this));
    CloseShortcuts::install(this, CloseShortcuts::Escape::Closes);
}
