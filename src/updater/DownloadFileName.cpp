#include "updater/DownloadFileName.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
constexpr qsizetype kMaximumNameBytes = 200;
constexpr int kMaximumAttempts = 100;

QString withCopyNumber(const QString& name, int number) {
    if (number == 1) {
        return name;
    }
    const QString marker = QStringLiteral(" (%1)").arg(number);
    qsizetype dot = -1;
    for (const char* doubled : {".tar.gz", ".tar.xz", ".tar.bz2", ".tar.zst"}) {
        if (name.endsWith(QLatin1String(doubled), Qt::CaseInsensitive) &&
            name.size() > qsizetype(std::strlen(doubled))) {
            dot = name.size() - qsizetype(std::strlen(doubled));
        }
    }
    if (dot < 0) {
        dot = name.lastIndexOf(u'.');
    }
    if (dot > 0) {
        return name.left(dot) + marker + name.mid(dot);
    }
    return name + marker;
}

// Atomic "create only": renameat2 where the file system offers it, else a hard link (which
// refuses an existing target as well) followed by removing the old name.
int renameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    if (::link(from.constData(), to.constData()) != 0) {
        return errno;
    }
    ::unlink(from.constData());
    return 0;
}
}  // namespace

QString DownloadFileName::sanitised(const QUrl& url) {
    const QString encodedPath = url.path(QUrl::FullyEncoded);
    const QString lastSegment = encodedPath.mid(encodedPath.lastIndexOf(u'/') + 1);
    QString name = QUrl::fromPercentEncoding(lastSegment.toUtf8());
    for (QChar& c : name) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) {
            c = u'_';
        }
    }
    qsizetype start = 0;
    while (start < name.size() && (name[start] == u'.' || name[start].isSpace())) {
        ++start;
    }
    name = name.mid(start).trimmed();
    while (name.toUtf8().size() > kMaximumNameBytes) {
        name.chop(1);
    }
    return name.isEmpty() ? QStringLiteral("update") : name;
}

std::optional<QString> DownloadFileName::moveWithoutOverwriting(const QString& from,
                                                                const QString& folder,
                                                                const QString& name,
                                                                QString* error) {
    int lastError = EEXIST;
    for (int number = 1; number <= kMaximumAttempts; ++number) {
        const QString target = folder + u'/' + withCopyNumber(name, number);
        lastError = renameNoReplace(QFile::encodeName(from), QFile::encodeName(target));
        if (lastError == 0) {
            return target;
        }
        if (lastError != EEXIST) {
            break;
        }
    }
    if (error != nullptr) {
        *error = QString::fromLocal8Bit(std::strerror(lastError));
    }
    return std::nullopt;
}
