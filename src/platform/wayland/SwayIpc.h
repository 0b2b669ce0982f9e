#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QObject>
#include <QString>

#include <optional>

// A connection to sway's IPC socket (the i3 protocol: magic, length, type, JSON payload). A socket
// that belongs to another user is refused. Messages arrive through messageReceived; a malformed
// one ends the connection, since nothing after it could be trusted to be framed right.
class SwayIpc : public QObject {
    Q_OBJECT

public:
    enum class Message : quint32 {
        RunCommand = 0,
        GetWorkspaces = 1,
        Subscribe = 2,
        GetOutputs = 3,
        GetTree = 4,
        WindowEvent = 0x80000003,
    };

    // Connects to the socket at `path` (SWAYSOCK) for at most kConnectTimeout; isConnected()
    // says whether that worked. What went wrong is logged.
    explicit SwayIpc(const QString& path, QObject* parent = nullptr);
    ~SwayIpc() override;

    bool isConnected() const { return m_socket.state() == QLocalSocket::ConnectedState; }
    void send(Message type, const QByteArray& payload = {});
    // Sends a request and waits for its reply, handing on anything that arrives before it. For
    // requests whose answer is needed at once (sway replies within microseconds).
    std::optional<QJsonDocument> request(Message type, const QByteArray& payload = {});
    void abort() { m_socket.abort(); }
    QString errorString() const { return m_socket.errorString(); }

    static constexpr int kConnectTimeout = 2000;  // ms
    // No tree of a real session comes near this; a longer message is a broken peer.
    static constexpr quint32 kMaxMessage = 64U << 20U;

Q_SIGNALS:
    void messageReceived(SwayIpc::Message type, const QJsonDocument& payload);
    void disconnected();

private:
    bool peerIsOurUser() const;
    // Hands on every complete message in the buffer; stops early once `awaited` is read and
    // returns it.
    std::optional<QJsonDocument> readMessages(std::optional<Message> awaited = std::nullopt);

    QLocalSocket m_socket;
    QByteArray m_buffer;
    // While a request waits for its reply, it reads the socket itself.
    bool m_awaitingReply = false;
};
