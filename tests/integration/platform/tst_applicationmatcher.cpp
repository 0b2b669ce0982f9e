#include "platform/linux/ApplicationMatcher.h"

#include "platform/linux/ApplicationProcesses.h"
#include "platform/linux/DesktopEntries.h"
#include "platform/linux/ProcReader.h"
#include "platform/linux/SessionMembership.h"

#include "ApplicationFolders.h"
#include "ProcFixture.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <memory>

// Desktop entries are real files read by GIO from the test's own XDG_DATA_HOME (XDG_DATA_DIRS
// names only that folder; GIO skips an entry whose program is not installed, so each one has its
// program in the test's bin folder); processes come from a fixture /proc tree.
class ApplicationMatcherTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_applications;
    QString m_bin;
    std::unique_ptr<ProcFixture> m_fixture;
    std::unique_ptr<ProcReader> m_proc;
    std::unique_ptr<DesktopEntries> m_entries;
    std::unique_ptr<ApplicationMatcher> m_matcher;

    static constexpr qint32 kOwnPid = 900;

    QString program(const QString& name) {
        const QString path = m_bin + u'/' + name;
        ProcFixture::write(path, "#!/bin/sh\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    void entry(const QString& id, const QByteArray& keys) {
        ProcFixture::write(m_applications + u'/' + id + QStringLiteral(".desktop"),
                           "[Desktop Entry]\nType=Application\n" + keys);
    }
    QString terminalScope() const {
        return QStringLiteral(
            "/user.slice/user-1000.slice/user@1000.service/app.slice/"
            "app-gnome-org.example.Terminal-100.scope");
    }
    std::optional<QString> idOf(qint32 pid, const std::optional<WindowIdentity>& windows = {}) {
        const auto found = m_matcher->entryFor(pid, windows);
        return found ? std::optional(found->id) : std::nullopt;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        const auto folders = ApplicationFolders::prepare(m_dir.filePath(QStringLiteral("bin")));
        QVERIFY(folders);
        m_applications = folders->applications;
        m_bin = folders->bin;

        const QString icon = m_dir.filePath(QStringLiteral("editor.png"));
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(icon));

        program(QStringLiteral("exampleeditor"));
        program(QStringLiteral("exampleterm"));
        program(QStringLiteral("examplebrowser"));
        program(QStringLiteral("exampledaemon"));
        program(QStringLiteral("exampletui"));
        program(QStringLiteral("exampleviewer"));
        program(QStringLiteral("examplelaunched"));
        program(QStringLiteral("exampleevil"));
        QVERIFY(QFile::link(QStringLiteral("/bin/sh"), m_bin + QStringLiteral("/wrapped")));
        entry(QStringLiteral("org.example.Editor"),
              "Name=Editor\nName[de]=Bearbeiter\nExec=exampleeditor %F\nStartupWMClass=ExEdit\n"
              "Icon=" +
                  icon.toUtf8() + "\n");
        entry(QStringLiteral("org.example.Terminal"), "Name=Terminal\nExec=exampleterm\n");
        entry(QStringLiteral("viewer"), "Name=Viewer\nExec=exampleviewer\n");
        entry(QStringLiteral("org.example.Browser"),
              "Name=Browser\nExec=examplebrowser %u\nStartupWMClass=ExampleBrowser\n");
        entry(QStringLiteral("daemon"), "Name=Daemon\nExec=exampledaemon\nNoDisplay=true\n");
        entry(QStringLiteral("tui"), "Name=Tui\nExec=exampletui\nTerminal=true\n");
        entry(QStringLiteral("pyapp"), "Name=Py App\nExec=python3 /opt/pyapp/main.py\n");
        entry(QStringLiteral("shellapp"), "Name=Shell App\nExec=sh -c \"exec sleep 1\"\n");
        entry(QStringLiteral("wrapped"), "Name=Wrapped\nExec=wrapped --start\n");
        entry(QStringLiteral("launched"), "Name=Launched\nExec=examplelaunched\n");
        entry(QStringLiteral("org.gnome.Maps"), "Name=Maps\nExec=gapplication launch x\n");
        entry(QStringLiteral("evil"), "Name=Evil\\tName\\n\nExec=exampleevil\n");
        entry(QStringLiteral("gone"), "Name=Gone\nExec=exampleeditor\nHidden=true\n");
        entry(QStringLiteral("garbled"), "Name=\xFF\xFEGarbled\nExec=python3 /opt/garbled.py\n");

        m_fixture = std::make_unique<ProcFixture>(m_dir.filePath(QStringLiteral("root")));
        const QString session = QStringLiteral("/user.slice/user-1000.slice/session-2.scope");
        const QString scope = terminalScope();
        const QString launched = m_applications + QStringLiteral("/launched.desktop");
        const QList<ProcFixture::Process> processes{
            // A terminal started through GNOME Shell, a shell in it, and programs the shell ran.
            {.pid = 100,
             .exe = m_bin + QStringLiteral("/exampleterm"),
             .cgroup = scope,
             .startTicks = 500},
            {.pid = 101,
             .parent = 100,
             .exe = QStringLiteral("/usr/bin/bash"),
             .cgroup = scope,
             .startTicks = 510},
            {.pid = 102,
             .parent = 101,
             .exe = m_bin + QStringLiteral("/exampleeditor"),
             .cgroup = scope,
             .startTicks = 520},
            {.pid = 103,
             .parent = 101,
             .exe = QStringLiteral("/usr/bin/vim.basic"),
             .cgroup = scope,
             .startTicks = 530},
            {.pid = 104,
             .parent = 100,
             .exe = m_bin + QStringLiteral("/exampleterm"),
             .cgroup = scope,
             .startTicks = 540},
            // A browser with helpers, one of them another application with its own window.
            {.pid = 200,
             .exe = m_bin + QStringLiteral("/examplebrowser"),
             .cgroup = session,
             .startTicks = 300},
            {.pid = 201,
             .parent = 200,
             .exe = m_bin + QStringLiteral("/examplebrowser"),
             .cgroup = session,
             .startTicks = 310},
            {.pid = 202,
             .parent = 200,
             .exe = m_bin + QStringLiteral("/examplebrowser"),
             .cgroup = session,
             .startTicks = 320},
            {.pid = 203,
             .parent = 202,
             .exe = m_bin + QStringLiteral("/examplebrowser"),
             .cgroup = session,
             .startTicks = 330},
            {.pid = 204,
             .parent = 200,
             .exe = m_bin + QStringLiteral("/exampleeditor"),
             .cgroup = session,
             .startTicks = 340},
            // Interpreters and wrappers: never matched by what they run.
            {.pid = 300,
             .exe = QStringLiteral("/usr/bin/python3.11"),
             .arguments = {"python3", "/opt/pyapp/main.py"},
             .cgroup = session},
            {.pid = 301,
             .exe = QStringLiteral("/usr/bin/dash"),
             .arguments = {m_bin.toUtf8() + "/wrapped", "--start"},
             .cgroup = session},
            {.pid = 302,
             .comm = "sh",
             .arguments = {"sh", "-c", "exec sleep 1"},
             .cgroup = session},
            // Launched by GIO, and a child that inherited the variables.
            {.pid = 400,
             .exe = QStringLiteral("/usr/libexec/unknown-program"),
             .environment = {"GIO_LAUNCHED_DESKTOP_FILE=" + launched.toUtf8(),
                             "GIO_LAUNCHED_DESKTOP_FILE_PID=400"},
             .cgroup = session},
            {.pid = 401,
             .parent = 400,
             .exe = QStringLiteral("/usr/libexec/unknown-program"),
             .environment = {"GIO_LAUNCHED_DESKTOP_FILE=" + launched.toUtf8(),
                             "GIO_LAUNCHED_DESKTOP_FILE_PID=400"},
             .cgroup = session},
            // Windowless programs known by their entries, and one known by nothing.
            {.pid = 500, .exe = m_bin + QStringLiteral("/exampledaemon"), .cgroup = session},
            {.pid = 501, .exe = m_bin + QStringLiteral("/exampletui"), .cgroup = session},
            {.pid = 502, .comm = "\xff\x01nameless", .exe = QString(), .cgroup = session},
            // Flatpak, by its info file and by its scope.
            {.pid = 600, .exe = QStringLiteral("/app/bin/gnome-maps"), .cgroup = session},
            {.pid = 601,
             .exe = QStringLiteral("/app/bin/gnome-maps"),
             .cgroup = QStringLiteral("/user.slice/app.slice/app-flatpak-org.gnome.Maps-77.scope")},
            // Another user's process, ourselves and our command-line client (a status bar's).
            {.pid = 700, .uid = ::getuid() + 1, .exe = m_bin + QStringLiteral("/exampleeditor")},
            {.pid = kOwnPid, .exe = m_bin + QStringLiteral("/quorvane"), .cgroup = session},
            {.pid = 901, .exe = m_bin + QStringLiteral("/quorvane"), .cgroup = session},
        };
        for (const auto& process : processes) {
            m_fixture->add(process);
        }
        QDir().mkpath(m_fixture->procRoot() + QStringLiteral("/600/root"));
        ProcFixture::write(m_fixture->procRoot() + QStringLiteral("/600/root/.flatpak-info"),
                           "[Application]\nname=org.gnome.Maps\n");
        // Listed, but gone before the scan read it.
        QDir().mkpath(m_fixture->procRoot() + QStringLiteral("/800"));
        ProcFixture::write(m_fixture->procRoot() + QStringLiteral("/800/status"),
                           "Uid:\t" + QByteArray::number(::getuid()) + "\t0\t0\t0\n");

        m_proc = std::make_unique<ProcReader>(m_fixture->procRoot(), m_fixture->cgroupRoot());
        m_entries = std::make_unique<DesktopEntries>();
        m_matcher = std::make_unique<ApplicationMatcher>(*m_proc, *m_entries, kOwnPid);
    }

    void readsEntriesThroughGio() {
        const auto editor = m_entries->entry(QStringLiteral("org.example.Editor.desktop"));
        QVERIFY(editor);
        QCOMPARE(editor->id, QStringLiteral("org.example.Editor"));
        QCOMPARE(editor->fileName, m_applications + QStringLiteral("/org.example.Editor.desktop"));
        QCOMPARE(editor->name, QStringLiteral("Bearbeiter"));  // LANGUAGE=de
        QCOMPARE(editor->startupWMClass, QStringLiteral("ExEdit"));
        QCOMPARE(editor->executables, QStringList{m_bin + QStringLiteral("/exampleeditor")});
        QVERIFY(editor->shownInMenus());
        QVERIFY(!DesktopEntries::icon(*editor).isNull());
        QVERIFY(m_entries->entry(QStringLiteral("pyapp"))->executables.isEmpty());
        QVERIFY(m_entries->entry(QStringLiteral("shellapp"))->executables.isEmpty());
        QCOMPARE(m_entries->entry(QStringLiteral("wrapped"))->executables,
                 QStringList{m_bin + QStringLiteral("/wrapped")});
        QVERIFY(!m_entries->entry(QStringLiteral("gone")));
        QVERIFY(!m_entries->entry(QStringLiteral("org.example.editor")));
        QCOMPARE(m_entries->entryIgnoringCase(QStringLiteral("ORG.EXAMPLE.EDITOR"))->id,
                 QStringLiteral("org.example.Editor"));
    }

    void matchesInOrder_data() {
        QTest::addColumn<qint32>("pid");
        QTest::addColumn<std::optional<WindowIdentity>>("windows");
        QTest::addColumn<std::optional<QString>>("id");
        auto id = [](const char* text) { return std::optional<QString>(QString::fromUtf8(text)); };
        auto window = [](std::optional<QString> instance, std::optional<QString> wmClass) {
            WindowIdentity identity;
            identity.wmClassInstance = std::move(instance);
            identity.wmClass = std::move(wmClass);
            identity.hasNormalWindow = true;
            return std::optional(identity);
        };
        WindowIdentity gtk;
        gtk.gtkApplicationId = QStringLiteral("org.example.Editor");
        gtk.wmClass = QStringLiteral("Viewer");
        WindowIdentity kde;
        kde.kdeDesktopFile = QStringLiteral("/nowhere/applications/org.example.Editor.desktop");

        QTest::newRow("terminal: the scope's main process")
            << 100 << window({}, {}) << id("org.example.Terminal");
        QTest::newRow("shell in the terminal: nothing")
            << 101 << std::optional<WindowIdentity>() << std::optional<QString>();
        QTest::newRow("program started in the terminal: itself")
            << 102 << std::optional<WindowIdentity>() << id("org.example.Editor");
        QTest::newRow("window in the terminal: its StartupWMClass")
            << 102 << window(QStringLiteral("exedit"), QStringLiteral("ExEdit"))
            << id("org.example.Editor");
        QTest::newRow("editor in the terminal: not the terminal")
            << 103 << std::optional<WindowIdentity>() << std::optional<QString>();
        QTest::newRow("terminal's own second process")
            << 104 << std::optional<WindowIdentity>() << id("org.example.Terminal");
        QTest::newRow("WM_CLASS class as desktop ID, any case")
            << 204 << window(QStringLiteral("unknown"), QStringLiteral("VIEWER")) << id("viewer");
        QTest::newRow("StartupWMClass in lower case, as KWin reports X11 classes")
            << 204 << window(QStringLiteral("unknown"), QStringLiteral("examplebrowser"))
            << id("org.example.Browser");
        QTest::newRow("instance before class")
            << 204 << window(QStringLiteral("ExampleBrowser"), QStringLiteral("ExEdit"))
            << id("org.example.Browser");
        QTest::newRow("GTK application ID first")
            << 204 << std::optional(gtk) << id("org.example.Editor");
        QTest::newRow("KDE desktop file reduced to its ID")
            << 204 << std::optional(kde) << id("org.example.Editor");
        QTest::newRow("by executable")
            << 200 << std::optional<WindowIdentity>() << id("org.example.Browser");
        QTest::newRow("python never by executable")
            << 300 << std::optional<WindowIdentity>() << std::optional<QString>();
        QTest::newRow("script through a link to sh: never")
            << 301 << std::optional<WindowIdentity>() << std::optional<QString>();
        QTest::newRow("sh by argv[0]: never")
            << 302 << std::optional<WindowIdentity>() << std::optional<QString>();
        QTest::newRow("launched by GIO")
            << 400 << std::optional<WindowIdentity>() << id("launched");
        QTest::newRow("inherited launch variables")
            << 401 << std::optional<WindowIdentity>() << std::optional<QString>();
        QTest::newRow("flatpak info")
            << 600 << window(QStringLiteral("viewer"), {}) << id("org.gnome.Maps");
        QTest::newRow("flatpak scope")
            << 601 << std::optional<WindowIdentity>() << id("org.gnome.Maps");
        QTest::newRow("another user's process")
            << 700 << std::optional<WindowIdentity>() << std::optional<QString>();
        QTest::newRow("vanished") << 800 << std::optional<WindowIdentity>()
                                  << std::optional<QString>();
    }
    void matchesInOrder() {
        QFETCH(qint32, pid);
        QFETCH(std::optional<WindowIdentity>, windows);
        QFETCH(std::optional<QString>, id);
        QCOMPARE(idOf(pid, windows), id);
    }

    void describesTheApplication() {
        WindowIdentity windows;
        windows.wmClass = QStringLiteral("ExEdit");
        windows.hasNormalWindow = true;
        const auto editor = m_matcher->runningApplication(102, windows);
        QVERIFY(editor);
        QCOMPARE(editor->processIdentifier, 102);
        QCOMPARE(editor->bundleIdentifier,
                 std::optional<QString>(QStringLiteral("org.example.Editor")));
        QCOMPARE(editor->localizedName, std::optional<QString>(QStringLiteral("Bearbeiter")));
        QCOMPARE(editor->bundleURL,
                 std::optional(QUrl(QStringLiteral("file://") + m_applications +
                                    QStringLiteral("/org.example.Editor.desktop"))));
        QCOMPARE(editor->executableURL, std::optional(QUrl(QStringLiteral("file://") + m_bin +
                                                           QStringLiteral("/exampleeditor"))));
        // btime 1700000000 + 520 ticks (5.2 s).
        QCOMPARE(editor->launchDate,
                 std::optional(QDateTime::fromMSecsSinceEpoch(1700000005200, QTimeZone::utc())));
        QCOMPARE(editor->activationPolicy, ActivationPolicy::Regular);
        QVERIFY(editor->icon && !editor->icon->isNull());

        const auto nameless = m_matcher->runningApplication(502, std::nullopt);
        QVERIFY(nameless);
        QCOMPARE(nameless->bundleIdentifier, std::nullopt);
        QCOMPARE(nameless->localizedName, std::optional<QString>(QStringLiteral("\uFFFDnameless")));
        QCOMPARE(nameless->activationPolicy, ActivationPolicy::Prohibited);
        QCOMPARE(nameless->executableURL, std::nullopt);

        const auto python = m_matcher->runningApplication(300, std::nullopt);
        QCOMPARE(python->localizedName, std::optional<QString>(QStringLiteral("python3.11")));

        const auto evil = m_matcher->runningApplication(300, std::nullopt,
                                                        m_entries->entry(QStringLiteral("evil")));
        QCOMPARE(evil->localizedName, std::optional<QString>(QStringLiteral("EvilName")));
        // A Name that is not UTF-8 counts as none: named after the program, not "Unnamed".
        const auto garbled = m_matcher->runningApplication(
            300, std::nullopt, m_entries->entry(QStringLiteral("garbled")));
        QCOMPARE(garbled->localizedName, std::optional<QString>(QStringLiteral("python3.11")));
        QVERIFY(!m_matcher->runningApplication(800, std::nullopt));
        QVERIFY(!m_matcher->runningApplication(700, std::nullopt));
        // Quorvane itself, with a window, and its command-line client are no applications.
        QVERIFY(!m_matcher->runningApplication(kOwnPid, windows));
        QVERIFY(!m_matcher->runningApplication(901, std::nullopt));
    }

    void activationPolicies_data() {
        QTest::addColumn<qint32>("pid");
        QTest::addColumn<int>("windows");  // 0 none, 1 normal, 2 skip-taskbar, 3 utility only
        QTest::addColumn<ActivationPolicy>("policy");
        QTest::newRow("normal window") << 204 << 1 << ActivationPolicy::Regular;
        QTest::newRow("skip-taskbar, no entry") << 502 << 2 << ActivationPolicy::Accessory;
        QTest::newRow("utility windows, hidden entry") << 500 << 3 << ActivationPolicy::Accessory;
        // A panel or a desktop-icons process: its entry is in menus, its windows are docks.
        QTest::newRow("only auxiliary windows, entry in menus")
            << 200 << 3 << ActivationPolicy::Accessory;
        QTest::newRow("skip-taskbar, entry in menus") << 200 << 2 << ActivationPolicy::Accessory;
        QTest::newRow("normal window, NoDisplay entry") << 500 << 1 << ActivationPolicy::Regular;
        QTest::newRow("normal window, terminal entry") << 501 << 1 << ActivationPolicy::Regular;
        QTest::newRow("windowless, entry in menus") << 200 << 0 << ActivationPolicy::Regular;
        QTest::newRow("windowless, NoDisplay entry") << 500 << 0 << ActivationPolicy::Accessory;
        QTest::newRow("windowless, terminal entry") << 501 << 0 << ActivationPolicy::Prohibited;
        QTest::newRow("windowless, no entry") << 502 << 0 << ActivationPolicy::Prohibited;
    }
    void activationPolicies() {
        QFETCH(qint32, pid);
        QFETCH(int, windows);
        QFETCH(ActivationPolicy, policy);
        std::optional<WindowIdentity> identity;
        if (windows != 0) {
            identity = WindowIdentity{};
            identity->hasNormalWindow = windows != 3;
            identity->skipTaskbar = windows == 2;
        }
        QCOMPARE(m_matcher->runningApplication(pid, identity)->activationPolicy, policy);
    }

    void scanFindsTheApplicationProcesses() {
        WindowIdentity editorWindow;
        editorWindow.wmClass = QStringLiteral("ExEdit");
        editorWindow.hasNormalWindow = true;
        WindowIdentity browserWindow;
        browserWindow.wmClass = QStringLiteral("ExampleBrowser");
        browserWindow.hasNormalWindow = true;
        WindowIdentity unknownWindow;
        unknownWindow.wmClass = QStringLiteral("Xmessage");
        unknownWindow.hasNormalWindow = true;
        const QHash<qint32, WindowIdentity> windows{{100, WindowIdentity{}}, {102, editorWindow},
                                                    {200, browserWindow},    {204, editorWindow},
                                                    {302, unknownWindow},    {800, unknownWindow}};

        const ApplicationProcesses processes(*m_proc, *m_matcher);
        const auto result = processes.scan(windows);
        QList<qint32> pids;
        QStringList ids;
        for (const auto& application : result.applications) {
            pids.append(application.processIdentifier);
            ids.append(application.bundleIdentifier.value_or(QStringLiteral("-")));
        }
        // In launch order. 104 folds into the terminal and the helpers into the browser; the
        // shell, python, the wrapper script, 401 (inherited variables only), 800 (gone, though it
        // had a window), 700 (not ours) and Quorvane's own two are no applications.
        QCOMPARE(pids, (QList<qint32>{200, 204, 100, 102, 302, 400, 500, 501, 600, 601}));
        QCOMPARE(ids,
                 (QStringList{
                     QStringLiteral("org.example.Browser"), QStringLiteral("org.example.Editor"),
                     QStringLiteral("org.example.Terminal"), QStringLiteral("org.example.Editor"),
                     QStringLiteral("-"), QStringLiteral("launched"), QStringLiteral("daemon"),
                     QStringLiteral("tui"), QStringLiteral("org.gnome.Maps"),
                     QStringLiteral("org.gnome.Maps")}));
        QCOMPARE(result.foldedInto,
                 (QHash<qint32, qint32>{{104, 100}, {201, 200}, {202, 200}, {203, 200}}));
        QCOMPARE(result.applicationPid(203), 200);
        QCOMPARE(result.applicationPid(102), 102);
        QCOMPARE(result.applicationPid(101), -1);
    }

    // A panel keeps being an accessory when its dock windows go away for a while; a new run of
    // the same pid starts afresh.
    void auxiliaryWindowsAreRemembered() {
        ProcFixture fixture(m_dir.filePath(QStringLiteral("panel")));
        const ProcReader proc(fixture.procRoot(), fixture.cgroupRoot());
        const ApplicationMatcher matcher(proc, *m_entries, kOwnPid);
        const ApplicationProcesses processes(proc, matcher);
        fixture.add({.pid = 30, .exe = m_bin + QStringLiteral("/exampleviewer"), .startTicks = 30});
        const auto policy = [&](const QHash<qint32, WindowIdentity>& windows) {
            const auto result = processes.scan(windows);
            return result.applications.size() == 1 ? result.applications.first().activationPolicy
                                                   : ActivationPolicy(-1);
        };
        WindowIdentity dock;
        QCOMPARE(policy({{30, dock}}), ActivationPolicy::Accessory);
        QCOMPARE(policy({}), ActivationPolicy::Accessory);
        WindowIdentity normal;
        normal.hasNormalWindow = true;
        QCOMPARE(policy({{30, normal}}), ActivationPolicy::Regular);
        QCOMPARE(policy({}), ActivationPolicy::Regular);
        QCOMPARE(policy({{30, dock}}), ActivationPolicy::Accessory);
        QVERIFY(QDir(fixture.procRoot() + QStringLiteral("/30")).removeRecursively());
        fixture.add({.pid = 30, .exe = m_bin + QStringLiteral("/exampleviewer"), .startTicks = 90});
        QCOMPARE(policy({}), ActivationPolicy::Regular);
    }

    void sessionMembership_data() {
        QTest::addColumn<QByteArray>("ownSession");
        QTest::addColumn<QString>("ownCgroup");
        QTest::addColumn<QByteArray>("session");
        QTest::addColumn<QString>("cgroup");
        QTest::addColumn<QByteArrayList>("environment");
        QTest::addColumn<bool>("member");
        const QByteArray unset("4294967295");
        const QString none = QStringLiteral("/");
        const QString scope2 = QStringLiteral("/user.slice/user-1000.slice/session-2.scope");
        const QString scope5 = QStringLiteral("/user.slice/user-1000.slice/session-5.scope");
        const QString service =
            QStringLiteral("/user.slice/user-1000.slice/user@1000.service/app.slice/x.service");
        QTest::newRow("same login session")
            << QByteArray("2") << none << QByteArray("2") << none << QByteArrayList() << true;
        QTest::newRow("another login session")
            << QByteArray("2") << none << QByteArray("5") << none << QByteArrayList() << false;
        QTest::newRow("both outside any login session")
            << unset << none << unset << none << QByteArrayList() << false;
        QTest::newRow("same session scope")
            << unset << scope2 << unset << scope2 << QByteArrayList() << true;
        QTest::newRow("another session scope")
            << unset << scope2 << unset << scope5 << QByteArrayList() << false;
        QTest::newRow("same display, screen written out")
            << unset << none << unset << service << QByteArrayList{"DISPLAY=:7.0"} << true;
        QTest::newRow("another display")
            << unset << none << unset << service << QByteArrayList{"DISPLAY=:8"} << false;
        QTest::newRow("another host's display of the same number")
            << unset << none << unset << service << QByteArrayList{"DISPLAY=remote:7"} << false;
        QTest::newRow("same Wayland display")
            << unset << none << unset << service << QByteArrayList{"WAYLAND_DISPLAY=wayland-1"}
            << true;
        QTest::newRow("another Wayland display, another login session")
            << QByteArray("2") << scope2 << QByteArray("5") << scope5
            << QByteArrayList{"WAYLAND_DISPLAY=wayland-2", "DISPLAY=:9"} << false;
        QTest::newRow("no session here")
            << unset << none << unset << service << QByteArrayList{"DISPLAY=:8"} << true;
    }
    void sessionMembership() {
        QFETCH(QByteArray, ownSession);
        QFETCH(QString, ownCgroup);
        QFETCH(QByteArray, session);
        QFETCH(QString, cgroup);
        QFETCH(QByteArrayList, environment);
        QFETCH(bool, member);
        ProcFixture fixture(
            m_dir.filePath(QStringLiteral("sessions-%1").arg(QTest::currentDataTag())));
        fixture.add({.pid = kOwnPid, .cgroup = ownCgroup, .sessionId = ownSession});
        fixture.add(
            {.pid = 40, .environment = environment, .cgroup = cgroup, .sessionId = session});
        const ProcReader proc(fixture.procRoot(), fixture.cgroupRoot());
        const bool ownSessionKnown = QByteArray(QTest::currentDataTag()) != "no session here";
        const SessionMembership membership(proc, kOwnPid, ownSessionKnown ? ":7" : "",
                                           ownSessionKnown ? "wayland-1" : "");
        QCOMPARE(membership.contains(40, proc.cgroupPath(40)), member);
    }

    // The same user's other desktop: its windowless applications stay out, while a process of
    // the other session with a window on this display is in.
    void scanKeepsToThisSession() {
        ProcFixture fixture(m_dir.filePath(QStringLiteral("two-desktops")));
        fixture.add({.pid = kOwnPid, .environment = {"DISPLAY=:7"}, .cgroup = QStringLiteral("/")});
        fixture.add({.pid = 50,
                     .exe = m_bin + QStringLiteral("/exampleviewer"),
                     .environment = {"DISPLAY=:7"},
                     .cgroup = QStringLiteral("/"),
                     .startTicks = 50});
        fixture.add({.pid = 51,
                     .exe = m_bin + QStringLiteral("/exampledaemon"),
                     .environment = {"DISPLAY=:8"},
                     .cgroup = QStringLiteral("/"),
                     .startTicks = 51});
        fixture.add({.pid = 52,
                     .exe = m_bin + QStringLiteral("/exampleeditor"),
                     .environment = {"DISPLAY=:8"},
                     .cgroup = QStringLiteral("/"),
                     .startTicks = 52});
        const ProcReader proc(fixture.procRoot(), fixture.cgroupRoot());
        const ApplicationMatcher matcher(proc, *m_entries, kOwnPid);
        const SessionMembership membership(proc, kOwnPid, ":7", {});
        const ApplicationProcesses processes(proc, matcher, &membership);
        WindowIdentity window;
        window.hasNormalWindow = true;
        QList<qint32> pids;
        for (const auto& app : processes.scan({{52, window}}).applications) {
            pids.append(app.processIdentifier);
        }
        QCOMPARE(pids, (QList<qint32>{50, 52}));
    }

    void rebuildsWhenEntriesChange() {
        QSignalSpy changed(m_entries.get(), &DesktopEntries::changed);
        QVERIFY(!m_entries->entry(QStringLiteral("newcomer")));
        entry(QStringLiteral("newcomer"), "Name=Newcomer\nExec=exampleeditor\n");
        QVERIFY(changed.wait(10000));
        QTRY_VERIFY_WITH_TIMEOUT(m_entries->entry(QStringLiteral("newcomer")), 10000);
        QCOMPARE(m_entries->entry(QStringLiteral("newcomer"))->name, QStringLiteral("Newcomer"));
    }

    // A rescan reuses what it read of a process only while that still holds: the result always
    // equals a first scan's.
    void rescanFollowsChanges() {
        ProcFixture fixture(m_dir.filePath(QStringLiteral("rescan")));
        const ProcReader proc(fixture.procRoot(), fixture.cgroupRoot());
        const ApplicationMatcher matcher(proc, *m_entries, kOwnPid);
        const ApplicationProcesses processes(proc, matcher);
        const QString scope = QStringLiteral(
            "/user.slice/user-1000.slice/user@1000.service/app.slice/"
            "app-gnome-org.example.Terminal-200.scope");
        const QString later = program(QStringLiteral("examplelater"));
        fixture.add({.pid = 10, .exe = later, .startTicks = 100});
        fixture.add({.pid = 12,
                     .comm = "exampledaemon",
                     .exe = m_bin + QStringLiteral("/exampledaemon"),
                     .startTicks = 120});
        fixture.add({.pid = 20,
                     .comm = "exampleterm",
                     .exe = m_bin + QStringLiteral("/exampleterm"),
                     .cgroup = scope,
                     .startTicks = 200});
        fixture.add({.pid = 21,
                     .parent = 20,
                     .comm = "bash",
                     .exe = QStringLiteral("/usr/bin/bash"),
                     .cgroup = scope,
                     .startTicks = 210});

        // pid:entry:launch ticks, in launch order.
        const auto listed = [&](const ApplicationProcesses::Result& result) {
            QStringList found;
            for (const auto& app : result.applications) {
                found.append(QStringLiteral("%1:%2:%3")
                                 .arg(app.processIdentifier)
                                 .arg(app.bundleIdentifier.value_or(QStringLiteral("-")))
                                 .arg((app.launchDate->toMSecsSinceEpoch() - 1700000000000) *
                                      ::sysconf(_SC_CLK_TCK) / 1000));
            }
            return found;
        };
        // The rescan beside a first scan of a new reader, each to equal the expectation.
        const auto rescan = [&] {
            return std::pair(listed(processes.scan({})),
                             listed(ApplicationProcesses(proc, matcher).scan({})));
        };
        const auto both = [](const QStringList& expected) { return std::pair(expected, expected); };
        QCOMPARE(rescan(), both({QStringLiteral("12:daemon:120"),
                                 QStringLiteral("20:org.example.Terminal:200")}));

        // An entry installed for the program that matched nothing.
        QSignalSpy changed(m_entries.get(), &DesktopEntries::changed);
        entry(QStringLiteral("later"), "Name=Later\nExec=examplelater\n");
        QVERIFY(changed.wait(10000));
        QTRY_VERIFY_WITH_TIMEOUT(m_entries->entry(QStringLiteral("later")), 10000);
        QCOMPARE(rescan(), both({QStringLiteral("10:later:100"), QStringLiteral("12:daemon:120"),
                                 QStringLiteral("20:org.example.Terminal:200")}));

        // Pid 12 reused by a new run of the same program; pid 10 execs another program under the
        // same name.
        QVERIFY(QDir(fixture.procRoot() + QStringLiteral("/12")).removeRecursively());
        fixture.add({.pid = 12,
                     .comm = "exampledaemon",
                     .exe = m_bin + QStringLiteral("/exampledaemon"),
                     .startTicks = 900});
        QVERIFY(QFile::remove(fixture.procRoot() + QStringLiteral("/10/exe")));
        QVERIFY(QFile::link(m_bin + QStringLiteral("/exampleviewer"),
                            fixture.procRoot() + QStringLiteral("/10/exe")));
        QCOMPARE(rescan(), both({QStringLiteral("10:viewer:100"),
                                 QStringLiteral("20:org.example.Terminal:200"),
                                 QStringLiteral("12:daemon:900")}));

        // The terminal exits: gone from the list, and the shell it leaves in its unit, reparented,
        // is now the unit's main process.
        QVERIFY(QDir(fixture.procRoot() + QStringLiteral("/20")).removeRecursively());
        QVERIFY(QDir(fixture.procRoot() + QStringLiteral("/21")).removeRecursively());
        fixture.add({.pid = 21,
                     .parent = 1,
                     .comm = "bash",
                     .exe = QStringLiteral("/usr/bin/bash"),
                     .cgroup = scope,
                     .startTicks = 210});
        QCOMPARE(rescan(), both({QStringLiteral("10:viewer:100"),
                                 QStringLiteral("21:org.example.Terminal:210"),
                                 QStringLiteral("12:daemon:900")}));
    }
};

QTEST_MAIN(ApplicationMatcherTest)
#include "tst_applicationmatcher.moc"
