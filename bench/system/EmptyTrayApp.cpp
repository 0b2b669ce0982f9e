// The floor for memory and start-up: a Qt widgets application with one tray icon and nothing
// else. It shows the icon and waits to be terminated.
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setBrush(Qt::gray);
        painter.drawRoundedRect(QRectF(2, 2, 18, 18), 4, 4);
    }
    QSystemTrayIcon icon{QIcon(pixmap)};
    icon.show();
    return QApplication::exec();
}
