#include "panel/HistoryListModel.h"

#include "common/Clock.h"
#include "tracking/Monitor.h"

#include <QSet>

HistoryListModel::HistoryListModel(Monitor& monitor, const Clock& clock, QObject* parent)
    : QAbstractListModel(parent), m_monitor(monitor), m_clock(clock) {
    m_rows = m_monitor.publishedProcesses();
    connect(&m_monitor, &Monitor::publishedProcessesChanged, this,
            [this] { synchronize(m_monitor.publishedProcesses()); });
}

HistoryListModel::~HistoryListModel() = default;

int HistoryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const TrackedApp& app = m_rows.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return app.running ? app.name : tr("%1 (stopped)").arg(app.name);
        case Qt::ToolTipRole:
            return tr("Click to show in the file manager. Right-click for more options.");
        case Qt::AccessibleTextRole:
            return app.running
                       ? tr("%1, active %2").arg(app.name, data(index, TimeActiveRole).toString())
                       : tr("%1 (stopped)").arg(app.name);
        case RunningRole:
            return app.running;
        case IconRole:
            return app.icon ? QVariant(*app.icon) : QVariant();
        case TimeActiveRole: {
            if (!app.running) {
                return {};
            }
            QString text = m_timeFormatter.format(app.startDate, m_clock.now());
            m_shownTimeActive.insert(app.id, text);
            return text;
        }
        case CanRelaunchRole:
            return !app.running && app.bundleURL &&
                   app.activationPolicy == ActivationPolicy::Regular;
        case ExecutableURLRole:
            return app.executableURL.value_or(QUrl());
        default:
            return {};
    }
}

QDateTime HistoryListModel::refreshTimeActive(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, rowCount() - 1);
    const QList<int> roles{TimeActiveRole, Qt::AccessibleTextRole};
    const QDateTime now = m_clock.now();
    QDateTime nextChange;
    for (int row = first; row <= last; ++row) {
        const TrackedApp& app = m_rows.at(row);
        if (!app.running) {
            continue;
        }
        if (m_shownTimeActive.value(app.id) != m_timeFormatter.format(app.startDate, now)) {
            Q_EMIT dataChanged(index(row), index(row), roles);
        }
        const QDateTime rowChange = m_timeFormatter.nextChange(app.startDate, now);
        if (rowChange.isValid() && (!nextChange.isValid() || rowChange < nextChange)) {
            nextChange = rowChange;
        }
    }
    return nextChange;
}

int HistoryListModel::rowOf(const QUuid& id, int from) const {
    for (int row = from; row < m_rows.size(); ++row) {
        if (m_rows.at(row).id == id) {
            return row;
        }
    }
    return -1;
}

void HistoryListModel::synchronize(const QList<TrackedApp>& published) {
    QSet<QUuid> wanted;
    wanted.reserve(published.size());
    for (const TrackedApp& app : published) {
        wanted.insert(app.id);
    }
    for (int row = static_cast<int>(m_rows.size()) - 1; row >= 0; --row) {
        if (!wanted.contains(m_rows.at(row).id)) {
            m_shownTimeActive.remove(m_rows.at(row).id);
            beginRemoveRows({}, row, row);
            m_rows.removeAt(row);
            endRemoveRows();
        }
    }
    // Rows before `row` already match; bring the wanted record to `row` by a move or an insert.
    for (int row = 0; row < published.size(); ++row) {
        const TrackedApp& wantedApp = published.at(row);
        if (row >= m_rows.size() || m_rows.at(row).id != wantedApp.id) {
            const int from = rowOf(wantedApp.id, row + 1);
            if (from < 0) {
                beginInsertRows({}, row, row);
                m_rows.insert(row, wantedApp);
                endInsertRows();
                continue;
            }
            beginMoveRows({}, from, from, {}, row);
            m_rows.move(from, row);
            endMoveRows();
        }
        if (m_rows.at(row).running != wantedApp.running) {
            m_rows[row] = wantedApp;
            Q_EMIT dataChanged(index(row), index(row));
        }
    }
}
