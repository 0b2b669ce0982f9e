#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

class XcbConnection;

// The desktop's settings as a settings daemon (gsd-xsettings, xfsettingsd, kde's xsettingsd)
// publishes them for toolkits: the _XSETTINGS_SETTINGS property on the owner of the screen's
// _XSETTINGS_S<n> selection. Only string settings are read; the data comes from another
// process and is parsed with every length checked.
namespace XSettings {

// The string setting `name` (e.g. "Net/IconThemeName") of the screen's settings daemon;
// nothing when no daemon runs or it does not set that name.
std::optional<QString> stringSetting(XcbConnection& connection, QByteArrayView name);

// The string setting `name` in the property's data; nothing when absent, not a string, or
// when the data is malformed before it is reached.
std::optional<QString> stringSetting(const QByteArray& data, QByteArrayView name);

// At most this much of the property is read.
constexpr quint32 kMaxBytes = 64 * 1024;

}  // namespace XSettings
