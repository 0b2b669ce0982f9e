#include "platform/linux/DesktopNotice.h"

#include "common/BundleInfo.h"
#include "services/Log.h"
#include "updater/DesktopNotifier.h"

DesktopNotice::DesktopNotice(QDBusConnection bus) : m_bus(std::move(bus)) {}

void DesktopNotice::show(const QString& logText, const QString& summary, const QString& body) {
    if (m_shown) {
        return;
    }
    m_shown = true;
    logError(logText);
    DesktopNotifier(BundleInfo::applicationName(), QString::fromLatin1(BundleInfo::kIdentifier),
                    m_bus)
        .notify(summary, body);
}
