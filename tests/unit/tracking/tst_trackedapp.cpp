#include "FakeWorkspace.h"
#include "TestIconTheme.h"
#include "common/AppIcon.h"
#include "tracking/ExcludedEntry.h"
#include "tracking/TrackedApp.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QSet>
#include <QTest>

namespace {
const QDateTime kNow(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);

QIcon solidIcon(const QColor& colour) {
    QPixmap pixmap(64, 64);
    pixmap.fill(colour);
    return QIcon(pixmap);
}
}  // namespace

class TrackedAppTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void naming_data();
    void naming();
    void fieldsAndKeys_data();
    void fieldsAndKeys();
    void iconIsAnIndependent18x18Rendering_data();
    void iconIsAnIndependent18x18Rendering();
    void missingIconFallsBackToTheGenericApplication();
    void genericIconComesFromTheIconTheme();
    void genericIconIgnoresThePaletteOfTheMoment();
    void equalityFollowsTheMutableFields();
    void excludedEntriesRoundTrip();
    void excludedEntriesRejectOtherShapes_data();
    void excludedEntriesRejectOtherShapes();
};

void TrackedAppTest::naming_data() {
    QTest::addColumn<qint32>("pid");
    QTest::addColumn<std::optional<QString>>("localizedName");
    QTest::addColumn<std::optional<QString>>("bundleIdentifier");
    QTest::addColumn<std::optional<QUrl>>("bundleURL");
    QTest::addColumn<QString>("name");

    using S = std::optional<QString>;
    using U = std::optional<QUrl>;
    const U someApp = QUrl::fromLocalFile("/usr/share/applications/Some App.app");
    QTest::newRow("localized name")
        << 10 << S("Text Editor") << S("org.gnome.TextEditor") << someApp << "Text Editor";
    QTest::newRow("empty localized name, bundle id")
        << 10 << S("") << S("org.gnome.TextEditor") << U() << "org.gnome.TextEditor";
    QTest::newRow("bundle URL, extension dropped") << 10 << S() << S("") << someApp << "Some App";
    QTest::newRow("bundle URL, first of many pieces")
        << 10 << S() << S() << U(QUrl::fromLocalFile("/opt/a.b.c")) << "a";
    QTest::newRow("bundle URL of dots only")
        << 10 << S() << S() << U(QUrl::fromLocalFile("/opt/...")) << "Unknown";
    QTest::newRow("nothing reported") << 471 << S() << S() << U() << "Unknown";
    QTest::newRow("pid 0") << 0 << S() << S() << U() << "kernel_task";
    QTest::newRow("pid 1") << 1 << S("") << S("") << U() << "launchd";
    QTest::newRow("no pid") << -1 << S() << S() << U() << "Unknown (no pid)";
    QTest::newRow("an application really named Unknown, pid 1")
        << 1 << S("Unknown") << S() << U() << "launchd";
}

void TrackedAppTest::naming() {
    QFETCH(qint32, pid);
    QFETCH(std::optional<QString>, localizedName);
    QFETCH(std::optional<QString>, bundleIdentifier);
    QFETCH(std::optional<QUrl>, bundleURL);
    QFETCH(QString, name);

    RunningApplication application =
        FakeWorkspace::application(pid, bundleIdentifier, localizedName);
    application.bundleURL = bundleURL;
    QCOMPARE(TrackedApp::displayName(application), name);
    QCOMPARE(TrackedApp(application, kNow).name, name);
}

void TrackedAppTest::fieldsAndKeys_data() {
    QTest::addColumn<RunningApplication>("application");
    QTest::addColumn<QString>("bundleIdentifier");
    QTest::addColumn<QString>("stableKey");
    QTest::addColumn<QString>("exclusionKey");
    QTest::addColumn<QDateTime>("startDate");

    const QDateTime launched(QDate(2026, 12, 16), QTime(7, 30), Qt::UTC);
    QTest::newRow("bundle id") << FakeWorkspace::application(482,
                                                             QStringLiteral("org.gnome.Nautilus"),
                                                             QStringLiteral("Files"), launched)
                               << "org.gnome.Nautilus"
                               << "org.gnome.Nautilus"
                               << "org.gnome.Nautilus" << launched;
    QTest::newRow("kernel_task") << FakeWorkspace::application(0, std::nullopt) << "(None)"
                                 << "0"
                                 << "name:kernel_task" << kNow;
    QTest::newRow("no pid") << FakeWorkspace::application(-1, std::nullopt) << "(None)"
                            << "-1"
                            << "name:Unknown (no pid)" << kNow;
    QTest::newRow("plain process")
        << FakeWorkspace::application(471, std::nullopt, "cron") << "(None)"
        << "471"
        << "name:cron" << kNow;
    QTest::newRow("plain process, its start time known")
        << FakeWorkspace::application(473, std::nullopt, "cron", launched) << "(None)"
        << "473@1797406200000"
        << "name:cron" << launched;
    QTest::newRow("empty bundle id is still the key")
        << FakeWorkspace::application(472, QString(), QStringLiteral("odd")) << ""
        << ""
        << "" << kNow;
}

void TrackedAppTest::fieldsAndKeys() {
    QFETCH(RunningApplication, application);
    QFETCH(QString, bundleIdentifier);
    QFETCH(QString, stableKey);
    QFETCH(QString, exclusionKey);
    QFETCH(QDateTime, startDate);

    application.executableURL = QUrl::fromLocalFile("/usr/bin/thing");
    application.activationPolicy = ActivationPolicy::Accessory;
    const TrackedApp record(application, kNow);
    QCOMPARE(record.bundleIdentifier, bundleIdentifier);
    QCOMPARE(record.stableKey, stableKey);
    QCOMPARE(TrackedApp::stableKeyOf(application), stableKey);
    QCOMPARE(record.exclusionKey(), exclusionKey);
    QCOMPARE(record.startDate, startDate);
    QCOMPARE(record.executableURL, application.executableURL);
    QCOMPARE(record.bundleURL, std::optional<QUrl>());
    QCOMPARE(record.activationPolicy, ActivationPolicy::Accessory);
    QVERIFY(record.running);
    QVERIFY(!record.id.isNull());
}

void TrackedAppTest::iconIsAnIndependent18x18Rendering_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1x") << 1.0;
    QTest::newRow("2x") << 2.0;
    QTest::newRow("1.5x") << 1.5;
}

void TrackedAppTest::iconIsAnIndependent18x18Rendering() {
    QFETCH(qreal, ratio);
    RunningApplication application = FakeWorkspace::application(5, QStringLiteral("org.red"));
    application.icon = solidIcon(Qt::red);
    const TrackedApp record(application, kNow, ratio);

    QVERIFY(record.icon.has_value());
    QCOMPARE(record.icon->devicePixelRatio(), ratio);
    QCOMPARE(record.icon->deviceIndependentSize(), QSizeF(18, 18));
    const QImage& icon = *record.icon;
    QCOMPARE(icon.pixelColor(icon.width() / 2, icon.height() / 2), QColor(Qt::red));
}

void TrackedAppTest::missingIconFallsBackToTheGenericApplication() {
    for (const std::optional<QIcon>& icon : {std::optional<QIcon>(), std::optional(QIcon())}) {
        RunningApplication application = FakeWorkspace::application(5, std::nullopt);
        application.icon = icon;
        const TrackedApp record(application, kNow, 2.0);
        QVERIFY(record.icon.has_value());
        QCOMPARE(record.icon->size(), QSize(36, 36));
        QCOMPARE(record.icon->deviceIndependentSize(), QSizeF(18, 18));
    }
}

// The theme's own application-x-executable wins over ours.
void TrackedAppTest::genericIconComesFromTheIconTheme() {
    std::optional<TrackedApp> themed;
    {
        const TestIconTheme theme(QStringLiteral("32x32/mimetypes"),
                                  "Size=32\nType=Scalable\nMinSize=8\nMaxSize=256\n",
                                  QStringLiteral("application-x-executable"), 32);
        QVERIFY(theme.isValid());
        themed.emplace(FakeWorkspace::application(5, std::nullopt), kNow, 1.0);
    }
    QCOMPARE(themed->icon->pixelColor(9, 9), QColor(Qt::red));

    // Without it: our own plain window, never a question mark.
    const TrackedApp own(FakeWorkspace::application(5, std::nullopt), kNow, 1.0);
    QImage expected(18, 18, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    QPainter painter(&expected);
    AppIcon::ownGenericApplicationIcon().paint(&painter, QRect(0, 0, 18, 18));
    painter.end();
    QCOMPARE(own.icon->convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
}

void TrackedAppTest::genericIconIgnoresThePaletteOfTheMoment() {
    // A record outlives palette switches, so its generic icon must not take the text colour of
    // the palette in force when the application was first seen.
    const QPalette original = QGuiApplication::palette();
    QList<QImage> icons;
    for (const QColor& text : {QColor(Qt::black), QColor(Qt::white)}) {
        QPalette palette = original;
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Text, text);
        QGuiApplication::setPalette(palette);
        const TrackedApp record(FakeWorkspace::application(5, std::nullopt), kNow, 1.0);
        QVERIFY(record.icon.has_value());
        icons.append(*record.icon);
    }
    QGuiApplication::setPalette(original);
    QCOMPARE(icons.at(0), icons.at(1));

    // A neutral grey, readable on light and dark rows.
    int opaque = 0;
    const QImage& icon = icons.at(0);
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QColor pixel = icon.pixelColor(x, y);
            if (pixel.alpha() == 255) {
                ++opaque;
                QCOMPARE(pixel, QColor(0x8e, 0x8e, 0x93));
            }
        }
    }
    QVERIFY(opaque > 0);
}

void TrackedAppTest::equalityFollowsTheMutableFields() {
    const TrackedApp record(FakeWorkspace::application(7, QStringLiteral("org.a")), kNow);
    const TrackedApp twin(FakeWorkspace::application(7, QStringLiteral("org.a")), kNow);
    QVERIFY(record == TrackedApp(record));
    QCOMPARE(qHash(record), qHash(TrackedApp(record)));
    QVERIFY(!(record == twin));  // a different id, and an icon of its own

    TrackedApp stopped = record;
    stopped.running = false;
    QVERIFY(!(stopped == record));
    TrackedApp restarted = record;
    restarted.startDate = kNow.addSecs(60);
    QVERIFY(!(restarted == record));
    TrackedApp rekeyed = record;
    rekeyed.stableKey = QStringLiteral("org.b");
    QVERIFY(!(rekeyed == record));
    TrackedApp repainted = record;
    repainted.icon = record.icon->copy();
    QVERIFY(!(repainted == record));
    TrackedApp iconless = record;
    iconless.icon.reset();
    QVERIFY(!(iconless == record));

    const QSet<size_t> hashes{qHash(record), qHash(stopped), qHash(restarted), qHash(iconless)};
    QCOMPARE(hashes.size(), 4);
}

void TrackedAppTest::excludedEntriesRoundTrip() {
    const QList<ExcludedEntry> entries{
        {QStringLiteral("org.gnome.Nautilus"), QStringLiteral("Files")},
        {QStringLiteral("name:kernel_task"), QStringLiteral("kernel_task")}};
    const QByteArray encoded = ExcludedEntry::encode(entries);
    QCOMPARE(encoded, QByteArray(R"([{"name":"Files","stableKey":"org.gnome.Nautilus"},)"
                                 R"({"name":"kernel_task","stableKey":"name:kernel_task"}])"));
    QCOMPARE(ExcludedEntry::decode(encoded)->entries, entries);
    QCOMPARE(ExcludedEntry::decode(encoded)->unreadable, 0);
    QCOMPARE(ExcludedEntry::encode({}), QByteArray("[]"));

    // Member order carries no meaning and other members are ignored.
    QCOMPARE(ExcludedEntry::decode(R"([{"stableKey":"k","extra":1,"name":"n"}])")->entries,
             (QList<ExcludedEntry>{{"k", "n"}}));
}

void TrackedAppTest::excludedEntriesRejectOtherShapes_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("isArray");
    QTest::addColumn<QList<ExcludedEntry>>("kept");
    QTest::addColumn<int>("unreadable");
    const QList<ExcludedEntry> none;
    const QList<ExcludedEntry> first{{"k", "n"}};
    QTest::newRow("empty") << QByteArray() << false << none << 0;
    QTest::newRow("not JSON") << QByteArray("[{\"stableKey\":") << false << none << 0;
    QTest::newRow("an object") << QByteArray(R"({"stableKey":"k","name":"n"})") << false << none
                               << 0;
    QTest::newRow("a number in the array")
        << QByteArray(R"([{"stableKey":"k","name":"n"},3])") << true << first << 1;
    QTest::newRow("name missing") << QByteArray(
                                         R"([{"stableKey":"k"},{"stableKey":"k","name":"n"}])")
                                  << true << first << 1;
    QTest::newRow("key not text") << QByteArray(R"([{"stableKey":7,"name":"n"}])") << true << none
                                  << 1;
    QTest::newRow("name null, then a good one")
        << QByteArray(R"([{"stableKey":"x","name":null},{"stableKey":"k","name":"n"},[]])") << true
        << first << 2;
}

// Only what is not an array at all is lost whole; a damaged entry costs only itself.
void TrackedAppTest::excludedEntriesRejectOtherShapes() {
    QFETCH(QByteArray, stored);
    QFETCH(bool, isArray);
    QFETCH(QList<ExcludedEntry>, kept);
    QFETCH(int, unreadable);
    const auto decoded = ExcludedEntry::decode(stored);
    QCOMPARE(decoded.has_value(), isArray);
    if (decoded) {
        QCOMPARE(decoded->entries, kept);
        QCOMPARE(decoded->unreadable, unreadable);
    }
}

QTEST_MAIN(TrackedAppTest)
#include "tst_trackedapp.moc"
