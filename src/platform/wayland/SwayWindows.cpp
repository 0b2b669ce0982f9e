#include "platform/wayland/SwayWindows.h"

#include "services/Log.h"

#include <QJsonArray>

namespace {

std::optional<SwayWindows::Window> windowOf(const QJsonObject& node) {
    const QJsonValue pid = node.value(QLatin1String("pid"));
    if (!pid.isDouble()) {
        return std::nullopt;  // an output, a workspace or a split: no client behind it
    }
    SwayWindows::Window window;
    window.id = node.value(QLatin1String("id")).toInteger();
    window.pid = pid.toInt(-1);
    window.appId = node.value(QLatin1String("app_id")).toString();
    if (window.appId.isEmpty()) {
        window.appId = node.value(QLatin1String("window_properties"))
                           .toObject()
                           .value(QLatin1String("class"))
                           .toString();
    }
    window.title = node.value(QLatin1String("name")).toString();
    window.focused = node.value(QLatin1String("focused")).toBool();
    return window;
}
}  // namespace

SwayWindows::SwayWindows(const QString& path, QObject* parent) : QObject(parent), m_ipc(path) {
    if (!m_ipc.isConnected()) {
        return;
    }
    connect(&m_ipc, &SwayIpc::messageReceived, this, &SwayWindows::handleMessage);
    m_ipc.send(SwayIpc::Message::Subscribe, R"(["window"])");
    const auto tree = m_ipc.request(SwayIpc::Message::GetTree);
    if (!tree) {
        logError(QStringLiteral("Sway's IPC did not send its window tree"));
        m_ipc.abort();
        return;
    }
    // Newer than any window event that came before it.
    QHash<qint64, Window> windows;
    readTree(tree->object(), windows);
    m_windows = std::move(windows);
    m_connected = true;
    connect(&m_ipc, &SwayIpc::disconnected, this, &SwayWindows::handleDisconnect);
}

SwayWindows::~SwayWindows() {
    m_ipc.disconnect(this);
}

std::optional<qint32> SwayWindows::pidFor(const QString& appId, const QString& title,
                                          bool activated) const {
    std::optional<qint32> only;
    std::optional<qint32> focused;
    std::optional<qint32> sameTitle;
    bool several = false;
    for (const Window& window : m_windows) {
        if (window.appId != appId || window.pid <= 0) {
            continue;
        }
        several = several || (only && *only != window.pid);
        if (!only) {
            only = window.pid;
        }
        if (window.focused) {
            focused = window.pid;
        }
        if (!sameTitle && window.title == title) {
            sameTitle = window.pid;
        }
    }
    if (!several) {
        return only;
    }
    if (activated && focused) {
        return focused;
    }
    return sameTitle ? sameTitle : only;
}

void SwayWindows::handleMessage(SwayIpc::Message type, const QJsonDocument& payload) {
    if (type != SwayIpc::Message::WindowEvent) {
        return;
    }
    handleWindowEvent(payload.object());
    if (m_connected) {
        Q_EMIT windowsChanged();
    }
}

void SwayWindows::readTree(const QJsonObject& node, QHash<qint64, Window>& into) const {
    if (const auto window = windowOf(node)) {
        into.insert(window->id, *window);
    }
    for (const auto* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray()) {
            readTree(child.toObject(), into);
        }
    }
}

void SwayWindows::handleWindowEvent(const QJsonObject& event) {
    const QString change = event.value(QLatin1String("change")).toString();
    const auto window = windowOf(event.value(QLatin1String("container")).toObject());
    if (!window) {
        return;
    }
    if (change == QLatin1String("close")) {
        m_windows.remove(window->id);
        return;
    }
    if (window->focused) {
        for (Window& other : m_windows) {
            other.focused = false;
        }
    }
    m_windows.insert(window->id, *window);
}

void SwayWindows::handleDisconnect() {
    if (!m_connected) {
        return;
    }
    m_connected = false;
    m_windows.clear();
    logInfo(
        QStringLiteral("The connection to sway's IPC was lost; window owners are now guessed "
                       "from their application ids"));
    Q_EMIT disconnected();
}
