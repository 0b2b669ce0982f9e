// The floor for the command line: a Qt program that makes one D-Bus call to the running
// instance (what `quorvane front` asks) and prints the answer.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.quorvane.Quorvane"), QStringLiteral("/org/quorvane/Quorvane"),
        QStringLiteral("org.quorvane.Quorvane1"), QStringLiteral("Frontmost"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(reply.errorMessage()));
        return 1;
    }
    std::printf("%s\n", qPrintable(reply.arguments().constFirst().toString()));
    return 0;
}
