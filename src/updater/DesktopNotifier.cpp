#include "updater/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QVariantMap>

DesktopNotifier::DesktopNotifier(QString applicationName, QString desktopEntry, QDBusConnection bus)
    : applicationName_(std::move(applicationName)),
      desktopEntry_(std::move(desktopEntry)),
      bus_(std::move(bus)) {}

void DesktopNotifier::notify(const QString& summary, const QString& body) const {
    if (!bus_.isConnected()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Servers may read the body as markup; escaping keeps a version text from becoming any.
    call << applicationName_ << uint(0) << desktopEntry_ << summary << body.toHtmlEscaped()
         << QStringList() << QVariantMap{{QStringLiteral("desktop-entry"), desktopEntry_}}
         << int(-1);
    bus_.asyncCall(call);
}
