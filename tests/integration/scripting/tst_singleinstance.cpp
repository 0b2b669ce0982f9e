#include "ScriptingTestInstance.h"
#include "scripting/ScriptingBus.h"
#include "shell/ApplicationBusAdaptor.h"
#include "shell/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

// The scripting interface as the application attaches it: onto the object the single instance
// exports, standing in for that object's plainer org.quorvane.Quorvane1 (ShowPanel alone), whose
// panel request it passes on. On a private session bus (dbus-run-session).
class SingleInstanceScriptingTest : public QObject {
    Q_OBJECT

    QDBusConnection client_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                            QStringLiteral("scripting-client"));

    QDBusMessage call(const QString& method, const QString& interface) {
        const QDBusMessage message = QDBusMessage::createMethodCall(
            QString::fromLatin1(ScriptingBus::kService),
            QString::fromLatin1(ScriptingBus::kObjectPath), interface, method);
        return client_.call(message, QDBus::BlockWithGui, 5000);
    }

private Q_SLOTS:
    void standsInForTheSingleInstanceInterface() {
        SingleInstance single(QDBusConnection::sessionBus());
        QCOMPARE(single.claim(), SingleInstance::Outcome::Primary);
        QSignalSpy panelRequests(&single, &SingleInstance::showPanelRequested);
        ScriptingTestInstance instance(QDBusConnection::sessionBus(), single.busObject(),
                                       [&single] { single.adaptor()->ShowPanel(); });
        QTRY_VERIFY(instance.monitor().frontmostApp().has_value());

        const QString interface = QString::fromLatin1(ScriptingBus::kInterface);
        QCOMPARE(call(QStringLiteral("ShowPanel"), interface).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(panelRequests.count(), 1);
        QCOMPARE(call(QStringLiteral("Frontmost"), interface).arguments(),
                 (QVariantList{"Terminal", "org.gnome.Terminal", true}));

        const QString xml = call(QStringLiteral("Introspect"),
                                 QStringLiteral("org.freedesktop.DBus.Introspectable"))
                                .arguments()
                                .value(0)
                                .toString();
        QCOMPARE(xml.count(QStringLiteral("<interface name=\"org.quorvane.Quorvane1\">")), 1);
        QVERIFY(xml.contains(QStringLiteral("<method name=\"History\">")));
    }
};

// Records render their icons, which takes a GUI application (offscreen in the tests).
QTEST_MAIN(SingleInstanceScriptingTest)
#include "tst_singleinstance.moc"
