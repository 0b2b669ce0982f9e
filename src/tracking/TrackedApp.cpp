#include "tracking/TrackedApp.h"

#include "common/AppIcon.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHashFunctions>
#include <QPainter>
#include <QtMath>

namespace {
// Rendered into an image of our own, so the record never shares pixels with the workspace's icon.
QImage renderIcon(const RunningApplication& application, qreal devicePixelRatio) {
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const bool hasIcon = application.icon && !application.icon->isNull();
    const bool canPaint = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    const QIcon source =
        hasIcon ? *application.icon : (canPaint ? AppIcon::genericApplicationIcon() : QIcon());
    const int side = qCeil(TrackedApp::iconSize * ratio);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    // Icons paint through the GUI application; a core-only process (a command-line client, a
    // test without a GUI application) gets a blank icon of the right size instead of a crash.
    if (canPaint && !source.isNull()) {
        QPainter painter(&image);
        source.paint(&painter, QRect(0, 0, TrackedApp::iconSize, TrackedApp::iconSize));
    }
    return image;
}

template <typename T>
size_t hashOptional(size_t seed, const std::optional<T>& value) {
    seed = qHashMulti(seed, value.has_value());
    return value ? qHashMulti(seed, *value) : seed;
}
}  // namespace

TrackedApp::TrackedApp(const RunningApplication& application, const QDateTime& now,
                       qreal devicePixelRatio)
    : id(QUuid::createUuid()),
      name(displayName(application)),
      bundleIdentifier(application.bundleIdentifier.value_or(QLatin1String(kNoBundleIdentifier))),
      icon(renderIcon(application, devicePixelRatio)),
      executableURL(application.executableURL),
      bundleURL(application.bundleURL),
      activationPolicy(application.activationPolicy),
      startDate(application.launchDate.value_or(now)),
      stableKey(stableKeyOf(application)) {}

QString TrackedApp::exclusionKey() const {
    if (bundleIdentifier == QLatin1String(kNoBundleIdentifier)) {
        return QStringLiteral("name:") + name;
    }
    return bundleIdentifier;
}

QString TrackedApp::displayName(const RunningApplication& application) {
    QString name;
    if (application.localizedName && !application.localizedName->isEmpty()) {
        name = *application.localizedName;
    } else if (application.bundleIdentifier && !application.bundleIdentifier->isEmpty()) {
        name = *application.bundleIdentifier;
    } else if (application.bundleURL) {
        const QStringList pieces =
            application.bundleURL->fileName().split(QLatin1Char('.'), Qt::SkipEmptyParts);
        if (!pieces.isEmpty()) {
            name = pieces.first();
        }
    }
    if (name.isEmpty()) {
        name = QStringLiteral("Unknown");
    }
    if (name == QLatin1String("Unknown")) {
        switch (application.processIdentifier) {
            case 0:
                return QStringLiteral("kernel_task");
            case 1:
                return QStringLiteral("launchd");
            case -1:
                return QStringLiteral("Unknown (no pid)");
            default:
                break;
        }
    }
    return name;
}

QString TrackedApp::stableKeyOf(const RunningApplication& application) {
    if (application.bundleIdentifier) {
        return *application.bundleIdentifier;
    }
    // Pids wrap around in a long session: a new program that gets an old one's pid is another
    // application, which its start time tells apart.
    const QString pid = QString::number(application.processIdentifier);
    return application.launchDate
               ? pid + u'@' + QString::number(application.launchDate->toMSecsSinceEpoch())
               : pid;
}

bool operator==(const TrackedApp& a, const TrackedApp& b) {
    // Icons are compared as objects: the same image data, not pixels that look alike.
    const auto sameIcon = [](const std::optional<QImage>& x, const std::optional<QImage>& y) {
        if (x.has_value() != y.has_value()) {
            return false;
        }
        return !x || x->cacheKey() == y->cacheKey();
    };
    return a.id == b.id && a.name == b.name && a.bundleIdentifier == b.bundleIdentifier &&
           sameIcon(a.icon, b.icon) && a.executableURL == b.executableURL &&
           a.bundleURL == b.bundleURL && a.activationPolicy == b.activationPolicy &&
           a.startDate == b.startDate && a.running == b.running && a.stableKey == b.stableKey;
}

size_t qHash(const TrackedApp& app, size_t seed) {
    seed = qHashMulti(seed, app.id, app.name, app.bundleIdentifier);
    seed = qHashMulti(seed, app.icon.has_value());
    if (app.icon) {
        seed = qHashMulti(seed, app.icon->cacheKey());
    }
    seed = hashOptional(seed, app.executableURL);
    seed = hashOptional(seed, app.bundleURL);
    return qHashMulti(seed, static_cast<int>(app.activationPolicy), app.startDate, app.running,
                      app.stableKey);
}
