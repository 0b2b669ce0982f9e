#pragma once

#include "common/RuntimeFolder.h"
#include "shell/tray/RecentImages.h"

#include <QByteArray>
#include <QIcon>
#include <QString>

#include <memory>
#include <optional>

// The tray icon as a file that hosts drawing only themed icon names can find (the Ayatana and
// MATE indicator hosts): a PNG in a private folder of the runtime folder, announced as the
// item's IconThemePath. Each look has a file name in a folder of its own: hosts that cache
// icons by name draw the right one, and GTK, which looks at a search folder's contents again
// only every few seconds, rescans when the search path changes. The files of recent looks are
// kept, so switching back to an application reuses its file; only the least recent look beyond
// `keptLooks` is removed. Without a folder for it there is no file and no name; hosts then have
// the item's pixmaps alone.
class TrayIconFiles {
public:
    // Enough for the applications of a day; each file is a few kilobytes in the runtime folder.
    static constexpr int kKeptLooks = 64;

    // `runtimeFolder` empty: the session's runtime folder, or its stand-in (RuntimeFolder).
    explicit TrayIconFiles(const QString& runtimeFolder = {}, int keptLooks = kKeptLooks);
    ~TrayIconFiles();
    TrayIconFiles(const TrayIconFiles&) = delete;
    TrayIconFiles& operator=(const TrayIconFiles&) = delete;

    // The folder to announce as IconThemePath: the current look's; empty when there is none.
    QString folder() const { return m_currentFolder; }
    // The current look's name (the file name without ".png"); empty before the first publish
    // and after a failed one.
    QString iconName() const { return m_currentName; }

    // Makes `icon` at `side` device pixels the current look: the file of a recent look with the
    // same pixels, or a new file under a new name. Returns whether the name changed.
    bool publish(const QIcon& icon, int side);

private:
    struct Look {
        std::unique_ptr<RuntimeFolder> folder;  // removed with the look
        QString name;
    };

    std::optional<Look> write(const QImage& image);

    std::unique_ptr<RuntimeFolder> m_folder;
    // After m_folder: the looks' folders go before the folder that holds them.
    RecentImages<Look> m_looks;
    QByteArray m_currentKey;
    QString m_currentFolder;
    QString m_currentName;
    quint64 m_serial = 0;
};
