#include "ErrorLogCapture.h"
#include "FakeWorkspace.h"
#include "ManualClock.h"
#include "services/HistoryJournal.h"
#include "services/Preferences.h"
#include "tracking/Monitor.h"

#include <QCoreApplication>
#include <QFile>
#include <QPixmap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The crash journal on real files: what one run writes, the next run of the same session and
// day restores; anything else is set aside and the history starts empty.
namespace {
const QDate kToday(2026, 12, 16);
const HistoryJournal::Stamp kStamp{QStringLiteral("logind:7"), kToday};

QDateTime morning(int hour, int minute) {
    return QDateTime(kToday, QTime(hour, minute), Qt::UTC);
}

RunningApplication alpha() {
    RunningApplication application = FakeWorkspace::application(
        101, QStringLiteral("org.example.Alpha"), QStringLiteral("Alpha"), morning(8, 0));
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::darkCyan);
    application.icon = QIcon(pixmap);
    application.executableURL = QUrl::fromLocalFile(QStringLiteral("/usr/bin/alpha"));
    return application;
}
RunningApplication beta() {
    return FakeWorkspace::application(102, QStringLiteral("org.example.Beta"),
                                      QStringLiteral("Beta"), morning(8, 10));
}
// No bundle identifier: keyed by pid and start time.
RunningApplication gamma() {
    return FakeWorkspace::application(103, std::nullopt, QStringLiteral("Gamma"), morning(8, 20),
                                      ActivationPolicy::Accessory);
}
RunningApplication delta() {
    return FakeWorkspace::application(104, QStringLiteral("org.example.Delta"),
                                      QStringLiteral("Delta"), morning(9, 0));
}

// One run of Quorvane: a monitor over `workspace` and its journal in `folder`.
struct Run {
    Run(FakeWorkspace& workspace, const QString& folder, const HistoryJournal::Stamp& stamp)
        : preferences(settings.filePath(QStringLiteral("quorvane.conf"))),
          monitor(workspace, preferences, clock),
          journal(folder, stamp) {
        journal.restoreAndFollow(monitor);
        QCoreApplication::sendPostedEvents();
    }
    QTemporaryDir settings;
    Preferences preferences;
    ManualClock clock{morning(10, 0)};
    Monitor monitor;
    HistoryJournal journal;
};

struct Shown {
    QString name;
    bool running;
    friend bool operator==(const Shown&, const Shown&) = default;
};

QList<Shown> shown(const QList<TrackedApp>& history) {
    QList<Shown> result;
    for (const TrackedApp& record : history) {
        result.append({record.name, record.running});
    }
    return result;
}

// Everything a record is shown with, icon pixels included.
void compareHistories(const QList<TrackedApp>& restored, const QList<TrackedApp>& before) {
    QCOMPARE(restored.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const TrackedApp& a = restored.at(i);
        const TrackedApp& b = before.at(i);
        QCOMPARE(a.id, b.id);
        QCOMPARE(a.name, b.name);
        QCOMPARE(a.bundleIdentifier, b.bundleIdentifier);
        QCOMPARE(a.stableKey, b.stableKey);
        QCOMPARE(a.executableURL, b.executableURL);
        QCOMPARE(a.bundleURL, b.bundleURL);
        QCOMPARE(a.activationPolicy, b.activationPolicy);
        QCOMPARE(a.startDate, b.startDate);
        QCOMPARE(a.running, b.running);
        QVERIFY(a.icon && b.icon);
        QCOMPARE(a.icon->devicePixelRatio(), b.icon->devicePixelRatio());
        QCOMPARE(a.icon->convertToFormat(QImage::Format_ARGB32),
                 b.icon->convertToFormat(QImage::Format_ARGB32));
    }
}

void setUserVersion(const QString& path, int version) {
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), path);
        database.setDatabaseName(path);
        QVERIFY(database.open());
        QSqlQuery query(database);
        QVERIFY(query.exec(QStringLiteral("PRAGMA user_version=%1").arg(version)));
        if (version == 0) {
            QVERIFY(query.exec(QStringLiteral("DROP TABLE records")));
        }
    }
    QSqlDatabase::removeDatabase(path);
}
}  // namespace

class HistoryJournalTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void restoresTheHistoryAfterACrash() {
        QTemporaryDir folder;
        FakeWorkspace workspace;
        workspace.setRunningApplications({alpha(), beta(), gamma()});
        QList<TrackedApp> beforeCrash;
        {
            Run run(workspace, folder.path(), kStamp);
            workspace.activate(102);
            workspace.activate(101);
            workspace.quit(102);
            QCoreApplication::sendPostedEvents();
            beforeCrash = run.monitor.processes();
            // The run dies: no discard, the journal stays behind.
        }
        QCOMPARE(shown(beforeCrash),
                 (QList<Shown>{{"Gamma", true}, {"Beta", false}, {"Alpha", true}}));

        // Meanwhile Alpha quit and Delta started; Gamma is in front.
        workspace.setRunningApplications({gamma(), delta()});
        workspace.setFrontmost(103);
        QList<TrackedApp> beforeSecondCrash;
        {
            Run run(workspace, folder.path(), kStamp);
            const QList<TrackedApp> restored = run.monitor.processes();
            QCOMPARE(shown(restored),
                     (QList<Shown>{
                         {"Beta", false}, {"Alpha", false}, {"Delta", true}, {"Gamma", true}}));
            // The restored records are the ones of before, not new ones of the same names.
            QList<TrackedApp> expected{beforeCrash.at(1), beforeCrash.at(2), beforeCrash.at(0)};
            expected[1].running = false;
            compareHistories({restored.at(0), restored.at(1), restored.at(3)}, expected);
            QCOMPARE(shown(run.monitor.publishedProcesses()),
                     (QList<Shown>{{"Delta", true}, {"Alpha", false}, {"Beta", false}}));

            // Tracking goes on, and the journal with it.
            workspace.activate(104);
            workspace.launch(alpha());
            QCoreApplication::sendPostedEvents();
            beforeSecondCrash = run.monitor.processes();
        }
        QCOMPARE(
            shown(beforeSecondCrash),
            (QList<Shown>{{"Beta", false}, {"Alpha", true}, {"Gamma", true}, {"Delta", true}}));
        Run third(workspace, folder.path(), kStamp);
        compareHistories(third.monitor.processes(), beforeSecondCrash);
    }

    void aNormalQuitLeavesNothingToRestore() {
        QTemporaryDir folder;
        FakeWorkspace workspace;
        workspace.setRunningApplications({alpha(), beta()});
        {
            Run run(workspace, folder.path(), kStamp);
            workspace.quit(102);
            QCoreApplication::sendPostedEvents();
            QVERIFY(QFile::exists(run.journal.path()));
            run.journal.discard();
            QVERIFY(!QFile::exists(run.journal.path()));
            // Whatever happens after the quit is not journaled.
            workspace.activate(101);
            QCoreApplication::sendPostedEvents();
            QVERIFY(!QFile::exists(run.journal.path()));
        }
        ErrorLogCapture errors;
        Run next(workspace, folder.path(), kStamp);
        QCOMPARE(shown(next.monitor.processes()), (QList<Shown>{{"Alpha", true}}));
        QCOMPARE(errors.messages, QStringList());
    }

    void aJournalThatDoesNotFitIsSetAside_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("logged");
        QTest::newRow("not a database") << "garbage"
                                        << "unreadable";
        QTest::newRow("another program's database") << "foreign"
                                                    << "not a history journal";
        QTest::newRow("cut short") << "truncated"
                                   << "";
        QTest::newRow("another day") << "day"
                                     << "of another day (2026-12-16)";
        QTest::newRow("another session") << "session"
                                         << "of another login session (logind:7)";
        QTest::newRow("a newer format") << "newer"
                                        << "of a newer format (2)";
    }

    void aJournalThatDoesNotFitIsSetAside() {
        QFETCH(QString, damage);
        QFETCH(QString, logged);
        QTemporaryDir folder;
        FakeWorkspace workspace;
        workspace.setRunningApplications({alpha(), beta()});
        QString path;
        {
            Run run(workspace, folder.path(), kStamp);
            workspace.quit(102);
            QCoreApplication::sendPostedEvents();
            path = run.journal.path();
        }
        HistoryJournal::Stamp stamp = kStamp;
        if (damage == QLatin1String("garbage")) {
            QFile::remove(path + QStringLiteral("-wal"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(4096, 'x'));
        } else if (damage == QLatin1String("truncated")) {
            // The log folded into the database, then the database cut in the middle.
            setUserVersion(path, HistoryJournalFile::kFormatVersion);
            QFile::remove(path + QStringLiteral("-wal"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.size() > 4096);
            QVERIFY(file.resize(file.size() / 2 + 100));
        } else if (damage == QLatin1String("foreign")) {
            setUserVersion(path, 0);
        } else if (damage == QLatin1String("newer")) {
            setUserVersion(path, HistoryJournalFile::kFormatVersion + 1);
        } else if (damage == QLatin1String("day")) {
            stamp.day = kToday.addDays(1);
        } else {
            stamp.session = QStringLiteral("logind:8");
        }

        ErrorLogCapture errors;
        workspace.setRunningApplications({alpha(), delta()});
        {
            Run run(workspace, folder.path(), stamp);
            QCOMPARE(shown(run.monitor.processes()),
                     (QList<Shown>{{"Alpha", true}, {"Delta", true}}));
            QVERIFY2(errors.messages.size() == 1, qPrintable(errors.messages.join(u'\n')));
            QVERIFY2(errors.messages.first().contains(QStringLiteral(" is ") + logged) &&
                         errors.messages.first().contains(QStringLiteral("set aside")),
                     qPrintable(errors.messages.first()));
            QVERIFY(QFile::exists(path + QStringLiteral(".aside")));
            workspace.quit(104);
            QCoreApplication::sendPostedEvents();
        }
        // The new run's journal replaced it and works.
        Run next(workspace, folder.path(), stamp);
        QCOMPARE(shown(next.monitor.processes()),
                 (QList<Shown>{{"Alpha", true}, {"Delta", false}}));
        QCOMPARE(errors.messages.size(), 1);
    }

    void aSecondInstanceKeepsNoJournalBesideTheFirst() {
        QTemporaryDir folder;
        FakeWorkspace workspace;
        workspace.setRunningApplications({alpha()});
        ErrorLogCapture errors;
        Run first(workspace, folder.path(), kStamp);
        Run second(workspace, folder.path(), kStamp);
        QCOMPARE(errors.messages.size(), 1);
        QVERIFY(errors.messages.first().contains(QStringLiteral("Another Quorvane")));
        second.journal.discard();
        QVERIFY(QFile::exists(first.journal.path()));
    }
};

QTEST_MAIN(HistoryJournalTest)
#include "tst_historyjournal.moc"
