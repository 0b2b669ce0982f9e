#include "common/BundleInfo.h"

namespace {
std::optional<QString> builtInValue(const QString& key) {
    if (key == QLatin1String("CFBundleName")) {
        return QStringLiteral("Quorvane");
    }
    if (key == QLatin1String("CFBundleShortVersionString")) {
        return QStringLiteral(QUORVANE_VERSION);
    }
    if (key == QLatin1String("CFBundleVersion")) {
        return QStringLiteral(QUORVANE_BUILD_NUMBER);
    }
    if (key == QLatin1String("NSHumanReadableCopyright")) {
        return QStringLiteral(QUORVANE_COPYRIGHT);
    }
    return std::nullopt;
}

BundleInfo::Lookup& lookup() {
    static BundleInfo::Lookup instance;
    return instance;
}

QString valueOr(const char* key, const QString& fallback) {
    return BundleInfo::value(QString::fromLatin1(key)).value_or(fallback);
}
}  // namespace

namespace BundleInfo {
std::optional<QString> value(const QString& key) {
    std::optional<QString> result = lookup() ? lookup()(key) : builtInValue(key);
    if (result && result->isEmpty()) {
        return std::nullopt;
    }
    return result;
}

QString applicationName() {
    return valueOr("CFBundleName", QStringLiteral("Unknown"));
}
QString shortVersion() {
    return valueOr("CFBundleShortVersionString", QStringLiteral("No version"));
}
QString buildVersion() {
    return valueOr("CFBundleVersion", QStringLiteral("No build"));
}
QString versionLine() {
    return QStringLiteral("%1 (%2)").arg(shortVersion(), buildVersion());
}
QString copyrightHolder() {
    return QStringLiteral(QUORVANE_COPYRIGHT_HOLDER);
}
QString copyright(int currentYear) {
    return valueOr(
        "NSHumanReadableCopyright",
        QStringLiteral("Copyright %1 %2").arg(QString::number(currentYear), copyrightHolder()));
}

void setLookup(Lookup newLookup) {
    lookup() = std::move(newLookup);
}
}  // namespace BundleInfo
