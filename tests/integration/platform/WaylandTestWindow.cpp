// A small Wayland client for the integration tests: one top-level window with the app id and
// title a test chooses, until it is killed or the compositor goes away. With a third argument it
// goes on for that many milliseconds after its window was closed, as programs that save their
// state do; without, closing the window ends it.
//
//   wayland-test-window APP_ID TITLE [LINGER_MS]
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {
class PlainWindow : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(), size()), QColor(0x2f, 0x6f, 0x8f));
    }
};
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: wayland-test-window APP_ID TITLE [LINGER_MS]\n");
        return 2;
    }
    const int lingerMs = argc == 4 ? std::atoi(argv[3]) : 0;
    qputenv("QT_QPA_PLATFORM", "wayland");
    QGuiApplication application(argc, argv);
    // Qt's Wayland platform gives the desktop file name as the window's app id.
    QGuiApplication::setDesktopFileName(QString::fromLocal8Bit(argv[1]));
    PlainWindow window;
    window.setTitle(QString::fromLocal8Bit(argv[2]));
    window.resize(320, 200);
    window.show();
    if (lingerMs > 0) {
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QObject::connect(&application, &QGuiApplication::lastWindowClosed, &application,
                         [lingerMs] { QTimer::singleShot(lingerMs, &QGuiApplication::quit); });
    }
    return QGuiApplication::exec();
}
