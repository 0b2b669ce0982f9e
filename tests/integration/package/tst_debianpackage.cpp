#include "ExecutableUnderTest.h"
#include "ProgramRun.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTest>

#include <unistd.h>

// The .deb that cpack made from the build, round-tripped on this machine the way a user installs
// it: dpkg -i, the installed program started on a headless desktop (Xvfb, openbox, tint2, a
// private bus) until it owns its bus name, `quorvane front` answering it, then dpkg -r leaving
// no file of the package behind. It installs into /usr, so it needs root (CI runs as root).
namespace {
const QString kPackage = QStringLiteral("quorvane");
const QString kProgram = QStringLiteral("/usr/bin/quorvane");

ProgramRun dpkg(const QStringList& arguments) {
    return ProgramRun::of(QStringLiteral("dpkg"), arguments);
}

QString packageStatus() {
    return QString::fromUtf8(ProgramRun::of(QStringLiteral("dpkg-query"),
                                            {QStringLiteral("--show"),
                                             QStringLiteral("--showformat=${Status}"), kPackage})
                                 .out);
}

// The package this build made: quorvane_VERSION-BUILD_ARCH.deb in the package folder.
QString builtPackage() {
    const QDir folder(qEnvironmentVariable("QUORVANE_PACKAGE_DIR"));
    const QStringList found =
        folder.entryList({kPackage + u'_' + qEnvironmentVariable("QUORVANE_VERSION") + u'-' +
                          qEnvironmentVariable("QUORVANE_BUILD_NUMBER") + QStringLiteral("_*.deb")},
                         QDir::Files);
    return found.size() == 1 ? folder.filePath(found.constFirst()) : QString();
}

// A field of the package's control file, as dpkg-deb reads it.
QString controlField(const QString& deb, const QString& field) {
    return QString::fromUtf8(
        ProgramRun::of(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), deb, field})
            .out.trimmed());
}

// Whatever happens in the test, the machine is left without the package.
struct RemovedAtTheEnd {
    ~RemovedAtTheEnd() {
        if (packageStatus().contains(QLatin1String("installed"))) {
            dpkg({QStringLiteral("--purge"), kPackage});
        }
    }
};
}  // namespace

class DebianPackageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void controlFileDeclaresWhatQtLoadsAtRunTime() {
        const QString deb = builtPackage();
        QVERIFY2(!deb.isEmpty(), "cpack made no single package for this version");
        // With a comma after the last one, so a package is found by its whole name.
        const QString depends = controlField(deb, QStringLiteral("Depends")) + u',';
        // Computed by dpkg-shlibdeps from what the program links, with versions...
        for (const char* library : {"libc6 (>=", "libqt6core6 (>=", "libqt6widgets6 (>=",
                                    "libqt6dbus6 (>=", "libsodium23 (>=", "libxcb1 (>="}) {
            QVERIFY2(depends.contains(QLatin1String(library)), qPrintable(depends));
        }
        // ...and the plugins no linker sees.
        for (const char* plugin : {"libqt6svg6,", "libqt6gui6,", "libqt6network6,", "qt6-wayland,",
                                   "libqt6sql6-sqlite,"}) {
            QVERIFY2(depends.contains(QLatin1String(plugin)), qPrintable(depends));
        }
        const QString recommends = controlField(deb, QStringLiteral("Recommends"));
        for (const char* package : {"qt6-xdgdesktopportal-platformtheme", "qt6-gtk-platformtheme",
                                    "adwaita-icon-theme"}) {
            QVERIFY2(recommends.contains(QLatin1String(package)), qPrintable(recommends));
        }
        QCOMPARE(controlField(deb, QStringLiteral("Suggests")),
                 QStringLiteral("xfce4-indicator-plugin | mate-indicator-applet, "
                                "ayatana-indicator-application, "
                                "gnome-shell-extension-appindicator"));

        const ProgramRun contents =
            ProgramRun::of(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb});
        QVERIFY2(contents.succeeded(), contents.report().constData());
        for (const char* expected :
             {"/usr/bin/quorvane", "/usr/share/applications/org.quorvane.Quorvane.desktop",
              "/usr/share/metainfo/org.quorvane.Quorvane.metainfo.xml",
              "/usr/share/icons/hicolor/scalable/apps/org.quorvane.Quorvane.svg",
              "/usr/share/icons/hicolor/48x48/apps/org.quorvane.Quorvane.png",
              "/usr/share/man/man1/quorvane.1.gz",
              "/usr/share/dbus-1/interfaces/org.quorvane.Quorvane1.xml",
              "/usr/lib/systemd/user/quorvane.service",
              "/usr/share/quorvane/translations/quorvane_de.qm",
              "/usr/share/gnome-shell/extensions/quorvane@quorvane.org/extension.js"}) {
            const QByteArray entry = QByteArray(" .") + expected + '\n';
            QVERIFY2(contents.out.contains(entry), expected);
        }
    }

    void installsRunsAndUninstallsCleanly() {
        if (::geteuid() != 0) {
            QSKIP("dpkg -i installs into /usr: run as root (CI does)");
        }
        const QString deb = builtPackage();
        QVERIFY2(!deb.isEmpty(), "cpack made no single package for this version");
        // One installer at a time on this machine, whichever test run asks.
        QLockFile installerTurn(QDir::tempPath() + QStringLiteral("/quorvane-dpkg-test.lock"));
        installerTurn.setStaleLockTime(0);
        QVERIFY(installerTurn.tryLock(10 * 60 * 1000));
        QVERIFY2(!packageStatus().contains(QLatin1String("installed")),
                 "quorvane is already installed here; remove it first (dpkg -r quorvane)");

        RemovedAtTheEnd removed;
        const ProgramRun install = dpkg({QStringLiteral("--install"), deb});
        QVERIFY2(install.succeeded(), install.report().constData());
        QCOMPARE(packageStatus(), QStringLiteral("install ok installed"));
        const ProgramRun listing = dpkg({QStringLiteral("--listfiles"), kPackage});
        QStringList files;
        for (const QByteArray& line : listing.out.split('\n')) {
            const QString path = QString::fromUtf8(line);
            if (!path.isEmpty() && QFileInfo(path).isFile()) {
                files.append(path);
            }
        }
        // (Minimal systems may keep dpkg from unpacking manual pages: only what landed counts.)
        QVERIFY2(files.contains(kProgram), listing.report().constData());
        QVERIFY2(
            files.contains(QStringLiteral("/usr/share/applications/org.quorvane.Quorvane.desktop")),
            listing.report().constData());
        // Stripped: the release build's debug information stays out of the package.
        const ProgramRun sections = ProgramRun::of(QStringLiteral("readelf"),
                                                   {QStringLiteral("--section-headers"), kProgram});
        QVERIFY2(sections.succeeded() && sections.out.contains(" .text ") &&
                     !sections.out.contains(".debug_info"),
                 sections.report().constData());

        QVERIFY(QDBusConnection::sessionBus().isConnected());
        qputenv("QUORVANE_EXECUTABLE", kProgram.toUtf8());
        ExecutableUnderTest::markIntroductionSeen();
        QProcess instance;
        QVERIFY(ExecutableUnderTest::startOnDesktop(instance));
        QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(
                                     QStringLiteral("org.quorvane.Quorvane")),
                                 30000);
        const ProgramRun front = ProgramRun::of(kProgram, {QStringLiteral("front")},
                                                ExecutableUnderTest::environmentWithoutDisplay());
        // One line: the name of what has the focus, empty while nothing has.
        QVERIFY2(front.succeeded() && front.out.endsWith('\n') && front.out.count('\n') == 1,
                 front.report().constData());
        instance.terminate();
        QVERIFY(instance.waitForFinished(20000));
        QCOMPARE(instance.exitStatus(), QProcess::NormalExit);
        QCOMPARE(instance.exitCode(), 0);

        const ProgramRun removal = dpkg({QStringLiteral("--remove"), kPackage});
        QVERIFY2(removal.succeeded(), removal.report().constData());
        for (const QString& path : std::as_const(files)) {
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        }
        // No configuration files are left for a purge to take either.
        QVERIFY2(!packageStatus().contains(QLatin1String("installed")) &&
                     !packageStatus().contains(QLatin1String("config-files")),
                 qPrintable(packageStatus()));
    }
};

QTEST_GUILESS_MAIN(DebianPackageTest)
#include "tst_debianpackage.moc"
