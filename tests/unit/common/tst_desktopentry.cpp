#include <QDir>
#include <QFile>
#include <QTest>

#include <gio/gdesktopappinfo.h>

#include <memory>

// The installed desktop entry, read the way desktops read it: through GIO.
class DesktopEntryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // GIO only accepts an entry whose program it finds on the PATH.
        const QString bin = qEnvironmentVariable("QUORVANE_TEST_TMP") + QStringLiteral("/bin");
        QVERIFY(QDir().mkpath(bin));
        QFile program(bin + QStringLiteral("/quorvane"));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", QFile::encodeName(bin));
    }

    void gioReadsTheEntry() {
        const QByteArray path =
            qgetenv("QUORVANE_SOURCE_DIR") + "/resources/org.quorvane.Quorvane.desktop";
        std::unique_ptr<GDesktopAppInfo, decltype(&g_object_unref)> info(
            g_desktop_app_info_new_from_filename(path.constData()), &g_object_unref);
        QVERIFY2(info, path.constData());
        GAppInfo* app = G_APP_INFO(info.get());

        QCOMPARE(QString::fromUtf8(g_app_info_get_name(app)), QStringLiteral("Quorvane"));
        QCOMPARE(QString::fromUtf8(g_app_info_get_commandline(app)), QStringLiteral("quorvane"));
        QCOMPARE(QString::fromUtf8(g_desktop_app_info_get_categories(info.get())),
                 QStringLiteral("Utility;"));
        QVERIFY(g_app_info_should_show(app));
        QVERIFY(!g_desktop_app_info_get_boolean(info.get(), "Terminal"));
        QVERIFY(!g_desktop_app_info_has_key(info.get(), "Terminal"));

        GIcon* icon = g_app_info_get_icon(app);
        QVERIFY(G_IS_THEMED_ICON(icon));
        const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon));
        QCOMPARE(QString::fromUtf8(names[0]), QStringLiteral("org.quorvane.Quorvane"));
    }
};

QTEST_GUILESS_MAIN(DesktopEntryTest)
#include "tst_desktopentry.moc"
