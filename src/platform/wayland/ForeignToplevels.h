#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class WaylandConnection;
struct zwlr_foreign_toplevel_manager_v1;

// The toplevel windows of every client, as the wlroots foreign-toplevel manager lists them. Each
// handle's property events are applied together at its done; what changed in one read of the
// socket is announced once, after everything read was dispatched, so a focus moving from one
// window to another is one activation change and never a moment with nothing in front.
class ForeignToplevels : public QObject {
    Q_OBJECT

public:
    struct Toplevel {
        // Ours, never reused while this program runs.
        quint64 id = 0;
        // As the client sent them: untrusted, possibly empty.
        QString appId;
        QString title;
        bool activated = false;
        // The toplevel this one is a child window of; 0 when none.
        quint64 parent = 0;
    };

    static constexpr quint32 kVersion = 3;

    // Binds the manager when the compositor advertises it; isAvailable() says whether it did.
    explicit ForeignToplevels(WaylandConnection& connection, QObject* parent = nullptr);
    ~ForeignToplevels() override;

    ForeignToplevels(const ForeignToplevels&) = delete;
    ForeignToplevels& operator=(const ForeignToplevels&) = delete;

    bool isAvailable() const { return m_manager != nullptr; }
    // Every toplevel that has had its first done, in the order they appeared.
    QList<Toplevel> toplevels() const;
    std::optional<Toplevel> toplevel(quint64 id) const;
    // The toplevel with the keyboard focus, if any.
    std::optional<Toplevel> activated() const { return toplevel(m_activatedId); }

Q_SIGNALS:
    // A toplevel appeared or closed, or changed its app id or parent.
    void listChanged();
    // Another toplevel (or none) has the focus.
    void activationChanged();
    // The compositor stopped listing toplevels.
    void finished();

private:
    struct Handle;
    void bindHandle(Handle& handle);
    void applyPending(Handle& handle);
    void close(Handle& handle);
    void announce();

    WaylandConnection& m_connection;
    zwlr_foreign_toplevel_manager_v1* m_manager = nullptr;
    std::vector<std::unique_ptr<Handle>> m_handles;
    quint64 m_activatedId = 0;
    quint64 m_announcedActivatedId = 0;
    bool m_listChanged = false;
};
