#include "services/PreferenceKeys.h"
#include "services/Preferences.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
const PreferenceKey& keyNamed(const QString& name) {
    for (const PreferenceKey& key : PreferenceKeys::all()) {
        if (key.name == name) {
            return key;
        }
    }
    qFatal("no preference key %s", qPrintable(name));
}

// What a component bound to the key would see, as text.
QString readAsText(const Preferences& preferences, const PreferenceKey& key) {
    switch (key.type) {
        case PreferenceType::Bool:
            if (!key.defaultValue.isValid() || key.name == QLatin1String("_hasSeenIntroduction")) {
                const std::optional<bool> stored = preferences.optionalBoolValue(key);
                return stored ? (*stored ? "true" : "false") : "absent";
            }
            return preferences.boolValue(key) ? "true" : "false";
        case PreferenceType::Double:
            return QString::number(preferences.doubleValue(key));
        case PreferenceType::Enum:
            return preferences.enumRawValue(key);
        case PreferenceType::Data: {
            const std::optional<QByteArray> stored = preferences.dataValue(key);
            return stored ? QString::fromUtf8(*stored) : "absent";
        }
    }
    return {};
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

class PreferencesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        folder = std::make_unique<QTemporaryDir>();
        path = folder->filePath(QStringLiteral("quorvane/quorvane.conf"));
    }

    void defaultsOnAnEmptyStore_data();
    void defaultsOnAnEmptyStore();
    void storedValues_data();
    void storedValues();
    void writesPersistAndNotify();
    void invalidWritesAreRefused();
    void defaultFileLivesInTheConfigFolder();

private:
    void writeFile(const QByteArray& lines) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\n" + lines + "\n");
    }

    std::unique_ptr<QTemporaryDir> folder;
    QString path;
};

void PreferencesTest::defaultsOnAnEmptyStore_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("icon filter") << "_iconFilter"
                                 << "Color";
    QTest::newRow("icon frame") << "_iconFrame"
                                << "square";
    QTest::newRow("process type") << "_processType"
                                  << "All";
    QTest::newRow("regular apps only") << "_showRegularAppsOnly"
                                       << "true";
    QTest::newRow("excluded processes") << "_excludedProcesses"
                                        << "absent";
    QTest::newRow("title width") << "_menubarTitleWidth"
                                 << "15";
    QTest::newRow("show title") << "_showMenubarTitle"
                                << "true";
    QTest::newRow("warn before quit") << "_warnBeforeQuit"
                                      << "false";
    QTest::newRow("window size") << "_windowSize"
                                 << "Medium";
    QTest::newRow("introduction seen") << "_hasSeenIntroduction"
                                       << "absent";
}

void PreferencesTest::defaultsOnAnEmptyStore() {
    QFETCH(QString, key);
    QFETCH(QString, expected);
    {
        const Preferences preferences(path);
        QCOMPARE(readAsText(preferences, keyNamed(key)), expected);
        if (key == QLatin1String("_hasSeenIntroduction")) {
            QCOMPARE(preferences.boolValue(keyNamed(key)), false);
        }
    }
    QVERIFY(!QFileInfo::exists(path));
}

void PreferencesTest::storedValues_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("bool") << QByteArray("_warnBeforeQuit=true") << "_warnBeforeQuit"
                          << "true";
    QTest::newRow("bool false") << QByteArray("_showMenubarTitle=false") << "_showMenubarTitle"
                                << "false";
    QTest::newRow("double") << QByteArray("_menubarTitleWidth=20") << "_menubarTitleWidth"
                            << "20";
    QTest::newRow("enum") << QByteArray("_windowSize=Big") << "_windowSize"
                          << "Big";
    QTest::newRow("lower-case enum") << QByteArray("_iconFrame=none") << "_iconFrame"
                                     << "none";
    QTest::newRow("data") << QByteArray("_excludedProcesses=@ByteArray([])") << "_excludedProcesses"
                          << "[]";
    QTest::newRow("introduction seen")
        << QByteArray("_hasSeenIntroduction=true") << "_hasSeenIntroduction"
        << "true";

    // Anything of another type or outside the raw values reads as the default.
    QTest::newRow("bool as 1") << QByteArray("_warnBeforeQuit=1") << "_warnBeforeQuit"
                               << "false";
    QTest::newRow("bool as yes") << QByteArray("_showRegularAppsOnly=no") << "_showRegularAppsOnly"
                                 << "true";
    QTest::newRow("bool as capitalised word")
        << QByteArray("_warnBeforeQuit=True") << "_warnBeforeQuit"
        << "false";
    QTest::newRow("bool as data") << QByteArray("_warnBeforeQuit=@ByteArray(true)")
                                  << "_warnBeforeQuit"
                                  << "false";
    QTest::newRow("double NaN") << QByteArray("_menubarTitleWidth=nan") << "_menubarTitleWidth"
                                << "15";
    QTest::newRow("double infinite") << QByteArray("_menubarTitleWidth=inf") << "_menubarTitleWidth"
                                     << "15";
    QTest::newRow("double as word") << QByteArray("_menubarTitleWidth=wide") << "_menubarTitleWidth"
                                    << "15";
    QTest::newRow("double as list")
        << QByteArray("_menubarTitleWidth=20, 21") << "_menubarTitleWidth"
        << "15";
    QTest::newRow("window size medium") << QByteArray("_windowSize=medium") << "_windowSize"
                                        << "Medium";
    QTest::newRow("icon frame Square") << QByteArray("_iconFrame=Square") << "_iconFrame"
                                       << "square";
    QTest::newRow("enum as data") << QByteArray("_iconFilter=@ByteArray(GrayScale)")
                                  << "_iconFilter"
                                  << "Color";
    QTest::newRow("data as text") << QByteArray("_excludedProcesses=[]") << "_excludedProcesses"
                                  << "absent";
    QTest::newRow("introduction as word")
        << QByteArray("_hasSeenIntroduction=maybe") << "_hasSeenIntroduction"
        << "absent";
}

void PreferencesTest::storedValues() {
    QFETCH(QByteArray, line);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    writeFile(line);
    const QByteArray before = fileBytes(path);
    {
        const Preferences preferences(path);
        QCOMPARE(readAsText(preferences, keyNamed(key)), expected);
    }
    // Reading never writes the default back.
    QCOMPARE(fileBytes(path), before);
}

void PreferencesTest::writesPersistAndNotify() {
    Preferences preferences(path);
    QSignalSpy changes(&preferences, &Preferences::valueChanged);

    preferences.setDouble(PreferenceKeys::menubarTitleWidth, 24);
    preferences.setEnumRawValue(PreferenceKeys::windowSize, QStringLiteral("Small"));
    preferences.setBool(PreferenceKeys::warnBeforeQuit, true);
    preferences.setData(PreferenceKeys::excludedProcesses, "[1]");
    // Writing the value a key already has is still a write that observers hear of.
    preferences.setBool(PreferenceKeys::warnBeforeQuit, true);

    QCOMPARE(changes.count(), 5);
    QCOMPARE(changes.at(0).first().toString(), QStringLiteral("_menubarTitleWidth"));
    QCOMPARE(changes.at(1).first().toString(), QStringLiteral("_windowSize"));
    QCOMPARE(changes.at(4).first().toString(), QStringLiteral("_warnBeforeQuit"));

    // Synced at once: another reader of the file sees every value.
    const Preferences reader(path);
    QCOMPARE(reader.doubleValue(PreferenceKeys::menubarTitleWidth), 24.0);
    QCOMPARE(reader.enumRawValue(PreferenceKeys::windowSize), QStringLiteral("Small"));
    QCOMPARE(reader.boolValue(PreferenceKeys::warnBeforeQuit), true);
    QCOMPARE(reader.dataValue(PreferenceKeys::excludedProcesses), std::optional(QByteArray("[1]")));
    const QByteArray text = fileBytes(path);
    QVERIFY2(text.contains("_warnBeforeQuit=true\n"), text.constData());
    QVERIFY2(text.contains("_windowSize=Small\n"), text.constData());
}

void PreferencesTest::invalidWritesAreRefused() {
    Preferences preferences(path);
    preferences.setDouble(PreferenceKeys::menubarTitleWidth, 20);
    QSignalSpy changes(&preferences, &Preferences::valueChanged);

    preferences.setDouble(PreferenceKeys::menubarTitleWidth,
                          std::numeric_limits<double>::quiet_NaN());
    preferences.setEnumRawValue(PreferenceKeys::windowSize, QStringLiteral("Huge"));
    preferences.setEnumRawValue(PreferenceKeys::iconFrame, QStringLiteral("Square"));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(preferences.doubleValue(PreferenceKeys::menubarTitleWidth), 20.0);
    QCOMPARE(preferences.enumRawValue(PreferenceKeys::windowSize), QStringLiteral("Medium"));
    QCOMPARE(preferences.enumRawValue(PreferenceKeys::iconFrame), QStringLiteral("square"));
}

void PreferencesTest::defaultFileLivesInTheConfigFolder() {
    QCOMPARE(Preferences::defaultFilePath(),
             qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/quorvane/quorvane.conf"));
}

QTEST_MAIN(PreferencesTest)
#include "tst_preferences.moc"
