#include "shell/tray/StatusNotifierTypes.h"

#include <QDBusMetaType>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QtEndian>

#include <algorithm>
#include <cmath>

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap) {
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.argb;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap) {
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.argb;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& toolTip) {
    argument.beginStructure();
    argument << toolTip.iconName << toolTip.pixmaps << toolTip.title << toolTip.description;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& toolTip) {
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.pixmaps >> toolTip.title >> toolTip.description;
    argument.endStructure();
    return argument;
}

namespace StatusNotifierTypes {

void registerTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<StatusNotifierPixmap>();
        qDBusRegisterMetaType<StatusNotifierPixmapList>();
        qDBusRegisterMetaType<StatusNotifierToolTip>();
        qRegisterMetaType<StatusNotifierPixmapList>("StatusNotifierPixmapList");
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {
StatusNotifierPixmap pixmapAt(const QIcon& icon, int side) {
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    const QPixmap rendered = icon.pixmap(QSize(side, side), 1.0);
    if (!rendered.isNull()) {
        QPainter painter(&square);
        const QSize fitted = rendered.size().scaled(side, side, Qt::KeepAspectRatio);
        const QRect target(QPoint((side - fitted.width()) / 2, (side - fitted.height()) / 2),
                           fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(target, rendered);
    }
    // The protocol wants straight (not premultiplied) alpha, most significant byte first.
    const QImage straight = square.convertToFormat(QImage::Format_ARGB32);
    StatusNotifierPixmap pixmap{side, side, QByteArray(side * side * 4, Qt::Uninitialized)};
    auto* out = reinterpret_cast<uchar*>(pixmap.argb.data());
    for (int y = 0; y < side; ++y) {
        const auto* line = reinterpret_cast<const quint32*>(straight.constScanLine(y));
        for (int x = 0; x < side; ++x) {
            qToBigEndian<quint32>(line[x], out);
            out += 4;
        }
    }
    return pixmap;
}
}  // namespace

StatusNotifierPixmapList pixmaps(const QIcon& icon, qreal devicePixelRatio) {
    StatusNotifierPixmapList result;
    if (icon.isNull()) {
        return result;
    }
    QList<int> sides;
    for (const int side : {16, 22, 24, 32, 48}) {
        sides << side << int(std::lround(side * std::max<qreal>(devicePixelRatio, 1.0)));
    }
    std::sort(sides.begin(), sides.end());
    sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
    for (const int side : sides) {
        result << pixmapAt(icon, side);
    }
    return result;
}

}  // namespace StatusNotifierTypes
