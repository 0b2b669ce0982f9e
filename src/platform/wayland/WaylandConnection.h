#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>

#include <optional>

struct wl_display;
struct wl_registry;
class QSocketNotifier;

// Quorvane's own connection to the Wayland compositor, apart from Qt's platform plugin (which may
// be xcb, or offscreen in tests). Events are read through a QSocketNotifier on the display's socket
// and dispatched on the main thread. The globals the compositor advertised at the start are known
// once the constructor returns. When the compositor goes away it says so once in the log, emits
// lost() and stays inert.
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
    // For binding and requests; null when the connection was never made.
    wl_display* display() const { return m_display; }
    wl_registry* registry() const { return m_registry; }
    std::optional<Global> global(const QByteArray& interface) const;

    // Waits for every request so far to be answered, dispatching what arrives; false when the
    // connection broke meanwhile. Only for the start, before the compositor is relied on.
    bool roundtrip();
    // Sends what is buffered; any pending error shows up as a lost connection.
    void flush();

Q_SIGNALS:
    // Everything that was read in one go has been dispatched.
    void eventsDispatched();
    void lost();

private:
    void readEvents();
    void checkConnection();

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    bool m_lost = false;
    QPointer<QSocketNotifier> m_notifier;
    QList<Global> m_globals;
};
