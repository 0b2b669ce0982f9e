#include "common/SymbolIconEngine.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QSvgRenderer>

SymbolIconEngine::SymbolIconEngine(const QString& svgPath, const QColor& color)
    : m_svgPath(svgPath), m_color(color) {}

void SymbolIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                             QIcon::State state) {
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap pixmap = scaledPixmap(rect.size() * scale, mode, state, scale);
    pixmap.setDevicePixelRatio(scale);
    painter->drawPixmap(rect, pixmap);
}

QPixmap SymbolIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap SymbolIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal) {
    if (size.isEmpty()) {
        return QPixmap();
    }
    const QColor color = colorFor(mode);
    const QString cacheKey = QStringLiteral("quorvane-symbol:%1:%2x%3:%4")
                                 .arg(m_svgPath)
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(color.rgba(), 8, 16);
    QPixmap result;
    if (!QPixmapCache::find(cacheKey, &result)) {
        result = QPixmap::fromImage(render(size, color));
        QPixmapCache::insert(cacheKey, result);
    }
    return result;
}

QIconEngine* SymbolIconEngine::clone() const {
    return new SymbolIconEngine(m_svgPath, m_color);
}

QString SymbolIconEngine::key() const {
    return QStringLiteral("QuorvaneSymbol");
}

bool SymbolIconEngine::isNull() {
    return !QFile::exists(m_svgPath);
}

QColor SymbolIconEngine::colorFor(QIcon::Mode mode) const {
    if (m_color.isValid()) {
        return m_color;
    }
    // Without a GUI application (a command-line client, a core-only test) there is no
    // application palette to ask; Qt's default palette still gives a readable colour.
    const QPalette palette = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                 ? QGuiApplication::palette()
                                 : QPalette();
    switch (mode) {
        case QIcon::Disabled:
            return palette.color(QPalette::Disabled, QPalette::WindowText);
        case QIcon::Selected:
            return palette.color(QPalette::Active, QPalette::HighlightedText);
        case QIcon::Normal:
        case QIcon::Active:
            break;
    }
    return palette.color(QPalette::Active, QPalette::WindowText);
}

QImage SymbolIconEngine::render(const QSize& pixelSize, const QColor& color) const {
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!QFile::exists(m_svgPath)) {
        return image;
    }
    QSvgRenderer renderer(m_svgPath);
    if (!renderer.isValid()) {
        return image;
    }
    QPainter painter(&image);
    // Keep the symbol's aspect ratio and centre it in the requested square.
    QSizeF drawn = renderer.defaultSize();
    drawn.scale(QSizeF(pixelSize), Qt::KeepAspectRatio);
    const QPointF origin((pixelSize.width() - drawn.width()) / 2,
                         (pixelSize.height() - drawn.height()) / 2);
    renderer.render(&painter, QRectF(origin, drawn));
    // The artwork only gives the shape: its alpha keeps, the colour is replaced.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}
