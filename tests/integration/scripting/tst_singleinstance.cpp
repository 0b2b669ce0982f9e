#include "ScriptingTestInstance.h"
#include "scripting/ScriptingAdaptor.h"
#include "scripting/ScriptingBus.h"
#include "shell/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

// The instance's one adaptor as the application uses it: exported by the single instance before
// the name is claimed, so ShowPanel answers at once, and given the monitor once it exists. On a
// private session bus (dbus-run-session).
class SingleInstanceScriptingTest : public QObject {
    Q_OBJECT

    QDBusConnection m_client = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                             QStringLiteral("scripting-client"));

    QDBusMessage call(const QString& method, const QString& interface,
                      const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QString::fromLatin1(ScriptingBus::kService),
            QString::fromLatin1(ScriptingBus::kObjectPath), interface, method);
        message.setArguments(arguments);
        return m_client.call(message, QDBus::BlockWithGui, 5000);
    }

private Q_SLOTS:
    void answersShowPanelFirstAndTheHistoryOnceAttached() {
        const QString interface = QString::fromLatin1(ScriptingBus::kInterface);
        const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
        SingleInstance single(QDBusConnection::sessionBus());
        QCOMPARE(single.claim(), SingleInstance::Outcome::Primary);
        QSignalSpy panelRequests(&single, &SingleInstance::showPanelRequested);

        // Before any monitor: the panel request is answered and passed on; what needs the
        // history is refused with an error rather than left unanswered.
        QCOMPARE(call(QStringLiteral("ShowPanel"), interface).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(panelRequests.count(), 1);
        for (const QDBusMessage& early :
             {call(QStringLiteral("Frontmost"), interface),
              call(QStringLiteral("History"), interface, {QStringLiteral("JSON")}),
              call(QStringLiteral("Get"), properties,
                   {interface, QStringLiteral("ProcessType")})}) {
            QCOMPARE(early.type(), QDBusMessage::ErrorMessage);
            QCOMPARE(early.errorName(), QStringLiteral("org.freedesktop.DBus.Error.Failed"));
        }

        ScriptingTestInstance instance(QDBusConnection::sessionBus(), *single.adaptor());
        QTRY_VERIFY(instance.monitor().frontmostApp().has_value());
        QCOMPARE(call(QStringLiteral("Frontmost"), interface).arguments(),
                 (QVariantList{"Terminal", "org.gnome.Terminal", true}));
        QCOMPARE(call(QStringLiteral("Get"), properties, {interface, QStringLiteral("ProcessType")})
                     .arguments()
                     .value(0)
                     .value<QDBusVariant>()
                     .variant(),
                 QVariant(QStringLiteral("All")));
        QCOMPARE(call(QStringLiteral("ShowPanel"), interface).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(panelRequests.count(), 2);

        const QString xml = call(QStringLiteral("Introspect"),
                                 QStringLiteral("org.freedesktop.DBus.Introspectable"))
                                .arguments()
                                .value(0)
                                .toString();
        QCOMPARE(xml.count(QStringLiteral("<interface name=\"org.quorvane.Quorvane1\">")), 1);
        QVERIFY(xml.contains(QStringLiteral("<method name=\"History\">")));
        QVERIFY(xml.contains(QStringLiteral("<method name=\"ShowPanel\"")));
    }
};

// Records render their icons, which takes a GUI application (offscreen in the tests).
QTEST_MAIN(SingleInstanceScriptingTest)
#include "tst_singleinstance.moc"
