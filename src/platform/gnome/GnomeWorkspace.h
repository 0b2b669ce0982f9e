#pragma once

#include "platform/gnome/ExtensionMissingNotice.h"
#include "platform/gnome/ShellExtensionWorkspace.h"
#include "tracking/Workspace.h"

#include <QByteArray>
#include <QDBusConnection>

#include <memory>
#include <optional>

class X11Workspace;

// The workspace of a GNOME Shell Wayland session. GNOME Shell shows its windows only to its
// extensions, so the applications come from Quorvane's own Shell extension while it runs. While
// it does not (not installed, not enabled, switched off later), Xwayland's windows are read as on
// X11, and the user is told once, in the log and in a notification, how to enable it; likewise,
// without the notice, while its first answer is refused (an extension of another version still
// loaded after an upgrade). When the extension comes (or comes back, or answers) it takes over.
// Each change of source publishes the new source's whole list, then its application in front when
// that is another one.
class GnomeWorkspace : public Workspace {
    Q_OBJECT

public:
    // `x11Display` is Xwayland's display (DISPLAY), read only while the extension does not run;
    // empty for none.
    GnomeWorkspace(const QDBusConnection& bus, const QByteArray& x11Display,
                   QObject* parent = nullptr);
    ~GnomeWorkspace() override;

    // Whether the list comes from the extension right now (rather than from Xwayland).
    bool isUsingExtension() const { return m_current == &m_extension; }
    // Whether Xwayland's windows are read, in the extension's place.
    bool isReadingXwayland() const { return m_xwayland != nullptr && !isUsingExtension(); }
    // Whether the extension runs in GNOME Shell on this bus.
    bool isExtensionAvailable() const { return m_extension.isAvailable(); }

    QList<RunningApplication> runningApplications() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    void openApplication(const QUrl& bundleURL, LaunchCompletion completion) override;
    bool activateFileViewerSelecting(const QList<QUrl>& urls) override;
    QIcon iconForApplication(const QString& bundleIdentifier) const override;
    bool openURL(const QUrl& url) override;
    void refreshApplications() override;

private:
    // Picks the source for the extension's state now, and publishes a change of source.
    void chooseSource();
    void announce(const QList<RunningApplication>& applications);
    void forwardFrom(Workspace* source);
    std::unique_ptr<X11Workspace> xwaylandWorkspace() const;

    QByteArray m_x11Display;
    ShellExtensionWorkspace m_extension;
    std::unique_ptr<X11Workspace> m_xwayland;
    Workspace* m_current = nullptr;
    // The list as last handed on, whichever source it came from.
    QList<RunningApplication> m_announced;
    ExtensionMissingNotice m_notice;
    // The process of the last activation published, so a change of source repeats none.
    std::optional<qint32> m_activatedPid;
};
