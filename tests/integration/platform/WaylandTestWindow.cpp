// A small Wayland client for the integration tests: one top-level window with the app id and
// title a test chooses, until it is killed or the compositor goes away.
//
//   wayland-test-window APP_ID TITLE
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>

#include <cstdio>

namespace {
class PlainWindow : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(), size()), QColor(0x2f, 0x6f, 0x8f));
    }
};
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: wayland-test-window APP_ID TITLE\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "wayland");
    QGuiApplication application(argc, argv);
    // Qt's Wayland platform gives the desktop file name as the window's app id.
    QGuiApplication::setDesktopFileName(QString::fromLocal8Bit(argv[1]));
    PlainWindow window;
    window.setTitle(QString::fromLocal8Bit(argv[2]));
    window.resize(320, 200);
    window.show();
    return QGuiApplication::exec();
}
