#include "platform/linux/IconThemeChoice.h"
#include "platform/x11/XSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {
void write(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// XSETTINGS data as a settings daemon writes it, in either byte order.
class XSettingsData {
public:
    explicit XSettingsData(bool bigEndian) : m_big(bigEndian) {
        m_data.append(char(bigEndian ? 1 : 0));
        m_data.append(3, '\0');
        card32(7);  // serial
        card32(0);  // count, set by finish()
    }
    XSettingsData& string(const QByteArray& name, const QByteArray& value) {
        header(1, name);
        card32(quint32(value.size()));
        bytes(value);
        ++m_count;
        return *this;
    }
    XSettingsData& integer(const QByteArray& name, quint32 value) {
        header(0, name);
        card32(value);
        ++m_count;
        return *this;
    }
    XSettingsData& color(const QByteArray& name) {
        header(2, name);
        card32(0xffff0000);
        card32(0x0000ffff);
        ++m_count;
        return *this;
    }
    QByteArray finish() const {
        QByteArray data = m_data;
        uchar count[4];
        if (m_big) {
            qToBigEndian<quint32>(m_count, count);
        } else {
            qToLittleEndian<quint32>(m_count, count);
        }
        data.replace(8, 4, reinterpret_cast<const char*>(count), 4);
        return data;
    }

private:
    void header(char type, const QByteArray& name) {
        m_data.append(type);
        m_data.append('\0');
        uchar length[2];
        if (m_big) {
            qToBigEndian<quint16>(quint16(name.size()), length);
        } else {
            qToLittleEndian<quint16>(quint16(name.size()), length);
        }
        m_data.append(reinterpret_cast<const char*>(length), 2);
        bytes(name);
        card32(3);  // last-change serial
    }
    void card32(quint32 value) {
        uchar out[4];
        if (m_big) {
            qToBigEndian(value, out);
        } else {
            qToLittleEndian(value, out);
        }
        m_data.append(reinterpret_cast<const char*>(out), 4);
    }
    void bytes(const QByteArray& value) {
        m_data.append(value);
        m_data.append((4 - value.size() % 4) % 4, '\0');
    }

    bool m_big;
    QByteArray m_data;
    quint32 m_count = 0;
};
}  // namespace

class IconThemeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void xsettings_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("iconTheme");
        for (const bool big : {false, true}) {
            const QByteArray order = big ? "big endian" : "little endian";
            QTest::newRow(QByteArray(order + ", among other kinds").constData())
                << XSettingsData(big)
                       .integer("Net/DoubleClickTime", 400)
                       .color("Gtk/Color")
                       .string("Net/ThemeName", "Greybird")
                       .string("Net/IconThemeName", "elementary-xfce-dark")
                       .finish()
                << "elementary-xfce-dark";
            QTest::newRow(QByteArray(order + ", not set").constData())
                << XSettingsData(big).string("Net/ThemeName", "Adwaita").finish() << QString();
        }
        const QByteArray whole =
            XSettingsData(false).string("Net/IconThemeName", "Papirus").finish();
        QTest::newRow("cut short") << whole.left(whole.size() - 4) << QString();
        QByteArray lying = whole;
        lying[12 + 4 + 20 + 4] = char(0xff);  // a string length past the end
        QTest::newRow("length past the end") << lying << QString();
        QTest::newRow("empty") << QByteArray() << QString();
        QByteArray unknownType = XSettingsData(false).string("Net/IconThemeName", "X").finish();
        unknownType[12] = 9;
        QTest::newRow("unknown type") << unknownType << QString();
    }
    void xsettings() {
        QFETCH(QByteArray, data);
        QFETCH(QString, iconTheme);
        QCOMPARE(XSettings::stringSetting(data, "Net/IconThemeName").value_or(QString()),
                 iconTheme);
    }

    void choice_data() {
        QTest::addColumn<QString>("daemon");  // empty: no settings daemon
        QTest::addColumn<QByteArray>("gtkSettings");
        QTest::addColumn<QString>("qtTheme");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("chosen");
        const QByteArray gtkPapirus("[Settings]\ngtk-icon-theme-name = Papirus\n");
        QTest::newRow("the settings daemon's") << "Papirus" << QByteArray() << "hicolor"
                                               << QStringList{"Papirus", "Adwaita"} << "Papirus";
        QTest::newRow("the daemon's is not installed: GTK's file")
            << "Missing" << gtkPapirus << "hicolor" << QStringList{"Papirus", "Adwaita"}
            << "Papirus";
        QTest::newRow("Qt's own choice when it is a real theme")
            << "" << QByteArray() << "breeze" << QStringList{"breeze", "Adwaita"} << "breeze";
        QTest::newRow("bare hicolor: the first common theme installed")
            << "" << QByteArray() << "hicolor" << QStringList{"breeze", "Adwaita"} << "Adwaita";
        QTest::newRow("only breeze")
            << "" << QByteArray() << "" << QStringList{"breeze"} << "breeze";
        QTest::newRow("nothing installed: Qt's stays")
            << "" << gtkPapirus << "hicolor" << QStringList() << "hicolor";
        QTest::newRow("a path is no theme name")
            << "../Adwaita" << QByteArray() << "hicolor" << QStringList{"breeze"} << "breeze";
    }
    void choice() {
        QFETCH(QString, daemon);
        QFETCH(QByteArray, gtkSettings);
        QFETCH(QString, qtTheme);
        QFETCH(QStringList, installed);
        QFETCH(QString, chosen);
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(home.filePath(QStringLiteral("etc"))));
        if (!gtkSettings.isEmpty()) {
            write(home.filePath(QStringLiteral("config/gtk-3.0/settings.ini")), gtkSettings);
        }
        for (const QString& theme : installed) {
            write(home.filePath(QStringLiteral("icons/%1/index.theme").arg(theme)),
                  "[Icon Theme]\nName=" + theme.toUtf8() + "\n");
        }
        // A folder without index.theme is not a theme.
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("icons/Missing"))));
        const IconThemeChoice choice({home.filePath(QStringLiteral("icons"))});
        const std::optional<QString> fromDaemon =
            daemon.isEmpty() ? std::nullopt : std::optional(daemon);
        QCOMPARE(choice.choose(fromDaemon, qtTheme), chosen);
    }

    // The system's GTK file counts when the user has none; the user's gtk-4.0 beats gtk-3.0.
    void gtkSettingsFiles() {
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(home.filePath(QStringLiteral("etc"))));
        QCOMPARE(IconThemeChoice::gtkSettingsTheme(), std::nullopt);
        write(home.filePath(QStringLiteral("etc/gtk-3.0/settings.ini")),
              "[Settings]\ngtk-icon-theme-name=Tango\n");
        QCOMPARE(IconThemeChoice::gtkSettingsTheme(), std::optional<QString>("Tango"));
        write(home.filePath(QStringLiteral("config/gtk-3.0/settings.ini")),
              "[Settings]\ngtk-icon-theme-name=Papirus\n");
        write(home.filePath(QStringLiteral("config/gtk-4.0/settings.ini")),
              "[Settings]\ngtk-theme-name=Adwaita\ngtk-icon-theme-name=Papirus-Dark\n");
        QCOMPARE(IconThemeChoice::gtkSettingsTheme(), std::optional<QString>("Papirus-Dark"));
    }
};

QTEST_GUILESS_MAIN(IconThemeTest)
#include "tst_icontheme.moc"
