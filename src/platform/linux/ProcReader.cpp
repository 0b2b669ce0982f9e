#include "platform/linux/ProcReader.h"

#include <QByteArrayView>
#include <QFile>
#include <QTimeZone>

#include <algorithm>
#include <charconv>

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qsizetype kStatBytes = 4096;
constexpr qsizetype kStatusBytes = 4096;
constexpr qsizetype kCgroupBytes = 16 * 1024;
constexpr qsizetype kCgroupProcsBytes = 256 * 1024;
constexpr qsizetype kFlatpakInfoBytes = 16 * 1024;
constexpr qsizetype kCommandLineBytes = 64 * 1024;

// Reads at most maxBytes from an open descriptor and closes it.
std::optional<QByteArray> readAllBounded(int fd, qsizetype maxBytes) {
    if (fd < 0) {
        return std::nullopt;
    }
    QByteArray data;
    data.resize(std::min<qsizetype>(maxBytes, 4096));
    qsizetype used = 0;
    while (used < maxBytes) {
        if (used == data.size()) {
            data.resize(std::min<qsizetype>(maxBytes, data.size() * 2));
        }
        const ssize_t got = ::read(fd, data.data() + used, size_t(data.size() - used));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        used += got;
    }
    ::close(fd);
    data.truncate(used);
    return data;
}

std::optional<qint64> parseInteger(QByteArrayView text) {
    qint64 value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end || text.isEmpty()) {
        return std::nullopt;
    }
    return value;
}

// One numbered field of /proc/PID/stat (as numbered in proc(5)). The command name, field 2, may
// hold spaces and ')', so counting starts after the last ')' with field 3.
QByteArrayView statFieldAfterName(const QByteArray& stat, int field) {
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0 || field < 3) {
        return {};
    }
    qsizetype at = close + 1;
    for (int current = 3;; ++current) {
        while (at < stat.size() && (stat.at(at) == ' ' || stat.at(at) == '\n')) {
            ++at;
        }
        qsizetype end = at;
        while (end < stat.size() && stat.at(end) != ' ' && stat.at(end) != '\n') {
            ++end;
        }
        if (end == at) {
            return {};
        }
        if (current == field) {
            return QByteArrayView(stat.constData() + at, end - at);
        }
        at = end;
    }
}

bool isSafeCgroupPath(const QString& path) {
    if (!path.startsWith(u'/') || path.contains(u'\0')) {
        return false;
    }
    const auto parts = path.split(u'/');
    return std::none_of(parts.begin(), parts.end(),
                        [](const QString& part) { return part == u".." || part == u"."; });
}
}  // namespace

ProcReader::ProcReader(QString procRoot, QString cgroupRoot, uid_t user)
    : m_procRoot(std::move(procRoot)),
      m_procRootPath(QFile::encodeName(m_procRoot)),
      m_cgroupRoot(std::move(cgroupRoot)),
      m_user(user) {}

std::optional<QByteArray> ProcReader::readFile(qint32 pid, const char* name,
                                               qsizetype maxBytes) const {
    const QByteArray path = m_procRootPath + '/' + QByteArray::number(pid) + '/' + name;
    return readAllBounded(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY), maxBytes);
}

QList<qint32> ProcReader::userPids() const {
    return userPids({});
}

QList<qint32> ProcReader::userPids(
    const std::function<std::optional<uid_t>(qint32)>& knownOwner) const {
    QList<qint32> pids;
    QHash<qint32, uid_t> owners;
    DIR* dir = ::opendir(m_procRootPath.constData());
    if (dir == nullptr) {
        m_owners.clear();
        return pids;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const auto pid = parseInteger(entry->d_name);
        if (!pid || *pid <= 0 || *pid > std::numeric_limits<qint32>::max()) {
            continue;
        }
        std::optional<uid_t> owner = knownOwner ? knownOwner(qint32(*pid)) : std::nullopt;
        if (!owner) {
            owner = uid(qint32(*pid));
        }
        if (owner) {
            owners.insert(qint32(*pid), *owner);
            if (*owner == m_user) {
                pids.append(qint32(*pid));
            }
        }
    }
    ::closedir(dir);
    m_owners = std::move(owners);
    std::sort(pids.begin(), pids.end());
    return pids;
}

bool ProcReader::isOrdinaryUserProcess(qint32 pid) const {
    // Pid 1 is init and pid 2 kthreadd, the parent of every kernel thread.
    constexpr qint32 kKernelThreads = 2;
    if (pid <= kKernelThreads) {
        return false;
    }
    const std::optional<Stat> stat = processStat(pid);
    return stat && stat->parent != kKernelThreads && uid(pid) == m_user;
}

std::optional<uid_t> ProcReader::uid(qint32 pid) const {
    const auto status = readFile(pid, "status", kStatusBytes);
    if (!status) {
        return std::nullopt;
    }
    for (const auto& line : status->split('\n')) {
        if (line.startsWith("Uid:")) {
            // Real, effective, saved and filesystem uid; the real one says whose process it is.
            const auto fields = line.sliced(4).trimmed().split('\t');
            if (const auto real = parseInteger(fields.value(0).trimmed()); real && *real >= 0) {
                return uid_t(*real);
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<uid_t> ProcReader::listedOwner(qint32 pid) const {
    const auto known = m_owners.constFind(pid);
    return known != m_owners.cend() ? std::optional(*known) : std::nullopt;
}

std::optional<ProcReader::Stat> ProcReader::processStat(qint32 pid) const {
    const auto stat = readFile(pid, "stat", kStatBytes);
    if (!stat) {
        return std::nullopt;
    }
    const qsizetype open = stat->indexOf('(');
    const qsizetype close = stat->lastIndexOf(')');
    const auto parent = parseInteger(statFieldAfterName(*stat, 4));
    const auto ticks = parseInteger(statFieldAfterName(*stat, 22));
    if (open < 0 || close < open || !parent || *parent < 0 ||
        *parent > std::numeric_limits<qint32>::max() || !ticks || *ticks < 0) {
        return std::nullopt;
    }
    return Stat{qint32(*parent), quint64(*ticks), stat->sliced(open + 1, close - open - 1)};
}

bool ProcReader::isUsers(qint32 pid) const {
    // A process keeps its real uid unless it changes it itself, which a user's process cannot
    // do towards another user; the owners seen by the last listing stand until the next one.
    if (const auto known = m_owners.constFind(pid); known != m_owners.cend()) {
        return *known == m_user;
    }
    const auto owner = uid(pid);
    return owner && *owner == m_user;
}

std::optional<qint64> ProcReader::statField(qint32 pid, int field) const {
    const auto stat = readUsersFile(pid, "stat", kStatBytes);
    if (!stat) {
        return std::nullopt;
    }
    const auto value = parseInteger(statFieldAfterName(*stat, field));
    if (!value || *value < 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<QByteArray> ProcReader::readUsersFile(qint32 pid, const char* name,
                                                    qsizetype maxBytes) const {
    if (!isUsers(pid)) {
        return std::nullopt;
    }
    return readFile(pid, name, maxBytes);
}

std::optional<qint32> ProcReader::parentPid(qint32 pid) const {
    const auto ppid = statField(pid, 4);
    if (!ppid || *ppid > std::numeric_limits<qint32>::max()) {
        return std::nullopt;
    }
    return qint32(*ppid);
}

std::optional<QString> ProcReader::comm(qint32 pid) const {
    auto comm = readUsersFile(pid, "comm", 256);
    if (!comm) {
        return std::nullopt;
    }
    if (comm->endsWith('\n')) {
        comm->chop(1);
    }
    return QString::fromUtf8(*comm);
}

std::optional<QString> ProcReader::executablePath(qint32 pid) const {
    if (!isUsers(pid)) {
        return std::nullopt;
    }
    const QByteArray path = m_procRootPath + '/' + QByteArray::number(pid) + "/exe";
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(path.constData(), target.data(), size_t(target.size()));
    if (length <= 0 || length >= target.size()) {
        return std::nullopt;
    }
    target.truncate(length);
    constexpr QByteArrayView deleted(" (deleted)");
    if (target.endsWith(deleted)) {
        target.chop(deleted.size());
    }
    return QFile::decodeName(target);
}

std::optional<QStringList> ProcReader::arguments(qint32 pid) const {
    const auto commandLine = readUsersFile(pid, "cmdline", kCommandLineBytes);
    if (!commandLine) {
        return std::nullopt;
    }
    QStringList arguments;
    QByteArray rest = *commandLine;
    if (rest.endsWith('\0')) {
        rest.chop(1);
    }
    if (rest.isEmpty()) {
        return arguments;
    }
    for (const auto& argument : rest.split('\0')) {
        if (arguments.size() == kMaxArguments) {
            break;
        }
        arguments.append(QFile::decodeName(argument.left(kMaxArgumentLength)));
    }
    return arguments;
}

std::optional<QByteArray> ProcReader::environmentValue(qint32 pid, QByteArrayView name) const {
    if (name.isEmpty()) {
        return std::nullopt;
    }
    const auto environment = readUsersFile(pid, "environ", kMaxEnvironmentBytes);
    if (!environment) {
        return std::nullopt;
    }
    const QByteArray& data = *environment;
    for (qsizetype start = 0; start < data.size();) {
        qsizetype end = data.indexOf('\0', start);
        if (end < 0) {
            end = data.size();
        }
        const QByteArrayView variable(data.constData() + start, end - start);
        if (variable.size() > name.size() && variable.startsWith(name) &&
            variable.at(name.size()) == '=') {
            return variable.sliced(name.size() + 1).toByteArray();
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<quint32> ProcReader::loginSessionId(qint32 pid) const {
    const auto text = readUsersFile(pid, "sessionid", 32);
    if (!text) {
        return std::nullopt;
    }
    bool ok = false;
    const quint32 id = text->trimmed().toUInt(&ok);
    constexpr quint32 kUnset = 4294967295U;
    if (!ok || id == kUnset) {
        return std::nullopt;
    }
    return id;
}

std::optional<QString> ProcReader::cgroupPath(qint32 pid) const {
    const auto cgroups = readUsersFile(pid, "cgroup", kCgroupBytes);
    if (!cgroups) {
        return std::nullopt;
    }
    std::optional<QString> unified;
    std::optional<QString> systemd;
    for (const auto& line : cgroups->split('\n')) {
        // hierarchy-ID:controllers:path; the path may itself hold ':'.
        const qsizetype first = line.indexOf(':');
        const qsizetype second = first < 0 ? -1 : line.indexOf(':', first + 1);
        if (second < 0) {
            continue;
        }
        const QByteArray controllers = line.sliced(first + 1, second - first - 1);
        const QString path = QString::fromUtf8(line.sliced(second + 1));
        if (line.startsWith("0::")) {
            unified = path;
        } else if (controllers == "name=systemd") {
            systemd = path;
        }
    }
    // On hybrid hierarchies the unified path is often just "/" while systemd's names the unit.
    if (unified && *unified != u"/") {
        return unified;
    }
    return systemd ? systemd : unified;
}

std::optional<QList<qint32>> ProcReader::cgroupPids(const QString& cgroupPath) const {
    if (!isSafeCgroupPath(cgroupPath)) {
        return std::nullopt;
    }
    // cgroup2 mounted alone, or beside the v1 hierarchies (hybrid: "unified", and systemd's
    // own named hierarchy, whose paths cgroupPath() may have answered).
    std::optional<QByteArray> procs;
    for (const QString& mount :
         {m_cgroupRoot, QString(m_cgroupRoot + u"/unified"), QString(m_cgroupRoot + u"/systemd")}) {
        const QByteArray path = QFile::encodeName(mount + cgroupPath + u"/cgroup.procs");
        procs = readAllBounded(::open(path.constData(), O_RDONLY | O_CLOEXEC), kCgroupProcsBytes);
        if (procs) {
            break;
        }
    }
    if (!procs) {
        return std::nullopt;
    }
    QList<qint32> pids;
    for (const auto& line : procs->split('\n')) {
        const auto pid = parseInteger(line.trimmed());
        if (pid && *pid > 0 && *pid <= std::numeric_limits<qint32>::max()) {
            pids.append(qint32(*pid));
        }
    }
    return pids;
}

std::optional<QString> ProcReader::flatpakApplicationId(qint32 pid) const {
    if (!isUsers(pid)) {
        return std::nullopt;
    }
    // The file sits inside another process's root: never follow a link there, never block on a
    // FIFO, and read only a regular file of bounded size.
    const QByteArray path = m_procRootPath + '/' + QByteArray::number(pid) + "/root/.flatpak-info";
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    const auto data = readAllBounded(fd, kFlatpakInfoBytes);
    if (!data) {
        return std::nullopt;
    }
    GKeyFile* keyFile = g_key_file_new();
    std::optional<QString> id;
    if (g_key_file_load_from_data(keyFile, data->constData(), gsize(data->size()), G_KEY_FILE_NONE,
                                  nullptr)) {
        if (gchar* name = g_key_file_get_string(keyFile, "Application", "name", nullptr)) {
            id = QString::fromUtf8(name);
            g_free(name);
        }
    }
    g_key_file_free(keyFile);
    // An application ID is a D-Bus-style name; anything else is not one.
    if (id &&
        (id->isEmpty() || id->size() > 255 || std::any_of(id->cbegin(), id->cend(), [](QChar c) {
             return !(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'_' &&
                    c != u'-';
         }))) {
        return std::nullopt;
    }
    return id;
}

std::optional<quint64> ProcReader::startTicks(qint32 pid) const {
    const auto ticks = statField(pid, 22);
    return ticks ? std::optional<quint64>(quint64(*ticks)) : std::nullopt;
}

std::optional<qint64> ProcReader::bootTime() const {
    if (m_bootTime) {
        return m_bootTime;
    }
    const QByteArray path = m_procRootPath + "/stat";
    const auto stat = readAllBounded(::open(path.constData(), O_RDONLY | O_CLOEXEC), 256 * 1024);
    if (!stat) {
        return std::nullopt;
    }
    for (const auto& line : stat->split('\n')) {
        if (line.startsWith("btime ")) {
            m_bootTime = parseInteger(line.sliced(6).trimmed());
            break;
        }
    }
    return m_bootTime;
}

std::optional<QDateTime> ProcReader::startTime(qint32 pid) const {
    const auto ticks = startTicks(pid);
    const auto boot = bootTime();
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (!ticks || !boot || ticksPerSecond <= 0) {
        return std::nullopt;
    }
    const qint64 sinceBoot = qint64(*ticks / quint64(ticksPerSecond)) * 1000 +
                             qint64(*ticks % quint64(ticksPerSecond)) * 1000 / ticksPerSecond;
    return QDateTime::fromMSecsSinceEpoch(*boot * 1000 + sinceBoot, QTimeZone::utc());
}
