#pragma once

#include "platform/linux/DesktopEntry.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

// The desktop entries installed in the XDG data dirs, as GIO (GDesktopAppInfo) reads them, with
// the look-ups used to match a process to its application. Rebuilt, and changed() emitted, when
// GAppInfoMonitor reports a change (GLib's main loop is Qt's own). Only entries found by ID count:
// a path from outside is reduced to its ID and looked up, never opened.
class DesktopEntries : public QObject {
    Q_OBJECT

public:
    explicit DesktopEntries(QObject* parent = nullptr);
    ~DesktopEntries() override;

    // By exact desktop file ID, with or without ".desktop".
    std::optional<DesktopEntry> entry(const QString& id) const;
    // By desktop file ID, ignoring case (WM_CLASS "Firefox-esr" finds "firefox-esr").
    std::optional<DesktopEntry> entryIgnoringCase(const QString& id) const;
    // By StartupWMClass, compared exactly, as the Desktop Entry Specification defines the key.
    std::optional<DesktopEntry> entryForStartupWMClass(const QString& wmClass) const;
    // By StartupWMClass, ignoring case: KWin reports the class of an X11 window in lower case.
    std::optional<DesktopEntry> entryForStartupWMClassIgnoringCase(const QString& wmClass) const;
    // By the program a process runs (its exe, or argv[0] resolved in PATH). Never answers for
    // interpreters and wrappers, and nothing when several entries claim the program and none
    // is named after it.
    std::optional<DesktopEntry> entryForExecutable(const QString& program) const;

    QList<DesktopEntry> entries() const;
    // Changes with every rebuild: what was matched against an older revision may match otherwise.
    quint64 revision() const { return m_revision; }

    // The entry's icon through the icon theme or its absolute path; null when it has none.
    static QIcon icon(const DesktopEntry& entry);
    // A desktop file ID from a path or file:// URL taken from outside ("…/applications/kde4/
    // foo.desktop" → "kde4-foo"); nothing when it does not name a .desktop file.
    static std::optional<QString> idFromPath(const QString& pathOrId);
    static std::optional<QString> idFromUrl(const QUrl& url);
    // Programs that run something else (sh, env, python3, java, flatpak …): their path says
    // nothing about which application runs.
    static bool isInterpreter(const QString& program);

Q_SIGNALS:
    void changed();

private:
    void rebuild();
    static void monitorChanged(void* monitor, void* self);

    struct Index;
    std::unique_ptr<Index> m_index;
    void* m_monitor = nullptr;  // GAppInfoMonitor*
    unsigned long m_monitorHandler = 0;
    quint64 m_revision = 0;
};
