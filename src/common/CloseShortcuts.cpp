#include "common/CloseShortcuts.h"

#include <QKeySequence>
#include <QList>
#include <QShortcut>
#include <QWidget>

namespace CloseShortcuts {
void install(QWidget* window, Escape escape) {
    // The platform theme decides the Close keys; Ctrl+W is added because a bare X11 session
    // (no desktop theme) may offer only Ctrl+F4.
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Close);
    const QKeySequence ctrlW(Qt::CTRL | Qt::Key_W);
    if (!keys.contains(ctrlW)) {
        keys.append(ctrlW);
    }
    if (escape == Escape::Closes) {
        keys.append(QKeySequence(Qt::Key_Escape));
    }
    auto* shortcut = new QShortcut(window);
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
}
}  // namespace CloseShortcuts
