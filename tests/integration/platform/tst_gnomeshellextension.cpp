// Quorvane's GNOME Shell extension as users have it (without its test-only method), in a real
// headless GNOME Shell brought up by headless-gnome-shell.sh --as-installed: what it offers on
// the session bus is a list to read and two signals, nothing that runs code or moves a window,
// and it offers it on GNOME Shell's own connection, which is what Quorvane trusts. It answers only
// the owner of Quorvane's bus name, which this test takes (tst_gnomeworkspace has the refusals).
#include "platform/gnome/ShellExtensionReports.h"
#include "scripting/ScriptingBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

namespace {
QString latin1(const char* text) {
    return QString::fromLatin1(text);
}

QDBusMessage extensionCall(const QString& interface, const QString& method) {
    return QDBusMessage::createMethodCall(latin1(ShellExtensionReports::kService),
                                          latin1(ShellExtensionReports::kObjectPath), interface,
                                          method);
}
}  // namespace

class GnomeShellExtensionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void offersAListAndTwoSignalsOnly();
    void answersOnTheShellsOwnConnection();
};

void GnomeShellExtensionTest::initTestCase() {
    QVERIFY2(QDBusConnection::sessionBus().interface()->isServiceRegistered(
                 latin1(ShellExtensionReports::kService)),
             "run through headless-gnome-shell.sh --as-installed");
    // The extension answers the owner of Quorvane's name alone: this process plays Quorvane.
    QVERIFY(
        QDBusConnection::sessionBus().registerService(QString::fromLatin1(ScriptingBus::kService)));
}

void GnomeShellExtensionTest::offersAListAndTwoSignalsOnly() {
    const QDBusReply<QString> introspection = QDBusConnection::sessionBus().call(extensionCall(
        QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect")));
    QVERIFY2(introspection.isValid(), qPrintable(introspection.error().message()));
    QSet<QString> interfaces;
    QSet<QString> members;
    int depth = 0;
    QString interface;
    QXmlStreamReader xml(introspection.value());
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("node")) {
            --depth;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        const QString name = xml.attributes().value(QLatin1String("name")).toString();
        if (xml.name() == QLatin1String("node")) {
            // No object below it.
            QCOMPARE(++depth, 1);
        } else if (xml.name() == QLatin1String("interface")) {
            interface = name;
            interfaces.insert(name);
        } else if (interface == latin1(ShellExtensionReports::kInterface) &&
                   (xml.name() == QLatin1String("method") ||
                    xml.name() == QLatin1String("signal") ||
                    xml.name() == QLatin1String("property"))) {
            members.insert(xml.name().toString() + u' ' + name);
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(interfaces, (QSet<QString>{QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                        QStringLiteral("org.freedesktop.DBus.Peer"),
                                        latin1(ShellExtensionReports::kInterface)}));
    QCOMPARE(members, (QSet<QString>{QStringLiteral("method GetApplications"),
                                     QStringLiteral("signal ApplicationsChanged"),
                                     QStringLiteral("signal FocusChanged")}));

    // The tests' own method is not there, whatever is asked.
    QDBusMessage activate =
        extensionCall(latin1(ShellExtensionReports::kInterface), QStringLiteral("ActivateWindow"));
    activate << quint64(1);
    const QDBusMessage refused = QDBusConnection::sessionBus().call(activate);
    QCOMPARE(refused.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(refused.errorName(), QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));

    // And the list is one, as Quorvane reads it.
    const QDBusMessage list = QDBusConnection::sessionBus().call(extensionCall(
        latin1(ShellExtensionReports::kInterface), QStringLiteral("GetApplications")));
    QVERIFY(ShellExtensionReports::snapshotOf(list));
}

void GnomeShellExtensionTest::answersOnTheShellsOwnConnection() {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    const QDBusReply<QString> extension =
        bus->serviceOwner(latin1(ShellExtensionReports::kService));
    const QDBusReply<QString> shell =
        bus->serviceOwner(latin1(ShellExtensionReports::kShellService));
    QVERIFY(extension.isValid() && shell.isValid());
    QCOMPARE(extension.value(), shell.value());
    ShellExtensionReports reports(QDBusConnection::sessionBus());
    QVERIFY(reports.isAvailable());
}

QTEST_GUILESS_MAIN(GnomeShellExtensionTest)
#include "tst_gnomeshellextension.moc"
