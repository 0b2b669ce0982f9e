#include "platform/wayland/SwayIpc.h"

#include "services/Log.h"

#include <QDeadlineTimer>

#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr QByteArrayView kMagic = "i3-ipc";
constexpr qsizetype kHeaderSize = 6 + 4 + 4;
}  // namespace

SwayIpc::SwayIpc(const QString& path, QObject* parent) : QObject(parent) {
    m_socket.connectToServer(path);
    if (!m_socket.waitForConnected(kConnectTimeout)) {
        logError(QStringLiteral("Cannot reach sway's IPC socket: %1").arg(m_socket.errorString()));
        return;
    }
    if (!peerIsOurUser()) {
        logError(QStringLiteral("Sway's IPC socket belongs to another user; it is not used"));
        m_socket.abort();
        return;
    }
    connect(&m_socket, &QLocalSocket::readyRead, this, [this] {
        if (!m_awaitingReply) {
            readMessages();
        }
    });
    connect(&m_socket, &QLocalSocket::disconnected, this, &SwayIpc::disconnected);
}

SwayIpc::~SwayIpc() {
    m_socket.disconnect(this);
}

bool SwayIpc::peerIsOurUser() const {
    ucred peer{};
    socklen_t length = sizeof(peer);
    if (::getsockopt(int(m_socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &length) !=
        0) {
        return false;
    }
    return peer.uid == ::getuid();
}

void SwayIpc::send(Message type, const QByteArray& payload) {
    QByteArray message(kMagic.data(), kMagic.size());
    const auto length = quint32(payload.size());
    const auto code = quint32(type);
    message.append(reinterpret_cast<const char*>(&length), sizeof(length));
    message.append(reinterpret_cast<const char*>(&code), sizeof(code));
    message.append(payload);
    m_socket.write(message);
    m_socket.flush();
}

std::optional<QJsonDocument> SwayIpc::request(Message type, const QByteArray& payload) {
    send(type, payload);
    m_awaitingReply = true;
    const QDeadlineTimer deadline(kConnectTimeout);
    std::optional<QJsonDocument> reply = readMessages(type);
    while (!reply && isConnected() && m_socket.waitForReadyRead(int(deadline.remainingTime()))) {
        reply = readMessages(type);
    }
    m_awaitingReply = false;
    if (!m_buffer.isEmpty()) {
        // Events that came with the reply: no readyRead will announce them again.
        QMetaObject::invokeMethod(
            this, [this] { readMessages(); }, Qt::QueuedConnection);
    }
    return reply;
}

std::optional<QJsonDocument> SwayIpc::readMessages(std::optional<Message> awaited) {
    m_buffer.append(m_socket.readAll());
    while (m_buffer.size() >= kHeaderSize) {
        quint32 length = 0;
        quint32 type = 0;
        std::memcpy(&length, m_buffer.constData() + 6, sizeof(length));
        std::memcpy(&type, m_buffer.constData() + 10, sizeof(type));
        if (!m_buffer.startsWith(kMagic) || length > kMaxMessage) {
            logError(QStringLiteral("Sway's IPC sent a malformed message; it is no longer used"));
            m_buffer.clear();
            m_socket.abort();
            return std::nullopt;
        }
        if (m_buffer.size() < kHeaderSize + qsizetype(length)) {
            return std::nullopt;
        }
        const QJsonDocument payload = QJsonDocument::fromJson(m_buffer.mid(kHeaderSize, length));
        m_buffer.remove(0, kHeaderSize + length);
        if (awaited && type == quint32(*awaited)) {
            return payload;
        }
        Q_EMIT messageReceived(Message(type), payload);
    }
    return std::nullopt;
}
