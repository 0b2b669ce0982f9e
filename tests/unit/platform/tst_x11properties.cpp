// What X11Windows makes of property data that other clients wrote: _NET_WM_ICON blocks chosen,
// capped and rejected when malformed; WM_CLASS and texts split, sanitised and capped.
#include "platform/x11/X11Windows.h"

#include <QtTest>

namespace {
struct Block {
    quint32 width;
    quint32 height;
    quint32 argb;
    qsizetype pixelsGiven = -1;  // fewer than width × height makes a truncated block
};

QList<quint32> iconData(const QList<Block>& blocks) {
    QList<quint32> data;
    for (const Block& block : blocks) {
        data << block.width << block.height;
        const qsizetype pixels =
            block.pixelsGiven >= 0 ? block.pixelsGiven : qsizetype(block.width) * block.height;
        data.append(QList<quint32>(pixels, block.argb));
    }
    return data;
}
}  // namespace

class X11PropertiesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void iconFromData_data();
    void iconFromData();
    void parseWmClass_data();
    void parseWmClass();
    void textIsCapped();
};

void X11PropertiesTest::iconFromData_data() {
    QTest::addColumn<QList<quint32>>("data");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<quint32>("pixel");

    QTest::newRow("the largest block up to 256")
        << iconData({{16, 16, 0xff112233}, {48, 48, 0xff445566}, {32, 32, 0xff778899}})
        << QSize(48, 48) << 0xff445566u;
    QTest::newRow("a block above 256 passed over")
        << iconData({{512, 512, 0xffaa0000}, {64, 64, 0xff00aa00}}) << QSize(64, 64) << 0xff00aa00u;
    QTest::newRow("only blocks above 256: the smallest, scaled down")
        << iconData({{400, 200, 0xff0000aa}, {300, 300, 0xff00aaaa}}) << QSize(256, 256)
        << 0xff00aaaau;
    QTest::newRow("translucent pixels kept as they are")
        << iconData({{2, 2, 0x80ff0000}}) << QSize(2, 2) << 0x80ff0000u;
    QTest::newRow("a truncated block ends the list, the earlier one counts")
        << iconData({{16, 16, 0xff123456}, {64, 64, 0xff654321, 100}}) << QSize(16, 16)
        << 0xff123456u;
    QTest::newRow("a truncated first block: nothing")
        << iconData({{64, 64, 0xff654321, 100}}) << QSize(0, 0) << 0u;
    QTest::newRow("zero width: nothing") << iconData({{0, 16, 0xff000000, 0}}) << QSize(0, 0) << 0u;
    QTest::newRow("a size that would overflow the length: nothing")
        << QList<quint32>{0x10000u, 0x10001u, 0xffffffffu, 0xffffffffu} << QSize(0, 0) << 0u;
    QTest::newRow("a header without pixels: nothing") << QList<quint32>{8, 8} << QSize(0, 0) << 0u;
    QTest::newRow("empty: nothing") << QList<quint32>{} << QSize(0, 0) << 0u;
}

void X11PropertiesTest::iconFromData() {
    QFETCH(QList<quint32>, data);
    QFETCH(QSize, size);
    QFETCH(quint32, pixel);

    const QImage icon = X11Windows::iconFromData(data.constData(), data.size());
    QCOMPARE(icon.size(), size);
    if (!icon.isNull()) {
        QCOMPARE(icon.pixel(icon.width() / 2, icon.height() / 2), pixel);
    }
}

void X11PropertiesTest::parseWmClass_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("windowClass");

    QTest::newRow("instance and class") << QByteArray("xterm\0XTerm\0", 12) << "xterm"
                                        << "XTerm";
    QTest::newRow("no terminating NUL") << QByteArray("navigator\0Firefox-esr", 21) << "navigator"
                                        << "Firefox-esr";
    QTest::newRow("instance only") << QByteArray("solo\0", 5) << "solo" << QString();
    QTest::newRow("empty instance") << QByteArray("\0Classy\0", 8) << QString() << "Classy";
    QTest::newRow("nothing") << QByteArray() << QString() << QString();
    QTest::newRow("invalid UTF-8 replaced, control characters removed")
        << QByteArray(
               "\xff"
               "ab\0Cl\x01"
               "a\tss\x7f\0",
               13)
        << QStringLiteral("\uFFFDab") << "Class";
}

void X11PropertiesTest::parseWmClass() {
    QFETCH(QByteArray, value);
    QFETCH(QString, instance);
    QFETCH(QString, windowClass);

    const auto [parsedInstance, parsedClass] = X11Windows::parseWmClass(value);
    QCOMPARE(parsedInstance.value_or(QString()), instance);
    QCOMPARE(parsedInstance.has_value(), !instance.isEmpty());
    QCOMPARE(parsedClass.value_or(QString()), windowClass);
    QCOMPARE(parsedClass.has_value(), !windowClass.isEmpty());
}

void X11PropertiesTest::textIsCapped() {
    const auto text = X11Windows::text(QByteArray(5000, 'x'));
    QVERIFY(text);
    QCOMPARE(text->size(), 256);
    // Text after a NUL is not part of the value.
    QCOMPARE(X11Windows::text(QByteArray("org.example.App\0junk", 20)),
             std::optional<QString>(QStringLiteral("org.example.App")));
}

QTEST_APPLESS_MAIN(X11PropertiesTest)
#include "tst_x11properties.moc"
