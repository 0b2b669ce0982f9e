#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The tray icon as a file that hosts drawing only themed icon names can find (the Ayatana and
// MATE indicator hosts): a PNG in a private folder under XDG_RUNTIME_DIR, announced as the
// item's IconThemePath. Each new look gets a new file name in a new folder of its own: hosts
// that cache icons by name draw it, and GTK, which looks at a search folder's contents again only
// every few seconds, rescans when the search path changes. The look before is removed. Without a
// runtime folder there is no file and no name; hosts then have the item's pixmaps alone.
class TrayIconFiles {
public:
    // `runtimeFolder` empty: XDG_RUNTIME_DIR.
    explicit TrayIconFiles(const QString& runtimeFolder = {});
    ~TrayIconFiles();
    TrayIconFiles(const TrayIconFiles&) = delete;
    TrayIconFiles& operator=(const TrayIconFiles&) = delete;

    // The folder to announce as IconThemePath: the current look's; empty when there is none.
    QString folder() const { return m_lookFolder; }
    // The current look's name (the file name without ".png"); empty before the first publish
    // and after a failed one.
    QString iconName() const { return m_name; }

    // Writes `icon` at `side` device pixels under a new name and removes the previous file,
    // unless it looks as the one already written. Returns whether the name changed.
    bool publish(const QIcon& icon, int side);

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_lookFolder;
    QString m_name;
    QImage m_image;
    quint64 m_serial = 0;
};
