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

    QMenu* panelSizeMenu() const { return sizeMenu_; }
    QMenu* exportMenu() const { return exportMenu_; }
    QAction* introductionAction() const { return introductionAction_; }
    QAction* aboutAction() const { return aboutAction_; }
    QAction* settingsAction() const { return settingsAction_; }
    QAction* quitAction() const { return quitAction_; }

    // The commands behind Settings… and Quit, also bound to the panel's own shortcuts.
    void showSettingsCommand();
    void quitCommand();

Q_SIGNALS:
    void exportRequested(ExportFormat format);

private:
    void refresh();
    void showIntroduction();
    void showAbout();

    Monitor& monitor_;
    Preferences& preferences_;
    PanelCommands commands_;
    QMenu* sizeMenu_;
    QActionGroup* sizeGroup_;
    QMenu* exportMenu_;
    QAction* introductionAction_;
    QAction* aboutAction_;
    QAction* settingsAction_;
    QAction* quitAction_;
};
