#include "platform/gnome/ExtensionMissingNotice.h"

#include "common/BundleInfo.h"

#include <QCoreApplication>

ExtensionMissingNotice::ExtensionMissingNotice(QDBusConnection bus) : m_notice(std::move(bus)) {}

QString ExtensionMissingNotice::summary() {
    return QCoreApplication::translate("ExtensionMissingNotice",
                                       "%1 sees only X11 applications on GNOME")
        .arg(BundleInfo::applicationName());
}

QString ExtensionMissingNotice::body() {
    return QCoreApplication::translate(
               "ExtensionMissingNotice",
               "GNOME Shell shows the windows of Wayland applications only to its extensions. "
               "Enable the %1 extension with \"%2\", then log out and back in.")
        .arg(BundleInfo::applicationName(), QString::fromLatin1(kEnableCommand));
}

void ExtensionMissingNotice::show() {
    m_notice.show(QStringLiteral("GNOME Shell's Quorvane extension does not run: only applications "
                                 "with Xwayland windows are seen until it is enabled (%1, then log "
                                 "out and back in)")
                      .arg(QString::fromLatin1(kEnableCommand)),
                  summary(), body());
}
