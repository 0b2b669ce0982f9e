#pragma once

#include "panel/TimeActiveFormatter.h"
#include "tracking/TrackedApp.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

class Clock;
class Monitor;

// The panel's rows: Monitor's published list (newest first) kept in step by inserting, removing
// and moving rows by record id, never by a reset, so hover, selection and scroll position
// survive every change. A row's record is replaced, and the row repainted, only when its
// running state changed; other changes (name, icon, start date) leave it as it was drawn.
class HistoryListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        RunningRole = Qt::UserRole + 1,
        IconRole,           // QImage, absent when the record has none
        TimeActiveRole,     // running rows only
        CanRelaunchRole,    // stopped, regular, with a bundle URL
        ExecutableURLRole,  // QUrl, invalid when absent
    };

    HistoryListModel(Monitor& monitor, const Clock& clock, QObject* parent = nullptr);
    ~HistoryListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const TrackedApp& app(int row) const { return m_rows.at(row); }

    // Tells the views which running rows among first..last now read another time-active text
    // than they were last given, and returns when the next of those rows' texts will change
    // (invalid when none of them runs). Stopped rows are left alone.
    QDateTime refreshTimeActive(int first, int last);

private:
    void synchronize(const QList<TrackedApp>& published);
    int rowOf(const QUuid& id, int from) const;

    Monitor& m_monitor;
    const Clock& m_clock;
    TimeActiveFormatter m_timeFormatter;
    QList<TrackedApp> m_rows;
    // The time-active text each record's row was last given, by record.
    mutable QHash<QUuid, QString> m_shownTimeActive;
};
