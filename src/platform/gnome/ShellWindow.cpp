#include "platform/gnome/ShellWindow.h"

#include <QRegularExpression>

namespace {
// The file name limit of the XDG data folders the ID is looked up in.
constexpr int kMaxDesktopFileIdLength = 255;
}  // namespace

QString ShellWindow::desktopIdOf(const QString& desktopFileId) {
    // Letters, digits, '_', '-' and '.': what desktop file IDs are made of, "-" standing in for
    // the folder separator of a subfolder entry.
    static const QRegularExpression pattern(
        QStringLiteral("^([A-Za-z0-9_][A-Za-z0-9_.-]*)\\.desktop$"));
    if (desktopFileId.size() > kMaxDesktopFileIdLength) {
        return {};
    }
    const QRegularExpressionMatch match = pattern.match(desktopFileId);
    return match.hasMatch() ? match.captured(1) : QString();
}

std::optional<ShellWindow> ShellWindow::fromFields(const QString& desktopFileId, quint64 id,
                                                   qint32 pid, const QString& wmClass,
                                                   const QString& wmClassInstance, bool skipTaskbar,
                                                   bool normalOrDialog) {
    if (id == 0 || pid > kMaxPid) {
        return std::nullopt;
    }
    ShellWindow window;
    window.id = id;
    window.desktopId = desktopIdOf(desktopFileId);
    // The Shell says 0 (or -1) for a window whose process it does not know.
    if (pid > 0) {
        window.pid = pid;
    }
    window.wmClass = wmClass.left(kMaxTextLength);
    window.wmClassInstance = wmClassInstance.left(kMaxTextLength);
    window.skipTaskbar = skipTaskbar;
    window.normalOrDialog = normalOrDialog;
    return window;
}
