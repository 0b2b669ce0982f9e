#include "scripting/CommandLineClient.h"

#include <QBuffer>
#include <QDBusConnection>
#include <QTest>

// The command line as far as it goes without an instance: which arguments it takes over from the
// tray app, wrong usage, help and version, and a missing session bus. (The commands against a
// running instance are exercised on a private bus in the integration tests.)
class CommandLineTest : public QObject {
    Q_OBJECT

    struct Outcome {
        int exitCode;
        QString out;
        QString err;
    };

    static Outcome run(const QStringList& arguments) {
        QBuffer out;
        QBuffer err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        // The unit tests run with DBUS_SESSION_BUS_ADDRESS=disabled:, so this bus never connects.
        CommandLineClient client(QDBusConnection::sessionBus(), out, err);
        const int exitCode = client.run(QStringList{QStringLiteral("quorvane")} + arguments);
        return {exitCode, QString::fromUtf8(out.data()), QString::fromUtf8(err.data())};
    }

private Q_SLOTS:
    void takesOverOnlyItsOwnArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("isCommand");
        QTest::newRow("no arguments: the tray app") << QStringList{} << false;
        QTest::newRow("Qt's -platform") << QStringList{"-platform", "offscreen"} << false;
        QTest::newRow("session manager's -session") << QStringList{"-session", "1234"} << false;
        QTest::newRow("history") << QStringList{"history"} << true;
        QTest::newRow("front with options") << QStringList{"front", "--follow"} << true;
        QTest::newRow("--help") << QStringList{"--help"} << true;
        QTest::newRow("-v") << QStringList{"-v"} << true;
        QTest::newRow("an unknown word") << QStringList{"histroy"} << true;
    }
    void takesOverOnlyItsOwnArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, isCommand);
        QCOMPARE(CommandLineClient::isCommand(QStringList{QStringLiteral("quorvane")} + arguments),
                 isCommand);
    }

    void wrongUsageExitsWithTwo_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown command")
            << QStringList{"histroy"}
            << "quorvane: unknown command \"histroy\"\nTry 'quorvane --help'.\n";
        QTest::newRow("unknown format")
            << QStringList{"history", "--format", "yaml"}
            << "quorvane history: unknown format \"yaml\"; use json, text, csv or xml\n"
               "Try 'quorvane history --help'.\n";
        QTest::newRow("unknown option")
            << QStringList{"history", "--fromat=csv"}
            << "quorvane history: Unknown option 'fromat'.\nTry 'quorvane history --help'.\n";
        QTest::newRow("empty output")
            << QStringList{"history", "--output="}
            << "quorvane history: --output needs a file name\nTry 'quorvane history --help'.\n";
        QTest::newRow("unknown escape")
            << QStringList{"front", "--escape=html"}
            << "quorvane front: unknown escape \"html\"; use none, pango or polybar\n"
               "Try 'quorvane front --help'.\n";
        QTest::newRow("stray argument")
            << QStringList{"show", "now"}
            << "quorvane show: unexpected argument \"now\"\nTry 'quorvane show --help'.\n";
        QTest::newRow("exclude without key")
            << QStringList{"exclude"}
            << "quorvane exclude: needs exactly one exclusion key\n"
               "Try 'quorvane exclude --help'.\n";
        QTest::newRow("include with two keys")
            << QStringList{"include", "a", "b"}
            << "quorvane include: needs exactly one exclusion key\n"
               "Try 'quorvane include --help'.\n";
    }
    void wrongUsageExitsWithTwo() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Outcome outcome = run(arguments);
        QCOMPARE(outcome.exitCode, int(CommandLineClient::Usage));
        QCOMPARE(outcome.err, message);
        QCOMPARE(outcome.out, QString());
    }

    void helpAndVersion() {
        const Outcome help = run({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, int(CommandLineClient::Done));
        QVERIFY(help.out.startsWith(QStringLiteral("Usage: quorvane [COMMAND] [OPTIONS]\n")));
        for (const char* line : {"\n  history   Print the visible history", "\n  front     ",
                                 "\n  show      ", "\n  exclude   ", "\n  include   ",
                                 "\nExit status: 0 done, 1 failed, 2 wrong usage, 3 Quorvane is "
                                 "not running.\n"}) {
            QVERIFY2(help.out.contains(QLatin1String(line)), line);
        }

        const Outcome frontHelp = run({QStringLiteral("front"), QStringLiteral("--help")});
        QCOMPARE(frontHelp.exitCode, int(CommandLineClient::Done));
        QVERIFY(frontHelp.out.startsWith(
            QStringLiteral("Usage: quorvane front [--follow] [--escape=none|pango|polybar]\n"
                           "Print the name of the application in front.\n\nOptions:\n")));
        QVERIFY(frontHelp.out.contains(QStringLiteral("--escape <mode>")));

        // Where a key comes from, and the command at work, before the options.
        const Outcome excludeHelp = run({QStringLiteral("exclude"), QStringLiteral("--help")});
        QCOMPARE(excludeHelp.exitCode, int(CommandLineClient::Done));
        QVERIFY2(excludeHelp.out.startsWith(
                     QStringLiteral("Usage: quorvane exclude KEY\n"
                                    "Remove an application from monitoring by its exclusion "
                                    "key.\n\nKEY names the application as Quorvane tracks it:\n")),
                 qPrintable(excludeHelp.out));
        for (const char* line :
             {"\nSettings > Excluded shows the key under each excluded application",
              "\nExamples:\n  quorvane exclude firefox-esr ",
              "\n  quorvane exclude name:xfce4-panel ", "\nArguments:\n  KEY "}) {
            QVERIFY2(excludeHelp.out.contains(QLatin1String(line)), line);
        }
        QVERIFY(excludeHelp.out.indexOf(u"Examples:"_qs) < excludeHelp.out.indexOf(u"Options:"_qs));

        const Outcome version = run({QStringLiteral("--version")});
        QCOMPARE(version.exitCode, int(CommandLineClient::Done));
        QVERIFY2(version.out.startsWith(QStringLiteral("Quorvane ")) &&
                     version.out.endsWith(u'\n') && version.out.count(u'\n') == 1,
                 qPrintable(version.out));
    }

    void withoutSessionBusNoInstanceIsReachable_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("show") << QStringList{"show"};
        QTest::newRow("front") << QStringList{"front"};
        QTest::newRow("front --follow") << QStringList{"front", "--follow"};
        QTest::newRow("history") << QStringList{"history"};
        QTest::newRow("exclude") << QStringList{"exclude", "firefox-esr"};
    }
    void withoutSessionBusNoInstanceIsReachable() {
        QFETCH(QStringList, arguments);
        const Outcome outcome = run(arguments);
        QCOMPARE(outcome.exitCode, int(CommandLineClient::NotRunning));
        QVERIFY2(outcome.err.startsWith(QStringLiteral("quorvane: cannot reach Quorvane: no "
                                                       "session bus")),
                 qPrintable(outcome.err));
        QCOMPARE(outcome.out, QString());
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
