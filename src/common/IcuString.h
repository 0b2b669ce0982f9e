#pragma once

#include <QString>

#include <unicode/unistr.h>

// Both sides are UTF-16, so these are copies, not conversions. Only for sources that link ICU.
namespace IcuString {
inline icu::UnicodeString toIcu(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

inline QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}
}  // namespace IcuString
