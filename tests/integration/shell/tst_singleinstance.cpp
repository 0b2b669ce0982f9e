// One Quorvane per session: a second start hands over to the first through the private session
// bus (the test runs under dbus-run-session), or meets the lock file where no bus is.
#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
struct Finished {
    int exitCode = -1;
    QByteArray standardError;
};

// Starts the second instance and keeps the event loop running meanwhile, so the first (this
// process) can answer it.
Finished startSecond(const QProcessEnvironment& environment) {
    QProcess second;
    second.setProcessEnvironment(environment);
    second.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/second_start"));
    QSignalSpy finished(&second, &QProcess::finished);
    second.start();
    if (!second.waitForStarted() || !finished.wait(20000)) {
        return {};
    }
    return {second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1,
            second.readAllStandardError()};
}

QProcessEnvironment withoutBus() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    return environment;
}

// A connection that never reached a bus.
QDBusConnection noBus() {
    return QDBusConnection(QStringLiteral("no bus"));
}

QString testRoot() {
    return qEnvironmentVariable("QUORVANE_TEST_TMP");
}
}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        qputenv("XDG_RUNTIME_DIR", (testRoot() + QStringLiteral("/runtime")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (testRoot() + QStringLiteral("/config")).toUtf8());
    }

    void aSecondStartOpensTheFirstInstancesPanel() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "needs a private session bus");
        SingleInstance first(QDBusConnection::sessionBus());
        QSignalSpy showPanel(&first, &SingleInstance::showPanelRequested);
        QCOMPARE(first.claim(), SingleInstance::Outcome::Primary);

        const Finished second = startSecond(QProcessEnvironment::systemEnvironment());
        QCOMPARE(second.exitCode, 0);
        QCOMPARE(showPanel.size(), 1);
        QCOMPARE(second.standardError, QByteArray());
    }

    void theNameIsFreeAgainOnceTheFirstHasGone() {
        {
            SingleInstance first(QDBusConnection::sessionBus());
            QCOMPARE(first.claim(), SingleInstance::Outcome::Primary);
        }
        // The next start is the instance itself.
        QCOMPARE(startSecond(QProcessEnvironment::systemEnvironment()).exitCode, 2);
    }

    void withoutABusTheLockFileDecides_data() {
        QTest::addColumn<QString>("runtimeDirectory");
        QTest::addColumn<QString>("lockPath");
        QTest::newRow("in the runtime folder")
            << QStringLiteral("private") << QStringLiteral("/runtime/quorvane.lock");
        QTest::newRow("in a private configuration folder without one")
            << QStringLiteral("unset") << QStringLiteral("/config/quorvane/instance.lock");
        QTest::newRow("in a private configuration folder when others can write the runtime one")
            << QStringLiteral("shared") << QStringLiteral("/config/quorvane/instance.lock");
    }

    void withoutABusTheLockFileDecides() {
        QFETCH(QString, runtimeDirectory);
        QFETCH(QString, lockPath);
        const QByteArray runtimePath = QFile::encodeName(testRoot() + QStringLiteral("/runtime"));
        const auto restore = qScopeGuard([&] { ::chmod(runtimePath.constData(), 0700); });
        if (runtimeDirectory == QLatin1String("unset")) {
            qunsetenv("XDG_RUNTIME_DIR");
        } else if (runtimeDirectory == QLatin1String("shared")) {
            QCOMPARE(::chmod(runtimePath.constData(), 0777), 0);
        }
        QProcessEnvironment environment = withoutBus();
        {
            SingleInstance first(noBus());
            QCOMPARE(first.claim(), SingleInstance::Outcome::Primary);
            QVERIFY(QFile::exists(testRoot() + lockPath));
            if (runtimeDirectory != QLatin1String("private")) {
                QVERIFY(!QFile::exists(testRoot() + QStringLiteral("/runtime/quorvane.lock")));
                struct stat folder {};
                QCOMPARE(
                    ::stat(qPrintable(testRoot() + QStringLiteral("/config/quorvane")), &folder),
                    0);
                QCOMPARE(folder.st_mode & 07777, mode_t(0700));
            }

            const Finished second = startSecond(environment);
            QCOMPARE(second.exitCode, 0);
            QCOMPARE(second.standardError, QByteArray("Quorvane is already running (process ") +
                                               QByteArray::number(getpid()) + QByteArray(").\n"));
        }
        // The lock went with the first instance.
        QCOMPARE(startSecond(environment).exitCode, 2);
    }

    void aLockLeftByAProcessThatIsGoneDoesNotCount() {
        const QString path = testRoot() + QStringLiteral("/runtime/quorvane.lock");
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // QLockFile's own format: pid, application name, host name; no process has pid 2^22+1.
        stale.write("4194305\nquorvane\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        stale.close();

        SingleInstance first(noBus());
        QCOMPARE(first.claim(), SingleInstance::Outcome::Primary);
    }

    void aLockThatCannotBeMadeIsAFailure() {
        // Root ignores permissions: a regular file where a folder should be refuses for real.
        qunsetenv("XDG_RUNTIME_DIR");
        const QString blocker = testRoot() + QStringLiteral("/not-a-folder");
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        qputenv("XDG_CONFIG_HOME", (blocker + QStringLiteral("/config")).toUtf8());

        SingleInstance first(noBus());
        QCOMPARE(first.claim(), SingleInstance::Outcome::Failed);
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
