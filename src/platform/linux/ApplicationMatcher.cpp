#include "platform/linux/ApplicationMatcher.h"

#include "common/BundleInfo.h"
#include "platform/linux/ActivationPolicyRule.h"
#include "platform/linux/DesktopEntries.h"
#include "platform/linux/ProcReader.h"
#include "platform/linux/SystemdUnitName.h"

#include <QDir>
#include <QFileInfo>

#include <glib.h>

namespace {
// Characters that change how the rest of a line reads (bidirectional overrides and isolates),
// removed like control characters so a name cannot disguise itself.
bool isDisguising(char32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x2028 ||
           c == 0x2029;
}

std::optional<DesktopEntry> firstFound(const DesktopEntries& entries, const QStringList& ids) {
    for (const QString& id : ids) {
        if (auto entry = entries.entry(id)) {
            return entry;
        }
    }
    return std::nullopt;
}
}  // namespace

ApplicationMatcher::ApplicationMatcher(const ProcReader& proc, const DesktopEntries& entries,
                                       qint32 ownPid)
    : m_proc(proc),
      m_entries(entries),
      m_ownPid(ownPid),
      m_ownExecutable(proc.executablePath(ownPid)) {}

bool ApplicationMatcher::isOurs(qint32 pid, const std::optional<QString>& executable,
                                const std::optional<DesktopEntry>& entry) const {
    return pid == m_ownPid || (m_ownExecutable && executable == m_ownExecutable) ||
           (entry && entry->id == QLatin1String(BundleInfo::kIdentifier));
}

QString ApplicationMatcher::sanitizedName(const QByteArray& utf8) {
    // Decode no more than the longest name could need (4 bytes a character).
    return sanitizedName(QString::fromUtf8(utf8.left(qsizetype(kMaxNameLength) * 4 + 4)));
}

QString ApplicationMatcher::sanitizedName(const QString& text) {
    QString clean;
    clean.reserve(std::min<qsizetype>(text.size(), kMaxNameLength));
    qsizetype characters = 0;
    for (qsizetype i = 0; i < text.size() && characters < kMaxNameLength; ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = QChar::ReplacementCharacter;
        }
        if (QChar::category(c) == QChar::Other_Control || isDisguising(c) ||
            QChar::isNonCharacter(c)) {
            continue;
        }
        if (QChar::requiresSurrogates(c)) {
            clean.append(QChar(QChar::highSurrogate(c)));
            clean.append(QChar(QChar::lowSurrogate(c)));
        } else {
            clean.append(QChar(char16_t(c)));
        }
        ++characters;
    }
    return clean.trimmed();
}

std::optional<QString> ApplicationMatcher::program(qint32 pid) const {
    if (auto exe = m_proc.executablePath(pid)) {
        // An interpreter's argv[0] is whatever the script chose: no answer from either.
        if (DesktopEntries::isInterpreter(*exe)) {
            return std::nullopt;
        }
        return exe;
    }
    const auto arguments = m_proc.arguments(pid);
    if (!arguments || arguments->isEmpty() || DesktopEntries::isInterpreter(arguments->first())) {
        return std::nullopt;
    }
    const QString first = arguments->first();
    if (QDir::isAbsolutePath(first)) {
        return QDir::cleanPath(first);
    }
    if (first.contains(u'/')) {
        return std::nullopt;  // relative to a working folder we do not know
    }
    gchar* found = g_find_program_in_path(QFile::encodeName(first).constData());
    if (found == nullptr) {
        return std::nullopt;
    }
    const QString path = QFile::decodeName(found);
    g_free(found);
    return path;
}

std::optional<DesktopEntry> ApplicationMatcher::byPackageIdentity(
    qint32 pid, const std::optional<QString>& cgroup) const {
    if (const auto flatpak = m_proc.flatpakApplicationId(pid)) {
        if (auto entry = m_entries.entry(*flatpak)) {
            return entry;
        }
    }
    if (cgroup) {
        const auto unit = SystemdUnitName::fromCgroupPath(*cgroup);
        if (unit && unit->kind != SystemdUnitName::Kind::Application) {
            return firstFound(m_entries, unit->desktopIds);
        }
    }
    return std::nullopt;
}

std::optional<DesktopEntry> ApplicationMatcher::byWindow(const WindowIdentity& windows) const {
    for (const auto& declared : {windows.gtkApplicationId, windows.kdeDesktopFile}) {
        if (!declared) {
            continue;
        }
        if (const auto id = DesktopEntries::idFromPath(*declared)) {
            if (auto entry = m_entries.entry(*id)) {
                return entry;
            }
        }
    }
    for (const auto& wmClass : {windows.wmClassInstance, windows.wmClass}) {
        if (wmClass) {
            if (auto entry = m_entries.entryForStartupWMClass(*wmClass)) {
                return entry;
            }
        }
    }
    for (const auto& wmClass : {windows.wmClassInstance, windows.wmClass}) {
        if (wmClass) {
            if (auto entry = m_entries.entryForStartupWMClassIgnoringCase(*wmClass)) {
                return entry;
            }
        }
    }
    for (const auto& wmClass : {windows.wmClassInstance, windows.wmClass}) {
        if (wmClass && !wmClass->contains(u'/')) {
            if (auto entry = m_entries.entryIgnoringCase(*wmClass)) {
                return entry;
            }
        }
    }
    return std::nullopt;
}

bool ApplicationMatcher::isUnitMainProcess(qint32 pid, const QString& cgroup) const {
    // A process whose parent runs in the same unit started after it, so is not the main one.
    const auto parent = m_proc.parentPid(pid);
    if (parent && *parent > 0 && m_proc.cgroupPath(*parent) == cgroup) {
        return false;
    }
    const auto members = m_proc.cgroupPids(cgroup);
    if (!members || members->isEmpty()) {
        return true;  // no cgroup tree to ask: the root of the unit's process tree it is
    }
    // The earliest started member (pids wrap, start times do not).
    const auto ownStart = m_proc.startTicks(pid);
    if (!ownStart) {
        return false;
    }
    for (const qint32 other : *members) {
        if (other == pid) {
            continue;
        }
        const auto otherStart = m_proc.startTicks(other);
        if (otherStart && (*otherStart < *ownStart || (*otherStart == *ownStart && other < pid))) {
            return false;
        }
    }
    return true;
}

std::optional<DesktopEntry> ApplicationMatcher::bySystemdUnit(qint32 pid,
                                                              const std::optional<QString>& cgroup,
                                                              const std::optional<QString>& program,
                                                              bool& askedUnitMembers) const {
    if (!cgroup) {
        return std::nullopt;
    }
    const auto unit = SystemdUnitName::fromCgroupPath(*cgroup);
    if (!unit || unit->kind != SystemdUnitName::Kind::Application) {
        return std::nullopt;
    }
    auto entry = firstFound(m_entries, unit->desktopIds);
    if (!entry) {
        return std::nullopt;
    }
    // Children inherit the unit: a shell or editor started inside a terminal's scope is not the
    // terminal, unless it runs the entry's own program.
    const bool runsEntryProgram = program && entry->executables.contains(*program);
    askedUnitMembers = !runsEntryProgram;
    if (runsEntryProgram || isUnitMainProcess(pid, *cgroup)) {
        return entry;
    }
    return std::nullopt;
}

std::optional<DesktopEntry> ApplicationMatcher::byLaunchEnvironment(qint32 pid) const {
    // Children inherit the variable; only the process GIO launched has its own pid in it.
    const auto launchedPid = m_proc.environmentValue(pid, "GIO_LAUNCHED_DESKTOP_FILE_PID");
    if (!launchedPid || launchedPid->trimmed() != QByteArray::number(pid)) {
        return std::nullopt;
    }
    const auto file = m_proc.environmentValue(pid, "GIO_LAUNCHED_DESKTOP_FILE");
    if (!file) {
        return std::nullopt;
    }
    const auto id = DesktopEntries::idFromPath(QFile::decodeName(*file));
    return id ? m_entries.entry(*id) : std::nullopt;
}

quint64 ApplicationMatcher::entriesRevision() const {
    return m_entries.revision();
}

ApplicationMatcher::ProcessFacts ApplicationMatcher::processFacts(qint32 pid) const {
    ProcessFacts facts = processFacts(pid, m_proc.cgroupPath(pid));
    describe(facts);
    return facts;
}

ApplicationMatcher::ProcessFacts ApplicationMatcher::processFacts(
    qint32 pid, const std::optional<QString>& cgroup) const {
    ProcessFacts facts;
    facts.pid = pid;
    facts.packageEntry = byPackageIdentity(pid, cgroup);
    if (!facts.packageEntry) {
        // Asked even when a window will answer: windows come and go, the process stays.
        const auto executable = program(pid);
        facts.processEntry = bySystemdUnit(pid, cgroup, executable, facts.dependsOnUnitMembers);
        if (!facts.processEntry) {
            facts.processEntry = byLaunchEnvironment(pid);
        }
        if (!facts.processEntry && executable) {
            facts.processEntry = m_entries.entryForExecutable(*executable);
        }
    }
    return facts;
}

void ApplicationMatcher::describe(ProcessFacts& facts) const {
    facts.described = true;
    facts.launchDate = m_proc.startTime(facts.pid);
    facts.executable = m_proc.executablePath(facts.pid);
    facts.comm = m_proc.comm(facts.pid);
}

std::optional<DesktopEntry> ApplicationMatcher::entryFor(
    const ProcessFacts& facts, const std::optional<WindowIdentity>& windows) const {
    if (facts.packageEntry) {
        return facts.packageEntry;
    }
    if (windows) {
        if (auto entry = byWindow(*windows)) {
            return entry;
        }
    }
    return facts.processEntry;
}

std::optional<DesktopEntry> ApplicationMatcher::entryFor(
    qint32 pid, const std::optional<WindowIdentity>& windows) const {
    return entryFor(processFacts(pid), windows);
}

std::optional<RunningApplication> ApplicationMatcher::runningApplication(
    qint32 pid, const std::optional<WindowIdentity>& windows) const {
    const ProcessFacts facts = processFacts(pid);
    return runningApplication(facts, windows, entryFor(facts, windows));
}

std::optional<RunningApplication> ApplicationMatcher::runningApplication(
    qint32 pid, const std::optional<WindowIdentity>& windows,
    const std::optional<DesktopEntry>& entry) const {
    ProcessFacts facts;
    facts.pid = pid;
    describe(facts);
    return runningApplication(facts, windows, entry);
}

std::optional<RunningApplication> ApplicationMatcher::runningApplication(
    const ProcessFacts& facts, const std::optional<WindowIdentity>& windows,
    const std::optional<DesktopEntry>& entry, bool seenWithOnlyAuxiliaryWindows) const {
    Q_ASSERT(facts.described);
    if (!facts.launchDate) {
        return std::nullopt;  // gone, or not the user's
    }
    if (isOurs(facts.pid, facts.executable, entry)) {
        return std::nullopt;
    }
    const qint32 pid = facts.pid;
    RunningApplication application;
    application.processIdentifier = pid;
    application.launchDate = facts.launchDate;
    const auto& executable = facts.executable;
    if (executable) {
        application.executableURL = QUrl::fromLocalFile(*executable);
    }
    if (entry) {
        application.bundleIdentifier = entry->id;
        application.bundleURL = QUrl::fromLocalFile(entry->fileName);
        const QIcon icon = DesktopEntries::icon(*entry);
        if (!icon.isNull()) {
            application.icon = icon;
        }
    }
    QString name = entry ? sanitizedName(entry->name) : QString();
    if (name.isEmpty() && executable) {
        name = sanitizedName(QFileInfo(*executable).fileName());
    }
    if (name.isEmpty()) {
        name = sanitizedName(facts.comm.value_or(QString()));
    }
    if (!name.isEmpty()) {
        application.localizedName = name;
    }

    application.activationPolicy = ActivationPolicyRule::policy(
        {pid == m_ownPid, windows, seenWithOnlyAuxiliaryWindows, entry});
    return application;
}
