#include "tracking/IconRendering.h"

#include "common/Symbols.h"

#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace {
constexpr qreal kFrameInset = 0.75;
constexpr qreal kFrameRadius = 5.5;
constexpr qreal kFrameLineWidth = 1.5;
constexpr qreal kFrameAlpha = 0.7;
constexpr qreal kImageInset = 2.0;

// Paints the frame at draw time, at the target's resolution, so the square stays sharp at any
// scale.
class FramedIconEngine final : public QIconEngine {
public:
    FramedIconEngine(QImage image, QColor colour) : m_image(std::move(image)), m_colour(colour) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / qreal(kFramedIconSize),
                       rect.height() / qreal(kFramedIconSize));
        painter->setPen(QPen(m_colour, kFrameLineWidth));
        painter->setBrush(Qt::NoBrush);
        const qreal side = kFramedIconSize - 2 * kFrameInset;
        painter->drawRoundedRect(QRectF(kFrameInset, kFrameInset, side, side), kFrameRadius,
                                 kFrameRadius);
        painter->drawImage(
            QRectF(kImageInset, kImageInset, TrackedApp::iconSize, TrackedApp::iconSize), m_image);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap result(size);
        result.fill(Qt::transparent);
        QPainter painter(&result);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return result;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(kFramedIconSize, kFramedIconSize)};
    }

    QIconEngine* clone() const override { return new FramedIconEngine(m_image, m_colour); }

    QString key() const override { return QStringLiteral("QuorvaneFramedIcon"); }

private:
    QImage m_image;
    QColor m_colour;
};

constexpr int grey(QRgb pixel) {
    return (qRed(pixel) * 299 + qGreen(pixel) * 587 + qBlue(pixel) * 114 + 500) / 1000;
}
}  // namespace

QImage applyIconFilter(const QImage& image, Monitor::IconFilter filter) {
    if (filter == Monitor::IconFilter::Color || image.isNull()) {
        return image;
    }
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    if (result.isNull()) {
        return image;
    }
    const bool twoLevels = filter == Monitor::IconFilter::BlackAndWhite;
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            int level = grey(line[x]);
            if (twoLevels) {
                level = level < 128 ? 0 : 255;
            }
            line[x] = qRgba(level, level, level, qAlpha(line[x]));
        }
    }
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}

QColor frameColour(const QPalette& palette) {
    QColor colour = palette.color(QPalette::WindowText);
    colour.setAlphaF(kFrameAlpha);
    return colour;
}

QIcon frameIcon(const QImage& image, Monitor::IconFrame frame, const QPalette& palette) {
    if (frame == Monitor::IconFrame::None) {
        return QIcon(QPixmap::fromImage(image));
    }
    return QIcon(new FramedIconEngine(image, frameColour(palette)));
}

QString Monitor::titleBarName() const {
    if (!m_frontmostApp) {
        return tr("One moment...");
    }
    return m_frontmostApp->name;
}

QIcon Monitor::titleBarIcon(bool framed, const QPalette& palette) {
    if (!m_frontmostApp || !m_frontmostApp->icon) {
        return Symbols::icon(QStringLiteral("app"));
    }
    const QString& key = m_frontmostApp->stableKey;
    const IconFilter filter = iconFilter();
    const IconFrame frame = framed ? iconFrame() : IconFrame::None;
    const QRgb colour = frameColour(palette).rgba();
    // Keyed by stable key, not by record: a relaunched application keeps its rendered icon.
    if (m_titleBarIconCache && m_titleBarIconCache->key == key &&
        m_titleBarIconCache->filter == filter && m_titleBarIconCache->frame == frame &&
        m_titleBarIconCache->frameColour == colour) {
        return m_titleBarIconCache->image;
    }
    QIcon image = frameIcon(applyIconFilter(*m_frontmostApp->icon, filter), frame, palette);
    m_titleBarIconCache = TitleBarIconCache{key, filter, frame, colour, image};
    return image;
}
