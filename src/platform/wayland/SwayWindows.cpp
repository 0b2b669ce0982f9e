#include "platform/wayland/SwayWindows.h"

#include "services/Log.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr QByteArrayView kMagic = "i3-ipc";
constexpr qsizetype kHeaderSize = 6 + 4 + 4;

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

SwayWindows::SwayWindows(const QString& path, QObject* parent) : QObject(parent) {
    m_socket.connectToServer(path);
    if (!m_socket.waitForConnected(kStartTimeout)) {
        logError(QStringLiteral("Cannot reach sway's IPC socket: %1").arg(m_socket.errorString()));
        return;
    }
    if (!peerIsOurUser()) {
        logError(QStringLiteral("Sway's IPC socket belongs to another user; it is not used"));
        m_socket.abort();
        return;
    }
    send(Message::Subscribe, R"(["window"])");
    send(Message::GetTree, {});
    const QDeadlineTimer deadline(kStartTimeout);
    while (!m_treeRead && m_socket.state() == QLocalSocket::ConnectedState &&
           m_socket.waitForReadyRead(int(deadline.remainingTime()))) {
        readMessages();
    }
    if (!m_treeRead) {
        logError(QStringLiteral("Sway's IPC did not send its window tree"));
        m_socket.abort();
        return;
    }
    m_connected = true;
    connect(&m_socket, &QLocalSocket::readyRead, this, &SwayWindows::readMessages);
    connect(&m_socket, &QLocalSocket::disconnected, this, &SwayWindows::handleDisconnect);
}

SwayWindows::~SwayWindows() {
    m_socket.disconnect(this);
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

bool SwayWindows::peerIsOurUser() const {
    ucred peer{};
    socklen_t length = sizeof(peer);
    if (::getsockopt(int(m_socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &length) !=
        0) {
        return false;
    }
    return peer.uid == ::getuid();
}

void SwayWindows::send(Message type, const QByteArray& payload) {
    QByteArray message(kMagic.data(), kMagic.size());
    const auto length = quint32(payload.size());
    const auto code = quint32(type);
    message.append(reinterpret_cast<const char*>(&length), sizeof(length));
    message.append(reinterpret_cast<const char*>(&code), sizeof(code));
    message.append(payload);
    m_socket.write(message);
    m_socket.flush();
}

void SwayWindows::readMessages() {
    m_buffer.append(m_socket.readAll());
    bool changed = false;
    while (m_buffer.size() >= kHeaderSize) {
        quint32 length = 0;
        quint32 type = 0;
        std::memcpy(&length, m_buffer.constData() + 6, sizeof(length));
        std::memcpy(&type, m_buffer.constData() + 10, sizeof(type));
        if (!m_buffer.startsWith(kMagic) || length > kMaxMessage) {
            logError(QStringLiteral("Sway's IPC sent a malformed message; it is no longer used"));
            m_socket.abort();
            return;
        }
        if (m_buffer.size() < kHeaderSize + qsizetype(length)) {
            return;
        }
        const QByteArray payload = m_buffer.mid(kHeaderSize, length);
        m_buffer.remove(0, kHeaderSize + length);
        handleMessage(type, payload);
        changed = changed || type != quint32(Message::Subscribe);
    }
    if (changed && m_connected) {
        Q_EMIT windowsChanged();
    }
}

void SwayWindows::handleMessage(quint32 type, const QByteArray& payload) {
    const QJsonObject object = QJsonDocument::fromJson(payload).object();
    if (type == quint32(Message::GetTree)) {
        QHash<qint64, Window> windows;
        readTree(object, windows);
        m_windows = std::move(windows);
        m_treeRead = true;
    } else if (type == quint32(Message::WindowEvent)) {
        handleWindowEvent(object);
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
