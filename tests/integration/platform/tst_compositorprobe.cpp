#include "common/GlassStyles.h"
#include "platform/CompositorProbeFactory.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {
// A stand-in compositing manager: a client of its own that owns _NET_WM_CM_S<screen>.
class SelectionOwner {
public:
    SelectionOwner() : m_connection(xcb_connect(nullptr, &m_screen)) {}
    ~SelectionOwner() { xcb_disconnect(m_connection); }

    bool valid() const { return xcb_connection_has_error(m_connection) == 0; }

    void claim() {
        const xcb_screen_t* screen = screenData();
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(m_connection, m_window, selection(), XCB_CURRENT_TIME);
        sync();
    }

    void release() {
        xcb_destroy_window(m_connection, m_window);
        sync();
    }

private:
    const xcb_screen_t* screenData() const {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < m_screen; ++i) {
            xcb_screen_next(&it);
        }
        return it.data;
    }

    xcb_atom_t selection() const {
        const std::string name = "_NET_WM_CM_S" + std::to_string(m_screen);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection,
            xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(name.size()), name.c_str()),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    // A round trip: everything sent before it has been handled by the server.
    void sync() {
        std::free(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t* m_connection;
    int m_screen = 0;
    xcb_window_t m_window = XCB_NONE;
};

int backgroundAlpha(const CompositorProbe& probe) {
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    glassBackground(&painter, QRectF(0, 0, 40, 40), 8, QPalette(QColor(0xf6, 0xf5, 0xf4)),
                    probe.compositorActive());
    painter.end();
    return image.pixelColor(20, 20).alpha();
}
}  // namespace

class CompositorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void followsTheCompositorSelection() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        SelectionOwner compositor;
        QVERIFY(compositor.valid());
        const std::unique_ptr<CompositorProbe> probe = createCompositorProbe();

        QVERIFY(!probe->compositorActive());
        QCOMPARE(backgroundAlpha(*probe), 255);

        compositor.claim();
        QVERIFY(probe->compositorActive());
        // 0.92 of full opacity, rounded.
        QCOMPARE(backgroundAlpha(*probe), 235);

        compositor.release();
        QVERIFY(!probe->compositorActive());
        QCOMPARE(backgroundAlpha(*probe), 255);
    }
};

QTEST_MAIN(CompositorTest)
#include "tst_compositorprobe.moc"
