#include "ScriptingTestInstance.h"
#include "scripting/ScriptingBus.h"
#include "services/PreferenceKeys.h"
#include "services/Preferences.h"
#include "tracking/Monitor.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

// ICU 72 puts a narrow no-break space (U+202F) between the time and AM/PM in en_US; the test
// runs with LC_ALL=en_US.UTF-8 and TZ=UTC.
#define NNBSP "\xE2\x80\xAF"

namespace {
const QString kService = QString::fromLatin1(ScriptingBus::kService);
const QString kPath = QString::fromLatin1(ScriptingBus::kObjectPath);
const QString kInterface = QString::fromLatin1(ScriptingBus::kInterface);
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

QString errorName(QDBusError::ErrorType type) {
    return QDBusError::errorString(type);
}

// The members of org.quorvane.Quorvane1 in introspection data: "method History" -> "out s in s ",
// "property ProcessType" -> "s readwrite". Counts the interfaces named Properties on the way.
QMap<QString, QString> interfaceMembers(const QString& introspection,
                                        int* propertiesInterfaces = nullptr) {
    QXmlStreamReader xml(introspection);
    QString interface;
    QString member;
    QMap<QString, QString> members;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const auto attribute = [&xml](const char* name) {
            return xml.attributes().value(QLatin1String(name)).toString();
        };
        const QString element = xml.name().toString();
        if (element == QLatin1String("interface")) {
            interface = attribute("name");
            if (propertiesInterfaces && interface == kProperties) {
                ++*propertiesInterfaces;
            }
        } else if (interface != kInterface) {
            continue;
        } else if (element == QLatin1String("method") || element == QLatin1String("signal")) {
            member = element + u' ' + attribute("name");
            members.insert(member, QString());
        } else if (element == QLatin1String("property")) {
            members.insert(element + u' ' + attribute("name"),
                           attribute("type") + u' ' + attribute("access"));
        } else if (element == QLatin1String("arg")) {
            const QString direction = attribute("direction");
            members[member] += (direction.isEmpty() ? QStringLiteral("out") : direction) + u' ' +
                               attribute("type") + u' ';
        }
    }
    if (xml.hasError()) {
        members.insert(QStringLiteral("<unreadable>"), xml.errorString());
    }
    return members;
}
}  // namespace

// Receives bus signals through slots (QtDBus connects bus signals only by slot name).
class BusSignalRecorder : public QObject {
    Q_OBJECT

public:
    QList<QStringList> frontmostChanges;
    QList<QVariantMap> propertyChanges;

public Q_SLOTS:
    void frontmostChanged(const QString& name, const QString& bundleIdentifier) {
        frontmostChanges.append({name, bundleIdentifier});
    }
    void propertiesChanged(const QString& interfaceName, const QVariantMap& changed,
                           const QStringList& invalidated) {
        QVariantMap change = changed;
        change.insert(QStringLiteral("@interface"), interfaceName);
        change.insert(QStringLiteral("@invalidated"), invalidated);
        propertyChanges.append(change);
    }
};

// A real instance's scripting interface on a private session bus (the test runs under
// dbus-run-session): a monitor over the scripted workspace, the adaptors on the exported object,
// and every call made from a second connection, so it crosses the bus.
class ScriptingAdaptorTest : public QObject {
    Q_OBJECT

    QDBusConnection m_server = QDBusConnection::sessionBus();
    QDBusConnection m_client = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                             QStringLiteral("scripting-client"));
    std::unique_ptr<ScriptingTestInstance> m_instance;

    QDBusMessage call(const QString& method, const QVariantList& arguments = {},
                      const QString& interface = kInterface) {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, interface, method);
        message.setArguments(arguments);
        // The instance lives in this thread: wait in an event loop so it can answer.
        return m_client.call(message, QDBus::BlockWithGui, 5000);
    }

    QDBusMessage setProperty(const QString& interface, const QString& name, const QVariant& value) {
        return call(QStringLiteral("Set"),
                    {interface, name, QVariant::fromValue(QDBusVariant(value))}, kProperties);
    }

    QStringList storedKeys() const {
        return QSettings(m_instance->preferences().filePath(), QSettings::IniFormat).allKeys();
    }

    QList<QStringList> excluded() {
        const QDBusMessage reply = call(QStringLiteral("Excluded"));
        QList<QStringList> entries;
        const auto argument = reply.arguments().value(0).value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            QString key;
            QString name;
            argument.beginStructure();
            argument >> key >> name;
            argument.endStructure();
            entries.append({key, name});
        }
        argument.endArray();
        return entries;
    }

    QByteArray history(const QString& format) {
        return call(QStringLiteral("History"), {format}).arguments().value(0).toString().toUtf8();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(m_server.isConnected(), "needs a session bus: run under dbus-run-session");
        QVERIFY(m_client.isConnected());
        QVERIFY(m_server.registerService(kService));
    }

    void init() {
        m_instance = std::make_unique<ScriptingTestInstance>(m_server);
        QVERIFY(m_instance->isExported());
        QTRY_COMPARE(m_instance->monitor().publishedProcesses().size(), 2);
    }

    void cleanup() { m_instance.reset(); }

    // What the bus tells clients, and what the installed description of the interface says.
    void introspectionDescribesTheInterface() {
        const QDBusMessage reply = call(QStringLiteral("Introspect"), {},
                                        QStringLiteral("org.freedesktop.DBus.Introspectable"));
        int propertiesInterfaces = 0;
        const QMap<QString, QString> members =
            interfaceMembers(reply.arguments().value(0).toString(), &propertiesInterfaces);
        QCOMPARE(propertiesInterfaces, 1);
        const QMap<QString, QString> expected{
            {"method History", "out s in s "},
            {"method Frontmost", "out s out s out b "},
            {"method ShowPanel", ""},
            {"method Exclude", "in s "},
            {"method Include", "in s "},
            {"method Excluded", "out a(ss) "},
            {"signal FrontmostChanged", "out s out s "},
            {"property ProcessType", "s readwrite"},
            {"property ShowRegularAppsOnly", "b readwrite"},
        };
        QCOMPARE(members, expected);

        QFile description(qEnvironmentVariable("QUORVANE_SOURCE_DIR") +
                          QStringLiteral("/resources/dbus/org.quorvane.Quorvane1.xml"));
        QVERIFY(description.open(QIODevice::ReadOnly));
        // The file lists each method's inputs before its outputs, as people write them; the
        // order of a direction's arguments is what counts.
        const auto byDirection = [](const QMap<QString, QString>& map) {
            QMap<QString, QString> sorted;
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                QStringList arguments;
                const QStringList words = it.value().split(u' ', Qt::SkipEmptyParts);
                for (qsizetype i = 0; i + 1 < words.size(); i += 2) {
                    arguments.append(words.at(i) + u' ' + words.at(i + 1));
                }
                std::stable_sort(arguments.begin(), arguments.end(),
                                 [](const QString& a, const QString& b) {
                                     return a.startsWith(QLatin1String("in")) &&
                                            !b.startsWith(QLatin1String("in"));
                                 });
                sorted.insert(it.key(), it.key().startsWith(QLatin1String("property"))
                                            ? it.value()
                                            : arguments.join(u' '));
            }
            return sorted;
        };
        QCOMPARE(byDirection(interfaceMembers(QString::fromUtf8(description.readAll()))),
                 byDirection(members));
    }

    void historyIsTheExportOldestFirst_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("JSON") << "JSON"
                              << QByteArray(
                                     "[\n"
                                     "  {\n"
                                     "    \"Name\" : \"Firefox ESR\",\n"
                                     "    \"Activated\" : \"8:00:00" NNBSP
                                     "AM\",\n"
                                     "    \"Bundle Identifier\" : \"firefox-esr\"\n"
                                     "  },\n"
                                     "  {\n"
                                     "    \"Name\" : \"Terminal\",\n"
                                     "    \"Activated\" : \"8:30:15" NNBSP
                                     "AM\",\n"
                                     "    \"Bundle Identifier\" : \"org.gnome.Terminal\"\n"
                                     "  }\n"
                                     "]");
        QTest::newRow("Text") << "Text"
                              << QByteArray(
                                     "8:00:00" NNBSP
                                     "AM Firefox ESR                     firefox-esr\n"
                                     "8:30:15" NNBSP
                                     "AM Terminal                        org.gnome.Terminal");
        QTest::newRow("CSV") << "CSV"
                             << QByteArray(
                                    "Name,Activated,Bundle Identifier\n"
                                    "\"Firefox ESR\",\"8:00:00" NNBSP
                                    "AM\",\"firefox-esr\"\n"
                                    "\"Terminal\",\"8:30:15" NNBSP "AM\",\"org.gnome.Terminal\"\n");
        QTest::newRow("XML") << "XML"
                             << QByteArray(
                                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<processes>\n"
                                    "\t<process>\n"
                                    "\t\t<name>Firefox ESR</name>\n"
                                    "\t\t<activated>8:00:00" NNBSP
                                    "AM</activated>\n"
                                    "\t\t<bundleIdentifier>firefox-esr</bundleIdentifier>\n"
                                    "\t</process>\n"
                                    "\t<process>\n"
                                    "\t\t<name>Terminal</name>\n"
                                    "\t\t<activated>8:30:15" NNBSP
                                    "AM</activated>\n"
                                    "\t\t<bundleIdentifier>org.gnome.Terminal"
                                    "</bundleIdentifier>\n"
                                    "\t</process>\n"
                                    "</processes>");
    }
    void historyIsTheExportOldestFirst() {
        QFETCH(QString, format);
        QFETCH(QByteArray, expected);
        QCOMPARE(history(format), expected);
    }

    void unknownFormatIsAnErrorNamingTheFour_data() {
        QTest::addColumn<QString>("format");
        QTest::newRow("lower case") << "json";
        QTest::newRow("another format") << "YAML";
        QTest::newRow("empty") << "";
    }
    void unknownFormatIsAnErrorNamingTheFour() {
        QFETCH(QString, format);
        const QDBusMessage reply = call(QStringLiteral("History"), {format});
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), errorName(QDBusError::InvalidArgs));
        QCOMPARE(reply.errorMessage(),
                 QStringLiteral("Unknown format \"%1\"; the formats are JSON, Text, CSV, XML")
                     .arg(format));
    }

    void frontmostAndItsChangeSignal() {
        const QDBusMessage front = call(QStringLiteral("Frontmost"));
        QCOMPARE(front.arguments(), (QVariantList{"Terminal", "org.gnome.Terminal", true}));

        BusSignalRecorder recorder;
        QVERIFY(m_client.connect(kService, kPath, kInterface, QStringLiteral("FrontmostChanged"),
                                 &recorder, SLOT(frontmostChanged(QString, QString))));
        QVERIFY(m_instance->workspace().activate(101));
        QTRY_COMPARE(recorder.frontmostChanges.size(), 1);
        QCOMPARE(call(QStringLiteral("Frontmost")).arguments(),
                 (QVariantList{"Firefox ESR", "firefox-esr", true}));

        // Activating the front application again changes nothing and sends nothing; the next
        // switch, to a process without a bundle identifier, sends exactly one signal more.
        QVERIFY(m_instance->workspace().activate(101));
        m_instance->workspace().launch(FakeWorkspace::application(
            103, std::nullopt, QStringLiteral("Evil"), ScriptingTestInstance::utc(8, 45, 0)));
        QVERIFY(m_instance->workspace().activate(103));
        QTRY_COMPARE(recorder.frontmostChanges.size(), 2);
        QCOMPARE(recorder.frontmostChanges,
                 (QList<QStringList>{{"Firefox ESR", "firefox-esr"}, {"Evil", "(None)"}}));
    }

    void showPanelOpensThePanel() {
        QCOMPARE(call(QStringLiteral("ShowPanel")).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(m_instance->panelRequests(), 1);
    }

    void excludeAndIncludeByKey() {
        QCOMPARE(call(QStringLiteral("Exclude"), {"firefox-esr"}).type(),
                 QDBusMessage::ReplyMessage);
        QCOMPARE(excluded(), (QList<QStringList>{{"firefox-esr", "Firefox ESR"}}));
        QCOMPARE(m_instance->preferences()
                     .stored(PreferenceKeys::excludedProcesses)
                     .value_or(QByteArray())
                     .contains("\"stableKey\":\"firefox-esr\""),
                 true);
        QTRY_COMPARE(history(QStringLiteral("CSV")),
                     QByteArray("Name,Activated,Bundle Identifier\n"
                                "\"Terminal\",\"8:30:15" NNBSP "AM\",\"org.gnome.Terminal\"\n"));

        // Again: still one entry. A key no record has: an error, and the list stays.
        QCOMPARE(call(QStringLiteral("Exclude"), {"firefox-esr"}).type(),
                 QDBusMessage::ReplyMessage);
        const QDBusMessage unknown = call(QStringLiteral("Exclude"), {"name:Nobody"});
        QCOMPARE(unknown.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(unknown.errorName(), QStringLiteral("org.quorvane.Quorvane1.Error.NoSuchRecord"));
        QCOMPARE(excluded(), (QList<QStringList>{{"firefox-esr", "Firefox ESR"}}));

        QCOMPARE(call(QStringLiteral("Include"), {"firefox-esr"}).type(),
                 QDBusMessage::ReplyMessage);
        QCOMPARE(excluded(), QList<QStringList>());
        QTRY_VERIFY(history(QStringLiteral("CSV")).contains("Firefox ESR"));
    }

    // Refused keys: an error that quotes at most the start of the key, and nothing stored.
    void refusedExclusionKeysStoreNothing_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("errorName");
        QTest::addColumn<QString>("errorMessage");
        const QString noSuchRecord = QStringLiteral("org.quorvane.Quorvane1.Error.NoSuchRecord");
        const QString invalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
        const QString longKey = QStringLiteral("name:") + QString(95, QLatin1Char('x'));
        QTest::newRow("exclude: no record") << "Exclude"
                                            << "name:Nobody" << noSuchRecord
                                            << "No application in the history has the "
                                               "exclusion key \"name:Nobody\"";
        QTest::newRow("exclude: a long key, quoted in part")
            << "Exclude" << longKey << noSuchRecord
            << "No application in the history has the exclusion key \"name:" +
                   QString(59, QLatin1Char('x')) + "\u2026\"";
        QTest::newRow("exclude: longer than any key")
            << "Exclude" << QString(4097, u'k') << invalidArgs
            << "An exclusion key has at most 4096 "
               "characters";
        QTest::newRow("include: not excluded")
            << "Include"
            << "firefox-esr" << noSuchRecord << "Nothing is excluded under the key \"firefox-esr\"";
        QTest::newRow("include: longer than any key")
            << "Include" << QString(1024 * 1024, u'k') << invalidArgs
            << "An exclusion key has at most 4096 characters";
    }
    void refusedExclusionKeysStoreNothing() {
        QFETCH(QString, method);
        QFETCH(QString, key);
        QFETCH(QString, errorName);
        QFETCH(QString, errorMessage);
        const QDBusMessage reply = call(method, {key});
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), errorName);
        QCOMPARE(reply.errorMessage(), errorMessage);
        QCOMPARE(excluded(), QList<QStringList>());
        QCOMPARE(m_instance->preferences().stored(PreferenceKeys::excludedProcesses), std::nullopt);
        QVERIFY(!storedKeys().contains(PreferenceKeys::excludedProcesses.name));
    }

    void propertiesReadWriteAndAnnounceChanges() {
        const QDBusMessage all = call(QStringLiteral("GetAll"), {kInterface}, kProperties);
        QCOMPARE(qdbus_cast<QVariantMap>(all.arguments().value(0)),
                 (QVariantMap{{"ProcessType", "All"}, {"ShowRegularAppsOnly", true}}));
        QCOMPARE(call(QStringLiteral("Get"), {kInterface, "ProcessType"}, kProperties)
                     .arguments()
                     .value(0)
                     .value<QDBusVariant>()
                     .variant(),
                 QVariant("All"));

        BusSignalRecorder recorder;
        QVERIFY(m_client.connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"),
                                 &recorder,
                                 SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
        QCOMPARE(setProperty(kInterface, QStringLiteral("ProcessType"), "Stopped").type(),
                 QDBusMessage::ReplyMessage);
        QCOMPARE(m_instance->monitor().processType(), Monitor::ProcessType::Stopped);
        QCOMPARE(rawValue(m_instance->preferences().value(PreferenceKeys::processType)),
                 QStringLiteral("Stopped"));
        QCOMPARE(setProperty(kInterface, QStringLiteral("ShowRegularAppsOnly"), false).type(),
                 QDBusMessage::ReplyMessage);
        QCOMPARE(m_instance->monitor().showRegularAppsOnly(), false);
        // A change made inside the app (the panel's filter bar) is announced the same way.
        m_instance->preferences().setValue(PreferenceKeys::processType,
                                           Monitor::ProcessType::Running);

        const QStringList none;
        QTRY_COMPARE(recorder.propertyChanges.size(), 3);
        QCOMPARE(
            recorder.propertyChanges,
            (QList<QVariantMap>{
                {{"@interface", kInterface}, {"@invalidated", none}, {"ProcessType", "Stopped"}},
                {{"@interface", kInterface},
                 {"@invalidated", none},
                 {"ShowRegularAppsOnly", false}},
                {{"@interface", kInterface}, {"@invalidated", none}, {"ProcessType", "Running"}}}));
    }

    void badPropertyWriteIsRefusedAndChangesNothing_data() {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("message");
        const QString invalid = errorName(QDBusError::InvalidArgs);
        const QString processTypes =
            QStringLiteral("ProcessType must be one of All, Running, Stopped");
        const QString boolean = QStringLiteral("ShowRegularAppsOnly must be a boolean");
        QTest::newRow("process type in the wrong case")
            << kInterface << "ProcessType" << QVariant("running") << invalid << processTypes;
        QTest::newRow("process type as a number")
            << kInterface << "ProcessType" << QVariant(1) << invalid << processTypes;
        QTest::newRow("boolean as text")
            << kInterface << "ShowRegularAppsOnly" << QVariant("false") << invalid << boolean;
        QTest::newRow("boolean as a number")
            << kInterface << "ShowRegularAppsOnly" << QVariant(0) << invalid << boolean;
        QTest::newRow("unknown property")
            << kInterface << "IconFilter" << QVariant("GrayScale")
            << errorName(QDBusError::UnknownProperty) << "No property IconFilter";
        QTest::newRow("another interface")
            << "org.example.Other"
            << "ProcessType" << QVariant("Running") << errorName(QDBusError::UnknownInterface)
            << "No properties of interface org.example.Other here";
    }
    void badPropertyWriteIsRefusedAndChangesNothing() {
        QFETCH(QString, interface);
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        QFETCH(QString, error);
        QFETCH(QString, message);
        const QDBusMessage reply = setProperty(interface, property, value);
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), error);
        QCOMPARE(reply.errorMessage(), message);
        QCOMPARE(m_instance->monitor().processType(), Monitor::ProcessType::All);
        QCOMPARE(m_instance->monitor().showRegularAppsOnly(), true);
        QCOMPARE(storedKeys(), QStringList());
    }
};

// Records render their icons, which takes a GUI application (offscreen in the tests).
QTEST_MAIN(ScriptingAdaptorTest)
#include "tst_adaptor.moc"
