#pragma once

#include "common/RawValues.h"

#include <QSize>

// The history panel's size setting ("_windowSize"): the size of the panel's content in logical
// pixels. Small 370 x 515, Medium 400 x 720, Big 430 x 1020.
enum class WindowSize { Small, Medium, Big };

QSize contentSize(WindowSize size);

template <>
struct EnumRawValues<WindowSize> {
    static const QList<std::pair<WindowSize, QString>>& cases();
};
