#include "X11Probe.h"

#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

X11Probe::X11Probe() : m_connection(xcb_connect(nullptr, nullptr)) {
    if (isConnected()) {
        m_resourceMask = xcb_get_setup(m_connection)->resource_id_mask;
    }
}

X11Probe::~X11Probe() {
    xcb_disconnect(m_connection);
}

bool X11Probe::isConnected() const {
    return m_connection && !xcb_connection_has_error(m_connection);
}

uint32_t X11Probe::selectionOwner(const char* selection) const {
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 1, uint16_t(std::strlen(selection)), selection),
        nullptr);
    uint32_t owner = XCB_WINDOW_NONE;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, atom->atom), nullptr);
        if (reply) {
            owner = reply->owner;
        }
        std::free(reply);
    }
    std::free(atom);
    return owner;
}

QList<uint32_t> X11Probe::ancestors(uint32_t window) const {
    QList<uint32_t> result;
    for (;;) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
        if (!tree) {
            return result;
        }
        const uint32_t parent = tree->parent;
        const uint32_t root = tree->root;
        std::free(tree);
        if (parent == XCB_WINDOW_NONE) {
            return result;
        }
        result << parent;
        if (parent == root) {
            return result;
        }
        window = parent;
    }
}

bool X11Probe::sameClient(uint32_t first, uint32_t second) const {
    return (first & ~m_resourceMask) == (second & ~m_resourceMask);
}

namespace {
// Runs a program while the event loop goes on, so this process keeps answering the bus and the
// X server meanwhile (a tray host may be waiting on us to draw a menu).
bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        return false;
    }
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
}  // namespace

QString screenshotPath(const QString& what) {
    const QFileInfo folder(qEnvironmentVariable("QUORVANE_TEST_TMP"));
    return folder.absolutePath() + QLatin1Char('/') + folder.completeBaseName() + QLatin1Char('-') +
           what + QStringLiteral(".png");
}

QImage takeScreenshot(const QString& path) {
    if (!run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path})) {
        return QImage();
    }
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

QRect areaOfColour(const QImage& image, const QRect& area, QRgb colour) {
    QRect found;
    const QRect bounded = area & image.rect();
    if (image.format() != QImage::Format_RGB32) {
        return areaOfColour(image.convertToFormat(QImage::Format_RGB32), area, colour);
    }
    for (int y = bounded.top(); y <= bounded.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = bounded.left(); x <= bounded.right(); ++x) {
            if ((line[x] & 0xffffff) == (colour & 0xffffff)) {
                found |= QRect(x, y, 1, 1);
            }
        }
    }
    return found;
}

bool xdotool(const QStringList& arguments) {
    return run(QStringLiteral("xdotool"), arguments);
}

std::optional<QRect> visibleWindowGeometry(const QStringList& search) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} + search +
                      QStringList{QStringLiteral("getwindowgeometry"), QStringLiteral("--shell")});
    if (!xdotool.waitForFinished(10000) || xdotool.exitCode() != 0) {
        return std::nullopt;
    }
    // "WINDOW=…", "X=…", "Y=…", "WIDTH=…", "HEIGHT=…", "SCREEN=…" for each window found.
    QHash<QByteArray, int> values;
    for (const QByteArray& line : xdotool.readAllStandardOutput().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0) {
            continue;
        }
        const QByteArray key = line.left(equals);
        if (key == "WINDOW" && !values.isEmpty()) {
            break;
        }
        values.insert(key, line.mid(equals + 1).toInt());
    }
    if (!values.contains("WIDTH") || !values.contains("HEIGHT")) {
        return std::nullopt;
    }
    return QRect(values.value("X"), values.value("Y"), values.value("WIDTH"),
                 values.value("HEIGHT"));
}

bool visibleWindowNamed(const QString& name) {
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--name"), QLatin1Char('^') + name + QLatin1Char('$')});
    return search.waitForFinished(10000) && search.exitCode() == 0 &&
           !search.readAllStandardOutput().trimmed().isEmpty();
}
