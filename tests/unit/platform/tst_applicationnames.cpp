#include "platform/linux/ApplicationMatcher.h"
#include "platform/linux/DesktopEntries.h"

#include "TestIconTheme.h"

#include <QTest>

// The pure rules about names from outside: how they are cleaned, which programs say nothing
// about the application, and how a path is reduced to a desktop file ID.
class ApplicationNamesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namesAreSanitised_data() {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QByteArray("Firefox") << QStringLiteral("Firefox");
        QTest::newRow("invalid UTF-8") << QByteArray(
                                              "Fire\xff\xfe"
                                              "fox")
                                       << QStringLiteral("Fire\uFFFD\uFFFDfox");
        QTest::newRow("control characters")
            << QByteArray("Fire\nfox\t\x1b[31m\x7f") << QStringLiteral("Firefox[31m");
        QTest::newRow("bidi override")
            << QByteArray("doc\xe2\x80\xaegnp.exe") << QStringLiteral("docgnp.exe");
        QTest::newRow("outer spaces") << QByteArray("  Files  ") << QStringLiteral("Files");
        QTest::newRow("emoji kept whole")
            << QByteArray("\xf0\x9f\xa6\x8a Fox") << QStringLiteral("\U0001F98A Fox");
        QTest::newRow("only controls") << QByteArray("\x01\x02") << QString();
    }
    void namesAreSanitised() {
        QFETCH(QByteArray, utf8);
        QFETCH(QString, expected);
        QCOMPARE(ApplicationMatcher::sanitizedName(utf8), expected);
    }

    void hugeNamesAreCapped() {
        const QString name = ApplicationMatcher::sanitizedName(QByteArray(10 * 1024 * 1024, 'a'));
        QCOMPARE(name, QString(256, u'a'));
        // A character outside the BMP at the cut is kept whole or not at all.
        const QString astral =
            ApplicationMatcher::sanitizedName(QByteArray(255, 'a') + "\xf0\x9f\xa6\x8a" + "bbb");
        QCOMPARE(astral, QString(255, u'a') + QStringLiteral("\U0001F98A"));
        // A lone surrogate from a QString source becomes a replacement character.
        QCOMPARE(ApplicationMatcher::sanitizedName(QString(QChar(0xD800)) + u'x'),
                 QStringLiteral("\uFFFDx"));
    }

    void interpretersAreRecognised_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("interpreter");
        for (const char* wrapper : {"/bin/sh",
                                    "/usr/bin/bash",
                                    "/bin/dash",
                                    "zsh",
                                    "/usr/bin/env",
                                    "/usr/bin/python3",
                                    "/usr/bin/python3.11",
                                    "/usr/bin/perl",
                                    "/usr/bin/perl5.36.0",
                                    "ruby3.1",
                                    "node",
                                    "/usr/lib/jvm/java-17-openjdk-amd64/bin/java",
                                    "/usr/bin/flatpak",
                                    "/usr/bin/snap",
                                    "/usr/bin/sudo",
                                    "/usr/bin/pkexec",
                                    "/usr/bin/gjs",
                                    "/usr/bin/lua5.4",
                                    "pypy3",
                                    "python-3.11",
                                    "python3-3.11",
                                    "Rscript",
                                    ""}) {
            QTest::newRow(wrapper) << QString::fromUtf8(wrapper) << true;
        }
        for (const char* program :
             {"/usr/lib/firefox-esr/firefox-esr", "/usr/bin/nautilus", "/usr/bin/xterm",
              "/usr/bin/pythonista-editor", "/usr/bin/shotwell", "/usr/bin/javaws-viewer",
              "/usr/bin/envision", "python3-", "node-1-2", "python3.11-config", "3.11",
              "rubyist"}) {
            QTest::newRow(program) << QString::fromUtf8(program) << false;
        }
    }
    void interpretersAreRecognised() {
        QFETCH(QString, program);
        QFETCH(bool, interpreter);
        QCOMPARE(DesktopEntries::isInterpreter(program), interpreter);
    }

    void pathsAreReducedToIds_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<std::optional<QString>>("id");
        const QString home = qEnvironmentVariable("XDG_DATA_HOME");
        QTest::newRow("ID") << QStringLiteral("org.gnome.Nautilus")
                            << std::optional<QString>(QStringLiteral("org.gnome.Nautilus"));
        QTest::newRow("file name") << QStringLiteral("firefox-esr.desktop")
                                   << std::optional<QString>(QStringLiteral("firefox-esr"));
        QTest::newRow("installed path")
            << home + QStringLiteral("/applications/kde4/okular.desktop")
            << std::optional<QString>(QStringLiteral("kde4-okular"));
        QTest::newRow("path elsewhere") << QStringLiteral("/tmp/x/../evil/gimp.desktop")
                                        << std::optional<QString>(QStringLiteral("gimp"));
        QTest::newRow("not an entry")
            << QStringLiteral("/usr/bin/gimp") << std::optional<QString>();
        QTest::newRow("empty") << QString() << std::optional<QString>();
        QTest::newRow("hidden") << QStringLiteral(".desktop") << std::optional<QString>();
        QTest::newRow("control character") << QStringLiteral("a\nb") << std::optional<QString>();
    }
    void pathsAreReducedToIds() {
        QFETCH(QString, given);
        QFETCH(std::optional<QString>, id);
        QCOMPARE(DesktopEntries::idFromPath(given), id);
    }

    void urlsAreReducedToIds() {
        QCOMPARE(DesktopEntries::idFromUrl(
                     QUrl(QStringLiteral("file:///usr/share/applications/xterm.desktop"))),
                 std::optional<QString>(QStringLiteral("xterm")));
        QCOMPARE(
            DesktopEntries::idFromUrl(QUrl(QStringLiteral("https://example.com/xterm.desktop"))),
            std::nullopt);
    }

    // Old entries name the icon's file; the theme has it by name alone.
    void iconFileNamesFindTheThemeIcon_data() {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("found");
        QTest::newRow("name") << u"sample"_qs << true;
        QTest::newRow("file name") << u"sample.png"_qs << true;
        QTest::newRow("another case") << u"sample.SVG"_qs << true;
        QTest::newRow("xpm") << u"sample.xpm"_qs << true;
        QTest::newRow("not an image suffix") << u"sample.jpg"_qs << false;
        QTest::newRow("only one suffix goes") << u"sample.png.png"_qs << false;
    }
    void iconFileNamesFindTheThemeIcon() {
        QFETCH(QString, icon);
        QFETCH(bool, found);
        const TestIconTheme theme(u"48x48/apps"_qs, "Size=48\nType=Fixed\n", u"sample"_qs, 48);
        QVERIFY(theme.isValid());

        DesktopEntry entry;
        entry.icon = icon;
        QCOMPARE(!DesktopEntries::icon(entry).isNull(), found);
    }
};

QTEST_MAIN(ApplicationNamesTest)
#include "tst_applicationnames.moc"
