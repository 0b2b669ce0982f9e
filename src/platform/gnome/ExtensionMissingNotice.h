#pragma once

#include "platform/linux/DesktopNotice.h"

#include <QDBusConnection>
#include <QString>

// Tells the user, once per run, that Quorvane's GNOME Shell extension does not run and how to
// turn it on: in the system log and as a desktop notification (which GNOME Shell itself shows).
class ExtensionMissingNotice {
public:
    static constexpr char kEnableCommand[] = "gnome-extensions enable quorvane@quorvane.org";

    explicit ExtensionMissingNotice(QDBusConnection bus);

    // Says it, unless it was said before.
    void show();

    static QString summary();
    static QString body();

private:
    DesktopNotice m_notice;
};
