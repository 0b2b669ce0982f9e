#include "platform/CompositorProbeFactory.h"

#include "platform/x11/X11CompositorProbe.h"

#include <QGuiApplication>

#include <cstdlib>

namespace {
// The default screen of the display Qt connected to; xcb_parse_display writes every part, so
// each needs somewhere to go.
int defaultScreen() {
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &screen)) {
        screen = 0;
    }
    std::free(host);
    return screen;
}
}  // namespace

std::unique_ptr<CompositorProbe> createCompositorProbe() {
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) {
        return std::make_unique<FixedCompositorProbe>(true);
    }
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (platform == QLatin1String("xcb") && x11 && x11->connection()) {
        return std::make_unique<X11CompositorProbe>(x11->connection(), defaultScreen());
    }
    return std::make_unique<FixedCompositorProbe>(false);
}
