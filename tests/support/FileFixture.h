#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include <sys/stat.h>

// Files on disk as the export tests set them up and look at them afterwards.
namespace FileFixture {

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates or replaces the file with exactly these bytes (a failure fails the test).
inline void write(const QString& path, const QByteArray& data) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write(data), data.size());
}

// S_IFREG, S_IFIFO, S_IFCHR, S_IFDIR...: what the path is now (symbolic links followed); 0
// when it does not exist.
inline mode_t type(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

}  // namespace FileFixture
