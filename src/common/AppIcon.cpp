#include "common/AppIcon.h"

#include <QPainter>
#include <QSvgRenderer>

// Resources compiled into a static library are only linked in when something refers to them.
static void initAppIconResources() {
    Q_INIT_RESOURCE(appicon);
}

namespace {
QString resourcePath(const char* name = "quorvane.svg") {
    static const bool initialised = [] {
        initAppIconResources();
        return true;
    }();
    Q_UNUSED(initialised);
    return QStringLiteral(":/icons/") + QLatin1String(name);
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

QIcon genericApplicationIcon() {
    return QIcon::fromTheme(QStringLiteral("application-x-executable"),
                            ownGenericApplicationIcon());
}

QIcon ownGenericApplicationIcon() {
    return QIcon(resourcePath("application-generic.svg"));
}
}  // namespace AppIcon
