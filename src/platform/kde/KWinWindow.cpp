#include "platform/kde/KWinWindow.h"

#include <QRegularExpression>

namespace {
std::optional<QString> boundedText(const QVariant& value) {
    if (value.metaType().id() != QMetaType::QString) {
        return std::nullopt;
    }
    return value.toString().left(KWinWindow::kMaxTextLength);
}
}  // namespace

bool KWinWindow::isWindowId(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-"
                       "[0-9A-Fa-f]{12}\\}?$"));
    return pattern.match(text).hasMatch();
}

std::optional<KWinWindow> KWinWindow::fromArguments(const QList<QVariant>& arguments) {
    if (arguments.size() != 7) {
        return std::nullopt;
    }
    const auto id = boundedText(arguments.at(0));
    const auto resourceClass = boundedText(arguments.at(1));
    const auto resourceName = boundedText(arguments.at(2));
    const auto caption = boundedText(arguments.at(3));
    const auto desktopFileName = boundedText(arguments.at(5));
    if (!id || !isWindowId(*id) || !resourceClass || !resourceName || !caption ||
        !desktopFileName || arguments.at(4).metaType().id() != QMetaType::Int ||
        arguments.at(6).metaType().id() != QMetaType::Bool) {
        return std::nullopt;
    }
    const int pid = arguments.at(4).toInt();
    if (pid > kMaxPid) {
        return std::nullopt;
    }
    KWinWindow window;
    window.id = *id;
    window.resourceClass = *resourceClass;
    window.resourceName = *resourceName;
    window.caption = *caption;
    // KWin says 0 (or -1) for a window whose process it does not know.
    if (pid > 0) {
        window.pid = pid;
    }
    window.desktopFileName = *desktopFileName;
    window.skipTaskbar = arguments.at(6).toBool();
    return window;
}
