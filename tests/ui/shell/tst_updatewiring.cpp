#include "shell/QuorvaneApp.h"

#include "FakeWorkspace.h"
#include "RecordingStatusItem.h"
#include "UpdaterFixture.h"
#include "panel/ContentView.h"
#include "shell/PanelWindow.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

namespace {
QPushButton* updateButton(PanelWindow* panel) {
    for (QPushButton* button : panel->findChildren<QPushButton*>()) {
        if (button->text() == u"Update available"_qs) {
            return button;
        }
    }
    return nullptr;
}
}  // namespace

// The updater as the application wires it: the panel's appearance runs the due check, what it
// finds shows the panel's button, and the button runs the check with the dialogs.
class UpdateWiringTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aCheckOnAppearShowsTheButtonWhichDownloads() {
        UpdaterFixture fixture;
        fixture.serveFeed({fixture.publish(u"0.2.0"_qs, "/Quorvane-0.2.0.tar.gz", "verified")});

        QuorvaneApp::Parts parts;
        parts.preferences =
            std::make_unique<Preferences>(fixture.folder.filePath(u"quorvane.conf"_qs));
        parts.workspace = std::make_unique<FakeWorkspace>();
        parts.clock = std::make_unique<ManualClock>();
        parts.statusItem = [](QuorvaneApp&) { return std::make_unique<RecordingStatusItem>(); };
        UpdaterModel::Setup setup;
        setup.configuration = fixture.configuration();
        setup.createUserDriver = [&fixture] {
            return std::make_unique<RecordingUserDriver>(fixture.shown,
                                                         UserDriver::UpdateChoice::Download);
        };
        setup.reveal = [&fixture](const QString& path) { fixture.revealed.append(path); };
        parts.updater = std::move(setup);
        QuorvaneApp app(std::move(parts));

        PanelWindow* panel = app.panelWindow();
        app.showPanel();
        QVERIFY(panel->isVisible());
        QPushButton* button = updateButton(panel);
        QVERIFY(button != nullptr);
        QVERIFY(!button->isVisible());
        // Never checked before: the panel's appearance started a silent check.
        QTRY_VERIFY(button->isVisible());
        QCOMPARE(fixture.https.requests, QList<QByteArray>{"/appcast.xml"});
        QVERIFY(fixture.shown.offered.isEmpty());

        QTest::mouseClick(button, Qt::LeftButton);
        const QString saved = fixture.folder.filePath(u"Downloads/Quorvane-0.2.0.tar.gz"_qs);
        QTRY_COMPARE(fixture.revealed, QStringList{saved});
        QCOMPARE(fixture.shown.offered.size(), 1);
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("verified"));

        // Shown again within the interval: no further check.
        panel->hide();
        app.showPanel();
        QVERIFY(app.updaterModel().canCheckForUpdates());
        QCOMPARE(fixture.https.requests.count("/appcast.xml"), 2);  // the silent and the button's
    }
};

QTEST_MAIN(UpdateWiringTest)
#include "tst_updatewiring.moc"
