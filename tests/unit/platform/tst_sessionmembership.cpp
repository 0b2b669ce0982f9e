#include "ProcFixture.h"
#include "platform/linux/ProcReader.h"
#include "platform/linux/SessionMembership.h"

#include <QTemporaryDir>
#include <QTest>

class SessionMembershipTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findsTheLoginSessionScope_data() {
        QTest::addColumn<QString>("cgroup");
        QTest::addColumn<QString>("scope");
        QTest::newRow("a login session")
            << u"/user.slice/user-1000.slice/session-2.scope"_qs << u"session-2.scope"_qs;
        QTest::newRow("below it") << u"/user.slice/user-1000.slice/session-c4.scope/sub"_qs
                                  << u"session-c4.scope"_qs;
        QTest::newRow("the user manager's")
            << u"/user.slice/user-1000.slice/user@1000.service/app.slice/app-x-1.scope"_qs
            << QString();
        QTest::newRow("no id") << u"/user.slice/session-.scope"_qs << QString();
        QTest::newRow("only a prefix") << u"/user.slice/session-2.scopes"_qs << QString();
        QTest::newRow("not a folder of its own") << u"/user.slice/xsession-2.scope"_qs << QString();
        QTest::newRow("not below the root") << u"session-2.scope"_qs << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void findsTheLoginSessionScope() {
        QFETCH(QString, cgroup);
        QFETCH(QString, scope);
        QCOMPARE(SessionMembership::sessionScope(cgroup), scope);
    }

    // What tells one login session's crash journal from another's, best source first.
    void namesTheLoginSession_data() {
        QTest::addColumn<QByteArray>("xdgSessionId");
        QTest::addColumn<QByteArray>("auditSession");
        QTest::addColumn<QString>("cgroup");
        QTest::addColumn<QString>("identifier");
        const QString scope = u"/user.slice/user-1000.slice/session-5.scope"_qs;
        const QString userManager =
            u"/user.slice/user-1000.slice/user@1000.service/app.slice/"
            u"quorvane.service"_qs;
        QTest::newRow("logind's id first")
            << QByteArray("c2") << QByteArray("3") << scope << u"logind:c2"_qs;
        QTest::newRow("then the audit session")
            << QByteArray() << QByteArray("3") << scope << u"audit:3"_qs;
        QTest::newRow("then the session scope")
            << QByteArray() << QByteArray("4294967295") << scope << u"scope:session-5.scope"_qs;
        QTest::newRow("none: a service of the user manager")
            << QByteArray() << QByteArray("4294967295") << userManager << QString();
    }
    void namesTheLoginSession() {
        QFETCH(QByteArray, xdgSessionId);
        QFETCH(QByteArray, auditSession);
        QFETCH(QString, cgroup);
        QFETCH(QString, identifier);
        QTemporaryDir root;
        ProcFixture proc(root.path());
        ProcFixture::Process process;
        process.pid = 42;
        process.sessionId = auditSession;
        process.cgroup = cgroup;
        proc.add(process);
        const ProcReader reader(proc.procRoot(), proc.cgroupRoot());
        QCOMPARE(SessionMembership::sessionIdentifier(reader, 42, xdgSessionId), identifier);
    }
};

QTEST_MAIN(SessionMembershipTest)
#include "tst_sessionmembership.moc"
