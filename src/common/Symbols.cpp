#include "common/Symbols.h"

#include "common/SymbolIconEngine.h"

#include <QHash>
#include <QPainter>

// Resources compiled into a static library are only linked in when something refers to them.
static void initSymbolResources() {
    Q_INIT_RESOURCE(symbols);
}

namespace {
// Symbol name -> freedesktop icon name. Our own SVG of the same name is the fallback for each.
const QHash<QString, QString>& themeNames() {
    static const QHash<QString, QString> names{
        {QStringLiteral("app"), QStringLiteral("application-x-executable")},
        {QStringLiteral("app.badge.checkmark"), QStringLiteral("emblem-default")},
        {QStringLiteral("arrow.down.circle.fill"), QStringLiteral("software-update-available")},
        {QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("view-refresh")},
        {QStringLiteral("checklist"), QStringLiteral("view-task")},
        {QStringLiteral("checkmark"), QStringLiteral("object-select")},
        {QStringLiteral("chevron.left.forwardslash.chevron.right"),
         QStringLiteral("text-x-script")},
        {QStringLiteral("circle.dotted"), QStringLiteral("content-loading")},
        {QStringLiteral("clock.arrow.circlepath"), QStringLiteral("document-open-recent")},
        {QStringLiteral("computer"), QStringLiteral("computer")},
        {QStringLiteral("computermouse"), QStringLiteral("input-mouse")},
        {QStringLiteral("cup.and.saucer"), QStringLiteral("emblem-favorite")},
        {QStringLiteral("curlybraces"), QStringLiteral("text-x-c++src")},
        {QStringLiteral("eye.slash"), QStringLiteral("view-hidden")},
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("gear"), QStringLiteral("preferences-system")},
        {QStringLiteral("info.circle"), QStringLiteral("help-about")},
        {QStringLiteral("line.3.horizontal"), QStringLiteral("open-menu")},
        {QStringLiteral("line.3.horizontal.decrease"), QStringLiteral("view-filter")},
        {QStringLiteral("line.3.horizontal.decrease.circle"), QStringLiteral("view-filter")},
        {QStringLiteral("macwindow.on.rectangle"), QStringLiteral("window-new")},
        {QStringLiteral("menubar.rectangle"), QStringLiteral("preferences-desktop")},
        {QStringLiteral("paintpalette"), QStringLiteral("preferences-desktop-theme")},
        {QStringLiteral("power"), QStringLiteral("application-exit")},
        {QStringLiteral("questionmark.circle"), QStringLiteral("help-contents")},
        {QStringLiteral("questionmark.square.dashed"), QStringLiteral("image-missing")},
        {QStringLiteral("rectangle.expand.vertical"), QStringLiteral("zoom-fit-best")},
        {QStringLiteral("rectangle.portrait.arrowtriangle.2.inward"), QStringLiteral("zoom-out")},
        {QStringLiteral("rectangle.portrait.arrowtriangle.2.outward"), QStringLiteral("zoom-in")},
        {QStringLiteral("slider.horizontal.3"), QStringLiteral("preferences-other")},
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("document-save-as")},
    };
    return names;
}

QString symbolPath(const QString& name) {
    static const bool initialised = [] {
        initSymbolResources();
        return true;
    }();
    Q_UNUSED(initialised);
    return QStringLiteral(":/symbols/%1.svg").arg(name);
}

QImage paintedImage(const QIcon& icon, const QSize& size, qreal devicePixelRatio) {
    QImage result(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(devicePixelRatio);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    icon.paint(&painter, QRect(QPoint(0, 0), size));
    return result;
}
}  // namespace

namespace Symbols {
QIcon icon(const QString& name) {
    QIcon fallback(new SymbolIconEngine(symbolPath(name)));
    const auto themeName = themeNames().constFind(name);
    if (themeName == themeNames().cend()) {
        return fallback;
    }
    return QIcon::fromTheme(*themeName, fallback);
}

QImage image(const QString& name, const QSize& size, qreal devicePixelRatio, const QColor& color) {
    if (color.isValid()) {
        return paintedImage(QIcon(new SymbolIconEngine(symbolPath(name), color)), size,
                            devicePixelRatio);
    }
    return paintedImage(icon(name), size, devicePixelRatio);
}

QStringList names() {
    QStringList result = themeNames().keys();
    result.sort();
    return result;
}
}  // namespace Symbols
