#include "ProgramRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

// `cmake --install` of the build tree into a fresh prefix, looked at the way desktops, software
// centres and man read what lands there, with the tools those use to check them.
namespace {
const QString kId = QStringLiteral("org.quorvane.Quorvane");
const QList<int> kIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

QString buildDir() {
    return qEnvironmentVariable("QUORVANE_BUILD_DIR");
}
}  // namespace

class InstallLayoutTest : public QObject {
    Q_OBJECT

    QString m_prefix;

    QString installed(const QString& relativePath) const { return m_prefix + u'/' + relativePath; }

    // `quorvane ARGUMENTS` from the prefix: its own help, which needs no instance and no display.
    QByteArray helpOfInstalled(const QStringList& arguments) {
        const ProgramRun run = ProgramRun::of(installed(QStringLiteral("bin/quorvane")), arguments);
        [&] { QVERIFY2(run.succeeded(), run.report().constData()); }();
        return run.out;
    }

private Q_SLOTS:
    void initTestCase() {
        m_prefix = qEnvironmentVariable("QUORVANE_TEST_TMP") + QStringLiteral("/prefix");
        QVERIFY(QDir(m_prefix).removeRecursively());
        const ProgramRun install = ProgramRun::of(
            QStringLiteral("cmake"),
            {QStringLiteral("--install"), buildDir(), QStringLiteral("--prefix"), m_prefix});
        QVERIFY2(install.succeeded(), install.report().constData());
    }

    // The usual prefix layout, and nothing else: a file added to the install rules is added here
    // too, never shipped by accident. Only the program is executable.
    void installsExactlyTheExpectedFiles() {
        QSet<QString> found;
        QDirIterator files(m_prefix, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            found.insert(QDir(m_prefix).relativeFilePath(files.next()));
        }
        QSet<QString> expected{
            QStringLiteral("bin/quorvane"),
            QStringLiteral("share/applications/org.quorvane.Quorvane.desktop"),
            QStringLiteral("share/icons/hicolor/scalable/apps/") + kId + QStringLiteral(".svg"),
            QStringLiteral("share/metainfo/org.quorvane.Quorvane.metainfo.xml"),
            QStringLiteral("share/man/man1/quorvane.1.gz"),
            QStringLiteral("share/dbus-1/interfaces/org.quorvane.Quorvane1.xml"),
            QStringLiteral("share/quorvane/translations/quorvane_de.qm"),
            QStringLiteral("share/quorvane/translations/quorvane_en.qm"),
            // The user unit that restarts Quorvane when it dies.
            QStringLiteral("lib/systemd/user/quorvane.service"),
            // The GNOME Shell extension that shows Quorvane the windows of a GNOME Wayland session.
            QStringLiteral("share/gnome-shell/extensions/quorvane@quorvane.org/metadata.json"),
            QStringLiteral("share/gnome-shell/extensions/quorvane@quorvane.org/extension.js"),
            // The tray application, which the program loads when no command is given.
            qEnvironmentVariable("QUORVANE_APPLICATION_MODULE")};
        for (int size : kIconSizes) {
            expected.insert(
                QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kId));
        }
        QCOMPARE(found, expected);
        for (const QString& path : std::as_const(found)) {
            QVERIFY2(QFileInfo(installed(path)).size() > 0, qPrintable(path));
            QCOMPARE(QFileInfo(installed(path)).isExecutable(),
                     path.startsWith(QLatin1String("bin/")));
        }
    }

    // GNOME Shell loads a system extension only from a folder named after its uuid, only on the
    // Shell versions its metadata names, and only in the format of its version: the one this build
    // chose is installed, and the other is not.
    void gnomeShellExtensionNamesItsFolderAndVersions() {
        const bool module = qEnvironmentVariable("QUORVANE_GNOME_SHELL_EXTENSION_FORMAT") ==
                            QLatin1String("module");
        const QString folder =
            installed(QStringLiteral("share/gnome-shell/extensions/quorvane@quorvane.org"));
        QFile file(folder + QStringLiteral("/metadata.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonParseError error;
        const QJsonObject metadata = QJsonDocument::fromJson(file.readAll(), &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QCOMPARE(metadata.value(QLatin1String("uuid")).toString(), QFileInfo(folder).fileName());
        const QJsonArray versions =
            module ? QJsonArray{QStringLiteral("45"), QStringLiteral("46"), QStringLiteral("47"),
                                QStringLiteral("48"), QStringLiteral("49"), QStringLiteral("50")}
                   : QJsonArray{QStringLiteral("43"), QStringLiteral("44")};
        QCOMPARE(metadata.value(QLatin1String("shell-version")).toArray(), versions);
        QFile extension(folder + QStringLiteral("/extension.js"));
        QVERIFY(extension.open(QIODevice::ReadOnly));
        const QByteArray script = extension.readAll();
        QCOMPARE(script.contains("\nexport default class "), module);
        QCOMPARE(script.contains("\nfunction init() {"), !module);
        // The body both formats share is in it, not beside it.
        QVERIFY(script.contains("\nclass WindowReports {"));
        QVERIFY(!script.contains("@QUORVANE_"));
    }

    // Each PNG is the icon drawn at its folder's size: square, that size, and not blank.
    void pngIconsAreDrawnAtTheirFolderSize() {
        for (int size : kIconSizes) {
            const QString path = installed(
                QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kId));
            const QImage image(path);
            QVERIFY2(!image.isNull(), qPrintable(path));
            QCOMPARE(image.size(), QSize(size, size));
            // The tile fills the middle; the corners of the rounded square stay transparent.
            QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        }
    }

    // desktop-file-utils 0.26 (Debian 12) predates version 1.5 of the Desktop Entry
    // Specification and calls its SingleMainWindow key unknown; that one complaint is expected,
    // any other fails.
    void desktopEntryValidates() {
        const QString path =
            installed(QStringLiteral("share/applications/") + kId + QStringLiteral(".desktop"));
        const ProgramRun run = ProgramRun::of(QStringLiteral("desktop-file-validate"), {path});
        QVERIFY2(run.exitCode >= 0, run.report().constData());
        const QByteArray tooNewForTheValidator =
            path.toUtf8() +
            ": error: file contains key \"SingleMainWindow\" in group \"Desktop Entry\", but keys "
            "extending the format should start with \"X-\"";
        for (const QByteArray& line : QByteArray(run.out + run.err).split('\n')) {
            QVERIFY2(line.isEmpty() || line == tooNewForTheValidator, line.constData());
        }
    }

    void metainfoValidatesAndDescribesThisBuild() {
        const QString path =
            installed(QStringLiteral("share/metainfo/") + kId + QStringLiteral(".metainfo.xml"));
        const ProgramRun run =
            ProgramRun::of(QStringLiteral("appstreamcli"),
                           {QStringLiteral("validate"), QStringLiteral("--no-net"), path});
        QVERIFY2(run.succeeded(), run.report().constData());

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString newestRelease;
        QString launchable;
        QString binary;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) {
                continue;
            }
            const auto name = xml.name();
            if (name == QLatin1String("release") && newestRelease.isEmpty()) {
                newestRelease = xml.attributes().value(QLatin1String("version")).toString();
            } else if (name == QLatin1String("launchable")) {
                launchable = xml.readElementText();
            } else if (name == QLatin1String("binary")) {
                binary = xml.readElementText();
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // Releases are listed newest first, and the newest is the one being built.
        QCOMPARE(newestRelease, qEnvironmentVariable("QUORVANE_VERSION"));
        QVERIFY(QFileInfo(installed(QStringLiteral("share/applications/") + launchable)).isFile());
        QVERIFY(QFileInfo(installed(QStringLiteral("bin/") + binary)).isExecutable());
    }

    // The manual renders without a warning and names every command, every option and every
    // exit status that the program's own help lists.
    void manualCoversTheCommandLine() {
        const ProgramRun unpacked = ProgramRun::of(
            QStringLiteral("gzip"),
            {QStringLiteral("-dc"), installed(QStringLiteral("share/man/man1/quorvane.1.gz"))});
        QVERIFY2(unpacked.succeeded(), unpacked.report().constData());
        const QString page =
            qEnvironmentVariable("QUORVANE_TEST_TMP") + QStringLiteral("/quorvane.1");
        QFile pageFile(page);
        QVERIFY(pageFile.open(QIODevice::WriteOnly) &&
                pageFile.write(unpacked.out) == unpacked.out.size());
        pageFile.close();
        const ProgramRun lint = ProgramRun::of(
            QStringLiteral("groff"),
            {QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-z"), page});
        QVERIFY2(lint.succeeded() && lint.err.isEmpty(), lint.report().constData());
        const ProgramRun render =
            ProgramRun::of(QStringLiteral("groff"),
                           {QStringLiteral("-man"), QStringLiteral("-Tutf8"),
                            QStringLiteral("-P-cbou"), QStringLiteral("-rLL=200n"), page});
        QVERIFY2(render.succeeded(), render.report().constData());
        const QString manual = QString::fromUtf8(render.out);
        QVERIFY2(!manual.contains(u'@'), "a build-time value was left unconfigured");

        const QString help = QString::fromUtf8(helpOfInstalled({QStringLiteral("--help")}));
        const QString commandsPart =
            help.section(QStringLiteral("Commands:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
        QStringList commands;
        for (const QString& line : commandsPart.split(u'\n', Qt::SkipEmptyParts)) {
            commands.append(line.trimmed().section(u' ', 0, 0));
        }
        QCOMPARE(commands.size(), 5);
        QStringList options{QStringLiteral("--help"), QStringLiteral("--version")};
        static const QRegularExpression longOption(QStringLiteral("--[a-z]+"));
        for (const QString& command : commands) {
            QVERIFY2(manual.contains(QStringLiteral("\n       ") + command + u' ') ||
                         manual.contains(QStringLiteral("\n       ") + command + u'\n'),
                     qPrintable(command));
            const QString commandHelp =
                QString::fromUtf8(helpOfInstalled({command, QStringLiteral("--help")}));
            for (const auto& match : longOption.globalMatch(commandHelp)) {
                options.append(match.captured());
            }
        }
        for (const QString& option : std::as_const(options)) {
            QVERIFY2(manual.contains(option), qPrintable(option));
        }

        const QString exitLine =
            help.section(QStringLiteral("Exit status: "), 1).section(u'\n', 0, 0);
        const QString exitPart = manual.section(QStringLiteral("EXIT STATUS"), 1)
                                     .section(QRegularExpression(QStringLiteral("\n[A-Z]")), 0, 0);
        static const QRegularExpression status(QStringLiteral("(\\d+) "));
        int statuses = 0;
        for (const auto& match : status.globalMatch(exitLine)) {
            // "       3      Quorvane is not running...": the status as a paragraph's tag.
            const QRegularExpression entry(QStringLiteral("\n {7}") + match.captured(1) +
                                           QStringLiteral(" {2,}\\S"));
            QVERIFY2(exitPart.contains(entry), qPrintable(match.captured(1)));
            ++statuses;
        }
        QCOMPARE(statuses, 4);
    }
};

QTEST_GUILESS_MAIN(InstallLayoutTest)
#include "tst_installlayout.moc"
