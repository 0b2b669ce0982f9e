#include "common/WindowSize.h"

QSize contentSize(WindowSize size) {
    // The width grows by 30 per step; the heights are tuned per size.
    switch (size) {
        case WindowSize::Small:
            return {370, 515};
        case WindowSize::Medium:
            return {400, 720};
        case WindowSize::Big:
            return {430, 1020};
    }
    return {400, 720};
}

const QList<std::pair<WindowSize, QString>>& EnumRawValues<WindowSize>::cases() {
    static const QList<std::pair<WindowSize, QString>> cases{
        {WindowSize::Small, QStringLiteral("Small")},
        {WindowSize::Medium, QStringLiteral("Medium")},
        {WindowSize::Big, QStringLiteral("Big")},
    };
    return cases;
}
