#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>

#include <optional>

struct wl_callback;
struct wl_display;
struct wl_registry;
class QSocketNotifier;

// Quorvane's own connection to the Wayland compositor, apart from Qt's platform plugin (which may
// be xcb, or offscreen in tests). Events are read through a QSocketNotifier on the display's socket
// and dispatched on the main thread. The globals the compositor advertised at the start are known
// once the constructor returns. When the compositor goes away or drops this client, it emits
// lost() once and stays inert; saying so is the owner's part, who knows what follows from it.
class WaylandConnection : public QObject {
    Q_OBJECT

public:
    struct Global {
        quint32 name = 0;
        QByteArray interface;
        quint32 version = 0;
    };

    // Connects to the socket named like WAYLAND_DISPLAY (that variable when empty). Check
    // isAlive() afterwards.
    explicit WaylandConnection(const QByteArray& socketName = {}, QObject* parent = nullptr);
    ~WaylandConnection() override;

    // The path of the socket WAYLAND_DISPLAY names: a bare name lives in XDG_RUNTIME_DIR. Empty
    // when there is none.
    static QByteArray socketPath(const QProcessEnvironment& environment);

    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    bool isAlive() const { return m_display != nullptr && !m_lost; }
    // The socket connected to, as given (empty: WAYLAND_DISPLAY's), for connecting again.
    QByteArray socketName() const { return m_socketName; }
    // Why the connection was lost (an errno value); 0 while it was not.
    int error() const { return m_error; }
    // For binding and requests; null when the connection was never made.
    wl_display* display() const { return m_display; }
    wl_registry* registry() const { return m_registry; }
    std::optional<Global> global(const QByteArray& interface) const;

    // Waits for every request so far to be answered, dispatching what arrives; false when the
    // connection broke meanwhile. Only for the start, before the compositor is relied on.
    bool roundtrip();
    // Sends what is buffered; any pending error shows up as a lost connection.
    void flush();
    // Asks the compositor for an answer, one question at a time. A compositor that gave up on
    // this client (sway does when it cannot send it an event) closes it only once the client
    // speaks: for a client that only listens, this is how such a loss shows, as lost().
    void ping();

Q_SIGNALS:
    // Everything that was read in one go has been dispatched.
    void eventsDispatched();
    void lost();

private:
    void readEvents();
    void checkConnection();

    QByteArray m_socketName;
    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_callback* m_ping = nullptr;  // while one is unanswered
    bool m_lost = false;
    int m_error = 0;
    QPointer<QSocketNotifier> m_notifier;
    QList<Global> m_globals;
};
