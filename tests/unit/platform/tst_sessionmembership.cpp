#include "platform/linux/SessionMembership.h"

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
};

QTEST_MAIN(SessionMembershipTest)
#include "tst_sessionmembership.moc"
