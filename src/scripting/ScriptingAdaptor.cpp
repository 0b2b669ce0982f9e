#include "scripting/ScriptingAdaptor.h"

#include "common/RawValues.h"
#include "export/ExportFormat.h"
#include "export/PersistManager.h"
#include "scripting/ScriptingBus.h"
#include "scripting/ScriptingPropertiesAdaptor.h"
#include "tracking/Monitor.h"
#include "tracking/TrackedApp.h"
#include "tracking/Workspace.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMetaType>

#include <algorithm>
#include <utility>

// An excluded entry travels as (ss): its exclusion key, then its name.
QDBusArgument& operator<<(QDBusArgument& argument, const ExcludedEntry& entry) {
    argument.beginStructure();
    argument << entry.stableKey << entry.name;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ExcludedEntry& entry) {
    argument.beginStructure();
    argument >> entry.stableKey >> entry.name;
    argument.endStructure();
    return argument;
}

namespace {
const QString kProcessType = QStringLiteral("ProcessType");
const QString kShowRegularAppsOnly = QStringLiteral("ShowRegularAppsOnly");
// Far above any desktop file ID or "name:" key a record can have, far below a flood.
constexpr qsizetype kMaxExclusionKeyLength = 4096;
// How much of a caller's key an error message repeats.
constexpr qsizetype kQuotedKeyLength = 64;

QString quotedKey(const QString& key) {
    if (key.size() <= kQuotedKeyLength) {
        return QLatin1Char('"') + key + QLatin1Char('"');
    }
    qsizetype cut = kQuotedKeyLength;
    if (key.at(cut - 1).isHighSurrogate()) {
        --cut;
    }
    return QLatin1Char('"') + key.left(cut) + QStringLiteral("\u2026\"");
}
}  // namespace

ScriptingAdaptor::ScriptingAdaptor(QObject* exported, const QDBusConnection& connection,
                                   PanelOpener showPanel)
    : QDBusAbstractAdaptor(exported), m_connection(connection), m_showPanel(std::move(showPanel)) {
    qDBusRegisterMetaType<ExcludedEntry>();
    qDBusRegisterMetaType<QList<ExcludedEntry>>();
    m_properties = new ScriptingPropertiesAdaptor(exported, connection, *this);
}

ScriptingAdaptor::~ScriptingAdaptor() = default;

void ScriptingAdaptor::attachMonitor(Monitor& monitor) {
    Q_ASSERT(!m_monitor);
    m_monitor = &monitor;
    m_announcedProperties = propertyValues();
    connect(m_monitor, &Monitor::frontmostAppChanged, this, [this] {
        const auto& front = m_monitor->frontmostApp();
        Q_EMIT FrontmostChanged(front ? front->name : QString(),
                                front ? front->bundleIdentifier : QString());
    });
    connect(m_monitor, &Monitor::filterSettingsChanged, this,
            &ScriptingAdaptor::announcePropertyChanges);
}

Monitor* ScriptingAdaptor::monitorFor(const QDBusMessage& message) {
    if (!m_monitor) {
        ScriptingBus::replyStillStarting(m_connection, message);
    }
    return m_monitor;
}

QString ScriptingAdaptor::processType() const {
    return m_monitor ? rawValue(m_monitor->processType()) : QString();
}

void ScriptingAdaptor::setProcessType(const QString& raw) {
    const auto type = fromRawValue<Monitor::ProcessType>(raw);
    if (m_monitor && type) {
        m_monitor->setProcessType(*type);
    }
}

bool ScriptingAdaptor::showRegularAppsOnly() const {
    return m_monitor && m_monitor->showRegularAppsOnly();
}

void ScriptingAdaptor::setShowRegularAppsOnly(bool regularOnly) {
    if (m_monitor) {
        m_monitor->setShowRegularAppsOnly(regularOnly);
    }
}

QVariantMap ScriptingAdaptor::propertyValues() const {
    if (!m_monitor) {
        return {};
    }
    return {{kProcessType, processType()}, {kShowRegularAppsOnly, showRegularAppsOnly()}};
}

std::optional<QString> ScriptingAdaptor::writeProperty(const QString& name, const QVariant& value) {
    // The bus delivers the value with its own type; nothing is converted, so "false" the text
    // or 0 the number is refused rather than read as some boolean.
    if (name == kProcessType) {
        const QStringList accepted = allRawValues<Monitor::ProcessType>();
        if (value.metaType() != QMetaType::fromType<QString>() ||
            !accepted.contains(value.toString())) {
            return QStringLiteral("ProcessType must be one of %1")
                .arg(accepted.join(QStringLiteral(", ")));
        }
        setProcessType(value.toString());
        return std::nullopt;
    }
    if (name == kShowRegularAppsOnly) {
        if (value.metaType() != QMetaType::fromType<bool>()) {
            return QStringLiteral("ShowRegularAppsOnly must be a boolean");
        }
        setShowRegularAppsOnly(value.toBool());
        return std::nullopt;
    }
    return QStringLiteral("No property %1").arg(name);
}

void ScriptingAdaptor::announcePropertyChanges() {
    const QVariantMap current = propertyValues();
    QVariantMap changed;
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        if (m_announcedProperties.value(it.key()) != it.value()) {
            changed.insert(it.key(), it.value());
        }
    }
    m_announcedProperties = current;
    if (!changed.isEmpty() && m_properties) {
        m_properties->announceChanges(changed);
    }
}

QString ScriptingAdaptor::History(const QString& format, const QDBusMessage& message) {
    Monitor* monitor = monitorFor(message);
    if (!monitor) {
        return {};
    }
    const auto exportFormat = fromRawValue<ExportFormat>(format);
    if (!exportFormat) {
        ScriptingBus::replyWithError(
            m_connection, message, QDBusError::InvalidArgs,
            QStringLiteral("Unknown format \"%1\"; the formats are %2")
                .arg(format, allRawValues<ExportFormat>().join(QStringLiteral(", "))));
        return {};
    }
    // A windowless application that no event announced is found now, for the next answer.
    monitor->workspace().refreshApplications();
    // The panel lists the newest first; the export, like the history, the oldest first.
    QList<TrackedApp> oldestFirst = monitor->publishedProcesses();
    std::reverse(oldestFirst.begin(), oldestFirst.end());
    const PersistManager::ExportData data =
        PersistManager::makeExportData(oldestFirst, *exportFormat, m_timeFormatter);
    if (!data.bytes) {
        ScriptingBus::replyWithError(m_connection, message, QDBusError::Failed, data.error);
        return {};
    }
    return QString::fromUtf8(*data.bytes);
}

QString ScriptingAdaptor::Frontmost(const QDBusMessage& message, QString& bundleIdentifier,
                                    bool& running) {
    Monitor* monitor = monitorFor(message);
    if (!monitor) {
        return {};
    }
    const auto& front = monitor->frontmostApp();
    bundleIdentifier = front ? front->bundleIdentifier : QString();
    running = front && front->running;
    return front ? front->name : QString();
}

void ScriptingAdaptor::ShowPanel() {
    if (m_showPanel) {
        m_showPanel();
    }
}

bool ScriptingAdaptor::refusedAsTooLong(const QString& exclusionKey, const QDBusMessage& message) {
    if (exclusionKey.size() <= kMaxExclusionKeyLength) {
        return false;
    }
    ScriptingBus::replyWithError(
        m_connection, message, QDBusError::InvalidArgs,
        QStringLiteral("An exclusion key has at most %1 characters").arg(kMaxExclusionKeyLength));
    return true;
}

void ScriptingAdaptor::Exclude(const QString& exclusionKey, const QDBusMessage& message) {
    if (refusedAsTooLong(exclusionKey, message)) {
        return;
    }
    Monitor* monitor = monitorFor(message);
    if (!monitor) {
        return;
    }
    if (monitor->excludedKeys().contains(exclusionKey)) {
        return;  // already excluded: nothing to store
    }
    const QList<TrackedApp>& history = monitor->processes();
    const auto newest = std::find_if(
        history.crbegin(), history.crend(),
        [&exclusionKey](const TrackedApp& app) { return app.exclusionKey() == exclusionKey; });
    if (newest == history.crend()) {
        ScriptingBus::replyWithError(
            m_connection, message, QString::fromLatin1(ScriptingBus::kErrorNoSuchRecord),
            QStringLiteral("No application in the history has the exclusion key %1")
                .arg(quotedKey(exclusionKey)));
        return;
    }
    monitor->exclude(*newest);
}

void ScriptingAdaptor::Include(const QString& exclusionKey, const QDBusMessage& message) {
    if (refusedAsTooLong(exclusionKey, message)) {
        return;
    }
    Monitor* monitor = monitorFor(message);
    if (monitor && !monitor->include(exclusionKey)) {
        ScriptingBus::replyWithError(
            m_connection, message, QString::fromLatin1(ScriptingBus::kErrorNoSuchRecord),
            QStringLiteral("Nothing is excluded under the key %1").arg(quotedKey(exclusionKey)));
    }
}

QList<ExcludedEntry> ScriptingAdaptor::Excluded(const QDBusMessage& message) {
    Monitor* monitor = monitorFor(message);
    return monitor ? monitor->excludedEntries() : QList<ExcludedEntry>();
}
