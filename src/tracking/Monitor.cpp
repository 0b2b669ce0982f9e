#include "tracking/Monitor.h"

#include "common/Clock.h"
#include "services/Log.h"
#include "services/PreferenceKeys.h"
#include "services/Preferences.h"
#include "tracking/Workspace.h"

#include <QHash>
#include <QMetaObject>

#include <algorithm>
#include <limits>

namespace {
// Which running instance a record is: its process, or for a window whose process is not known
// (pid -1, as on some Wayland sessions) its application, so two such are never the same one.
QString instanceOf(const RunningApplication& application) {
    return application.processIdentifier >= 0
               ? QString::number(application.processIdentifier)
               : QStringLiteral("no pid:") + TrackedApp::stableKeyOf(application);
}

QSet<QString> stableKeysOf(const QList<RunningApplication>& applications) {
    QSet<QString> keys;
    keys.reserve(applications.size());
    for (const RunningApplication& application : applications) {
        keys.insert(TrackedApp::stableKeyOf(application));
    }
    return keys;
}
}  // namespace

Monitor::Monitor(Workspace& workspace, Preferences& preferences, const Clock& clock,
                 qreal recordIconPixelRatio, QObject* parent)
    : QObject(parent),
      m_workspace(workspace),
      m_preferences(preferences),
      m_clock(clock),
      m_recordIconPixelRatio(recordIconPixelRatio) {
    // Whoever writes one of our settings, through us or through another binding of the same
    // key, every observer of the monitor hears of it and the list follows the filters.
    m_preferences.onChange(PreferenceKeys::processType, this, &Monitor::filterSettingWritten);
    m_preferences.onChange(PreferenceKeys::showRegularAppsOnly, this,
                           &Monitor::filterSettingWritten);
    m_preferences.onChange(PreferenceKeys::iconFilter, this, &Monitor::iconLookChanged);
    m_preferences.onChange(PreferenceKeys::iconFrame, this, &Monitor::iconLookChanged);

    m_regularOnly = showRegularAppsOnly();
    m_processType = processType();
    loadExcludedEntries();

    // The current list is taken at once, so the history is filled before we return; the
    // connections die with the monitor, so nothing reaches a monitor that is gone.
    connect(&m_workspace, &Workspace::runningApplicationsChanged, this,
            &Monitor::handleRunningApplications);
    connect(&m_workspace, &Workspace::applicationActivated, this, &Monitor::handleActivation);
    connect(&m_workspace, &Workspace::frontmostApplicationCleared, this,
            &Monitor::handleFrontmostCleared);
    handleRunningApplications(m_workspace.runningApplications());
}

Monitor::~Monitor() = default;

void Monitor::filterSettingWritten() {
    m_regularOnly = showRegularAppsOnly();
    m_processType = processType();
    Q_EMIT filterSettingsChanged();
    send({StatusType::Update, {}});
}

Monitor::ProcessType Monitor::processType() const {
    return m_preferences.value(PreferenceKeys::processType);
}

void Monitor::setProcessType(ProcessType type) {
    m_preferences.setValue(PreferenceKeys::processType, type);
}

bool Monitor::showRegularAppsOnly() const {
    return m_preferences.value(PreferenceKeys::showRegularAppsOnly);
}

void Monitor::setShowRegularAppsOnly(bool regularOnly) {
    m_preferences.setValue(PreferenceKeys::showRegularAppsOnly, regularOnly);
}

Monitor::IconFilter Monitor::iconFilter() const {
    return m_preferences.value(PreferenceKeys::iconFilter);
}

void Monitor::setIconFilter(IconFilter filter) {
    m_preferences.setValue(PreferenceKeys::iconFilter, filter);
}

Monitor::IconFrame Monitor::iconFrame() const {
    return m_preferences.value(PreferenceKeys::iconFrame);
}

void Monitor::setIconFrame(IconFrame frame) {
    m_preferences.setValue(PreferenceKeys::iconFrame, frame);
}

void Monitor::exclude(const TrackedApp& app) {
    const QString key = app.exclusionKey();
    if (m_excludedKeys.contains(key)) {
        return;
    }
    m_excludedEntries.append({key, app.name});
    m_excludedKeys.insert(key);
    Q_EMIT excludedEntriesChanged();
    saveExcludedEntries();
    send({StatusType::Update, {}});
}

bool Monitor::include(const QString& exclusionKey) {
    // Nothing to bring back: rewriting the settings would only risk them.
    if (!m_excludedKeys.remove(exclusionKey)) {
        return false;
    }
    m_excludedEntries.removeIf(
        [&exclusionKey](const ExcludedEntry& entry) { return entry.stableKey == exclusionKey; });
    Q_EMIT excludedEntriesChanged();
    saveExcludedEntries();
    send({StatusType::Update, {}});
    return true;
}

void Monitor::loadExcludedEntries() {
    const std::optional<QByteArray> stored =
        m_preferences.stored(PreferenceKeys::excludedProcesses);
    if (!stored) {
        return;
    }
    // A list that does not read at all counts as empty; one with damaged entries keeps the
    // others. Either stays as stored until the next exclusion rewrites it.
    const std::optional<ExcludedEntry::Decoded> decoded = ExcludedEntry::decode(*stored);
    if (!decoded) {
        return;
    }
    if (decoded->unreadable > 0) {
        logError(QStringLiteral("%1 unreadable entries of the exclusion list in %2 are left out")
                     .arg(decoded->unreadable)
                     .arg(m_preferences.filePath()));
    }
    m_excludedEntries = decoded->entries;
    m_excludedKeys.clear();
    for (const ExcludedEntry& entry : std::as_const(m_excludedEntries)) {
        m_excludedKeys.insert(entry.stableKey);
    }
}

void Monitor::saveExcludedEntries() {
    m_preferences.setValue(PreferenceKeys::excludedProcesses,
                           ExcludedEntry::encode(m_excludedEntries));
}

void Monitor::send(const Message& message) {
    const QUuid newestBefore = m_processes.isEmpty() ? QUuid() : m_processes.last().id;
    const StatusType status = applyMessage(message);
    Q_EMIT historyChanged();
    // The history is current now; observers hear of it one event-loop turn later, in order. The
    // queued calls are dropped if the monitor is gone by then.
    if (status == StatusType::Activate) {
        // An activation only moves one record to the newest end, so the published list, which
        // by then holds the state of the message before, needs the same move and nothing else.
        // That spares copying the whole visible list for the most frequent message.
        const QUuid moved = m_processes.isEmpty() || m_processes.last().id == newestBefore
                                ? QUuid()
                                : m_processes.last().id;
        const bool shown = !moved.isNull() && isShown(m_processes.last(), m_regularOnly,
                                                      m_processType, m_excludedKeys);
        QMetaObject::invokeMethod(
            this,
            [this, moved = shown ? moved : QUuid(), frontmost = lookUpFrontmost()] {
                publishActivation(moved, frontmost);
            },
            Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, state = visibleState()] { publishVisibleState(state); }, Qt::QueuedConnection);
}

void Monitor::restoreHistory(QList<TrackedApp> records) {
    const QSet<QString> runningKeys = stableKeysOf(m_previousApps);
    QHash<QString, qsizetype> restoredIndex;
    restoredIndex.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        restoredIndex.insert(records.at(i).stableKey, i);
    }
    // The records made from the running list at construction stand for what runs now.
    for (const TrackedApp& current : std::as_const(m_processes)) {
        const auto found = restoredIndex.constFind(current.stableKey);
        if (found == restoredIndex.cend()) {
            records.append(current);
            continue;
        }
        TrackedApp& record = records[*found];
        if (!record.running) {
            record.startDate = current.startDate;
        }
        record.activationPolicy = current.activationPolicy;
    }
    for (TrackedApp& record : records) {
        record.running = runningKeys.contains(record.stableKey);
    }
    m_processes = std::move(records);
    if (const std::optional<RunningApplication> frontmost = m_workspace.frontmostApplication()) {
        moveToNewestEnd(TrackedApp::stableKeyOf(*frontmost));
    }
    send({StatusType::Update, {}});
}

void Monitor::handleRunningApplications(const QList<RunningApplication>& current) {
    QSet<QString> previousInstances;
    previousInstances.reserve(m_previousApps.size());
    for (const RunningApplication& application : std::as_const(m_previousApps)) {
        previousInstances.insert(instanceOf(application));
    }
    QSet<QString> currentInstances;
    currentInstances.reserve(current.size());
    for (const RunningApplication& application : current) {
        currentInstances.insert(instanceOf(application));
    }

    QList<RunningApplication> added;
    for (const RunningApplication& application : current) {
        if (!previousInstances.contains(instanceOf(application))) {
            added.append(application);
        }
    }
    QList<RunningApplication> removed;
    QHash<qint32, ActivationPolicy> previousPolicies;
    for (const RunningApplication& application : std::as_const(m_previousApps)) {
        if (!currentInstances.contains(instanceOf(application))) {
            removed.append(application);
        }
        previousPolicies.insert(application.processIdentifier, application.activationPolicy);
    }
    // A process whose windows showed what it is only after it was first seen (a panel listed
    // before its dock window was managed) is reclassified.
    QList<RunningApplication> reclassified;
    for (const RunningApplication& application : current) {
        const auto before = previousPolicies.constFind(application.processIdentifier);
        if (before != previousPolicies.cend() && *before != application.activationPolicy) {
            reclassified.append(application);
        }
    }

    // The new list is in place before the messages go out: a quit has to know which
    // applications still run, so that one instance quitting leaves the other's record running.
    m_previousApps = current;
    if (!added.isEmpty()) {
        send({StatusType::Add, added});
    }
    if (!removed.isEmpty()) {
        send({StatusType::Quit, removed});
    }
    if (!reclassified.isEmpty()) {
        send({StatusType::Update, reclassified});
    }
}

void Monitor::handleActivation(const RunningApplication& application) {
    m_frontmostCleared = false;
    send({StatusType::Activate, {application}});
}

void Monitor::handleFrontmostCleared() {
    m_frontmostCleared = true;
    send({StatusType::Update, {}});
}

Monitor::StatusType Monitor::applyMessage(const Message& message) {
    switch (message.status) {
        case StatusType::Add:
            if (m_processes.isEmpty()) {
                populate(message.apps);
            } else {
                addOrRevive(message.apps);
            }
            break;
        case StatusType::Activate:
            if (!message.apps.isEmpty()) {
                moveToNewestEnd(TrackedApp::stableKeyOf(message.apps.first()));
            }
            break;
        case StatusType::Update:
            reclassify(message.apps);
            break;
        case StatusType::Quit:
            markStopped(message.apps);
            break;
    }
    return message.status;
}

void Monitor::populate(const QList<RunningApplication>& applications) {
    const std::optional<RunningApplication> frontmost = m_workspace.frontmostApplication();
    const std::optional<QString> frontmostInstance =
        frontmost ? std::optional(instanceOf(*frontmost)) : std::nullopt;
    // The frontmost application goes last (it is the most recent activation); the others by
    // launch date, an unknown date counting as the earliest.
    const auto isFrontmost = [&frontmostInstance](const RunningApplication& application) {
        return frontmostInstance && instanceOf(application) == *frontmostInstance;
    };
    const auto launched = [](const RunningApplication& application) {
        return application.launchDate ? application.launchDate->toMSecsSinceEpoch()
                                      : std::numeric_limits<qint64>::min();
    };
    QList<RunningApplication> sorted = applications;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const RunningApplication& a, const RunningApplication& b) {
                         const bool aFront = isFrontmost(a);
                         const bool bFront = isFrontmost(b);
                         if (aFront != bFront) {
                             return bFront;
                         }
                         return launched(a) < launched(b);
                     });
    const QDateTime now = m_clock.now();
    m_processes.reserve(sorted.size());
    for (const RunningApplication& application : std::as_const(sorted)) {
        m_processes.append(TrackedApp(application, now, m_recordIconPixelRatio));
    }
}

void Monitor::addOrRevive(const QList<RunningApplication>& applications) {
    const QDateTime now = m_clock.now();
    for (const RunningApplication& application : applications) {
        const qsizetype index = indexOfStableKey(TrackedApp::stableKeyOf(application));
        if (index < 0) {
            m_processes.append(TrackedApp(application, now, m_recordIconPixelRatio));
            continue;
        }
        TrackedApp& record = m_processes[index];
        record.startDate = application.launchDate.value_or(now);
        record.running = true;
    }
}

void Monitor::reclassify(const QList<RunningApplication>& applications) {
    for (const RunningApplication& application : applications) {
        const qsizetype index = indexOfStableKey(TrackedApp::stableKeyOf(application));
        if (index >= 0 && m_processes.at(index).running) {
            m_processes[index].activationPolicy = application.activationPolicy;
        }
    }
}

void Monitor::moveToNewestEnd(const QString& stableKey) {
    const qsizetype index = indexOfStableKey(stableKey);
    if (index < 0 || index == m_processes.size() - 1) {
        return;
    }
    // Taken out and appended rather than rotated into place: records are relocatable, so this is
    // one memory move instead of a swap per record in between.
    TrackedApp record = m_processes.takeAt(index);
    m_processes.append(std::move(record));
}

void Monitor::markStopped(const QList<RunningApplication>& applications) {
    const QSet<QString> quitKeys = stableKeysOf(applications);
    // A key that another instance in the current list still has stays running.
    const QSet<QString> stillRunning = stableKeysOf(m_previousApps);
    for (TrackedApp& record : m_processes) {
        if (record.running && quitKeys.contains(record.stableKey) &&
            !stillRunning.contains(record.stableKey)) {
            record.running = false;
        }
    }
}

qsizetype Monitor::indexOfStableKey(const QString& stableKey) const {
    for (qsizetype i = 0; i < m_processes.size(); ++i) {
        if (m_processes.at(i).stableKey == stableKey) {
            return i;
        }
    }
    return -1;
}

Monitor::VisibleState Monitor::visibleState() const {
    // Filtered and reversed in one pass: this runs for every message, over the whole history.
    QList<TrackedApp> list;
    list.reserve(m_processes.size());
    for (auto record = m_processes.crbegin(); record != m_processes.crend(); ++record) {
        if (isShown(*record, m_regularOnly, m_processType, m_excludedKeys)) {
            list.append(*record);
        }
    }
    return {std::move(list), lookUpFrontmost()};
}

std::optional<TrackedApp> Monitor::lookUpFrontmost() const {
    const std::optional<RunningApplication> frontmost = m_workspace.frontmostApplication();
    if (!frontmost) {
        return keptFrontmost();
    }
    // The whole history, not the visible list: an excluded application in front is still named.
    const QString key = TrackedApp::stableKeyOf(*frontmost);
    for (qsizetype i = m_processes.size() - 1; i >= 0; --i) {
        if (m_processes.at(i).stableKey == key) {
            return m_processes.at(i);
        }
    }
    return keptFrontmost();
}

std::optional<TrackedApp> Monitor::keptFrontmost() const {
    // The last one stays while no front application with a record is known, unless the
    // workspace said that nothing is in front.
    return m_frontmostCleared ? std::nullopt : m_frontmostApp;
}

void Monitor::publishVisibleState(const VisibleState& state) {
    publishFrontmost(state.frontmost);
    if (state.list != m_publishedProcesses) {
        m_publishedProcesses = state.list;
        Q_EMIT publishedProcessesChanged();
    }
}

void Monitor::publishActivation(const QUuid& movedRecord,
                                const std::optional<TrackedApp>& frontmost) {
    publishFrontmost(frontmost);
    if (movedRecord.isNull()) {
        return;
    }
    const auto found =
        std::find_if(m_publishedProcesses.cbegin(), m_publishedProcesses.cend(),
                     [&movedRecord](const TrackedApp& record) { return record.id == movedRecord; });
    if (found == m_publishedProcesses.cbegin()) {
        return;
    }
    if (found == m_publishedProcesses.cend()) {
        // Cannot happen while every message is published in order; recompute rather than guess.
        publishVisibleState(visibleState());
        return;
    }
    TrackedApp record = m_publishedProcesses.takeAt(found - m_publishedProcesses.cbegin());
    m_publishedProcesses.prepend(std::move(record));
    Q_EMIT publishedProcessesChanged();
}

void Monitor::publishFrontmost(const std::optional<TrackedApp>& frontmost) {
    if (frontmost != m_frontmostApp) {
        m_frontmostApp = frontmost;
        Q_EMIT frontmostAppChanged();
    }
}

QList<TrackedApp> Monitor::filteredProcesses(const QList<TrackedApp>& history, bool regularOnly,
                                             ProcessType type, const QSet<QString>& excludedKeys) {
    QList<TrackedApp> result;
    result.reserve(history.size());
    for (const TrackedApp& record : history) {
        if (isShown(record, regularOnly, type, excludedKeys)) {
            result.append(record);
        }
    }
    return result;
}

bool Monitor::isShown(const TrackedApp& record, bool regularOnly, ProcessType type,
                      const QSet<QString>& excludedKeys) {
    if (regularOnly && record.activationPolicy != ActivationPolicy::Regular) {
        return false;
    }
    if ((type == ProcessType::Running && !record.running) ||
        (type == ProcessType::Stopped && record.running)) {
        return false;
    }
    return excludedKeys.isEmpty() || !excludedKeys.contains(record.exclusionKey());
}
