#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <optional>

// Where a test installs applications for GIO: desktop entries in the test's own XDG_DATA_HOME,
// which must be all of XDG_DATA_DIRS (the test's CMake entry sets it), and their programs in
// `bin`, put first on PATH (GIO skips an entry whose program is not installed).
struct ApplicationFolders {
    QString applications;
    QString bin;

    // Nothing when the environment is not so or a folder cannot be made.
    static std::optional<ApplicationFolders> prepare(const QString& bin) {
        const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
        if (dataHome.isEmpty() || qEnvironmentVariable("XDG_DATA_DIRS") != dataHome) {
            return std::nullopt;
        }
        ApplicationFolders folders{dataHome + QStringLiteral("/applications"), bin};
        if (!QDir().mkpath(folders.applications) || !QDir().mkpath(folders.bin)) {
            return std::nullopt;
        }
        qputenv("PATH", QFile::encodeName(folders.bin) + ':' + qgetenv("PATH"));
        return folders;
    }
};
