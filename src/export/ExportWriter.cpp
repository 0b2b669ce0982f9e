#include "export/ExportWriter.h"

#include <QDir>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ExportWriter {
namespace {

QString systemReason(int error) {
    return qt_error_string(error);
}

// Through a temporary file that replaces `path` only when complete. Unbuffered, because a
// buffered QFileDevice takes a short write inside commit() (a full disk, the file size limit)
// for success and would put a truncated file in place of the old one.
std::optional<QString> replaceWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return file.errorString();
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            const QString error = file.errorString();
            file.cancelWriting();
            return error;
        }
        done += written;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}

// A reader that goes away mid-export must fail the write with EPIPE, not end the whole program
// with SIGPIPE: the signal is held back for this thread while writing and discarded if the
// write raised it.
class SigpipeHeldBack {
public:
    SigpipeHeldBack() {
        sigemptyset(&m_sigpipe);
        sigaddset(&m_sigpipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_alreadyPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_sigpipe, &m_previous);
    }
    ~SigpipeHeldBack() {
        sigset_t pending;
        sigpending(&pending);
        if (!m_alreadyPending && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{};
            sigtimedwait(&m_sigpipe, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    SigpipeHeldBack(const SigpipeHeldBack&) = delete;
    SigpipeHeldBack& operator=(const SigpipeHeldBack&) = delete;

private:
    sigset_t m_sigpipe{};
    sigset_t m_previous{};
    bool m_alreadyPending = false;
};

std::optional<QString> writeAll(int fd, const QByteArray& bytes) {
    const SigpipeHeldBack heldBack;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return systemReason(errno);
        }
        if (written == 0) {
            return systemReason(EIO);
        }
        done += written;
    }
    return std::nullopt;
}

// "/dev/stdout", "/dev/fd/3", "/proc/self/fd/1": a descriptor this process already holds. Written
// through as it is, so a pipe or socket works, and a file keeps its shell's offset and append mode.
std::optional<int> heldDescriptor(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    if (clean == QLatin1String("/dev/stdout")) {
        return STDOUT_FILENO;
    }
    if (clean == QLatin1String("/dev/stderr")) {
        return STDERR_FILENO;
    }
    const QString ownProc = QStringLiteral("/proc/%1/fd/").arg(getpid());
    for (const QString& prefix :
         {QStringLiteral("/dev/fd/"), QStringLiteral("/proc/self/fd/"), ownProc}) {
        if (clean.startsWith(prefix)) {
            bool ok = false;
            const int fd = clean.mid(prefix.size()).toInt(&ok);
            if (ok && fd >= 0) {
                return fd;
            }
        }
    }
    return std::nullopt;
}

std::optional<QString> writeStream(const QString& path, bool isPipe, const QByteArray& bytes,
                                   PipeWithoutReader pipeWithoutReader) {
    // Never O_CREAT or O_TRUNC: the destination is there and stays what it is.
    int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
    const bool mustNotBlock = isPipe && pipeWithoutReader == PipeWithoutReader::Fail;
    if (mustNotBlock) {
        flags |= O_NONBLOCK;
    }
    const QByteArray encoded = QFile::encodeName(path);
    int fd = -1;
    do {
        fd = ::open(encoded.constData(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return systemReason(errno);
    }
    if (mustNotBlock) {
        // A reader is there; from now on wait for it like any writer.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    std::optional<QString> error = writeAll(fd, bytes);
    if (::close(fd) != 0 && !error && errno != EINTR) {
        error = systemReason(errno);
    }
    return error;
}

}  // namespace

std::optional<QString> write(const QString& path, const QByteArray& bytes,
                             PipeWithoutReader pipeWithoutReader) {
    if (const std::optional<int> fd = heldDescriptor(path)) {
        if (fcntl(*fd, F_GETFD) < 0) {
            return systemReason(errno);
        }
        return writeAll(*fd, bytes);
    }
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode)) {
        return replaceWhole(path, bytes);
    }
    if (S_ISDIR(status.st_mode)) {
        return systemReason(EISDIR);
    }
    return writeStream(path, S_ISFIFO(status.st_mode), bytes, pipeWithoutReader);
}

}  // namespace ExportWriter
