#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QString>

// The wire types of org.kde.StatusNotifierItem: an icon as pixmaps (a(iiay), ARGB32 in network
// byte order) and the tool tip ((sa(iiay)ss)).
struct StatusNotifierPixmap {
    int width = 0;
    int height = 0;
    QByteArray argb;  // width * height pixels, 4 bytes each: A, R, G, B

    bool operator==(const StatusNotifierPixmap&) const = default;
};
using StatusNotifierPixmapList = QList<StatusNotifierPixmap>;

struct StatusNotifierToolTip {
    QString iconName;
    StatusNotifierPixmapList pixmaps;
    QString title;
    QString description;
};

Q_DECLARE_METATYPE(StatusNotifierPixmap)
Q_DECLARE_METATYPE(StatusNotifierToolTip)

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& toolTip);

namespace StatusNotifierTypes {
// Makes the types above known to QtDBus; safe to call more than once.
void registerTypes();

// The icon at the square sizes trays ask for (16, 22, 24, 32 and 48, and each of them times
// the device pixel ratio), each centred on a transparent square.
StatusNotifierPixmapList pixmaps(const QIcon& icon, qreal devicePixelRatio);
}  // namespace StatusNotifierTypes
