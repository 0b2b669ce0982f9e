#include "platform/linux/DesktopLauncher.h"

#include "platform/linux/DesktopEntries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Launches real entries written into the test's own data folder (XDG_DATA_DIRS names only it),
// on a private bus where nothing is activatable.
class DesktopLauncherTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_applications;
    std::unique_ptr<DesktopEntries> m_entries;

    void writeEntry(const QString& id, const QByteArray& exec) {
        QFile file(m_applications + u'/' + id + QStringLiteral(".desktop"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\nExec=" + exec +
                   "\n");
    }

    static QString contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    struct Outcome {
        bool done = false;
        std::optional<QString> error;
    };

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(!m_dir.path().contains(u' ') && !m_dir.path().contains(u'"'));
        m_applications = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
        QCOMPARE(qEnvironmentVariable("XDG_DATA_DIRS"), qEnvironmentVariable("XDG_DATA_HOME"));
        QVERIFY(QDir().mkpath(m_applications));

        // Every entry is in place before GIO first reads the folder.
        // The entry's own command; GIO tells the child which entry started it.
        writeEntry(QStringLiteral("org.example.Marker"),
                   "sh -c \"echo \\\\$GIO_LAUNCHED_DESKTOP_FILE > " +
                       m_dir.filePath(QStringLiteral("launched")).toUtf8() + "\"");
        writeEntry(QStringLiteral("byurl"),
                   "touch " + m_dir.filePath(QStringLiteral("by-url")).toUtf8());
        writeEntry(QStringLiteral("quiet"), "true");
        // Started through D-Bus activation, which fails: nothing on the private bus provides it.
        writeEntry(QStringLiteral("org.example.Activatable"), "true\nDBusActivatable=true");
        // Removed once the index has it.
        const QString vanishing = m_dir.filePath(QStringLiteral("vanishing-program"));
        QVERIFY(QFile::copy(QStringLiteral("/bin/true"), vanishing));
        writeEntry(QStringLiteral("vanishing"), vanishing.toUtf8());
        m_entries = std::make_unique<DesktopEntries>();
    }

    void launchesAnInstalledEntry() {
        const QString marker = m_dir.filePath(QStringLiteral("launched"));
        DesktopLauncher launcher(*m_entries);
        Outcome outcome;
        launcher.launch(QStringLiteral("org.example.Marker"), [&](std::optional<QString> error) {
            outcome = {true, error};
        });
        QVERIFY(!outcome.done);  // never synchronously
        QTRY_VERIFY(outcome.done);
        QCOMPARE(outcome.error, std::nullopt);
        QTRY_COMPARE(contents(marker),
                     m_applications + QStringLiteral("/org.example.Marker.desktop\n"));
    }

    void launchesByBundleUrlReducedToItsId() {
        const QString marker = m_dir.filePath(QStringLiteral("by-url"));
        DesktopLauncher launcher(*m_entries);
        Outcome outcome;
        // A path elsewhere is never opened: only the installed entry with that ID runs.
        launcher.launch(QUrl::fromLocalFile(QStringLiteral("/nowhere/byurl.desktop")),
                        [&](std::optional<QString> error) {
                            outcome = {true, error};
                        });
        QTRY_VERIFY(outcome.done);
        QCOMPARE(outcome.error, std::nullopt);
        QTRY_VERIFY(QFile::exists(marker));
    }

    void reportsFailures_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown ID") << QStringLiteral("org.example.Missing")
                                    << QStringLiteral(
                                           "No installed application has the ID "
                                           "“org.example.Missing”.");
        QTest::newRow("not a desktop entry")
            << QStringLiteral("file:///usr/bin/xterm")
            << QStringLiteral("“/usr/bin/xterm” is not an installed application.");
        QTest::newRow("GIO's own error")
            << QStringLiteral("org.example.Activatable")
            << QStringLiteral(
                   "The name org.example.Activatable was not provided by any .service "
                   "files");
        QTest::newRow("program removed since the index was read")
            << QStringLiteral("vanishing")
            << QStringLiteral("The desktop entry of “vanishing” can no longer be read.");
    }
    void reportsFailures() {
        QFETCH(QString, target);
        QFETCH(QString, error);
        QFile::remove(m_dir.filePath(QStringLiteral("vanishing-program")));

        DesktopLauncher launcher(*m_entries);
        Outcome outcome;
        auto completion = [&](std::optional<QString> failure) { outcome = {true, failure}; };
        if (target.startsWith(u"file:")) {
            launcher.launch(QUrl(target), completion);
        } else {
            launcher.launch(target, completion);
        }
        QTRY_VERIFY(outcome.done);
        QCOMPARE(outcome.error, std::optional(error));
    }

    void aDestroyedLauncherCompletesNothing() {
        bool called = false;
        {
            DesktopLauncher launcher(*m_entries);
            launcher.launch(QStringLiteral("quiet"),
                            [&](std::optional<QString>) { called = true; });
            launcher.launch(QStringLiteral("org.example.Missing"),
                            [&](std::optional<QString>) { called = true; });
        }
        // Give GLib and Qt every chance to run a stray completion.
        for (int turn = 0; turn < 20; ++turn) {
            QCoreApplication::processEvents();
        }
        QVERIFY(!called);
    }
};

QTEST_MAIN(DesktopLauncherTest)
#include "tst_desktoplauncher.moc"
