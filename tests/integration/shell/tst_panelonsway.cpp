// The history panel on a real headless sway with a bar along the top (headless-sway.sh with
// sway-bar.config), through Qt's wayland platform: sway decides where every window goes, so the
// panel is placed through its IPC, as the tray application does it.
#include "../platform/SwayTestClients.h"
#include "platform/wayland/SwayIpc.h"
#include "platform/wayland/SwayPanelPlacement.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandWorkspace.h"
#include "shell/PanelPlacement.h"
#include "shell/PanelWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
#include <QtTest>

#include <algorithm>
#include <optional>

namespace {
QRect rectOf(const QJsonObject& node) {
    const QJsonObject rect = node.value(QLatin1String("rect")).toObject();
    return {rect.value(QLatin1String("x")).toInt(), rect.value(QLatin1String("y")).toInt(),
            rect.value(QLatin1String("width")).toInt(),
            rect.value(QLatin1String("height")).toInt()};
}

struct SwayWindow {
    QRect rect;
    bool floating = false;
    QString border;
};

std::optional<SwayWindow> findWindow(const QJsonObject& node, qint64 pid, const QString& title,
                                     bool floating = false) {
    if (node.value(QLatin1String("pid")).toInteger() == pid &&
        node.value(QLatin1String("name")).toString() == title) {
        return SwayWindow{rectOf(node), floating, node.value(QLatin1String("border")).toString()};
    }
    for (const auto* children : {"nodes", "floating_nodes"}) {
        const bool inFloating = floating || qstrcmp(children, "floating_nodes") == 0;
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray()) {
            if (auto found = findWindow(child.toObject(), pid, title, inFloating)) {
                return found;
            }
        }
    }
    return std::nullopt;
}

// This process's window of that title as sway's tree shows it.
std::optional<SwayWindow> swayWindow(SwayIpc& ipc, const QString& title) {
    const auto tree = ipc.request(SwayIpc::Message::GetTree);
    return tree ? findWindow(tree->object(), QCoreApplication::applicationPid(), title)
                : std::nullopt;
}
}  // namespace

class PanelOnSwayTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void opensBesideTheBarAtTheTrayCorner();
    void focusElsewhereClosesItAndItsOwnFocusIsNoActivation();

private:
    // A panel placed as the tray application places it.
    void preparePanel(PanelWindow& panel, SwayPanelPlacement& placement) const;

    SwayTestClients m_clients;
};

void PanelOnSwayTest::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("wayland") ||
        qEnvironmentVariableIsEmpty("SWAYSOCK")) {
        QSKIP("run through headless-sway.sh with QT_QPA_PLATFORM=wayland");
    }
}

void PanelOnSwayTest::cleanup() {
    m_clients.stopAll();
}

void PanelOnSwayTest::preparePanel(PanelWindow& panel, SwayPanelPlacement& placement) const {
    panel.setContent(new QWidget);
    panel.setTrayPanel([&placement] { return placement.barBand(); });
    panel.setPlacer([&placement](const QWidget& window, const QRect& geometry) {
        placement.place(window.windowTitle(), geometry);
    });
    panel.setPanelSize(QSize(360, 420));
}

void PanelOnSwayTest::opensBesideTheBarAtTheTrayCorner() {
    SwayPanelPlacement placement(qEnvironmentVariable("SWAYSOCK"));
    QVERIFY(placement.isConnected());
    const QRect output = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(output, QRect(0, 0, 1280, 800));
    // The bar reserves its room once it is mapped.
    QTRY_VERIFY_WITH_TIMEOUT(placement.barBand().has_value(), 10000);
    const QRect band = *placement.barBand();
    QCOMPARE(band.top(), output.top());
    QCOMPARE(band.width(), output.width());
    QVERIFY(band.height() >= 20 && band.height() < 100);

    PanelWindow panel;
    preparePanel(panel, placement);
    SwayIpc ipc(qEnvironmentVariable("SWAYSOCK"));
    QVERIFY(ipc.isConnected());
    const QString title = panel.windowTitle();
    // Opened twice: a panel that was closed is a new window to sway, placed again.
    for (int round = 0; round < 2; ++round) {
        panel.showAt(PanelPlacement::cornerAnchor(band, output, output));
        // Floating without a border, against the bar at the output's right edge, once sway has
        // mapped it and carried out the placement.
        const QRect expected(output.right() + 1 - 360, band.bottom() + 1 + PanelPlacement::kGap,
                             360, 420);
        QTRY_COMPARE_WITH_TIMEOUT(swayWindow(ipc, title).value_or(SwayWindow{}).rect, expected,
                                  10000);
        const SwayWindow shown = *swayWindow(ipc, title);
        QVERIFY(shown.floating);
        QCOMPARE(shown.border, QStringLiteral("none"));
        QVERIFY(output.contains(shown.rect));
        panel.hide();
        QTRY_VERIFY_WITH_TIMEOUT(!swayWindow(ipc, title), 10000);
        // Qt closes its popups when the program loses the focus: that must have happened
        // before the panel opens again, not just after.
        QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::focusWindow() == nullptr, 10000);
    }
}

void PanelOnSwayTest::focusElsewhereClosesItAndItsOwnFocusIsNoActivation() {
    auto connection = std::make_unique<WaylandConnection>();
    QVERIFY(WaylandWorkspace::canTrack(*connection));
    WaylandWorkspace workspace(std::move(connection), qEnvironmentVariable("SWAYSOCK"));
    const qint32 terminal = m_clients.startFoot(QStringLiteral("qv.test.Terminal"));
    QVERIFY(terminal > 0);
    QTRY_VERIFY_WITH_TIMEOUT(workspace.frontmostApplication() &&
                                 workspace.frontmostApplication()->processIdentifier == terminal,
                             10000);

    SwayPanelPlacement placement(qEnvironmentVariable("SWAYSOCK"));
    PanelWindow panel;
    preparePanel(panel, placement);
    QSignalSpy activations(&workspace, &Workspace::applicationActivated);
    panel.showAt(PanelPlacement::cornerAnchor(placement.barBand(), panel.screen()->geometry(),
                                              panel.screen()->geometry()));
    QTRY_VERIFY_WITH_TIMEOUT(panel.windowHandle() && panel.windowHandle()->isActive(), 10000);
    // The workspace takes in the panel's window while it is in front, and lists nothing for it:
    // this program is never an application of its own history.
    const auto listsThisProgram = [&workspace] {
        const QList<RunningApplication> running = workspace.runningApplications();
        return std::any_of(running.cbegin(), running.cend(), [](const RunningApplication& app) {
            return app.processIdentifier == QCoreApplication::applicationPid() ||
                   app.bundleIdentifier == QStringLiteral("org.quorvane.Quorvane");
        });
    };
    QSignalSpy lists(&workspace, &Workspace::runningApplicationsChanged);
    QVERIFY(!listsThisProgram());
    QVERIFY(panel.isVisible());
    QVERIFY(workspace.frontmostApplication());
    QCOMPARE(workspace.frontmostApplication()->processIdentifier, terminal);
    QVERIFY(SwayTestClients::command(QStringLiteral("[app_id=\"^qv\\.test\\.Terminal$\"]"),
                                     QStringLiteral("focus")));
    QTRY_VERIFY_WITH_TIMEOUT(!panel.isVisible(), 10000);
    // A new window takes the focus: its activation is the first the workspace reports, so the
    // panel's focus before it, this program's own window, was none.
    const qint32 other = m_clients.startFoot(QStringLiteral("qv.test.Other"));
    QVERIFY(other > 0);
    QTRY_VERIFY_WITH_TIMEOUT(!activations.isEmpty(), 10000);
    QCOMPARE(activations.first().first().value<RunningApplication>().processIdentifier, other);
    QVERIFY(!lists.isEmpty());
    QVERIFY(!listsThisProgram());
}

QTEST_MAIN(PanelOnSwayTest)
#include "tst_panelonsway.moc"
