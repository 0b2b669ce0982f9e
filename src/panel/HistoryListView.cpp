#include "panel/HistoryListView.h"

#include "panel/HistoryListModel.h"
#include "panel/ProcessRow.h"
#include "services/Log.h"
#include "tracking/Monitor.h"
#include "tracking/Workspace.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>

HistoryListView::HistoryListView(Monitor& monitor, HistoryListModel& model, QWidget* parent)
    : QListView(parent), m_monitor(monitor), m_model(model), m_row(new ProcessRow(this)) {
    setModel(&m_model);
    setItemDelegate(m_row);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setAccessibleName(tr("Activation history"));
}

std::pair<int, int> HistoryListView::visibleRows() const {
    if (m_model.rowCount() == 0) {
        return {-1, -2};
    }
    const QModelIndex top = indexAt(QPoint(1, 1));
    const QModelIndex bottom = indexAt(QPoint(1, viewport()->height() - 1));
    return {top.isValid() ? top.row() : 0,
            bottom.isValid() ? bottom.row() : m_model.rowCount() - 1};
}

bool HistoryListView::isOnRestartButton(const QModelIndex& index, const QPoint& position) const {
    if (!index.isValid()) {
        return false;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.state |= QStyle::State_MouseOver;
    return m_row->restartButtonRect(option, index).contains(position);
}

void HistoryListView::mousePressEvent(QMouseEvent* event) {
    m_pressed = indexAt(event->position().toPoint());
    QListView::mousePressEvent(event);
}

void HistoryListView::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool sameRow = index.isValid() && index == m_pressed;
    m_pressed = QPersistentModelIndex();
    QListView::mouseReleaseEvent(event);
    if (!sameRow || event->button() != Qt::LeftButton) {
        return;
    }
    if (isOnRestartButton(index, event->position().toPoint())) {
        relaunch(index);
    } else {
        reveal(index);
    }
}

void HistoryListView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex index = currentIndex();
    if (index.isValid()) {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                reveal(index);
                return;
            case Qt::Key_Space:
                if (index.data(HistoryListModel::CanRelaunchRole).toBool()) {
                    relaunch(index);
                    return;
                }
                break;
            default:
                break;
        }
    }
    QListView::keyPressEvent(event);
}

void HistoryListView::contextMenuEvent(QContextMenuEvent* event) {
    QModelIndex index =
        event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (!index.isValid()) {
        return;
    }
    QPoint position = event->globalPos();
    if (event->reason() != QContextMenuEvent::Mouse) {
        position = viewport()->mapToGlobal(visualRect(index).bottomLeft());
    }
    QMenu* menu = createContextMenu(index);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(position);
}

QMenu* HistoryListView::createContextMenu(const QModelIndex& index) {
    auto* menu = new QMenu(this);
    const QUrl executableURL = index.data(HistoryListModel::ExecutableURLRole).toUrl();
    menu->addAction(tr("Show in File Manager"), this,
                    [this, executableURL] { revealURL(executableURL); });
    menu->addSeparator();
    // The record, not the row: the row may be gone or moved by the time the item is chosen.
    const TrackedApp app = m_model.app(index.row());
    menu->addAction(tr("Remove from monitoring"), this, [this, app] { m_monitor.exclude(app); });
    return menu;
}

void HistoryListView::reveal(const QModelIndex& index) {
    revealURL(index.data(HistoryListModel::ExecutableURLRole).toUrl());
}

void HistoryListView::revealURL(const QUrl& url) {
    if (url.isEmpty() || !m_monitor.workspace().activateFileViewerSelecting({url})) {
        logError(QStringLiteral("Could not open the directory"));
    }
}

void HistoryListView::relaunch(const QModelIndex& index) {
    if (!index.data(HistoryListModel::CanRelaunchRole).toBool()) {
        return;
    }
    const std::optional<QUrl> bundleURL = m_model.app(index.row()).bundleURL;
    // A failed launch changes nothing: the history shows the application once it really runs.
    m_monitor.workspace().openApplication(*bundleURL, [](const std::optional<QString>&) {});
}
