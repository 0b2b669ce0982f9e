#include "ExecutableUnderTest.h"
#include "scripting/ScriptingBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QTest>

// The executable as a user runs it on a headless desktop (Xvfb, openbox, tint2, a private bus):
// the instance carries the scripting interface, and `quorvane front --follow`, with no display of
// its own, prints a line as real windows take the focus.
namespace {
bool instanceAnswersFrontmost() {
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(ScriptingBus::kService), QString::fromLatin1(ScriptingBus::kObjectPath),
        QString::fromLatin1(ScriptingBus::kInterface), QStringLiteral("Frontmost"));
    return QDBusConnection::sessionBus().call(call).type() == QDBusMessage::ReplyMessage;
}

bool xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("timeout"),
                  QStringList{QStringLiteral("10"), QStringLiteral("xdotool")} + arguments);
    return process.waitForFinished(15000) && process.exitCode() == 0;
}

// Focuses the window and waits until the window manager has done it.
bool activate(const QStringList& window) {
    return xdotool(QStringList{QStringLiteral("search")} + window +
                   QStringList{QStringLiteral("windowactivate"), QStringLiteral("--sync")});
}
}  // namespace

class ExecutableScriptingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ExecutableUnderTest::markIntroductionSeen(); }

    void followsTheFocusOnARealDesktop() {
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QProcess instance;
        QVERIFY(ExecutableUnderTest::startOnDesktop(instance));
        QTRY_VERIFY_WITH_TIMEOUT(instanceAnswersFrontmost(), 20000);

        QProcess xterm;
        xterm.start(QStringLiteral("xterm"),
                    {QStringLiteral("-T"), QStringLiteral("scripting-xterm"), QStringLiteral("-e"),
                     QStringLiteral("sleep"), QStringLiteral("120")});
        QProcess xmessage;
        // Xt clients refuse the input focus unless told to take it.
        xmessage.start(
            QStringLiteral("xmessage"),
            {QStringLiteral("-xrm"), QStringLiteral("*input: true"), QStringLiteral("scripting")});
        QVERIFY(xterm.waitForStarted() && xmessage.waitForStarted());
        // Both mapped before any switch, so a window appearing late cannot take the focus.
        QVERIFY(xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                         QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                         QStringLiteral("^scripting-xterm$")}));
        QVERIFY(xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                         QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                         QStringLiteral("xmessage")}));

        QProcess follower;
        follower.setProcessEnvironment(ExecutableUnderTest::environmentWithoutDisplay());
        QByteArray printed;
        connect(&follower, &QProcess::readyReadStandardOutput, this,
                [&] { printed += follower.readAllStandardOutput(); });
        follower.start(ExecutableUnderTest::path(),
                       {QStringLiteral("front"), QStringLiteral("--follow")});
        QVERIFY(follower.waitForStarted());

        const QStringList xtermWindow{QStringLiteral("--name"),
                                      QStringLiteral("^scripting-xterm$")};
        const QStringList xmessageWindow{QStringLiteral("--class"), QStringLiteral("xmessage")};
        for (const auto& [window, line] : {std::pair{xtermWindow, QByteArray("XTerm")},
                                           std::pair{xmessageWindow, QByteArray("xmessage")},
                                           std::pair{xtermWindow, QByteArray("XTerm")}}) {
            QVERIFY(activate(window));
            QTRY_VERIFY2_WITH_TIMEOUT(printed.endsWith(QByteArray('\n' + line + '\n')) ||
                                          printed == QByteArray(line + '\n'),
                                      printed.constData(), 20000);
        }

        // One line per change: never the same line twice in a row.
        const QList<QByteArray> lines = printed.chopped(1).split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            QVERIFY2(lines.at(i) != lines.at(i - 1), printed.constData());
        }
        QCOMPARE(follower.state(), QProcess::Running);

        QProcess history;
        history.setProcessEnvironment(ExecutableUnderTest::environmentWithoutDisplay());
        history.start(ExecutableUnderTest::path(),
                      {QStringLiteral("history"), QStringLiteral("--format=csv")});
        QVERIFY(history.waitForFinished(20000));
        QCOMPARE(history.exitCode(), 0);
        const QByteArray csv = history.readAllStandardOutput();
        QVERIFY2(csv.startsWith("Name,Activated,Bundle Identifier\n"), csv.constData());
        QVERIFY2(csv.contains("\n\"XTerm\",") && csv.contains("\n\"xmessage\","), csv.constData());

        for (QProcess* process : {&follower, &xmessage, &xterm, &instance}) {
            process->terminate();
            QVERIFY(process->waitForFinished(20000));
        }
    }
};

QTEST_GUILESS_MAIN(ExecutableScriptingTest)
#include "tst_executable.moc"
