#pragma once

#include "export/ExportFormat.h"
#include "panel/PanelCommands.h"

#include <QMenu>

class Monitor;
class Preferences;
class QActionGroup;

// The panel's menu: Panel Size, Export History (disabled while the visible list is empty),
// Show Introduction, About, Settings… (Ctrl+,), Quit (Ctrl+Q). It follows the history and the
// size setting as they change, so it is always current when it opens.
class PanelMenu : public QMenu {
    Q_OBJECT

public:
    PanelMenu(Monitor& monitor, Preferences& preferences, QWidget* parent = nullptr);

    void setCommands(const PanelCommands& commands);

    QMenu* panelSizeMenu() const { return m_sizeMenu; }
    QMenu* exportMenu() const { return m_exportMenu; }
    QAction* introductionAction() const { return m_introductionAction; }
    QAction* aboutAction() const { return m_aboutAction; }
    QAction* settingsAction() const { return m_settingsAction; }
    QAction* quitAction() const { return m_quitAction; }

    // The commands behind Settings… and Quit, also bound to the panel's own shortcuts.
    void showSettingsCommand();
    void quitCommand();

Q_SIGNALS:
    void exportRequested(ExportFormat format);

private:
    void refresh();
    void showIntroduction();
    void showAbout();

    Monitor& m_monitor;
    Preferences& m_preferences;
    PanelCommands m_commands;
    QMenu* m_sizeMenu;
    QActionGroup* m_sizeGroup;
    QMenu* m_exportMenu;
    QAction* m_introductionAction;
    QAction* m_aboutAction;
    QAction* m_settingsAction;
    QAction* m_quitAction;
};
