#include "tracking/DisplayOptions.h"

const QList<std::pair<ProcessType, QString>>& EnumRawValues<ProcessType>::cases() {
    static const QList<std::pair<ProcessType, QString>> values{
        {ProcessType::All, QStringLiteral("All")},
        {ProcessType::Running, QStringLiteral("Running")},
        {ProcessType::Stopped, QStringLiteral("Stopped")},
    };
    return values;
}

const QList<std::pair<IconFilter, QString>>& EnumRawValues<IconFilter>::cases() {
    static const QList<std::pair<IconFilter, QString>> values{
        {IconFilter::Color, QStringLiteral("Color")},
        {IconFilter::GrayScale, QStringLiteral("GrayScale")},
        {IconFilter::BlackAndWhite, QStringLiteral("BlackAndWhite")},
    };
    return values;
}

const QList<std::pair<IconFrame, QString>>& EnumRawValues<IconFrame>::cases() {
    static const QList<std::pair<IconFrame, QString>> values{
        {IconFrame::None, QStringLiteral("none")},
        {IconFrame::Square, QStringLiteral("square")},
    };
    return values;
}
