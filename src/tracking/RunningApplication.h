#pragma once

#include <QDateTime>
#include <QIcon>
#include <QMetaType>
#include <QString>
#include <QUrl>

#include <optional>

// How an application presents itself: regular apps have a taskbar entry, accessory apps only
// auxiliary windows, prohibited ones no windows at all.
enum class ActivationPolicy { Regular = 0, Accessory = 1, Prohibited = 2 };

// A snapshot of one running application as the workspace reports it. A value: it keeps
// answering its bundle identifier and pid after the process has quit. Every optional member
// may be absent; processIdentifier is -1 when there is no process.
struct RunningApplication {
    qint32 processIdentifier = -1;
    std::optional<QString> bundleIdentifier;
    std::optional<QString> localizedName;
    std::optional<QUrl> bundleURL;
    std::optional<QUrl> executableURL;
    std::optional<QDateTime> launchDate;
    ActivationPolicy activationPolicy = ActivationPolicy::Regular;
    std::optional<QIcon> icon;
};

Q_DECLARE_METATYPE(RunningApplication)
