#include "platform/gnome/GnomeWorkspace.h"

#include "platform/linux/IdentityHandover.h"
#include "platform/x11/X11Workspace.h"
#include "platform/x11/XcbConnection.h"
#include "services/Log.h"

GnomeWorkspace::GnomeWorkspace(const QDBusConnection& bus, const QByteArray& x11Display,
                               QObject* parent)
    : Workspace(parent), m_x11Display(x11Display), m_extension(bus), m_notice(bus) {
    forwardFrom(&m_extension);
    connect(&m_extension, &ShellExtensionWorkspace::trackingChanged, this,
            &GnomeWorkspace::chooseSource);
    chooseSource();
    m_announced = m_current->runningApplications();
}

GnomeWorkspace::~GnomeWorkspace() = default;

std::unique_ptr<X11Workspace> GnomeWorkspace::xwaylandWorkspace() const {
    if (m_x11Display.isEmpty()) {
        return nullptr;
    }
    auto connection = std::make_unique<XcbConnection>(m_x11Display);
    if (!connection->isAlive()) {
        logError(QStringLiteral("Quorvane cannot reach Xwayland's display \"%1\"")
                     .arg(QString::fromLocal8Bit(m_x11Display)));
        return nullptr;
    }
    return std::make_unique<X11Workspace>(std::move(connection));
}

void GnomeWorkspace::forwardFrom(Workspace* source) {
    // Only the current source speaks; the other one's news is read when it becomes current.
    connect(source, &Workspace::runningApplicationsChanged, this,
            [this, source](const QList<RunningApplication>& applications) {
                if (source == m_current) {
                    announce(applications);
                }
            });
    connect(source, &Workspace::applicationActivated, this,
            [this, source](const RunningApplication& application) {
                if (source == m_current) {
                    m_activatedPid = application.processIdentifier;
                    Q_EMIT applicationActivated(application);
                }
            });
    connect(source, &Workspace::frontmostApplicationCleared, this, [this, source] {
        if (source == m_current) {
            m_activatedPid.reset();
            Q_EMIT frontmostApplicationCleared();
        }
    });
}

void GnomeWorkspace::chooseSource() {
    Workspace* const before = m_current;
    if (m_extension.isTracking()) {
        m_current = &m_extension;
        m_xwayland.reset();
    } else if (m_extension.isAwaitingAnswer() && !m_xwayland) {
        // At start: the extension's answer is on its way.
        m_current = &m_extension;
    } else {
        // Missing at start, or switched off since; not when the Shell went with it (the session
        // ends, or the Shell restarts and brings it back).
        if (!m_extension.isAvailable() && (before == nullptr || m_extension.isShellOnBus())) {
            m_notice.show();
        }
        if (!m_xwayland) {
            m_xwayland = xwaylandWorkspace();
            if (m_xwayland) {
                forwardFrom(m_xwayland.get());
            }
        }
        m_current = m_xwayland ? static_cast<Workspace*>(m_xwayland.get()) : &m_extension;
    }
    if (before == nullptr || before == m_current) {
        return;
    }
    logInfo(isUsingExtension()
                ? QStringLiteral("GNOME Shell's Quorvane extension lists the windows")
                : QStringLiteral("GNOME Shell's Quorvane extension lists no windows: only "
                                 "applications with Xwayland windows are seen"));
    announce(m_current->runningApplications());
    const auto front = m_current->frontmostApplication();
    if (front && front->processIdentifier != m_activatedPid) {
        m_activatedPid = front->processIdentifier;
        Q_EMIT applicationActivated(*front);
    }
}

void GnomeWorkspace::announce(const QList<RunningApplication>& applications) {
    // The two sources may name one process differently (GNOME's own match against a window
    // class): the old name quits before the new one launches.
    if (const auto handover = listBeforeHandover(m_announced, applications)) {
        m_announced = *handover;
        Q_EMIT runningApplicationsChanged(m_announced);
    }
    m_announced = applications;
    Q_EMIT runningApplicationsChanged(m_announced);
}

QList<RunningApplication> GnomeWorkspace::runningApplications() const {
    return m_current->runningApplications();
}

std::optional<RunningApplication> GnomeWorkspace::frontmostApplication() const {
    return m_current->frontmostApplication();
}

void GnomeWorkspace::openApplication(const QUrl& bundleURL, LaunchCompletion completion) {
    m_current->openApplication(bundleURL, std::move(completion));
}

bool GnomeWorkspace::activateFileViewerSelecting(const QList<QUrl>& urls) {
    return m_current->activateFileViewerSelecting(urls);
}

QIcon GnomeWorkspace::iconForApplication(const QString& bundleIdentifier) const {
    return m_current->iconForApplication(bundleIdentifier);
}

bool GnomeWorkspace::openURL(const QUrl& url) {
    return m_current->openURL(url);
}

void GnomeWorkspace::refreshApplications() {
    m_current->refreshApplications();
}
