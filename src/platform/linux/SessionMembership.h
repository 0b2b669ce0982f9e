#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <unistd.h>

class ProcReader;

// Whether a process without windows on this display belongs to this desktop session, so that
// the same user's other sessions (a second desktop, a remote one) stay out of the history. A
// process counts when it shares this session's login session (the audit session id, or the
// systemd session scope in its cgroup) or was started for this session's display (DISPLAY or
// WAYLAND_DISPLAY in its environment). A process that has none of these itself counts every
// process as its session's.
class SessionMembership {
public:
    SessionMembership(const ProcReader& proc, qint32 ownPid = ::getpid(),
                      const QByteArray& display = qgetenv("DISPLAY"),
                      const QByteArray& waylandDisplay = qgetenv("WAYLAND_DISPLAY"));

    // `cgroup` is the process's cgroup path as just read.
    bool contains(qint32 pid, const std::optional<QString>& cgroup) const;

    // The login session of process `pid` as text, for what must not cross sessions (the crash
    // journal): logind's id from `xdgSessionId` (XDG_SESSION_ID), else the audit session, else
    // the session scope of the process's cgroup; empty when none of them is known.
    static QString sessionIdentifier(const ProcReader& proc, qint32 pid,
                                     const QByteArray& xdgSessionId);
    // "session-3.scope" from a cgroup path inside a login session's scope, else empty.
    static QString sessionScope(const QString& cgroup);
    // The display a DISPLAY value names, without the screen: ":1.0" and ":1" are one display.
    static QByteArray displayOf(const QByteArray& value);

private:
    const ProcReader& m_proc;
    std::optional<quint32> m_loginSession;
    QString m_sessionScope;
    QByteArray m_display;
    QByteArray m_waylandDisplay;
};
