#include "platform/linux/FileManagerReveal.h"

#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QMutex>
#include <QTest>
#include <QThread>

// A file manager exported by the test on its private bus (nothing else is activatable there).
// It lives in its own thread because ShowItems is called blocking, as from another process.
class FakeFileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    bool failing = false;

    QList<QStringList> calls() const {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString& startupId) {
        Q_UNUSED(startupId);
        if (failing) {
            sendErrorReply(QDBusError::Failed, QStringLiteral("cannot show"));
            return;
        }
        QMutexLocker lock(&m_mutex);
        m_calls.append(uris);
    }

private:
    mutable QMutex m_mutex;
    QList<QStringList> m_calls;
};

// Stands in for the default handler of file URLs.
class FolderOpener : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

class FileManagerRevealTest : public QObject {
    Q_OBJECT

private:
    QThread m_thread;
    FakeFileManager* m_fake = nullptr;
    QDBusConnection m_fakeBus{QString()};
    FolderOpener m_opener;

    void exportFileManager(bool failing) {
        m_fake->failing = failing;
        QVERIFY(m_fakeBus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run inside a private bus");
        m_fakeBus = QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                                  QStringLiteral("file-manager"));
        QVERIFY(m_fakeBus.isConnected());
        m_fake = new FakeFileManager;
        m_fake->moveToThread(&m_thread);
        connect(&m_thread, &QThread::finished, m_fake, &QObject::deleteLater);
        m_thread.start();
        QVERIFY(m_fakeBus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), m_fake,
                                         QDBusConnection::ExportAllSlots));
    }
    void cleanupTestCase() {
        m_thread.quit();
        m_thread.wait();
    }
    void init() {
        m_opener.opened.clear();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_opener, "open");
    }
    void cleanup() {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        m_fakeBus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    }

    void theFileManagerShowsTheItems() {
        exportFileManager(false);
        const FileManagerReveal reveal;
        QVERIFY(reveal.reveal({QUrl::fromLocalFile(QStringLiteral("/usr/bin/my program")),
                               QUrl(QStringLiteral("https://example.com/")),
                               QUrl::fromLocalFile(QStringLiteral("/tmp/ä"))}));
        QCOMPARE(m_fake->calls(),
                 (QList<QStringList>{{QStringLiteral("file:///usr/bin/my%20program"),
                                      QStringLiteral("file:///tmp/%C3%A4")}}));
        QVERIFY(m_opener.opened.isEmpty());
    }

    void withoutAnAnswerTheFolderOpens_data() {
        QTest::addColumn<int>("fileManager");  // 0 none on the bus, 1 failing, 2 no bus at all
        QTest::newRow("no file manager") << 0;
        QTest::newRow("file manager fails") << 1;
        QTest::newRow("no bus") << 2;
    }
    void withoutAnAnswerTheFolderOpens() {
        QFETCH(int, fileManager);
        if (fileManager == 1) {
            exportFileManager(true);
        }
        const qsizetype callsBefore = m_fake->calls().size();
        const FileManagerReveal reveal(
            fileManager == 2
                ? QDBusConnection::connectToBus(QStringLiteral("disabled:"), QStringLiteral("none"))
                : QDBusConnection::sessionBus());
        QVERIFY(reveal.reveal({QUrl::fromLocalFile(QStringLiteral("/usr/bin/xterm"))}));
        QCOMPARE(m_opener.opened, QList<QUrl>{QUrl(QStringLiteral("file:///usr/bin"))});
        QCOMPARE(m_fake->calls().size(), callsBefore);
    }

    void nothingShownIsFalse() {
        const FileManagerReveal reveal;
        QVERIFY(!reveal.reveal({}));
        QVERIFY(!reveal.reveal({QUrl(QStringLiteral("https://example.com/x"))}));
        // No file manager and no handler (the offscreen platform opens nothing by itself).
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QVERIFY(!reveal.reveal({QUrl::fromLocalFile(QStringLiteral("/usr/bin/xterm"))}));
    }
};

QTEST_MAIN(FileManagerRevealTest)
#include "tst_filemanagerreveal.moc"
