#include "common/AppIcon.h"

#include <QPainter>
#include <QSvgRenderer>

// Resources compiled into a static library are only linked in when something refers to them.
static void initAppIconResources() {
    Q_INIT_RESOURCE(appicon);
}

namespace {
const QString& resourcePath() {
    static const QString path = [] {
        initAppIconResources();
        return QStringLiteral(":/icons/quorvane.svg");
    }();
    return path;
}
}  // namespace

namespace AppIcon {
QImage image(const QSize& size, qreal devicePixelRatio) {
    QImage result(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(devicePixelRatio);
    result.fill(Qt::transparent);
    QSvgRenderer renderer(resourcePath());
    QPainter painter(&result);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return result;
}

QIcon icon() {
    // QIcon picks the SVG icon engine for the file, which renders each requested size afresh.
    return QIcon(resourcePath());
}
}  // namespace AppIcon
