#pragma once

#include "common/RawValues.h"

// The user's choices of what the history list shows and how the tray icon looks. Their raw
// values are the texts stored in the settings file and spoken over the bus.
enum class ProcessType { All, Running, Stopped };
enum class IconFilter { Color, GrayScale, BlackAndWhite };
enum class IconFrame { None, Square };

template <>
struct EnumRawValues<ProcessType> {
    static const QList<std::pair<ProcessType, QString>>& cases();
};
template <>
struct EnumRawValues<IconFilter> {
    static const QList<std::pair<IconFilter, QString>>& cases();
};
template <>
struct EnumRawValues<IconFrame> {
    static const QList<std::pair<IconFrame, QString>>& cases();
};
