#include "panel/PanelMenu.h"

#include "common/BundleInfo.h"
#include "common/Symbols.h"
#include "common/WindowSize.h"
#include "services/PreferenceKeys.h"
#include "services/Preferences.h"
#include "tracking/Monitor.h"

#include <QActionGroup>
#include <QCoreApplication>

namespace {
void run(const std::function<void()>& command) {
    if (command) {
        command();
    }
}

// Menu texts treat "&" as a mnemonic marker; a name is data.
QString menuEscaped(QString text) {
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}
}  // namespace

PanelMenu::PanelMenu(Monitor& monitor, Preferences& preferences, QWidget* parent)
    : QMenu(parent), monitor_(monitor), preferences_(preferences) {
    setAccessibleName(tr("Menu"));

    sizeMenu_ =
        addMenu(Symbols::icon(QStringLiteral("rectangle.expand.vertical")), tr("Panel Size"));
    sizeGroup_ = new QActionGroup(this);
    sizeGroup_->setExclusive(true);
    for (const auto& [size, raw] : EnumRawValues<WindowSize>::cases()) {
        QAction* action = sizeMenu_->addAction(raw);
        action->setCheckable(true);
        action->setData(raw);
        sizeGroup_->addAction(action);
        connect(action, &QAction::triggered, this, [this, size = size] {
            if (preferences_.value(PreferenceKeys::windowSize) != size) {
                preferences_.setValue(PreferenceKeys::windowSize, size);
            }
        });
    }

    exportMenu_ =
        addMenu(Symbols::icon(QStringLiteral("square.and.arrow.up")), tr("Export History"));
    for (const auto& [format, raw] : EnumRawValues<ExportFormat>::cases()) {
        connect(exportMenu_->addAction(raw), &QAction::triggered, this,
                [this, format = format] { Q_EMIT exportRequested(format); });
    }

    addSeparator();
    introductionAction_ = addAction(Symbols::icon(QStringLiteral("questionmark.circle")),
                                    tr("Show Introduction"), this, &PanelMenu::showIntroduction);
    aboutAction_ = addAction(Symbols::icon(QStringLiteral("info.circle")), QString(), this,
                             &PanelMenu::showAbout);
    settingsAction_ = addAction(Symbols::icon(QStringLiteral("gear")), tr("Settings…"), this,
                                &PanelMenu::showSettingsCommand);
    settingsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    addSeparator();
    quitAction_ =
        addAction(Symbols::icon(QStringLiteral("power")), QString(), this, &PanelMenu::quitCommand);
    quitAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The panel adds these two actions to itself, so the keys work in its whole window.
    settingsAction_->setShortcutContext(Qt::WindowShortcut);
    quitAction_->setShortcutContext(Qt::WindowShortcut);

    connect(&monitor_, &Monitor::publishedProcessesChanged, this, &PanelMenu::refresh);
    preferences_.onChange(PreferenceKeys::windowSize, this, &PanelMenu::refresh);
    connect(this, &QMenu::aboutToShow, this, &PanelMenu::refresh);
    refresh();
}

void PanelMenu::setCommands(const PanelCommands& commands) {
    commands_ = commands;
    refresh();
}

void PanelMenu::refresh() {
    const QString current = rawValue(preferences_.value(PreferenceKeys::windowSize));
    for (QAction* action : sizeGroup_->actions()) {
        action->setChecked(action->data().toString() == current);
    }
    exportMenu_->menuAction()->setEnabled(!monitor_.publishedProcesses().isEmpty());
    introductionAction_->setEnabled(static_cast<bool>(commands_.showIntroduction));
    const QString name = menuEscaped(BundleInfo::applicationName());
    aboutAction_->setText(tr("About %1").arg(name));
    quitAction_->setText(tr("Quit %1").arg(name));
}

void PanelMenu::showIntroduction() {
    run(commands_.dismissAbout);
    run(commands_.closeSettingsWindow);
    run(commands_.showIntroduction);
}

void PanelMenu::showAbout() {
    run(commands_.closeSettingsWindow);
    run(commands_.showAbout);
}

void PanelMenu::showSettingsCommand() {
    run(commands_.dismissAbout);
    run(commands_.openSettings);
}

void PanelMenu::quitCommand() {
    if (preferences_.value(PreferenceKeys::warnBeforeQuit) && commands_.confirmQuit) {
        commands_.confirmQuit();
    } else if (commands_.terminate) {
        commands_.terminate();
    } else {
        QCoreApplication::quit();
    }
}
