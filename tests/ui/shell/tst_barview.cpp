#include "shell/BarView.h"

#include "FakeWorkspace.h"
#include "ManualClock.h"
#include "RecordingStatusItem.h"
#include "common/Symbols.h"
#include "services/PreferenceKeys.h"
#include "services/Preferences.h"
#include "tracking/Monitor.h"

#include <QApplication>
#include <QPalette>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
qreal tenPerCodeUnit(const QString& text) {
    return 10.0 * text.size();
}

QIcon solidIcon(const QColor& colour) {
    QPixmap pixmap(64, 64);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

bool isRed(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// Everything a BarView needs, with a red "Terminal" ready to come to the front.
struct Fixture {
    Fixture() : preferences(folder.filePath(u"quorvane.conf"_qs)) {
        RunningApplication terminal =
            FakeWorkspace::application(42, u"org.example.Terminal"_qs, u"Terminal"_qs);
        terminal.icon = solidIcon(Qt::red);
        workspace.setRunningApplications({terminal});
        monitor = std::make_unique<Monitor>(workspace, preferences, clock);
        view = std::make_unique<BarView>(*monitor, preferences, item);
        view->setTextWidth(tenPerCodeUnit);
    }

    // Waits for the switch and then for the redraw, which follows it on a later turn of the
    // event loop.
    bool bringTerminalToFront() {
        QSignalSpy changed(monitor.get(), &Monitor::frontmostAppChanged);
        const int rendersBefore = item.renders;
        return workspace.activate(42) && changed.wait(5000) &&
               QTest::qWaitFor([&] { return item.renders > rendersBefore; }, 5000);
    }

    QTemporaryDir folder;
    Preferences preferences;
    ManualClock clock;
    FakeWorkspace workspace;
    RecordingStatusItem item;
    std::unique_ptr<Monitor> monitor;
    std::unique_ptr<BarView> view;
};
}  // namespace

class BarViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nothingInFront() {
        Fixture fixture;
        const RecordingStatusItem& item = fixture.item;
        QCOMPARE(item.label, u"One moment..."_qs);
        QCOMPARE(item.toolTip, u"One moment..."_qs);
        QCOMPARE(item.menuName, u"One moment..."_qs);
        QVERIFY(item.menuIcon.isNull());
        QCOMPARE(item.icon.pixmap(QSize(18, 18)).toImage(),
                 Symbols::icon(u"app"_qs).pixmap(QSize(18, 18)).toImage());

        // Cut like any other name: 6 characters of 10 px leave room for 6 code units.
        fixture.preferences.setValue(PreferenceKeys::menubarTitleWidth, 6);
        QCOMPARE(item.label, u"One\u2026.."_qs);
    }

    void frontApplication() {
        Fixture fixture;
        QVERIFY(fixture.bringTerminalToFront());
        const RecordingStatusItem& item = fixture.item;
        QCOMPARE(item.label, u"Terminal"_qs);
        // Room for 15 average characters of 10 px, whatever the name.
        QCOMPARE(item.labelGuide, u"abcdefghijklmno"_qs);
        QCOMPARE(item.toolTip, u"Terminal"_qs);
        QCOMPARE(item.menuName, u"Terminal"_qs);
        QVERIFY(isRed(item.menuIcon.pixmap(QSize(18, 18)).toImage().pixel(9, 9)));

        // The limit follows the setting at once; the tooltip and menu keep the whole name.
        fixture.preferences.setValue(PreferenceKeys::menubarTitleWidth, 6);
        QCOMPARE(item.label, u"Ter\u2026al"_qs);
        QCOMPARE(item.labelGuide, u"abcdef"_qs);
        QCOMPARE(item.toolTip, u"Terminal"_qs);
        QCOMPARE(item.menuName, u"Terminal"_qs);
    }

    // A tray that draws no labels (XEmbed) gets none, and no text is measured for one.
    void noLabelWhereNoneShows() {
        Fixture fixture;
        fixture.item.drawsLabels = false;
        int measured = 0;
        fixture.view->setTextWidth([&measured](const QString& text) {
            ++measured;
            return tenPerCodeUnit(text);
        });
        QVERIFY(fixture.bringTerminalToFront());
        QVERIFY(fixture.item.label.isEmpty());
        QVERIFY(fixture.item.labelGuide.isEmpty());
        QCOMPARE(fixture.item.toolTip, u"Terminal"_qs);
        QCOMPARE(measured, 0);

        // A tray that draws labels takes the item over.
        fixture.item.drawsLabels = true;
        Q_EMIT fixture.item.drawsLabelChanged();
        QCOMPARE(fixture.item.label, u"Terminal"_qs);
        QCOMPARE(fixture.item.labelGuide, u"abcdefghijklmno"_qs);
    }

    // Whoever listens for switches (scripts, status bars) hears of one before the tray item
    // is redrawn: drawing and sending the icon must not delay the news.
    void redrawsAfterTheSwitchIsAnnounced() {
        Fixture fixture;
        QString labelWhenAnnounced;
        QObject::connect(fixture.monitor.get(), &Monitor::frontmostAppChanged,
                         [&] { labelWhenAnnounced = fixture.item.label; });
        QVERIFY(fixture.bringTerminalToFront());
        QCOMPARE(labelWhenAnnounced, u"One moment..."_qs);
        QCOMPARE(fixture.item.label, u"Terminal"_qs);
    }

    void frameOnlyAroundALoneIcon() {
        Fixture fixture;
        fixture.monitor->setIconFrame(Monitor::IconFrame::Square);
        QVERIFY(fixture.bringTerminalToFront());
        const RecordingStatusItem& item = fixture.item;

        // Name shown: the icon itself, no frame, whatever the frame setting says.
        QImage shown = item.icon.pixmap(QSize(22, 22)).toImage();
        QCOMPARE(shown.size(), QSize(18, 18));
        QVERIFY(isRed(shown.pixel(0, 9)));

        // Name hidden: the label is empty and the frame setting applies.
        const int rendersBefore = item.renders;
        fixture.preferences.setValue(PreferenceKeys::showMenubarTitle, false);
        QVERIFY(item.renders > rendersBefore);
        QCOMPARE(item.label, QString());
        QCOMPARE(item.labelGuide, QString());
        QCOMPARE(item.toolTip, u"Terminal"_qs);
        QImage framed = item.icon.pixmap(QSize(22, 22)).toImage();
        QCOMPARE(framed.size(), QSize(22, 22));
        QVERIFY(qAlpha(framed.pixel(1, 11)) > 0);
        QVERIFY(!isRed(framed.pixel(1, 11)));
        QVERIFY(isRed(framed.pixel(11, 11)));

        // Frame off in settings: a lone icon without frame.
        fixture.monitor->setIconFrame(Monitor::IconFrame::None);
        QCOMPARE(item.icon.pixmap(QSize(22, 22)).toImage().size(), QSize(18, 18));
    }

    void followsIconFilter() {
        Fixture fixture;
        QVERIFY(fixture.bringTerminalToFront());
        QVERIFY(isRed(fixture.item.icon.pixmap(QSize(18, 18)).toImage().pixel(9, 9)));
        fixture.monitor->setIconFilter(Monitor::IconFilter::GrayScale);
        const QRgb pixel = fixture.item.icon.pixmap(QSize(18, 18)).toImage().pixel(9, 9);
        QCOMPARE(qRed(pixel), qGreen(pixel));
        QCOMPARE(qGreen(pixel), qBlue(pixel));
    }

    void panelFilterChangesLeaveTheTrayAlone() {
        Fixture fixture;
        QVERIFY(fixture.bringTerminalToFront());
        const int renders = fixture.item.renders;
        QSignalSpy filters(fixture.monitor.get(), &Monitor::filterSettingsChanged);
        fixture.monitor->setProcessType(Monitor::ProcessType::Running);
        fixture.monitor->setShowRegularAppsOnly(false);
        QCOMPARE(filters.count(), 2);
        // The list is recomputed one event-loop turn later; the tray still has nothing to redo.
        QCoreApplication::processEvents();
        QCOMPARE(fixture.item.renders, renders);

        fixture.monitor->setIconFilter(Monitor::IconFilter::BlackAndWhite);
        QCOMPARE(fixture.item.renders, renders + 1);
    }

    void rendersAgainOnPaletteAndFontChange() {
        Fixture fixture;
        int renders = fixture.item.renders;
        QPalette dark;
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Window, Qt::black);
        QApplication::setPalette(dark);
        QVERIFY(fixture.item.renders > renders);

        renders = fixture.item.renders;
        QFont font = QApplication::font();
        font.setPointSizeF(font.pointSizeF() + 3);
        QApplication::setFont(font);
        QVERIFY(fixture.item.renders > renders);
    }

    // The monitor draws the frame in the palette it is handed: the view hands it the
    // application's, so a light/dark switch reaches the tray icon's frame.
    void frameFollowsTheApplicationPalette() {
        Fixture fixture;
        QVERIFY(fixture.bringTerminalToFront());
        fixture.preferences.setValue(PreferenceKeys::showMenubarTitle, false);
        const QPalette original = QApplication::palette();
        for (const QColor& text : {QColor(Qt::blue), QColor(Qt::green)}) {
            QPalette palette = original;
            palette.setColor(QPalette::WindowText, text);
            QApplication::setPalette(palette);
            // On the frame's top line, away from the rounded corners.
            const QColor frame =
                fixture.item.icon.pixmap(QSize(22, 22)).toImage().pixelColor(11, 0);
            QVERIFY2(frame.alpha() > 100, qPrintable(frame.name(QColor::HexArgb)));
            QCOMPARE(QColor(frame.rgb()).hue(), text.hue());
        }
        QApplication::setPalette(original);
    }
};

QTEST_MAIN(BarViewTest)
#include "tst_barview.moc"
