#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <xcb/xcb.h>

#include <initializer_list>

class QSocketNotifier;

// Quorvane's own connection to the X server, independent of Qt's platform plugin (which may be
// Wayland, or offscreen in tests). Events are read through a QSocketNotifier on the connection's
// socket. Whoever takes the connection to send requests may read replies, and xcb then keeps
// the events that came with them in its queue, out of the notifier's sight: so every use of
// connection() has that queue looked at once more on the next event-loop turn. When the connection
// breaks (the server went away, Xwayland was stopped) it says so once in the log, emits lost() and
// stays inert: every later request finds isAlive() false and nothing crashes.
class XcbConnection : public QObject {
    Q_OBJECT

public:
    // Connects to displayName (DISPLAY when empty). Check isAlive() afterwards.
    explicit XcbConnection(const QByteArray& displayName = {}, QObject* parent = nullptr);
    ~XcbConnection() override;

    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    // False when the connection could not be made or has broken since.
    bool isAlive();
    // The raw connection, for requests; null once it is no longer alive.
    xcb_connection_t* connection();
    xcb_window_t root() const { return m_root; }
    // The number of the screen whose root that is.
    int screenNumber() const { return m_screenNumber; }
    // Whether the server offers X-Resource 1.2 (client pids).
    bool hasClientIds() const { return m_hasClientIds; }

    // Interns the names in one round trip; atom() then answers without one.
    void internAtoms(std::initializer_list<const char*> names);
    // The atom of a name (interned on first use); XCB_ATOM_NONE when not alive.
    xcb_atom_t atom(const char* name);

    // Sends what is buffered; any pending error shows up as a lost connection.
    void flush();

Q_SIGNALS:
    // One event from the server; the pointer is valid only during the emission.
    void eventReceived(const xcb_generic_event_t* event);
    void lost();

private:
    void readEvents();
    void readQueuedEvents();
    void dispatchAll(xcb_generic_event_t* (*next)(xcb_connection_t*));
    void dispatch(xcb_generic_event_t* event);
    void checkConnection();

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    int m_screenNumber = 0;
    bool m_alive = false;
    bool m_hasClientIds = false;
    bool m_queueCheckPending = false;
    QPointer<QSocketNotifier> m_notifier;
    QHash<QByteArray, xcb_atom_t> m_atoms;
};
