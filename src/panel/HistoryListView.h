#pragma once

#include <QListView>

class HistoryListModel;
class Monitor;
class ProcessRow;
class QMenu;

// The panel's list: rows drawn by ProcessRow, hover tracked, and the row actions. A click (or
// Enter) reveals the executable in the file manager; the context menu (right click, the Menu
// key, Shift+F10) offers "Show in File Manager" and "Remove from monitoring"; the Restart button
// (or Space on a focused stopped row) relaunches the application.
class HistoryListView : public QListView {
    Q_OBJECT

public:
    HistoryListView(Monitor& monitor, HistoryListModel& model, QWidget* parent = nullptr);

    // The context menu of a row, not yet shown; the caller owns it.
    QMenu* createContextMenu(const QModelIndex& index);

    void reveal(const QModelIndex& index);
    void relaunch(const QModelIndex& index);

    // The rows currently inside the viewport, or (-1, -2) when none are.
    std::pair<int, int> visibleRows() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void revealURL(const QUrl& url);
    bool isOnRestartButton(const QModelIndex& index, const QPoint& position) const;

    Monitor& m_monitor;
    HistoryListModel& m_model;
    ProcessRow* m_row;
    QPersistentModelIndex m_pressed;
};
