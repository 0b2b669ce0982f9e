#include "platform/linux/SessionMembership.h"

#include "platform/linux/ProcReader.h"

SessionMembership::SessionMembership(const ProcReader& proc, qint32 ownPid,
                                     const QByteArray& display, const QByteArray& waylandDisplay)
    : m_proc(proc),
      m_loginSession(proc.loginSessionId(ownPid)),
      m_sessionScope(sessionScope(proc.cgroupPath(ownPid).value_or(QString()))),
      m_display(displayOf(display)),
      m_waylandDisplay(waylandDisplay) {}

bool SessionMembership::contains(qint32 pid, const std::optional<QString>& cgroup) const {
    // Without a session of our own to compare with (no login session, no display: a test, a
    // service), no process can be told to belong to another one.
    if (!m_loginSession && m_sessionScope.isEmpty() && m_display.isEmpty() &&
        m_waylandDisplay.isEmpty()) {
        return true;
    }
    if (m_loginSession && m_proc.loginSessionId(pid) == m_loginSession) {
        return true;
    }
    if (!m_sessionScope.isEmpty() && sessionScope(cgroup.value_or(QString())) == m_sessionScope) {
        return true;
    }
    if (!m_display.isEmpty() &&
        displayOf(m_proc.environmentValue(pid, "DISPLAY").value_or(QByteArray())) == m_display) {
        return true;
    }
    return !m_waylandDisplay.isEmpty() &&
           m_proc.environmentValue(pid, "WAYLAND_DISPLAY") == m_waylandDisplay;
}

QString SessionMembership::sessionIdentifier(const ProcReader& proc, qint32 pid,
                                             const QByteArray& xdgSessionId) {
    if (!xdgSessionId.isEmpty()) {
        return QStringLiteral("logind:") + QString::fromUtf8(xdgSessionId);
    }
    if (const std::optional<quint32> audit = proc.loginSessionId(pid)) {
        return QStringLiteral("audit:%1").arg(*audit);
    }
    const QString scope = sessionScope(proc.cgroupPath(pid).value_or(QString()));
    return scope.isEmpty() ? QString() : QStringLiteral("scope:") + scope;
}

QString SessionMembership::sessionScope(const QString& cgroup) {
    // The first folder below the root named "session-ID.scope".
    const QList<QStringView> folders = QStringView(cgroup).split(u'/');
    for (qsizetype at = 1; at < folders.size(); ++at) {
        const QStringView folder = folders.at(at);
        if (folder.size() > qsizetype(sizeof("session-.scope") - 1) &&
            folder.startsWith(u"session-") && folder.endsWith(u".scope")) {
            return folder.toString();
        }
    }
    return {};
}

QByteArray SessionMembership::displayOf(const QByteArray& value) {
    // host:display.screen; the host part stays, as "localhost:10" is another server than ":10".
    const qsizetype colon = value.lastIndexOf(':');
    if (colon < 0) {
        return {};
    }
    const qsizetype dot = value.indexOf('.', colon);
    return dot < 0 ? value : value.left(dot);
}
