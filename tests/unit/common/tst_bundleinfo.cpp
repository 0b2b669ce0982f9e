#include "common/BundleInfo.h"

#include <QHash>
#include <QTest>

using BundleValues = QHash<QString, QString>;

class BundleInfoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { BundleInfo::setLookup({}); }

    void builtInValues() {
        QCOMPARE(BundleInfo::applicationName(), QStringLiteral("Quorvane"));
        QVERIFY(BundleInfo::value(QStringLiteral("CFBundleShortVersionString")).has_value());
        QVERIFY(BundleInfo::value(QStringLiteral("CFBundleVersion")).has_value());
        // The default build sets no copyright text: the line is built for the current year.
        QCOMPARE(BundleInfo::copyright(), QStringLiteral("Copyright %1 The Quorvane developers")
                                              .arg(QDate::currentDate().year()));
        QVERIFY(!BundleInfo::value(QStringLiteral("NSPrincipalClass")).has_value());
    }

    void valuesAndFallbacks_data() {
        QTest::addColumn<BundleValues>("bundle");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("versionLine");
        QTest::addColumn<QString>("copyright");

        QTest::newRow("all present") << BundleValues{{"CFBundleName", "Quorvane Beta"},
                                                     {"CFBundleShortVersionString", "1.2.0"},
                                                     {"CFBundleVersion", "42"},
                                                     {"NSHumanReadableCopyright", "© 2026 Someone"}}
                                     << "Quorvane Beta"
                                     << "1.2.0 (42)"
                                     << "© 2026 Someone";
        QTest::newRow("nothing") << BundleValues{} << "Unknown"
                                 << "No version (No build)"
                                 << "Copyright 2031 The Quorvane developers";
        QTest::newRow("empty texts count as missing")
            << BundleValues{{"CFBundleName", ""},
                            {"CFBundleShortVersionString", ""},
                            {"CFBundleVersion", ""},
                            {"NSHumanReadableCopyright", ""}}
            << "Unknown"
            << "No version (No build)"
            << "Copyright 2031 The Quorvane developers";
        QTest::newRow("version without build")
            << BundleValues{{"CFBundleShortVersionString", "2.0"}} << "Unknown"
            << "2.0 (No build)"
            << "Copyright 2031 The Quorvane developers";
        QTest::newRow("build without version")
            << BundleValues{{"CFBundleVersion", "7"}} << "Unknown"
            << "No version (7)"
            << "Copyright 2031 The Quorvane developers";
    }

    void valuesAndFallbacks() {
        QFETCH(BundleValues, bundle);
        QFETCH(QString, name);
        QFETCH(QString, versionLine);
        QFETCH(QString, copyright);
        BundleInfo::setLookup([bundle](const QString& key) -> std::optional<QString> {
            const auto found = bundle.constFind(key);
            return found == bundle.cend() ? std::nullopt : std::optional<QString>(*found);
        });

        QCOMPARE(BundleInfo::applicationName(), name);
        QCOMPARE(BundleInfo::versionLine(), versionLine);
        QCOMPARE(BundleInfo::copyright(2031), copyright);
    }

    void restoringTheLookupBringsBackTheBuiltInValues() {
        BundleInfo::setLookup([](const QString&) { return std::nullopt; });
        QCOMPARE(BundleInfo::applicationName(), QStringLiteral("Unknown"));
        BundleInfo::setLookup({});
        QCOMPARE(BundleInfo::applicationName(), QStringLiteral("Quorvane"));
    }
};

QTEST_GUILESS_MAIN(BundleInfoTest)
#include "tst_bundleinfo.moc"
