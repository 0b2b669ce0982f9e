// A later start of Quorvane, as far as the one-instance rule goes: exits 0 when an instance was
// found (and asked to open its panel where a bus allows), 2 when this process would have been the
// instance, 1 when it could not tell.
#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDBusConnection>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    SingleInstance instance(QDBusConnection::sessionBus());
    switch (instance.claim()) {
        case SingleInstance::Outcome::Primary:
            return 2;
        case SingleInstance::Outcome::HandedOver:
        case SingleInstance::Outcome::AlreadyRunning:
            return 0;
        case SingleInstance::Outcome::Failed:
            break;
    }
    return 1;
}
