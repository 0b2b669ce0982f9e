#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// The application's own identity, compiled in from the build. Every value may be missing; each
// accessor supplies the fallback the interface shows.
namespace BundleInfo {
inline constexpr const char* kIdentifier = "org.quorvane.Quorvane";

// The text value of CFBundleName, CFBundleShortVersionString, CFBundleVersion or
// NSHumanReadableCopyright; nothing when missing or empty.
std::optional<QString> value(const QString& key);

QString applicationName();  // fallback "Unknown"
QString shortVersion();     // fallback "No version"
QString buildVersion();     // fallback "No build"
QString versionLine();      // "1.2.0 (42)"
// NSHumanReadableCopyright, else "Copyright <current year> <holder>".
QString copyright(int currentYear = QDate::currentDate().year());
QString copyrightHolder();  // the build's copyright holder

using Lookup = std::function<std::optional<QString>(const QString& key)>;
// Tests replace the lookup to exercise the fallbacks; an empty lookup restores the built one.
void setLookup(Lookup lookup);
}  // namespace BundleInfo
