#include "services/LoginItemManager.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gio/gdesktopappinfo.h>

#include <memory>

namespace {
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A program that records the path it was started by ($0) in `record`.
void writeRecordingProgram(const QString& path, const QString& record) {
    writeFile(path, "#!/bin/sh\nprintf '%s' \"$0\" > '" + record.toUtf8() + "'\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
}

// Starts the desktop entry at `path` the way a GIO-based session starts autostart entries.
bool launchWithGio(const QString& path) {
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(QFile::encodeName(path));
    if (info == nullptr) {
        return false;
    }
    const bool launched = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, nullptr);
    g_object_unref(info);
    return launched;
}
}  // namespace

class LoginItemManagerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        entryPath =
            folder->filePath(QStringLiteral("config/autostart/org.quorvane.Quorvane.desktop"));
        program = folder->filePath(QStringLiteral("bin/quorvane"));
    }

    void enableWritesAnEntryGioStarts_data() {
        QTest::addColumn<QString>("folderName");
        QTest::newRow("plain") << "bin";
        QTest::newRow("space") << "My Programs";
        QTest::newRow("percent") << "100% sure";
        QTest::newRow("shell characters") << R"(it's "$HOME" `x` \n)";
    }
    void enableWritesAnEntryGioStarts() {
        QFETCH(QString, folderName);
        const QString installed = folder->filePath(folderName + QStringLiteral("/quorvane"));
        const QString record = folder->filePath(QStringLiteral("started-as"));
        writeRecordingProgram(installed, record);
        if (folderName.contains(u'%')) {
            // GLib 2.74 checks that the program exists before it turns %% back into %, so it
            // refuses a correctly escaped entry unless the literal %% path exists too. The
            // program there records a different path, so the check below still tells which
            // one the launch really started.
            const QString literal = installed;
            writeRecordingProgram(QString(literal).replace(u'%', QStringLiteral("%%")),
                                  folder->filePath(QStringLiteral("decoy-started")));
        }

        LoginItemManager manager{AutostartEntry(installed, entryPath)};
        QVERIFY(!manager.isEnabled());
        QSignalSpy changed(&manager, &LoginItemManager::isEnabledChanged);
        manager.enable();
        QVERIFY(manager.isEnabled());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toBool(), true);

        QVERIFY(launchWithGio(entryPath));
        QTRY_COMPARE(QString::fromUtf8(readFile(record)), installed);
        QVERIFY(!QFile::exists(folder->filePath(QStringLiteral("decoy-started"))));
    }

    void theEntryCarriesTheAutostartKeys() {
        AutostartEntry(program, entryPath).install();
        GKeyFile* keyFile = g_key_file_new();
        QVERIFY(g_key_file_load_from_file(keyFile, QFile::encodeName(entryPath), G_KEY_FILE_NONE,
                                          nullptr));
        gchar* type = g_key_file_get_string(keyFile, "Desktop Entry", "Type", nullptr);
        QCOMPARE(QByteArray(type), QByteArray("Application"));
        g_free(type);
        gchar* exec = g_key_file_get_string(keyFile, "Desktop Entry", "Exec", nullptr);
        QCOMPARE(QString::fromUtf8(exec), u'"' + program + u'"');
        g_free(exec);
        QCOMPARE(g_key_file_get_boolean(keyFile, "Desktop Entry", "Hidden", nullptr), FALSE);
        QCOMPARE(
            g_key_file_get_boolean(keyFile, "Desktop Entry", "X-GNOME-Autostart-enabled", nullptr),
            TRUE);
        g_key_file_unref(keyFile);
    }

    void theDefaultEntryStartsThisExecutable() {
        const AutostartEntry entry;
        QCOMPARE(entry.filePath(), qEnvironmentVariable("XDG_CONFIG_HOME") +
                                       QStringLiteral("/autostart/org.quorvane.Quorvane.desktop"));
        QCOMPARE(entry.program(), QCoreApplication::applicationFilePath());
        LoginItemManager manager;
        manager.enable();
        GDesktopAppInfo* info =
            g_desktop_app_info_new_from_filename(QFile::encodeName(entry.filePath()));
        QVERIFY(info != nullptr);
        QCOMPARE(QString::fromUtf8(g_app_info_get_commandline(G_APP_INFO(info))),
                 u'"' + QCoreApplication::applicationFilePath() + u'"');
        g_object_unref(info);
        manager.disable();
        QVERIFY(!QFile::exists(entry.filePath()));
    }

    void disableRemovesTheEntry() {
        LoginItemManager manager{AutostartEntry(program, entryPath)};
        manager.enable();
        QSignalSpy changed(&manager, &LoginItemManager::isEnabledChanged);
        manager.disable();
        QVERIFY(!QFile::exists(entryPath));
        QVERIFY(!manager.isEnabled());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toBool(), false);
        // Already off: nothing to remove, not a failure, no notification.
        manager.disable();
        QCOMPARE(changed.count(), 1);
    }

    void aRefusedWriteThrowsAndLeavesItOff() {
        // The autostart folder's place is taken by a regular file: refused even for root.
        writeFile(folder->filePath(QStringLiteral("config/autostart")), "not a folder");
        LoginItemManager manager{AutostartEntry(program, entryPath)};
        QSignalSpy changed(&manager, &LoginItemManager::isEnabledChanged);
        try {
            manager.enable();
            QFAIL("enable succeeded on a refused write");
        } catch (const LoginItemError& error) {
            QVERIFY2(
                error.description().contains(folder->filePath(QStringLiteral("config/autostart"))),
                qPrintable(error.description()));
        }
        QVERIFY(!manager.isEnabled());
        QCOMPARE(changed.count(), 0);
    }

    void entriesThatAreNotInForceReadAsOff_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("enabled");
        const QByteArray ours = "[Desktop Entry]\nType=Application\nName=Quorvane\nExec=\"@\"\n";
        QTest::newRow("ours") << ours << true;
        QTest::newRow("ours, unquoted")
            << QByteArray("[Desktop Entry]\nType=Application\nExec=@\n") << true;
        QTest::newRow("ours, enabled key") << ours + "X-GNOME-Autostart-enabled=true\n" << true;
        QTest::newRow("hidden") << ours + "Hidden=true\n" << false;
        QTest::newRow("disabled") << ours + "X-GNOME-Autostart-enabled=false\n" << false;
        QTest::newRow("foreign program")
            << QByteArray("[Desktop Entry]\nType=Application\nExec=/usr/bin/xterm\n") << false;
        QTest::newRow("longer path")
            << QByteArray("[Desktop Entry]\nType=Application\nExec=@-old\n") << false;
        QTest::newRow("a link") << QByteArray("[Desktop Entry]\nType=Link\nURL=@\n") << false;
        QTest::newRow("not a desktop entry") << QByteArray("Exec=@\n") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void entriesThatAreNotInForceReadAsOff() {
        QFETCH(QByteArray, body);
        QFETCH(bool, enabled);
        writeFile(entryPath, QByteArray(body).replace('@', program.toUtf8()));
        QCOMPARE(AutostartEntry(program, entryPath).isEnabled(), enabled);
        QCOMPARE(LoginItemManager(AutostartEntry(program, entryPath)).isEnabled(), enabled);
    }

    void enableReplacesAForeignEntry() {
        writeFile(entryPath,
                  "[Desktop Entry]\nType=Application\nExec=/usr/bin/xterm\nHidden=true\n");
        LoginItemManager manager{AutostartEntry(program, entryPath)};
        QVERIFY(!manager.isEnabled());
        manager.enable();
        QVERIFY(manager.isEnabled());
        QVERIFY(!readFile(entryPath).contains("xterm"));
    }

    void twoManagersAgree() {
        LoginItemManager pane{AutostartEntry(program, entryPath)};
        LoginItemManager tour{AutostartEntry(program, entryPath)};
        tour.enable();
        // A manager made afterwards reads the system's state; an older one on its next read.
        QVERIFY(LoginItemManager(AutostartEntry(program, entryPath)).isEnabled());
        QSignalSpy changed(&pane, &LoginItemManager::isEnabledChanged);
        pane.refresh();
        QVERIFY(pane.isEnabled());
        QCOMPARE(changed.count(), 1);
        pane.disable();
        tour.refresh();
        QVERIFY(!tour.isEnabled());
    }

private:
    std::unique_ptr<QTemporaryDir> folder;
    QString entryPath;
    QString program;
};

QTEST_GUILESS_MAIN(LoginItemManagerTest)
#include "tst_loginitemmanager.moc"
