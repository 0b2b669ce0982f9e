#include "updater/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QVariantMap>

DesktopNotifier::DesktopNotifier(QString applicationName, QString desktopEntry, QDBusConnection bus)
    : m_applicationName(std::move(applicationName)),
      m_desktopEntry(std::move(desktopEntry)),
      m_bus(std::move(bus)) {}

void DesktopNotifier::notify(const QString& summary, const QString& body) const {
    if (!m_bus.isConnected()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Servers may read the body as markup; escaping keeps a version text from becoming any.
    call << m_applicationName << uint(0) << m_desktopEntry << summary << body.toHtmlEscaped()
         << QStringList() << QVariantMap{{QStringLiteral("desktop-entry"), m_desktopEntry}}
         << int(-1);
    m_bus.asyncCall(call);
}
