#include "platform/linux/SystemdUnitName.h"

#include <QTest>

Q_DECLARE_METATYPE(SystemdUnitName::Kind)

class SystemdUnitNameTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parsesTheUnitOfACgroup_data() {
        QTest::addColumn<QString>("cgroup");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<SystemdUnitName::Kind>("kind");
        QTest::addColumn<QStringList>("desktopIds");
        using K = SystemdUnitName::Kind;
        const QString slice =
            QStringLiteral("/user.slice/user-1000.slice/user@1000.service/app.slice/");
        auto row = [&](const char* tag, const QString& unit, bool parsed, K kind, QStringList ids) {
            QTest::newRow(tag) << (unit.startsWith(u'/') ? unit : slice + unit) << parsed << kind
                               << ids;
        };
        row("scope with launcher", QStringLiteral("app-gnome-org.gnome.Nautilus-4242.scope"), true,
            K::Application,
            {QStringLiteral("org.gnome.Nautilus"), QStringLiteral("gnome-org.gnome.Nautilus")});
        row("escaped dash", QStringLiteral(R"(app-gnome-firefox\x2desr-3015.scope)"), true,
            K::Application, {QStringLiteral("firefox-esr"), QStringLiteral("gnome-firefox-esr")});
        row("escaped UTF-8", QStringLiteral(R"(app-caf\xc3\xa9-77.scope)"), true, K::Application,
            {QStringLiteral("café")});
        row("service with random", QStringLiteral("app-org.kde.konsole@0a1b2c.service"), true,
            K::Application, {QStringLiteral("org.kde.konsole")});
        row("service with launcher",
            QStringLiteral(R"(app-KDE-org.kde.dolphin\x2dextra@12.service)"), true, K::Application,
            {QStringLiteral("org.kde.dolphin-extra"), QStringLiteral("KDE-org.kde.dolphin-extra")});
        row("plain service", QStringLiteral("app-org.gnome.Evolution.service"), true,
            K::Application, {QStringLiteral("org.gnome.Evolution")});
        row("autostart service", QStringLiteral("app-nm\\x2dapplet-autostart.service"), true,
            K::Application, {QStringLiteral("nm-applet")});
        row("desktop suffix", QStringLiteral("app-xfce-thunar.desktop-9.scope"), true,
            K::Application, {QStringLiteral("thunar"), QStringLiteral("xfce-thunar")});
        row("flatpak", QStringLiteral("app-flatpak-org.mozilla.firefox-812.scope"), true,
            K::Flatpak, {QStringLiteral("org.mozilla.firefox")});
        row("snap scope", QStringLiteral("snap.code.code-2d0c5a2f-11aa.scope"), true, K::Snap,
            {QStringLiteral("code_code"), QStringLiteral("code")});
        row("snap service", QStringLiteral("snap.spotify.spotify.service"), true, K::Snap,
            {QStringLiteral("spotify_spotify"), QStringLiteral("spotify")});
        row("sub-group of a unit", QStringLiteral("app-gnome-gimp-5.scope/child"), true,
            K::Application, {QStringLiteral("gimp"), QStringLiteral("gnome-gimp")});
        row("scope without random", QStringLiteral("app-gimp.scope"), false, K::Application, {});
        row("terminal's shell scope",
            QStringLiteral("app-org.gnome.Terminal.slice/vte-spawn-0f1e.scope"), false,
            K::Application, {});
        row("session scope", QStringLiteral("/user.slice/user-1000.slice/session-2.scope"), false,
            K::Application, {});
        row("manager", QStringLiteral("/user.slice/user-1000.slice/user@1000.service/init.scope"),
            false, K::Application, {});
        row("root", QStringLiteral("/"), false, K::Application, {});
        row("empty parts", QStringLiteral("app--5.scope"), false, K::Application, {});
    }
    void parsesTheUnitOfACgroup() {
        QFETCH(QString, cgroup);
        QFETCH(bool, parsed);
        QFETCH(SystemdUnitName::Kind, kind);
        QFETCH(QStringList, desktopIds);
        const auto name = SystemdUnitName::fromCgroupPath(cgroup);
        QCOMPARE(name.has_value(), parsed);
        if (name) {
            QCOMPARE(name->kind, kind);
            QCOMPARE(name->desktopIds, desktopIds);
        }
    }

    void unescapes_data() {
        QTest::addColumn<QString>("escaped");
        QTest::addColumn<QString>("text");
        QTest::newRow("dash") << QStringLiteral(R"(a\x2db)") << QStringLiteral("a-b");
        QTest::newRow("upper hex") << QStringLiteral(R"(\x2D)") << QStringLiteral("-");
        QTest::newRow("truncated") << QStringLiteral(R"(a\x2)") << QStringLiteral(R"(a\x2)");
        QTest::newRow("not hex") << QStringLiteral(R"(\xzz)") << QStringLiteral(R"(\xzz)");
        QTest::newRow("NUL kept escaped") << QStringLiteral(R"(\x00)") << QStringLiteral(R"(\x00)");
        QTest::newRow("invalid UTF-8") << QStringLiteral(R"(a\xff)") << QStringLiteral("a\uFFFD");
    }
    void unescapes() {
        QFETCH(QString, escaped);
        QFETCH(QString, text);
        QCOMPARE(SystemdUnitName::unescaped(escaped), text);
    }
};

QTEST_GUILESS_MAIN(SystemdUnitNameTest)
#include "tst_systemdunitname.moc"
