#pragma once

#include "panel/PanelCommands.h"

#include <QWidget>

class Clock;
class ExportFailureNotice;
class HistoryExporter;
class HistoryListModel;
class HistoryListView;
class Monitor;
class PanelMenu;
class Preferences;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;

// The history panel: header (computer image, application name, entry count, menu button), the
// "Update available" button when an update is known, a notice when an export failed, the filter
// bar, and the activation history newest first, or an empty-state message. Observes Monitor and the
// size setting; everything it asks of the rest of the application goes through PanelCommands. Each
// time it is shown it closes the About and Settings windows, lets the updater check if due, scrolls
// to the newest entry and keeps the shown time-active texts current, waking only when one of them
// changes.
class ContentView : public QWidget {
    Q_OBJECT

public:
    ContentView(Monitor& monitor, Preferences& preferences, const Clock& clock,
                QWidget* parent = nullptr);
    ~ContentView() override;

    void setCommands(const PanelCommands& commands);

    // The updater's flag; the button shows only while it is set and checkForUpdates is wired.
    void setUpdateAvailable(bool available);

    PanelMenu* panelMenu() const { return m_menu; }
    HistoryListView* listView() const { return m_list; }
    HistoryListModel* listModel() const { return m_model; }
    HistoryExporter* exporter() const { return m_exporter; }
    ExportFailureNotice* exportFailureNotice() const { return m_exportFailure; }

Q_SIGNALS:
    // The panel size setting changed; the window hosting the panel resizes to this content size.
    void panelSizeChanged(const QSize& size);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* createHeader();
    QWidget* createFilterBar();
    QWidget* createListArea();
    void updateSymbols();
    void updateFromMonitor();
    void updateFilterBar();
    void applyWindowSize();
    void fitTo(const QSize& size);
    void updateUpdateButton();
    void refreshSoon();
    void tick();

    Monitor& m_monitor;
    Preferences& m_preferences;
    const Clock& m_clock;
    PanelCommands m_commands;
    bool m_updateAvailable = false;

    HistoryListModel* m_model;
    HistoryExporter* m_exporter;
    PanelMenu* m_menu = nullptr;
    QLabel* m_iconLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_countLabel = nullptr;
    QToolButton* m_menuButton = nullptr;
    QPushButton* m_updateButton = nullptr;
    ExportFailureNotice* m_exportFailure = nullptr;
    QButtonGroup* m_processTypeGroup = nullptr;
    QCheckBox* m_regularOnly = nullptr;
    QWidget* m_listArea = nullptr;
    QLabel* m_timeActiveHeading = nullptr;
    QLabel* m_hintSymbol = nullptr;
    QLabel* m_emptySymbol = nullptr;
    QStackedWidget* m_stack = nullptr;
    HistoryListView* m_list = nullptr;
    QTimer* m_refreshTimer;
};
