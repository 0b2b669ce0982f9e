#pragma once

#include "tracking/RunningApplication.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// One entry of the activation history: made once from a running application when it is first
// seen; afterwards only startDate, running and stableKey change. A value type, identified by id.
struct TrackedApp {
    // The record's icon measures 18 x 18 logical pixels, rendered for this device pixel ratio.
    static constexpr int iconSize = 18;

    // Makes a running record; `now` stamps startDate when the application reports no launch
    // date, `devicePixelRatio` sets the icon's resolution.
    TrackedApp(const RunningApplication& application, const QDateTime& now,
               qreal devicePixelRatio = 1.0);

    QUuid id;
    QString name;
    QString bundleIdentifier;  // "(None)" when the application reports none
    std::optional<QImage> icon;
    std::optional<QUrl> executableURL;
    std::optional<QUrl> bundleURL;
    ActivationPolicy activationPolicy = ActivationPolicy::Regular;
    QDateTime startDate;
    bool running = true;
    QString stableKey;

    // The bundle identifier, or "name:" + name for processes without one.
    QString exclusionKey() const;

    // The naming rule: localized name, bundle identifier, bundle URL's first piece, "Unknown",
    // and the special names of pids 0, 1 and -1.
    static QString displayName(const RunningApplication& application);

    // The bundle identifier when reported (even empty), else the pid in decimal.
    static QString stableKeyOf(const RunningApplication& application);

    friend bool operator==(const TrackedApp& a, const TrackedApp& b);
};

size_t qHash(const TrackedApp& app, size_t seed = 0);

// Every member is a Qt implicitly shared value or plain data, so lists may move records by
// memory moves (an activation moves one record across the whole history).
Q_DECLARE_TYPEINFO(TrackedApp, Q_RELOCATABLE_TYPE);

inline constexpr const char* kNoBundleIdentifier = "(None)";
