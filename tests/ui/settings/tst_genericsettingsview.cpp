#include "SettingsFixture.h"

#include "ErrorLogCapture.h"
#include "common/BundleInfo.h"
#include "services/AutostartEntry.h"
#include "services/PreferenceKeys.h"
#include "settings/BouncingSymbolButton.h"
#include "settings/GenericSettingsView.h"
#include "settings/SegmentedPicker.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {
// Whether every pixel that shows is grey.
bool isGrey(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            if (qAlpha(pixel) > 0 &&
                (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel))) {
                return false;
            }
        }
    }
    return true;
}
}  // namespace

class GenericSettingsViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        fixture = std::make_unique<SettingsFixture>();
        view = std::make_unique<GenericSettingsView>(*fixture->monitor, fixture->preferences);
        view->resize(400, 600);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    void cleanup() {
        view.reset();
        fixture.reset();
        const QString folder = QFileInfo(AutostartEntry::defaultFilePath()).absolutePath();
        if (QFileInfo(folder).isDir()) {
            QDir(folder).removeRecursively();
        } else {
            QFile::remove(folder);
        }
    }

    void freshInstallDefaults() {
        auto* picker = view->findChild<SegmentedPicker*>();
        QCOMPARE(picker->currentIndex(), 0);
        QVERIFY(SettingsFixture::button(view.get(), "Color")->isChecked());
        // Shown and named as the words they are: the ampersand is no keyboard mnemonic.
        QAbstractButton* blackAndWhite = SettingsFixture::button(view.get(), "Black && White");
        QVERIFY(blackAndWhite != nullptr);
        QCOMPARE(blackAndWhite->accessibleName(), u"Black & White"_qs);
        QVERIFY(check("Show app name")->isChecked());
        QCOMPARE(slider()->value(), 15);
        QVERIFY(!check("Warn before quit")->isChecked());
        QVERIFY(!check("Launch at login")->isChecked());
        // The frame switch shows only with the name hidden, and is on then.
        check("Show app name")->click();
        QVERIFY(check("Frame around icon")->isVisible());
        QVERIFY(check("Frame around icon")->isChecked());
    }

    void trayRowsFollowShowAppName() {
        QCheckBox* frame = check("Frame around icon");
        QLabel* hint = label("Right-click the tray icon to see the name of the app in front.");
        QVERIFY(hint != nullptr);

        // Name shown: Icon, Show app name, Text width; the width row usable, no second line.
        QVERIFY(!frame->isVisible());
        QVERIFY(!hint->isVisible());
        QVERIFY(slider()->isEnabled());
        QVERIFY(symbol("Narrower")->isEnabled());

        fixture->preferences.setValue(PreferenceKeys::showMenubarTitle, false);
        QVERIFY(!check("Show app name")->isChecked());
        QVERIFY(hint->isVisible());
        QVERIFY(frame->isVisible());
        QVERIFY(!slider()->isEnabled());
        QVERIFY(!symbol("Narrower")->isEnabled());
        QVERIFY(!symbol("Wider")->isEnabled());
        QVERIFY(!label("Text width")->isEnabled());
        // The frame row comes before the width row.
        QVERIFY(frame->mapTo(view.get(), QPoint()).y() < slider()->mapTo(view.get(), QPoint()).y());

        check("Show app name")->click();
        QVERIFY(fixture->preferences.value(PreferenceKeys::showMenubarTitle));
        QVERIFY(!frame->isVisible());
    }

    void widthTaps_data() {
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("symbolName");
        QTest::addColumn<double>("expected");
        QTest::newRow("narrower at 6 stays") << 6.0 << "Narrower" << 6.0;
        QTest::newRow("wider at 6") << 6.0 << "Wider" << 7.0;
        QTest::newRow("narrower at 15") << 15.0 << "Narrower" << 14.0;
        QTest::newRow("wider at 15") << 15.0 << "Wider" << 16.0;
        QTest::newRow("narrower at 32") << 32.0 << "Narrower" << 31.0;
        QTest::newRow("wider at 32 stays") << 32.0 << "Wider" << 32.0;
    }
    void widthTaps() {
        QFETCH(double, stored);
        QFETCH(QString, symbolName);
        QFETCH(double, expected);
        fixture->preferences.setValue(PreferenceKeys::menubarTitleWidth, stored);
        QTRY_VERIFY(!symbol("Narrower")->isBouncing());

        symbol(symbolName)->click();
        QCOMPARE(fixture->preferences.value(PreferenceKeys::menubarTitleWidth), expected);
        QCOMPARE(slider()->value(), int(expected));
        // Both symbols hop when the value moved, neither when it stayed.
        QCOMPARE(symbol("Narrower")->isBouncing(), expected != stored);
        QCOMPARE(symbol("Wider")->isBouncing(), expected != stored);
    }

    void theSliderMovesInWholeStepsWithinBounds() {
        QCOMPARE(slider()->minimum(), 6);
        QCOMPARE(slider()->maximum(), 32);
        QCOMPARE(slider()->width(), 120);
        slider()->setFocus();
        QTest::keyClick(slider(), Qt::Key_Right);
        QCOMPARE(fixture->preferences.value(PreferenceKeys::menubarTitleWidth), 16.0);
        QTest::keyClick(slider(), Qt::Key_End);
        QCOMPARE(fixture->preferences.value(PreferenceKeys::menubarTitleWidth), 32.0);
        QTest::keyClick(slider(), Qt::Key_Right);
        QCOMPARE(fixture->preferences.value(PreferenceKeys::menubarTitleWidth), 32.0);
    }

    void aStoredWidthOutsideTheRangeIsShownNotRewritten() {
        fixture->preferences.setValue(PreferenceKeys::menubarTitleWidth, 40.0);
        QCOMPARE(slider()->value(), 32);
        QCOMPARE(fixture->preferences.value(PreferenceKeys::menubarTitleWidth), 40.0);
    }

    void previewHasNoFrameWhileTheNameShows() {
        fixture->monitor->setIconFrame(Monitor::IconFrame::Square);
        const QImage withName = view->previewPixmap().toImage();
        QVERIFY(!withName.isNull());

        fixture->preferences.setValue(PreferenceKeys::showMenubarTitle, false);
        const QImage framed = view->previewPixmap().toImage();
        fixture->monitor->setIconFrame(Monitor::IconFrame::None);
        const QImage unframed = view->previewPixmap().toImage();

        QCOMPARE(withName, unframed);
        QVERIFY(framed != unframed);
        // Switched from the pane, the frame comes back.
        check("Frame around icon")->click();
        QCOMPARE(fixture->monitor->iconFrame(), Monitor::IconFrame::Square);
        QCOMPARE(view->previewPixmap().toImage(), framed);
    }

    void thePickerWritesThroughTheMonitor() {
        const QImage colour = view->previewPixmap().toImage();
        QVERIFY(!isGrey(colour));
        SettingsFixture::button(view.get(), "Grayscale")->click();
        QCOMPARE(fixture->monitor->iconFilter(), Monitor::IconFilter::GrayScale);
        QCOMPARE(fixture->preferences.value(PreferenceKeys::iconFilter), IconFilter::GrayScale);
        QVERIFY(isGrey(view->previewPixmap().toImage()));
        // A write elsewhere moves the picker.
        fixture->monitor->setIconFilter(Monitor::IconFilter::BlackAndWhite);
        QCOMPARE(view->findChild<SegmentedPicker*>()->currentIndex(), 2);
    }

    void warnBeforeQuitIsStored() {
        check("Warn before quit")->click();
        QVERIFY(fixture->preferences.value(PreferenceKeys::warnBeforeQuit));
    }

    void launchAtLoginWritesTheAutostartEntry() {
        check("Launch at login")->click();
        QVERIFY(QFile::exists(AutostartEntry::defaultFilePath()));
        QVERIFY(check("Launch at login")->isChecked());
        check("Launch at login")->click();
        QVERIFY(!QFile::exists(AutostartEntry::defaultFilePath()));
        QVERIFY(!check("Launch at login")->isChecked());
    }

    void aRefusedLaunchAtLoginIsLoggedAndStaysOff() {
        // The autostart folder's place is taken by a regular file: refused even for root.
        const QString folder = QFileInfo(AutostartEntry::defaultFilePath()).absolutePath();
        QDir().mkpath(QFileInfo(folder).absolutePath());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        ErrorLogCapture log;
        check("Launch at login")->click();
        QVERIFY(!check("Launch at login")->isChecked());
        QCOMPARE(log.messages.size(), 1);
        QVERIFY2(log.messages.first().startsWith(u"Could not change launch at login: "_qs),
                 qPrintable(log.messages.first()));
    }

    void versionLine_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("line");
        QTest::newRow("both") << "1.4"
                              << "27"
                              << "1.4 (27)";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "No version (No build)";
    }
    void versionLine() {
        QFETCH(QString, version);
        QFETCH(QString, build);
        QFETCH(QString, line);
        BundleInfo::setLookup([&](const QString& key) -> std::optional<QString> {
            if (key == u"CFBundleShortVersionString"_qs) {
                return version;
            }
            if (key == u"CFBundleVersion"_qs) {
                return build;
            }
            return std::nullopt;
        });
        GenericSettingsView fresh(*fixture->monitor, fixture->preferences);
        BundleInfo::setLookup({});
        QStringList texts;
        for (const QLabel* shown : fresh.findChildren<QLabel*>()) {
            texts.append(shown->text());
        }
        QVERIFY2(texts.contains(line), qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(u"New to Unknown?"_qs));
    }

    void introduction() {
        QVERIFY(label("New to Quorvane?") != nullptr);
        // Until the tour exists the button is there, but disabled.
        QPushButton* show = SettingsFixture::button<QPushButton>(view.get(), "Show Introduction");
        QVERIFY(show != nullptr);
        QVERIFY(show->isVisible());
        QVERIFY(!show->isEnabled());

        int shown = 0;
        GenericSettingsView wired(*fixture->monitor, fixture->preferences, [&shown] { ++shown; });
        QPushButton* wiredShow = SettingsFixture::button<QPushButton>(&wired, "Show Introduction");
        QVERIFY(wiredShow->isEnabled());
        wiredShow->click();
        QCOMPARE(shown, 1);
    }

private:
    QCheckBox* check(const QString& text) const {
        QCheckBox* found = SettingsFixture::button<QCheckBox>(view.get(), text);
        if (found == nullptr) {
            qFatal("no switch %s", qPrintable(text));
        }
        return found;
    }
    QLabel* label(const QString& text) const {
        const QList<QLabel*> labels = view->findChildren<QLabel*>();
        for (QLabel* candidate : labels) {
            if (candidate->text() == text) {
                return candidate;
            }
        }
        return nullptr;
    }
    QSlider* slider() const { return view->findChild<QSlider*>(); }
    BouncingSymbolButton* symbol(const QString& name) const {
        const QList<BouncingSymbolButton*> symbols = view->findChildren<BouncingSymbolButton*>();
        for (BouncingSymbolButton* candidate : symbols) {
            if (candidate->accessibleName() == name) {
                return candidate;
            }
        }
        qFatal("no symbol %s", qPrintable(name));
    }

    std::unique_ptr<SettingsFixture> fixture;
    std::unique_ptr<GenericSettingsView> view;
};

QTEST_MAIN(GenericSettingsViewTest)
#include "tst_genericsettingsview.moc"
