#pragma once

#include "tracking/DisplayOptions.h"
#include "tracking/ExcludedEntry.h"
#include "tracking/RunningApplication.h"
#include "tracking/TrackedApp.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class Clock;
class Preferences;
class Workspace;

// The tracking model: turns the workspace's launches, quits and activations into the ordered
// history of the run, applies exclusions and filters, and publishes the visible list (newest
// first) and the frontmost record. The history (processes) is current as soon as send()
// returns; the published state follows one event-loop turn later and changes only when its
// value really differs, the frontmost record before the list. A record is stopped only once no
// running application has its stable key (one of two instances quitting leaves it running).
class Monitor : public QObject {
    Q_OBJECT

public:
    using ProcessType = ::ProcessType;
    using IconFilter = ::IconFilter;
    using IconFrame = ::IconFrame;
    enum class StatusType { Add, Activate, Update, Quit };

    struct Message {
        StatusType status = StatusType::Update;
        QList<RunningApplication> apps;
    };

    struct VisibleState {
        QList<TrackedApp> list;
        std::optional<TrackedApp> frontmost;
    };

    // Loads the exclusions, subscribes to the workspace and fills the history from the running
    // applications before it returns. All three references must outlive the monitor. Record
    // icons are rendered for `recordIconPixelRatio` (the views pass their sharpest screen's).
    Monitor(Workspace& workspace, Preferences& preferences, const Clock& clock,
            qreal recordIconPixelRatio = 1.0, QObject* parent = nullptr);
    ~Monitor() override;

    Workspace& workspace() const { return m_workspace; }

    const QList<TrackedApp>& publishedProcesses() const { return m_publishedProcesses; }
    const std::optional<TrackedApp>& frontmostApp() const { return m_frontmostApp; }
    const QList<ExcludedEntry>& excludedEntries() const { return m_excludedEntries; }
    const QSet<QString>& excludedKeys() const { return m_excludedKeys; }
    // The full history, oldest first; historyChanged follows each message that reached it.
    const QList<TrackedApp>& processes() const { return m_processes; }

    // Puts back the history an earlier run of the same session left (its crash journal), right
    // after construction: the restored records come first, in their order, running exactly when
    // an application with their stable key runs now (a revived one takes its new start date);
    // records of applications started since follow, and the application in front goes last.
    // Published like any other message.
    void restoreHistory(QList<TrackedApp> records);

    // For records made from now on, when the screens change; records keep their icons.
    void setRecordIconPixelRatio(qreal ratio) { m_recordIconPixelRatio = ratio; }

    // The four persisted settings. Writing a filter setting recomputes the list (an update
    // message, also when the value did not change); writing an icon setting sends nothing.
    ProcessType processType() const;
    void setProcessType(ProcessType type);
    bool showRegularAppsOnly() const;
    void setShowRegularAppsOnly(bool regularOnly);
    IconFilter iconFilter() const;
    void setIconFilter(IconFilter filter);
    IconFrame iconFrame() const;
    void setIconFrame(IconFrame frame);

    // Exclusions: stored under "_excludedProcesses", each followed by an update message.
    void exclude(const TrackedApp& app);
    // False, with nothing written or sent, when no entry has this key.
    bool include(const QString& exclusionKey);

    // The pipeline's entry: applies the message to the history at once, publishes later.
    void send(const Message& message);

    // The tray label's name and icon. titleBarIcon draws the frame only when `framed` is true,
    // in the given palette, and serves repeated requests for the same app, settings and palette
    // from a one-entry cache.
    QString titleBarName() const;
    QIcon titleBarIcon(bool framed, const QPalette& palette);

    static QList<TrackedApp> filteredProcesses(const QList<TrackedApp>& history, bool regularOnly,
                                               ProcessType type, const QSet<QString>& excludedKeys);
    // The three passes of filteredProcesses as one test on one record.
    static bool isShown(const TrackedApp& record, bool regularOnly, ProcessType type,
                        const QSet<QString>& excludedKeys);

Q_SIGNALS:
    void frontmostAppChanged();
    void publishedProcessesChanged();
    void excludedEntriesChanged();
    // The filter settings (process type, regular apps only) were written, by anyone binding the
    // same keys; the list follows with an update message.
    void filterSettingsChanged();
    // The icon settings (filter, frame) were written: titleBarIcon looks different.
    void iconLookChanged();
    // The history may have changed: emitted synchronously from send(), so a receiver that does
    // real work defers it rather than slow the activation down.
    void historyChanged();

private:
    void handleRunningApplications(const QList<RunningApplication>& current);
    void handleActivation(const RunningApplication& application);
    void handleFrontmostCleared();
    StatusType applyMessage(const Message& message);
    // A running record takes the activation policy its application now reports.
    void reclassify(const QList<RunningApplication>& applications);
    void populate(const QList<RunningApplication>& applications);
    void addOrRevive(const QList<RunningApplication>& applications);
    void moveToNewestEnd(const QString& stableKey);
    void markStopped(const QList<RunningApplication>& applications);
    qsizetype indexOfStableKey(const QString& stableKey) const;
    VisibleState visibleState() const;
    std::optional<TrackedApp> lookUpFrontmost() const;
    std::optional<TrackedApp> keptFrontmost() const;
    void publishVisibleState(const VisibleState& state);
    void publishActivation(const QUuid& movedRecord, const std::optional<TrackedApp>& frontmost);
    void publishFrontmost(const std::optional<TrackedApp>& frontmost);
    void loadExcludedEntries();
    void saveExcludedEntries();
    void filterSettingWritten();

    struct TitleBarIconCache {
        QString key;
        IconFilter filter;
        IconFrame frame;
        QRgb frameColour;
        QIcon image;
    };

    Workspace& m_workspace;
    Preferences& m_preferences;
    const Clock& m_clock;
    qreal m_recordIconPixelRatio;
    QList<TrackedApp> m_publishedProcesses;
    std::optional<TrackedApp> m_frontmostApp;
    QList<ExcludedEntry> m_excludedEntries;
    QList<TrackedApp> m_processes;
    QSet<QString> m_excludedKeys;
    std::optional<TitleBarIconCache> m_titleBarIconCache;
    QList<RunningApplication> m_previousApps;
    // The workspace said nothing is in front: a moment without a frontmost application then
    // means none, not "keep the last one", until the next activation.
    bool m_frontmostCleared = false;
    // The filter settings as the visible list was last computed with; refreshed only when the
    // preferences announce a write, which always sends an update message right after.
    bool m_regularOnly = true;
    ProcessType m_processType = ProcessType::All;
};
