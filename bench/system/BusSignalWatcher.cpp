// Prints the monotonic time in nanoseconds and the arguments of every emission of one D-Bus
// signal on the session bus, one line each, from any sender.
//
//   bench-bus-signal-watcher INTERFACE MEMBER
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>

#include <cstdio>
#include <ctime>

namespace {
long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

class Printer : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void print(const QDBusMessage& message) {
        const long long seen = monotonicNanoseconds();
        QStringList arguments;
        for (const QVariant& argument : message.arguments()) {
            arguments << argument.toString().simplified();
        }
        std::printf("%lld %s\n", seen, qPrintable(arguments.join(QLatin1Char('\t'))));
        std::fflush(stdout);
    }
};
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: bench-bus-signal-watcher INTERFACE MEMBER\n");
        return 2;
    }
    Printer printer;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.connect(QString(), QString(), arguments[1], arguments[2], &printer,
                     SLOT(print(QDBusMessage)))) {
        std::fprintf(stderr, "bench-bus-signal-watcher: %s\n",
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "BusSignalWatcher.moc"
