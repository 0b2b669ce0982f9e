#include "common/GlassStyles.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {
// Opacity of a glass background over a compositor: enough to stay readable on any wallpaper
// while still hinting at what lies below.
constexpr qreal kGlassOpacity = 0.92;

bool x11CompositorActive() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return false;
    }
    // xcb_parse_display writes every part, so each needs somewhere to go.
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &screen)) {
        screen = 0;
    }
    std::free(host);
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()),
            nullptr),
        &std::free);
    if (!atom) {
        return false;
    }
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                      nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}

// WCAG 2 relative luminance of an sRGB colour.
qreal relativeLuminance(const QColor& color) {
    const auto linear = [](qreal channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}
}  // namespace

bool compositorActive() {
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) {
        return true;
    }
    if (platform == QLatin1String("xcb")) {
        return x11CompositorActive();
    }
    return false;
}

void glassBackground(QPainter* painter, const QRectF& rect, qreal cornerRadius,
                     const QPalette& palette) {
    QColor fill = palette.color(QPalette::Window);
    if (compositorActive()) {
        fill.setAlphaF(kGlassOpacity);
    }
    QPainterPath path;
    path.addRoundedRect(rect, cornerRadius, cornerRadius);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, fill);
    painter->restore();
}

void glassButtonStyle(QAbstractButton* button) {
    if (auto* pushButton = qobject_cast<QPushButton*>(button)) {
        pushButton->setFlat(false);
    } else if (auto* toolButton = qobject_cast<QToolButton*>(button)) {
        toolButton->setAutoRaise(false);
    }
}

void glassProminentButtonStyle(QAbstractButton* button, const QColor& tint) {
    glassButtonStyle(button);
    const QColor text = readableTextColor(tint);
    // A fresh palette sets only these roles; copying the button's own palette would also pin
    // every inherited role and stop the button from following a later light/dark switch.
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Button, tint);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    button->setPalette(palette);
}

QColor readableTextColor(const QColor& background) {
    // Contrast ratio (L1 + 0.05) / (L2 + 0.05): against white L1 = 1, against black L2 = 0.
    const qreal luminance = relativeLuminance(background);
    const qreal againstWhite = 1.05 / (luminance + 0.05);
    const qreal againstBlack = (luminance + 0.05) / 0.05;
    return againstWhite >= againstBlack ? QColor(Qt::white) : QColor(Qt::black);
}
