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
    : QMenu(parent), m_monitor(monitor), m_preferences(preferences) {
    setAccessibleName(tr("Menu"));

    m_sizeMenu =
        addMenu(Symbols::icon(QStringLiteral("rectangle.expand.vertical")), tr("Panel Size"));
    m_sizeGroup = new QActionGroup(this);
    m_sizeGroup->setExclusive(true);
    for (const auto& [size, raw] : EnumRawValues<WindowSize>::cases()) {
        QAction* action = m_sizeMenu->addAction(raw);
        action->setCheckable(true);
        action->setData(raw);
        m_sizeGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, size = size] {
            if (m_preferences.value(PreferenceKeys::windowSize) != size) {
                m_preferences.setValue(PreferenceKeys::windowSize, size);
            }
        });
    }

    m_exportMenu =
        addMenu(Symbols::icon(QStringLiteral("square.and.arrow.up")), tr("Export History"));
    for (const auto& [format, raw] : EnumRawValues<ExportFormat>::cases()) {
        connect(m_exportMenu->addAction(raw), &QAction::triggered, this,
                [this, format = format] { Q_EMIT exportRequested(format); });
    }

    addSeparator();
    m_introductionAction = addAction(Symbols::icon(QStringLiteral("questionmark.circle")),
                                     tr("Show Introduction"), this, &PanelMenu::showIntroduction);
    m_aboutAction = addAction(Symbols::icon(QStringLiteral("info.circle")), QString(), this,
                              &PanelMenu::showAbout);
    m_settingsAction = addAction(Symbols::icon(QStringLiteral("gear")), tr("Settings…"), this,
                                 &PanelMenu::showSettingsCommand);
    m_settingsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    addSeparator();
    m_quitAction =
        addAction(Symbols::icon(QStringLiteral("power")), QString(), this, &PanelMenu::quitCommand);
    m_quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The panel adds these two actions to itself, so the keys work in its whole window.
    m_settingsAction->setShortcutContext(Qt::WindowShortcut);
    m_quitAction->setShortcutContext(Qt::WindowShortcut);

    connect(&m_monitor, &Monitor::publishedProcessesChanged, this, &PanelMenu::refresh);
    m_preferences.onChange(PreferenceKeys::windowSize, this, &PanelMenu::refresh);
    connect(this, &QMenu::aboutToShow, this, &PanelMenu::refresh);
    refresh();
}

void PanelMenu::setCommands(const PanelCommands& commands) {
    m_commands = commands;
    refresh();
}

void PanelMenu::refresh() {
    const QString current = rawValue(m_preferences.value(PreferenceKeys::windowSize));
    for (QAction* action : m_sizeGroup->actions()) {
        action->setChecked(action->data().toString() == current);
    }
    m_exportMenu->menuAction()->setEnabled(!m_monitor.publishedProcesses().isEmpty());
    m_introductionAction->setEnabled(static_cast<bool>(m_commands.showIntroduction));
    const QString name = menuEscaped(BundleInfo::applicationName());
    m_aboutAction->setText(tr("About %1").arg(name));
    m_quitAction->setText(tr("Quit %1").arg(name));
}

void PanelMenu::showIntroduction() {
    run(m_commands.dismissAbout);
    run(m_commands.closeSettingsWindow);
    run(m_commands.showIntroduction);
}

void PanelMenu::showAbout() {
    run(m_commands.closeSettingsWindow);
    run(m_commands.showAbout);
}

void PanelMenu::showSettingsCommand() {
    run(m_commands.dismissAbout);
    run(m_commands.openSettings);
}

void PanelMenu::quitCommand() {
    if (m_preferences.value(PreferenceKeys::warnBeforeQuit) && m_commands.confirmQuit) {
        m_commands.confirmQuit();
    } else if (m_commands.terminate) {
        m_commands.terminate();
    } else {
        QCoreApplication::quit();
    }
}
