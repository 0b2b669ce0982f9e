#include "common/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {
constexpr uid_t kNobody = 65534;

mode_t modeOf(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777
                                                                      : mode_t(-1);
}

bool writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QByteArray readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

class RuntimeFolderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        m_folders = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folders->isValid());
        m_cache = m_folders->filePath(u"cache"_qs);
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache));
    }

    void aPrivateRuntimeFolderIsUsed() {
        const QString runtime = m_folders->filePath(u"runtime"_qs);
        QVERIFY(QDir().mkdir(runtime));
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        QCOMPARE(RuntimeFolder::trustedRuntimeDirectory(), runtime);

        QString error;
        QString made;
        {
            const auto folder = RuntimeFolder::make(u"quorvane-test-"_qs, &error);
            QVERIFY2(folder, qPrintable(error));
            made = folder->path();
            QCOMPARE(QFileInfo(made).path(), runtime);
            // mkdtemp's form: the prefix and six characters.
            QVERIFY(QFileInfo(made).fileName().startsWith(u"quorvane-test-"_qs));
            QCOMPARE(QFileInfo(made).fileName().size(), 14 + 6);
            QCOMPARE(modeOf(made), mode_t(0700));

            QVERIFY2(folder->writeFile(u"script.js"_qs, "first", &error), qPrintable(error));
            QVERIFY2(folder->writeFile(u"script.js"_qs, "second", &error), qPrintable(error));
            QCOMPARE(readText(folder->filePath(u"script.js"_qs)), QByteArray("second"));
            QVERIFY(!folder->writeFile(u"../outside"_qs, "x", &error));
            QCOMPARE(QDir(made).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList{u"script.js"_qs});
        }
        QVERIFY(!QFileInfo::exists(made));
        QVERIFY(QDir(runtime).isEmpty());
    }

    // None of these may hold our files: another local user could swap what we put there.
    void anUntrustedRuntimeFolderIsNeverUsed_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("unset") << u"unset"_qs;
        QTest::newRow("relative") << u"relative"_qs;
        QTest::newRow("world-writable without the sticky bit") << u"0777"_qs;
        QTest::newRow("readable by the group") << u"0750"_qs;
        QTest::newRow("owned by another user") << u"nobody"_qs;
        QTest::newRow("a symbolic link to a private folder") << u"link"_qs;
    }
    void anUntrustedRuntimeFolderIsNeverUsed() {
        QFETCH(QString, kind);
        const QString runtime = m_folders->filePath(u"runtime"_qs);
        QVERIFY(QDir().mkdir(runtime));
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
        QString variable = runtime;
        const QString workingFolder = QDir::currentPath();
        const auto restore = qScopeGuard([&] {
            qunsetenv("XDG_RUNTIME_DIR");
            QDir::setCurrent(workingFolder);
        });
        if (kind == u"relative") {
            QVERIFY(QDir::setCurrent(m_folders->path()));
            variable = u"runtime"_qs;
        } else if (kind == u"0777" || kind == u"0750") {
            QVERIFY(::chmod(QFile::encodeName(runtime).constData(), kind.toUInt(nullptr, 8)) == 0);
        } else if (kind == u"nobody") {
            if (::geteuid() != 0) {
                QSKIP("only root can give a folder to another user");
            }
            QCOMPARE(::chown(QFile::encodeName(runtime).constData(), kNobody, kNobody), 0);
        } else if (kind == u"link") {
            variable = m_folders->filePath(u"link"_qs);
            QVERIFY(QFile::link(runtime, variable));
        }
        if (kind == u"unset") {
            qunsetenv("XDG_RUNTIME_DIR");
        } else {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(variable));
        }

        QCOMPARE(RuntimeFolder::trustedRuntimeDirectory(), QString());
        QString error;
        const auto folder = RuntimeFolder::make(u"quorvane-test-"_qs, &error);
        QVERIFY2(folder, qPrintable(error));
        // A private stand-in under the cache folder, and nothing in the refused folder.
        const QString standIn = m_cache + u"/quorvane/runtime"_qs;
        QCOMPARE(QFileInfo(folder->path()).path(), standIn);
        QCOMPARE(modeOf(standIn), mode_t(0700));
        QVERIFY(QDir(runtime).isEmpty());
        // Given explicitly, the folder is refused on the same terms.
        if (kind != u"unset") {
            QVERIFY(!RuntimeFolder::make(u"quorvane-test-"_qs, &error, variable));
        }
    }

    // The folder the crash journal outlives a run in: the same one each time, private, and
    // refused rather than used when it is not (loosened, or a link put in its place).
    void aKeptFolderIsTheSamePrivateFolderEachRun() {
        const QString runtime = m_folders->filePath(u"runtime"_qs);
        QVERIFY(QDir().mkdir(runtime));
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        const auto restore = qScopeGuard([] { qunsetenv("XDG_RUNTIME_DIR"); });
        QString error;
        const QString kept = RuntimeFolder::keptFolder(u"quorvane"_qs, &error);
        QCOMPARE(kept, runtime + u"/quorvane"_qs);
        QCOMPARE(modeOf(kept), mode_t(0700));
        QVERIFY(writeText(kept + u"/history.db"_qs, "day"));
        QCOMPARE(RuntimeFolder::keptFolder(u"quorvane"_qs, &error), kept);
        QCOMPARE(readText(kept + u"/history.db"_qs), QByteArray("day"));

        for (const QString& name : {u"../quorvane"_qs, u"a/b"_qs, u".."_qs, QString()}) {
            QVERIFY2(RuntimeFolder::keptFolder(name, &error).isEmpty(), qPrintable(name));
        }
        QVERIFY(::chmod(QFile::encodeName(kept).constData(), 0755) == 0);
        QVERIFY(RuntimeFolder::keptFolder(u"quorvane"_qs, &error).isEmpty());
        QVERIFY2(error.contains(u"mode 0755"_qs), qPrintable(error));
        QVERIFY(QDir(kept).removeRecursively());
        const QString elsewhere = m_folders->filePath(u"elsewhere"_qs);
        QVERIFY(QDir().mkdir(elsewhere));
        QVERIFY(::chmod(QFile::encodeName(elsewhere).constData(), 0700) == 0);
        QVERIFY(QFile::link(elsewhere, kept));
        QVERIFY(RuntimeFolder::keptFolder(u"quorvane"_qs, &error).isEmpty());

        // Where the runtime folder is not to be trusted: the private stand-in's.
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0777) == 0);
        QCOMPARE(RuntimeFolder::keptFolder(u"quorvane"_qs, &error),
                 m_cache + u"/quorvane/runtime/quorvane"_qs);
    }

    // Another user renames our folder away and puts a link to a victim's folder in its place:
    // our writes still go into the folder made, and at the end nothing of the victim's goes,
    // nor a file someone else put into ours.
    void onlyWhatWasMadeIsRemoved() {
        const QString runtime = m_folders->filePath(u"runtime"_qs);
        const QString victim = m_folders->filePath(u"victim"_qs);
        QVERIFY(QDir().mkdir(runtime) && QDir().mkdir(victim));
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
        QVERIFY(writeText(victim + u"/icon.png"_qs, "victim's"));
        QVERIFY(writeText(victim + u"/notes.txt"_qs, "victim's"));

        QString error;
        auto folder = RuntimeFolder::make(u"quorvane-tray-"_qs, &error, runtime);
        QVERIFY2(folder, qPrintable(error));
        auto look = folder->makeFolder(QString(), &error);
        QVERIFY2(look, qPrintable(error));
        QVERIFY(look->writeFile(u"icon.png"_qs, "ours", &error));

        const QString moved = runtime + u"/moved"_qs;
        QVERIFY(QFile::rename(folder->path(), moved));
        QVERIFY(QFile::link(victim, folder->path()));
        QVERIFY(folder->writeFile(u"icon.png"_qs, "ours, later", &error));
        QCOMPARE(readText(moved + u"/icon.png"_qs), QByteArray("ours, later"));
        QVERIFY(writeText(moved + u"/stranger.txt"_qs, "not ours"));

        const QString lookName = QFileInfo(look->path()).fileName();
        look.reset();
        folder.reset();

        QCOMPARE(readText(victim + u"/icon.png"_qs), QByteArray("victim's"));
        QCOMPARE(readText(victim + u"/notes.txt"_qs), QByteArray("victim's"));
        QVERIFY(QFileInfo(m_folders->filePath(u"runtime"_qs)).isDir());
        // Ours went: the look's folder and its file, and our file; the stranger's stayed.
        QCOMPARE(QDir(moved).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{u"stranger.txt"_qs});
        QVERIFY(!QFileInfo::exists(moved + u'/' + lookName));
    }

private:
    std::unique_ptr<QTemporaryDir> m_folders;
    QString m_cache;
};

QTEST_GUILESS_MAIN(RuntimeFolderTest)
#include "tst_runtimefolder.moc"
