#include "ErrorLogCapture.h"
#include "services/PreferenceKeys.h"
#include "services/Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <limits>

namespace {
template <typename T>
QString asText(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    } else if constexpr (std::is_same_v<T, double>) {
        return QString::number(value);
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        return QString::fromUtf8(value);
    } else {
        return rawValue(value);
    }
}

template <typename T>
QString valueAsText(const Preferences& preferences, const Setting<T>& key) {
    return asText(preferences.value(key));
}

// For the keys whose absence means something.
template <typename T>
QString storedAsText(const Preferences& preferences, const Setting<T>& key) {
    const std::optional<T> stored = preferences.stored(key);
    return stored ? asText(*stored) : QStringLiteral("absent");
}

// What a component bound to the key named `name` would see, as text.
QString readAsText(const Preferences& preferences, const QString& name) {
    using namespace PreferenceKeys;
    const QHash<QString, std::function<QString()>> readers{
        {iconFilter.name, [&] { return valueAsText(preferences, iconFilter); }},
        {iconFrame.name, [&] { return valueAsText(preferences, iconFrame); }},
        {processType.name, [&] { return valueAsText(preferences, processType); }},
        {showRegularAppsOnly.name, [&] { return valueAsText(preferences, showRegularAppsOnly); }},
        {excludedProcesses.name, [&] { return storedAsText(preferences, excludedProcesses); }},
        {menubarTitleWidth.name, [&] { return valueAsText(preferences, menubarTitleWidth); }},
        {showMenubarTitle.name, [&] { return valueAsText(preferences, showMenubarTitle); }},
        {warnBeforeQuit.name, [&] { return valueAsText(preferences, warnBeforeQuit); }},
        {windowSize.name, [&] { return valueAsText(preferences, windowSize); }},
        {hasSeenIntroduction.name, [&] { return storedAsText(preferences, hasSeenIntroduction); }},
    };
    if (!readers.contains(name)) {
        qFatal("no preference key %s", qPrintable(name));
    }
    return readers.value(name)();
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
    void unsavableFileIsLoggedOnceAndTheValueHolds();
    void unparsableFileIsKeptBeforeTheFirstWrite();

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
        QCOMPARE(readAsText(preferences, key), expected);
        if (key == QLatin1String("_hasSeenIntroduction")) {
            QCOMPARE(preferences.value(PreferenceKeys::hasSeenIntroduction), false);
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
        QCOMPARE(readAsText(preferences, key), expected);
    }
    // Reading never writes the default back.
    QCOMPARE(fileBytes(path), before);
}

void PreferencesTest::writesPersistAndNotify() {
    using namespace PreferenceKeys;
    Preferences preferences(path);
    QSignalSpy widthChanges(preferences.notifier(menubarTitleWidth), &SettingNotifier::changed);
    QSignalSpy sizeChanges(preferences.notifier(windowSize), &SettingNotifier::changed);
    QSignalSpy warnChanges(preferences.notifier(warnBeforeQuit), &SettingNotifier::changed);
    QSignalSpy exclusionChanges(preferences.notifier(excludedProcesses), &SettingNotifier::changed);
    QSignalSpy titleChanges(preferences.notifier(showMenubarTitle), &SettingNotifier::changed);
    int heardInContext = 0;
    QObject context;
    preferences.onChange(windowSize, &context, [&] {
        // Announced after the write, so the observer reads the new value.
        QCOMPARE(preferences.value(windowSize), WindowSize::Small);
        ++heardInContext;
    });

    preferences.setValue(menubarTitleWidth, 24);
    preferences.setValue(windowSize, WindowSize::Small);
    preferences.setValue(warnBeforeQuit, true);
    preferences.setValue(excludedProcesses, "[1]");
    // Writing the value a key already has is still a write that observers hear of.
    preferences.setValue(warnBeforeQuit, true);

    QCOMPARE(widthChanges.count(), 1);
    QCOMPARE(sizeChanges.count(), 1);
    QCOMPARE(warnChanges.count(), 2);
    QCOMPARE(exclusionChanges.count(), 1);
    QCOMPARE(heardInContext, 1);
    // Each key is announced to its own observers only.
    QCOMPARE(titleChanges.count(), 0);

    // Synced at once: another reader of the file sees every value.
    const Preferences reader(path);
    QCOMPARE(reader.value(menubarTitleWidth), 24.0);
    QCOMPARE(reader.value(windowSize), WindowSize::Small);
    QCOMPARE(reader.value(warnBeforeQuit), true);
    QCOMPARE(reader.stored(excludedProcesses), std::optional(QByteArray("[1]")));
    const QByteArray text = fileBytes(path);
    QVERIFY2(text.contains("_warnBeforeQuit=true\n"), text.constData());
    QVERIFY2(text.contains("_windowSize=Small\n"), text.constData());
}

void PreferencesTest::invalidWritesAreRefused() {
    Preferences preferences(path);
    preferences.setValue(PreferenceKeys::menubarTitleWidth, 20);
    QSignalSpy changes(preferences.notifier(PreferenceKeys::menubarTitleWidth),
                       &SettingNotifier::changed);

    // An enumeration outside its raw values cannot be written at all: its key takes only the
    // enumeration (the misuse build tests check that this does not compile).
    preferences.setValue(PreferenceKeys::menubarTitleWidth,
                         std::numeric_limits<double>::quiet_NaN());
    preferences.setValue(PreferenceKeys::menubarTitleWidth,
                         std::numeric_limits<double>::infinity());
    QCOMPARE(changes.count(), 0);
    QCOMPARE(preferences.value(PreferenceKeys::menubarTitleWidth), 20.0);
    QVERIFY2(fileBytes(path).contains("_menubarTitleWidth=20\n"), fileBytes(path).constData());
}

void PreferencesTest::defaultFileLivesInTheConfigFolder() {
    QCOMPARE(Preferences::defaultFilePath(),
             qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/quorvane/quorvane.conf"));
}

// A folder that is a regular file refuses the write even to root (ENOTDIR).
void PreferencesTest::unsavableFileIsLoggedOnceAndTheValueHolds() {
    const QString notAFolder = folder->filePath(QStringLiteral("plain-file"));
    QFile plain(notAFolder);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    path = notAFolder + QStringLiteral("/quorvane.conf");
    ErrorLogCapture log;
    Preferences preferences(path);
    preferences.setValue(PreferenceKeys::warnBeforeQuit, true);
    preferences.setValue(PreferenceKeys::windowSize, WindowSize::Big);
    QCOMPARE(preferences.value(PreferenceKeys::warnBeforeQuit), true);
    QCOMPARE(preferences.value(PreferenceKeys::windowSize), WindowSize::Big);
    QCOMPARE(log.messages,
             QStringList{"Settings cannot be saved to " + path + ": Not a directory"});
}

// What QSettings cannot parse it would rewrite with only what it understood: the user's file is
// kept beside it, once, before the first write.
void PreferencesTest::unparsableFileIsKeptBeforeTheFirstWrite() {
    const QByteArray handWritten = "[General\n_warnBeforeQuit=true\nmy notes, not a setting\n";
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(handWritten);
    }
    ErrorLogCapture log;
    Preferences preferences(path);
    QCOMPARE(fileBytes(path), handWritten);  // reading never writes
    QVERIFY(!QFile::exists(path + QStringLiteral(".bad")));

    preferences.setValue(PreferenceKeys::windowSize, WindowSize::Small);
    preferences.setValue(PreferenceKeys::windowSize, WindowSize::Big);
    QCOMPARE(fileBytes(path + QStringLiteral(".bad")), handWritten);
    QCOMPARE(log.messages, QStringList{"Settings file " + path +
                                       " could not be read; it is kept as " + path + ".bad"});
    QCOMPARE(Preferences(path).value(PreferenceKeys::windowSize), WindowSize::Big);
}

QTEST_MAIN(PreferencesTest)
#include "tst_preferences.moc"
