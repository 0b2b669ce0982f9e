#include "platform/kde/KWinPanelPlacement.h"

#include "services/Log.h"

#include <QJsonArray>
#include <QJsonDocument>

KWinPanelPlacement::KWinPanelPlacement(const QDBusConnection& bus, qint32 pid)
    : m_script(bus, QString::fromLatin1(kScriptName)), m_pid(pid) {}

QString KWinPanelPlacement::source(qint32 pid, const QString& title, const QPoint& topLeft) {
    const QByteArray array = QJsonDocument(QJsonArray{title}).toJson(QJsonDocument::Compact);
    const QString quotedTitle = QString::fromUtf8(array.mid(1, array.size() - 2));
    return QStringLiteral(R"("use strict";
const pid = %1, title = %2, x = %3, y = %4;
function place(window) {
    if (!window || window.pid !== pid || window.caption !== title) {
        return false;
    }
    const frame = window.frameGeometry;
    window.frameGeometry = {x: x, y: y, width: frame.width, height: frame.height};
    return true;
}
const plasma6 = typeof workspace.windowList === "function";
const windows = plasma6 ? workspace.windowList() : workspace.clientList();
if (!windows.some(place)) {
    (plasma6 ? workspace.windowAdded : workspace.clientAdded).connect(place);
}
)")
        // In one pass, so a title with "%3" in it stays as it is.
        .arg(QString::number(pid), quotedTitle, QString::number(topLeft.x()),
             QString::number(topLeft.y()));
}

void KWinPanelPlacement::place(const QString& title, const QRect& geometry) {
    QString error;
    if (!m_script.start(source(m_pid, title, geometry.topLeft()), error)) {
        logError(QStringLiteral("KWin did not place the panel: %1").arg(error));
    }
}
