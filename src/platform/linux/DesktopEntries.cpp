#include "platform/linux/DesktopEntries.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

struct DesktopEntries::Index {
    QHash<QString, DesktopEntry> byId;
    QHash<QString, QString> idByFoldedId;
    QHash<QString, QString> idByWMClass;
    QHash<QString, QString> idByFoldedWMClass;
    QHash<QString, QStringList> idsByExecutable;
};

namespace {
QString fromGString(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

QString takeGString(char* text) {
    QString result = fromGString(text);
    g_free(text);
    return result;
}

QString withoutDesktopSuffix(QString id) {
    if (id.endsWith(u".desktop")) {
        id.chop(8);
    }
    return id;
}

// A program named in TryExec/Exec, found the way GIO would run it, as written and canonical.
QStringList resolvedProgram(const QString& program) {
    if (program.isEmpty() || DesktopEntries::isInterpreter(program)) {
        return {};
    }
    QString path = program;
    if (!QDir::isAbsolutePath(program)) {
        path = takeGString(g_find_program_in_path(QFile::encodeName(program).constData()));
        if (path.isEmpty()) {
            return {};
        }
    }
    QStringList paths{QDir::cleanPath(path)};
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty() && canonical != paths.constFirst()) {
        // A link may lead to a wrapper script, whose process is the interpreter: that says
        // nothing either.
        if (!DesktopEntries::isInterpreter(canonical)) {
            paths.append(canonical);
        }
    }
    return paths;
}

DesktopEntry entryFrom(GDesktopAppInfo* info) {
    GAppInfo* app = G_APP_INFO(info);
    DesktopEntry entry;
    entry.id = withoutDesktopSuffix(fromGString(g_app_info_get_id(app)));
    entry.fileName = fromGString(g_desktop_app_info_get_filename(info));
    // Not g_app_info_get_name: for a Name that is missing or not valid UTF-8 it answers the
    // toolkit's "Unnamed", which would make such entries look alike; no name lets the caller
    // name the application after its program instead.
    entry.name =
        takeGString(g_desktop_app_info_get_locale_string(info, G_KEY_FILE_DESKTOP_KEY_NAME));
    entry.icon = takeGString(g_desktop_app_info_get_string(info, G_KEY_FILE_DESKTOP_KEY_ICON));
    entry.startupWMClass = fromGString(g_desktop_app_info_get_startup_wm_class(info));
    entry.noDisplay = g_desktop_app_info_get_nodisplay(info);
    entry.hidden = g_desktop_app_info_get_is_hidden(info);
    entry.terminal = g_desktop_app_info_get_boolean(info, G_KEY_FILE_DESKTOP_KEY_TERMINAL);
    const QString tryExec =
        takeGString(g_desktop_app_info_get_string(info, G_KEY_FILE_DESKTOP_KEY_TRY_EXEC));
    for (const QString& program : {tryExec, fromGString(g_app_info_get_executable(app))}) {
        for (const QString& path : resolvedProgram(program)) {
            if (!entry.executables.contains(path)) {
                entry.executables.append(path);
            }
        }
    }
    return entry;
}

// The last part of a reverse-DNS ID, or the ID itself: "org.gnome.Nautilus" → "nautilus".
QString shortName(const QString& id) {
    return id.section(u'.', -1).toCaseFolded();
}

bool isVersionCharacter(QChar c) {
    return (c >= u'0' && c <= u'9') || c == u'.';
}

// "python3.11" and "python-3.11" to "python"; a name without a version stays as it is.
QStringView withoutVersion(QStringView name) {
    const qsizetype dash = name.lastIndexOf(u'-');
    if (dash >= 0 && dash + 1 < name.size() &&
        std::all_of(name.begin() + dash + 1, name.end(), isVersionCharacter)) {
        name.truncate(dash);
    }
    while (!name.isEmpty() && isVersionCharacter(name.back())) {
        name.chop(1);
    }
    return name;
}
}  // namespace

DesktopEntries::DesktopEntries(QObject* parent) : QObject(parent), m_index(new Index) {
    rebuild();
    GAppInfoMonitor* monitor = g_app_info_monitor_get();
    m_monitor = monitor;
    m_monitorHandler =
        g_signal_connect(monitor, "changed", G_CALLBACK(&DesktopEntries::monitorChanged), this);
}

DesktopEntries::~DesktopEntries() {
    if (m_monitor) {
        g_signal_handler_disconnect(m_monitor, m_monitorHandler);
        g_object_unref(m_monitor);
    }
}

void DesktopEntries::monitorChanged(void* /*monitor*/, void* self) {
    auto* entries = static_cast<DesktopEntries*>(self);
    entries->rebuild();
    Q_EMIT entries->changed();
}

void DesktopEntries::rebuild() {
    ++m_revision;
    auto index = std::make_unique<Index>();
    GList* all = g_app_info_get_all();
    for (GList* item = all; item != nullptr; item = item->next) {
        auto* app = static_cast<GAppInfo*>(item->data);
        if (G_IS_DESKTOP_APP_INFO(app)) {
            DesktopEntry entry = entryFrom(G_DESKTOP_APP_INFO(app));
            if (!entry.id.isEmpty() && !entry.hidden) {
                const QString id = entry.id;
                index->byId.emplace(id, std::move(entry));
            }
        }
    }
    g_list_free_full(all, g_object_unref);

    // Sorted, so that when two entries claim the same class or ID the same one always wins.
    QStringList ids = index->byId.keys();
    std::sort(ids.begin(), ids.end());
    for (const QString& id : std::as_const(ids)) {
        const DesktopEntry& entry = index->byId[id];
        if (!index->idByFoldedId.contains(id.toCaseFolded())) {
            index->idByFoldedId.insert(id.toCaseFolded(), id);
        }
        if (!entry.startupWMClass.isEmpty() && !index->idByWMClass.contains(entry.startupWMClass)) {
            index->idByWMClass.insert(entry.startupWMClass, id);
        }
        const QString foldedClass = entry.startupWMClass.toCaseFolded();
        if (!foldedClass.isEmpty() && !index->idByFoldedWMClass.contains(foldedClass)) {
            index->idByFoldedWMClass.insert(foldedClass, id);
        }
        for (const QString& program : entry.executables) {
            index->idsByExecutable[program].append(id);
        }
    }
    m_index = std::move(index);
}

std::optional<DesktopEntry> DesktopEntries::entry(const QString& id) const {
    const auto it = m_index->byId.constFind(withoutDesktopSuffix(id));
    if (it == m_index->byId.cend()) {
        return std::nullopt;
    }
    return *it;
}

std::optional<DesktopEntry> DesktopEntries::entryIgnoringCase(const QString& id) const {
    const auto it = m_index->idByFoldedId.constFind(withoutDesktopSuffix(id).toCaseFolded());
    if (it == m_index->idByFoldedId.cend()) {
        return std::nullopt;
    }
    return entry(*it);
}

std::optional<DesktopEntry> DesktopEntries::entryForStartupWMClass(const QString& wmClass) const {
    const auto it = m_index->idByWMClass.constFind(wmClass);
    if (wmClass.isEmpty() || it == m_index->idByWMClass.cend()) {
        return std::nullopt;
    }
    return entry(*it);
}

std::optional<DesktopEntry> DesktopEntries::entryForStartupWMClassIgnoringCase(
    const QString& wmClass) const {
    const auto it = m_index->idByFoldedWMClass.constFind(wmClass.toCaseFolded());
    if (wmClass.isEmpty() || it == m_index->idByFoldedWMClass.cend()) {
        return std::nullopt;
    }
    return entry(*it);
}

std::optional<DesktopEntry> DesktopEntries::entryForExecutable(const QString& program) const {
    if (!QDir::isAbsolutePath(program) || isInterpreter(program)) {
        return std::nullopt;
    }
    // The index holds each program as written and canonical, so the kernel's canonical exe
    // path and an argv[0] found in PATH both meet it without resolving links here.
    const QStringList candidates = m_index->idsByExecutable.value(QDir::cleanPath(program));
    if (candidates.size() == 1) {
        return entry(candidates.constFirst());
    }
    // Several entries start the same program (an editor and its "new window" entry): only the
    // one named after the program is a sure answer.
    const QString programName = QFileInfo(program).fileName().toCaseFolded();
    for (const QString& id : std::as_const(candidates)) {
        if (id.toCaseFolded() == programName || shortName(id) == programName) {
            return entry(id);
        }
    }
    return std::nullopt;
}

QList<DesktopEntry> DesktopEntries::entries() const {
    return m_index->byId.values();
}

QIcon DesktopEntries::icon(const DesktopEntry& entry) {
    if (entry.icon.isEmpty()) {
        return {};
    }
    if (QDir::isAbsolutePath(entry.icon)) {
        return QFileInfo(entry.icon).isFile() ? QIcon(entry.icon) : QIcon();
    }
    // Old entries name the icon file ("foo.png"); the theme knows it as "foo".
    QString name = entry.icon;
    for (const QLatin1String suffix : {QLatin1String(".png"), QLatin1String(".svg"),
                                       QLatin1String(".svgz"), QLatin1String(".xpm")}) {
        if (name.endsWith(suffix, Qt::CaseInsensitive)) {
            name.chop(suffix.size());
            break;
        }
    }
    return QIcon::fromTheme(name);
}

std::optional<QString> DesktopEntries::idFromPath(const QString& pathOrId) {
    QString id;
    if (!pathOrId.contains(u'/')) {
        id = pathOrId;
    } else {
        if (!pathOrId.endsWith(u".desktop")) {
            return std::nullopt;
        }
        const QString path = QDir::cleanPath(pathOrId);
        QStringList dataDirs{fromGString(g_get_user_data_dir())};
        for (const char* const* dir = g_get_system_data_dirs(); *dir != nullptr; ++dir) {
            dataDirs.append(fromGString(*dir));
        }
        // Inside an applications folder, sub-folders become part of the ID ("kde4-foo").
        for (const QString& dataDir : std::as_const(dataDirs)) {
            const QString applications = QDir::cleanPath(dataDir + u"/applications") + u'/';
            if (path.startsWith(applications)) {
                id = path.mid(applications.size()).replace(u'/', u'-');
                break;
            }
        }
        if (id.isEmpty()) {
            id = QFileInfo(path).fileName();
        }
    }
    id = withoutDesktopSuffix(id);
    if (id.isEmpty() || id.size() > 255 || id.startsWith(u'.') ||
        std::any_of(id.cbegin(), id.cend(),
                    [](QChar c) { return c.category() == QChar::Other_Control; })) {
        return std::nullopt;
    }
    return id;
}

std::optional<QString> DesktopEntries::idFromUrl(const QUrl& url) {
    if (!url.isLocalFile()) {
        return std::nullopt;
    }
    return idFromPath(url.toLocalFile());
}

bool DesktopEntries::isInterpreter(const QString& program) {
    static const QSet<QString> wrappers{
        QStringLiteral("sh"),
        QStringLiteral("bash"),
        QStringLiteral("dash"),
        QStringLiteral("zsh"),
        QStringLiteral("ksh"),
        QStringLiteral("mksh"),
        QStringLiteral("fish"),
        QStringLiteral("csh"),
        QStringLiteral("tcsh"),
        QStringLiteral("busybox"),
        QStringLiteral("env"),
        QStringLiteral("node"),
        QStringLiteral("nodejs"),
        QStringLiteral("java"),
        QStringLiteral("flatpak"),
        QStringLiteral("snap"),
        QStringLiteral("sudo"),
        QStringLiteral("pkexec"),
        QStringLiteral("doas"),
        QStringLiteral("su"),
        QStringLiteral("gjs"),
        QStringLiteral("gjs-console"),
        QStringLiteral("mono"),
        QStringLiteral("dotnet"),
        QStringLiteral("wine"),
        QStringLiteral("wine64"),
        QStringLiteral("wine-preloader"),
        QStringLiteral("wine64-preloader"),
        QStringLiteral("electron"),
        QStringLiteral("nice"),
        QStringLiteral("ionice"),
        QStringLiteral("nohup"),
        QStringLiteral("setsid"),
        QStringLiteral("stdbuf"),
        QStringLiteral("taskset"),
        QStringLiteral("timeout"),
        QStringLiteral("chrt"),
        QStringLiteral("firejail"),
        QStringLiteral("bwrap"),
        QStringLiteral("systemd-run"),
        QStringLiteral("dbus-launch"),
        QStringLiteral("dbus-run-session"),
        QStringLiteral("gtk-launch"),
        QStringLiteral("gio"),
        QStringLiteral("xdg-open"),
        QStringLiteral("exo-open"),
        QStringLiteral("kde-open"),
        QStringLiteral("kioclient5"),
        QStringLiteral("valgrind"),
        QStringLiteral("strace"),
        QStringLiteral("gdb"),
        QStringLiteral("ld-linux-x86-64.so.2"),
        QStringLiteral("ld-linux.so.2"),
        QStringLiteral("tclsh"),
        QStringLiteral("wish"),
        QStringLiteral("osascript"),
        QStringLiteral("qemu-x86_64"),
    };
    // Versioned interpreters: python3, python3.11, perl5.36.0, ruby3.1, lua5.4, php8.2, pypy3,
    // python-3.11: the name without a trailing "-VERSION" and then without trailing version
    // characters.
    static const QSet<QString> versioned{
        QStringLiteral("python"),  QStringLiteral("pypy"),    QStringLiteral("perl"),
        QStringLiteral("ruby"),    QStringLiteral("lua"),     QStringLiteral("luajit"),
        QStringLiteral("php"),     QStringLiteral("node"),    QStringLiteral("java"),
        QStringLiteral("tclsh"),   QStringLiteral("wish"),    QStringLiteral("guile"),
        QStringLiteral("Rscript"), QStringLiteral("R"),       QStringLiteral("julia"),
        QStringLiteral("ghc"),     QStringLiteral("runghc"),  QStringLiteral("ocaml"),
        QStringLiteral("erl"),     QStringLiteral("escript"), QStringLiteral("elixir"),
        QStringLiteral("bun"),     QStringLiteral("deno"),
    };
    const QString name = QFileInfo(program).fileName();
    return name.isEmpty() || wrappers.contains(name) ||
           versioned.contains(withoutVersion(name).toString());
}
