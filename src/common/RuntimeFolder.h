#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// A folder Quorvane makes for itself for files that other programs of the session read by path
// (the tray icon, the KWin script). It goes into the runtime folder only when XDG_RUNTIME_DIR
// is absolute and names a directory, not a symbolic link, owned by the user with mode 0700;
// otherwise into a private 0700 folder under the user's cache folder, never into a folder
// others can write. Each folder gets a fresh random name and is held open (O_NOFOLLOW), so a
// name swapped for a symbolic link meanwhile leads nowhere: files are written into the folder
// made, and at the end only the files and folders made through it are removed.
class RuntimeFolder {
public:
    // XDG_RUNTIME_DIR when it may be used as it is; empty otherwise (*reason says why).
    static QString trustedRuntimeDirectory(QString* reason = nullptr);

    // A new folder named `prefix` and six random characters in the runtime folder or, where
    // that is not to be trusted, in its stand-in under the cache folder; `parent` non-empty:
    // in that folder instead, trusted only on the same terms. Null with *error set on failure.
    static std::unique_ptr<RuntimeFolder> make(const QString& prefix, QString* error,
                                               const QString& parent = {});

    // The folder `name` (a plain name) of ours in the runtime folder or its stand-in, made 0700
    // when missing and kept when Quorvane ends, for files that outlive one run (the crash
    // journal). Trusted on the same terms as the runtime folder; empty with *error set when it
    // is not.
    static QString keptFolder(const QString& name, QString* error);

    ~RuntimeFolder();
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

    QString path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + u'/' + name; }

    // A folder of our own inside this one, removed by its own destruction.
    std::unique_ptr<RuntimeFolder> makeFolder(const QString& prefix, QString* error) const;

    // `contents` as the file `name` (a plain name) here, replacing it whole: readers see the
    // old file or the new one, never a part.
    bool writeFile(const QString& name, const QByteArray& contents, QString* error);

private:
    RuntimeFolder(int parentFd, int fd, QByteArray name, QString path);
    // Takes `parentFd` over, also on failure.
    static std::unique_ptr<RuntimeFolder> makeIn(int parentFd, const QString& parentPath,
                                                 const QString& prefix, QString* error);

    int m_parentFd;
    int m_fd;
    QByteArray m_name;
    QString m_path;
    QList<QByteArray> m_files;
};
