#include "DarkPalette.h"
#include "ErrorLogCapture.h"
#include "PanelFixture.h"
#include "common/BundleInfo.h"
#include "common/WindowSize.h"
#include "panel/ContentView.h"
#include "panel/ExportFailureNotice.h"
#include "panel/HistoryExporter.h"
#include "panel/HistoryListModel.h"
#include "panel/HistoryListView.h"
#include "panel/PanelMenu.h"
#include "panel/ProcessRow.h"
#include "services/PreferenceKeys.h"
#include "shell/PanelWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

#define NNBSP "\xE2\x80\xAF"

namespace {
QAction* actionNamed(const QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

QAbstractButton* buttonNamed(const QWidget& parent, const QString& text) {
    for (QAbstractButton* button : parent.findChildren<QAbstractButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

QFileDialog* shownSaveDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible()) {
            return found;
        }
    }
    return nullptr;
}

QLabel* labelWithText(const QWidget& parent, const QString& text) {
    for (QLabel* label : parent.findChildren<QLabel*>()) {
        if (label->text() == text) {
            return label;
        }
    }
    return nullptr;
}

// The most opaque pixel of a thin symbol, which carries its colour most faithfully.
QColor strongestPixel(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    QColor strongest(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > strongest.alpha()) {
                strongest = pixel;
            }
        }
    }
    return strongest;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
}  // namespace

class ContentViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        BundleInfo::setLookup([](const QString& key) -> std::optional<QString> {
            if (key == QLatin1String("CFBundleName")) {
                return QStringLiteral("Quorvane");
            }
            return std::nullopt;
        });
        m_log = std::make_unique<ErrorLogCapture>();
    }
    void cleanup() {
        m_log.reset();
        BundleInfo::setLookup({});
    }

    void emptyState() {
        PanelFixture fixture;
        ContentView view(fixture.start({}), fixture.preferences, fixture.clock);
        view.show();
        QLabel* title = labelWithText(view, QStringLiteral("Nothing Here Yet"));
        QVERIFY(title && title->isVisible());
        QVERIFY(labelWithText(view, QStringLiteral("Apps appear here as you switch to them."))
                    ->isVisible());
        QVERIFY(labelWithText(view, QStringLiteral("0 processes, latest on top")));
        QVERIFY(labelWithText(view, QStringLiteral("Time active"))->isVisible());
        QVERIFY(!view.listView()->isVisible());
        QVERIFY(!view.panelMenu()->exportMenu()->menuAction()->isEnabled());
    }

    void populated() {
        PanelFixture fixture;
        Monitor& monitor =
            fixture.start({PanelFixture::app(10, "a", 8), PanelFixture::app(11, "b", 9)});
        ContentView view(monitor, fixture.preferences, fixture.clock);
        view.show();
        QVERIFY(labelWithText(view, QStringLiteral("2 processes, latest on top")));
        QVERIFY(!labelWithText(view, QStringLiteral("Nothing Here Yet"))->isVisible());
        QVERIFY(view.listView()->isVisible());
        QVERIFY(labelWithText(view, QStringLiteral("Click an app to show it in the file manager. "
                                                   "Right-click for more options."))
                    ->isVisible());
        QVERIFY(view.panelMenu()->exportMenu()->menuAction()->isEnabled());
        QCOMPARE(view.size(), QSize(400, 720));

        // A filter that hides everything empties the list and disables export.
        QVERIFY(fixture.workspace.activate(10));
        monitor.setProcessType(Monitor::ProcessType::Stopped);
        fixture.settle();
        QVERIFY(labelWithText(view, QStringLiteral("0 processes, latest on top")));
        QVERIFY(!view.panelMenu()->exportMenu()->menuAction()->isEnabled());
    }

    // The mouse beside the hint is drawn like the hint's text, as tall as its line, in light and
    // dark palettes; drawn in the window text colour at a letter's size it read as a stray "0".
    void hintSymbolFollowsThePalette() {
        PanelFixture fixture;
        ContentView view(fixture.start({PanelFixture::app(10, "a", 8)}), fixture.preferences,
                         fixture.clock);
        view.show();
        auto* symbol = view.findChild<QLabel*>(QStringLiteral("hintSymbol"));
        QVERIFY(symbol && symbol->isVisible());
        QLabel* hint =
            labelWithText(view, QStringLiteral("Click an app to show it in the file manager. "
                                               "Right-click for more options."));
        QVERIFY(hint);
        QCOMPARE(symbol->pixmap().height(), QFontMetrics(hint->font()).height());

        for (const QColor& tertiary : {QColor(0x80, 0x80, 0x80), QColor(0x9a, 0x9a, 0x9a)}) {
            QPalette palette = view.palette();
            palette.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
            palette.setColor(QPalette::PlaceholderText, tertiary);
            view.setPalette(palette);
            QCOMPARE(hint->palette().color(QPalette::PlaceholderText), tertiary);
            const QColor drawn = strongestPixel(symbol->pixmap());
            QVERIFY2(drawn.alpha() >= 128, "the symbol is visible");
            // Antialiased edges round the colour by a step or two.
            for (const auto& [got, wanted] : {std::pair{drawn.red(), tertiary.red()},
                                              std::pair{drawn.green(), tertiary.green()},
                                              std::pair{drawn.blue(), tertiary.blue()}}) {
                QVERIFY2(std::abs(got - wanted) <= 4, qPrintable(drawn.name()));
            }
        }
    }

    void filterBarWritesTheSettings() {
        PanelFixture fixture;
        Monitor& monitor = fixture.start({PanelFixture::app(10, "a", 8)});
        ContentView view(monitor, fixture.preferences, fixture.clock);
        view.show();
        QAbstractButton* stopped = buttonNamed(view, QStringLiteral("Stopped"));
        QVERIFY(stopped);
        QTest::mouseClick(stopped, Qt::LeftButton);
        QCOMPARE(monitor.processType(), Monitor::ProcessType::Stopped);
        QCOMPARE(rawValue(fixture.preferences.value(PreferenceKeys::processType)),
                 QStringLiteral("Stopped"));
        QVERIFY(!labelWithText(view, QStringLiteral("Time active"))->isVisible());
        QTest::mouseClick(buttonNamed(view, QStringLiteral("Running")), Qt::LeftButton);
        QCOMPARE(monitor.processType(), Monitor::ProcessType::Running);
        QVERIFY(labelWithText(view, QStringLiteral("Time active"))->isVisible());

        auto* regularOnly =
            qobject_cast<QCheckBox*>(buttonNamed(view, QStringLiteral("Regular apps only")));
        QVERIFY(regularOnly && regularOnly->isChecked());
        QTest::mouseClick(regularOnly, Qt::LeftButton);
        QVERIFY(!monitor.showRegularAppsOnly());

        // A change made elsewhere shows up in the bar.
        monitor.setProcessType(Monitor::ProcessType::All);
        QVERIFY(buttonNamed(view, QStringLiteral("All"))->isChecked());
    }

    void rowActions() {
        PanelFixture fixture;
        RunningApplication noExecutable = PanelFixture::app(12, "c", 10);
        noExecutable.executableURL.reset();
        Monitor& monitor = fixture.start(
            {PanelFixture::app(10, "a", 8), PanelFixture::app(11, "b", 9), noExecutable});
        ContentView view(monitor, fixture.preferences, fixture.clock);
        view.show();
        HistoryListView* list = view.listView();
        HistoryListModel* model = view.listModel();
        QCOMPARE(model->app(1).name, QStringLiteral("B"));

        const QPoint middleOfB = list->visualRect(model->index(1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, middleOfB);
        QCOMPARE(fixture.workspace.fileViewerSelections(),
                 (QList<QList<QUrl>>{{QUrl::fromLocalFile("/usr/bin/b")}}));

        list->setFocus();
        list->setCurrentIndex(model->index(2));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(fixture.workspace.fileViewerSelections().size(), 2);

        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(model->index(0)).center());
        QCOMPARE(fixture.workspace.fileViewerSelections().size(), 2);
        QCOMPARE(m_log->messages, QStringList{"Could not open the directory"});
        // A file manager that shows nothing is reported the same way.
        fixture.workspace.setActivateFileViewerResult(false);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, middleOfB);
        QCOMPARE(fixture.workspace.fileViewerSelections().size(), 3);
        QCOMPARE(m_log->messages.size(), 2);
        fixture.workspace.setActivateFileViewerResult(true);

        std::unique_ptr<QMenu> menu(list->createContextMenu(model->index(1)));
        QStringList texts;
        for (QAction* action : menu->actions()) {
            texts.append(action->isSeparator() ? QStringLiteral("|") : action->text());
        }
        QCOMPARE(texts, (QStringList{"Show in File Manager", "|", "Remove from monitoring"}));
        actionNamed(menu.get(), QStringLiteral("Remove from monitoring"))->trigger();
        QCOMPARE(monitor.excludedKeys(), QSet<QString>{"org.example.b"});
        fixture.settle();
        QCOMPARE(PanelFixture::names(monitor.publishedProcesses()), (QStringList{"C", "A"}));
        QCOMPARE(model->rowCount(), 2);
    }

    void restartButton() {
        PanelFixture fixture;
        Monitor& monitor = fixture.start({PanelFixture::app(10, "a", 8)});
        ContentView view(monitor, fixture.preferences, fixture.clock);
        view.show();
        fixture.workspace.quit(10);
        fixture.settle();
        HistoryListView* list = view.listView();
        const QModelIndex row = view.listModel()->index(0);

        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = list->visualRect(row);
        option.state |= QStyle::State_MouseOver;
        auto* delegate = qobject_cast<ProcessRow*>(list->itemDelegate());
        const QRect button = delegate->restartButtonRect(option, row);
        QVERIFY(!button.isEmpty());
        option.state &= ~QStyle::State_MouseOver;
        QVERIFY(delegate->restartButtonRect(option, row).isEmpty());

        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center());
        const QUrl entry = QUrl::fromLocalFile("/usr/share/applications/org.example.a.desktop");
        QCOMPARE(fixture.workspace.openedApplications(), QList<QUrl>{entry});
        QVERIFY(fixture.workspace.fileViewerSelections().isEmpty());

        list->setFocus();
        list->setCurrentIndex(row);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(fixture.workspace.openedApplications().size(), 2);
    }

    void onAppearAndCommands() {
        PanelFixture fixture;
        ContentView view(fixture.start({PanelFixture::app(10, "a", 8)}), fixture.preferences,
                         fixture.clock);
        QStringList calls;
        const auto record = [&calls](const char* name) {
            return [&calls, name] { calls.append(QString::fromLatin1(name)); };
        };
        PanelCommands commands;
        commands.dismissAbout = record("dismissAbout");
        commands.closeSettingsWindow = record("closeSettingsWindow");
        commands.openSettings = record("openSettings");
        commands.showAbout = record("showAbout");
        commands.confirmQuit = record("confirmQuit");
        commands.terminate = record("terminate");
        commands.checkIfDue = record("checkIfDue");
        view.setCommands(commands);

        PanelMenu* menu = view.panelMenu();
        QVERIFY(!menu->introductionAction()->isEnabled());
        QCOMPARE(menu->aboutAction()->text(), QStringLiteral("About Quorvane"));
        QCOMPARE(menu->quitAction()->text(), QStringLiteral("Quit Quorvane"));
        QCOMPARE(menu->settingsAction()->text(), QStringLiteral("Settings…"));

        // "A" was launched at 8:00. One refresh for the whole panel, armed only while it is
        // shown, for the moment the text in view changes: "1 hr, 5 min" turns at 9:06:00.
        fixture.clock.set(PanelFixture::at(9, 5).addSecs(12));
        auto* refresh = view.findChild<QTimer*>(QStringLiteral("timeActiveRefresh"));
        QVERIFY(refresh);
        const auto armedFor = [refresh](int fromMs, int toMs) {
            return refresh->isActive() && refresh->interval() >= fromMs &&
                   refresh->interval() <= toMs;
        };
        view.show();
        QCOMPARE(calls, (QStringList{"dismissAbout", "closeSettingsWindow", "checkIfDue"}));
        QTRY_VERIFY(armedFor(48'000, 48'100));
        view.hide();
        QVERIFY(!refresh->isActive());
        calls.clear();
        // Under a minute past the hour the seconds show, and change every second.
        fixture.clock.set(PanelFixture::at(9, 0).addSecs(30));
        view.show();
        QCOMPARE(calls.size(), 3);
        QTRY_VERIFY(armedFor(1'000, 1'100));

        QVERIFY(QTest::qWaitForWindowActive(&view));
        calls.clear();
        // Wherever the focus is in the panel.
        view.listView()->setFocus();
        QTest::keyClick(view.listView(), Qt::Key_Comma, Qt::ControlModifier);
        QCOMPARE(calls, (QStringList{"dismissAbout", "openSettings"}));
        calls.clear();
        QTest::keyClick(&view, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(calls, QStringList{"terminate"});
        fixture.preferences.setValue(PreferenceKeys::warnBeforeQuit, true);
        calls.clear();
        QTest::keyClick(&view, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(calls, QStringList{"confirmQuit"});

        calls.clear();
        menu->aboutAction()->trigger();
        QCOMPARE(calls, (QStringList{"closeSettingsWindow", "showAbout"}));

        // No update button until the updater is wired, whatever the flag says.
        QAbstractButton* update = buttonNamed(view, QStringLiteral("Update available"));
        view.setUpdateAvailable(true);
        QVERIFY(!update->isVisible());
        commands.checkForUpdates = record("checkForUpdates");
        commands.showIntroduction = record("showIntroduction");
        view.setCommands(commands);
        QVERIFY(menu->introductionAction()->isEnabled());
        calls.clear();
        menu->introductionAction()->trigger();
        QCOMPARE(calls, (QStringList{"dismissAbout", "closeSettingsWindow", "showIntroduction"}));

        QVERIFY(update->isVisible());
        calls.clear();
        QTest::mouseClick(update, Qt::LeftButton);
        QCOMPARE(calls, QStringList{"checkForUpdates"});
        view.setUpdateAvailable(false);
        QVERIFY(!update->isVisible());
    }

    void panelSize() {
        PanelFixture fixture;
        ContentView view(fixture.start({}), fixture.preferences, fixture.clock);
        QSignalSpy resized(&view, &ContentView::panelSizeChanged);
        QMenu* sizes = view.panelMenu()->panelSizeMenu();
        QStringList texts;
        for (QAction* action : sizes->actions()) {
            texts.append(action->text());
        }
        QCOMPARE(texts, (QStringList{"Small", "Medium", "Big"}));
        QVERIFY(actionNamed(sizes, QStringLiteral("Medium"))->isChecked());

        actionNamed(sizes, QStringLiteral("Big"))->trigger();
        QCOMPARE(rawValue(fixture.preferences.value(PreferenceKeys::windowSize)),
                 QStringLiteral("Big"));
        QCOMPARE(view.size(), QSize(430, 1020));
        QCOMPARE(resized.size(), 1);
        QVERIFY(actionNamed(sizes, QStringLiteral("Big"))->isChecked());
        actionNamed(sizes, QStringLiteral("Big"))->trigger();
        QCOMPARE(resized.size(), 1);
    }

    // Big is taller than this 800-pixel screen: the window is cut to the room below the tray
    // item, and the panel gives way inside it, so the bottom of the list and the hint stay in
    // view.
    void bigPanelOnAShortScreen() {
        PanelFixture fixture;
        fixture.preferences.setValue(PreferenceKeys::windowSize, WindowSize::Big);
        PanelWindow panel;
        auto* view = new ContentView(fixture.start({PanelFixture::app(10, "a", 8)}),
                                     fixture.preferences, fixture.clock);
        panel.setContent(view);
        panel.setPanelSize(QSize(430, 1020));
        const QRect item(10, 0, 24, 24);
        panel.toggle(item.center(), item);
        QCOMPARE(panel.geometry(), QRect(10, 28, 430, 772));
        QTRY_COMPARE(view->geometry(), QRect(0, 0, 430, 772));
        QLabel* hint =
            labelWithText(*view, QStringLiteral("Click an app to show it in the file "
                                                "manager. Right-click for more options."));
        QVERIFY(hint && hint->isVisible());
        QVERIFY(panel.rect().contains(QRect(hint->mapTo(&panel, QPoint(0, 0)), hint->size())));
    }

    // The list is taken when the item is chosen; the file lists it oldest first.
    void exportFlow() {
        PanelFixture fixture;
        Monitor& monitor =
            fixture.start({PanelFixture::app(10, "a", 8), PanelFixture::app(11, "b", 9)});
        ContentView view(monitor, fixture.preferences, fixture.clock);
        view.show();
        actionNamed(view.panelMenu()->exportMenu(), QStringLiteral("CSV"))->trigger();
        QFileDialog* dialog = shownSaveDialog();
        QVERIFY(dialog);
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("csv"));
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(),
                 QStringLiteral("Quorvane 2026-12-16.csv"));
        // This fresh home has no documents folder: the dialog starts at home, not in the
        // folder the process happened to be started from.
        QCOMPARE(dialog->directory().absolutePath(), QDir::homePath());

        fixture.workspace.launch(PanelFixture::app(12, "c", 10));
        fixture.settle();
        QCOMPARE(monitor.publishedProcesses().size(), 3);

        // A name typed with another format's extension keeps it and gains the format's.
        const QString path = fixture.folder.filePath(QStringLiteral("saved.txt.csv"));
        QSignalSpy finished(view.exporter(), &HistoryExporter::exportFinished);
        dialog->selectFile(fixture.folder.filePath(QStringLiteral("saved.txt")));
        static_cast<QDialog*>(dialog)->accept();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toString(), path);
        QVERIFY(!QFile::exists(fixture.folder.filePath(QStringLiteral("saved.txt"))));
        QCOMPARE(contents(path), QByteArray("Name,Activated,Bundle Identifier\n"
                                            "\"A\",\"8:00:00" NNBSP "AM\",\"org.example.a\"\n"
                                            "\"B\",\"9:00:00" NNBSP "AM\",\"org.example.b\"\n"));
    }

    // A write that fails (here the chosen folder is a regular file: refused even for root)
    // brings the panel back with the file and the system's reason; Try Again writes the same
    // list to the same file once the cause is gone, without the dialog.
    void failedExportIsShownAndRetriedWithOneClick() {
        PanelFixture fixture;
        Monitor& monitor =
            fixture.start({PanelFixture::app(10, "a", 8), PanelFixture::app(11, "b", 9)});
        ContentView view(monitor, fixture.preferences, fixture.clock);
        int panelShown = 0;
        PanelCommands commands;
        commands.showPanel = [&panelShown] { ++panelShown; };
        view.setCommands(commands);
        view.show();
        ExportFailureNotice* notice = view.exportFailureNotice();
        QVERIFY(!notice->isVisible());

        // Chosen in a folder that becomes a regular file before the write.
        const QString folder = fixture.folder.filePath(QStringLiteral("Exports"));
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + QStringLiteral("/history.csv");
        actionNamed(view.panelMenu()->exportMenu(), QStringLiteral("CSV"))->trigger();
        QFileDialog* dialog = shownSaveDialog();
        QVERIFY(dialog);
        dialog->selectFile(path);
        QVERIFY(QDir().rmdir(folder));
        QVERIFY(QFile(folder).open(QIODevice::WriteOnly));
        static_cast<QDialog*>(dialog)->accept();

        QVERIFY(notice->isVisible());
        QCOMPARE(panelShown, 1);
        QCOMPARE(notice->message(),
                 QStringLiteral("The history could not be exported to “history.csv”: Not a "
                                "directory"));
        QCOMPARE(m_log->messages.size(), 1);
        QVERIFY(shownSaveDialog() == nullptr);

        // Still failing: said again, nothing written.
        QSignalSpy finished(view.exporter(), &HistoryExporter::exportFinished);
        notice->retryButton()->click();
        QCOMPARE(finished.size(), 1);
        QVERIFY(notice->isVisible());

        // The list changing in the meantime does not change what is retried.
        fixture.workspace.launch(PanelFixture::app(12, "c", 10));
        fixture.settle();
        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().mkdir(folder));
        notice->retryButton()->click();
        QCOMPARE(finished.size(), 2);
        QCOMPARE(finished.last().at(1).toBool(), true);
        QVERIFY(!notice->isVisible());
        QVERIFY(!view.exporter()->canRetry());
        QCOMPARE(contents(path), QByteArray("Name,Activated,Bundle Identifier\n"
                                            "\"A\",\"8:00:00" NNBSP "AM\",\"org.example.a\"\n"
                                            "\"B\",\"9:00:00" NNBSP "AM\",\"org.example.b\"\n"));
    }

    // Not an assertion of looks: a picture for a person to check, written next to the test.
    void screenshot() {
        PanelFixture fixture;
        RunningApplication longName = PanelFixture::app(13, "d", 7);
        longName.localizedName =
            QStringLiteral("A Very Long Application Name That Will Not Fit In The Row");
        Monitor& monitor =
            fixture.start({PanelFixture::app(10, "a", 8), PanelFixture::app(11, "b", 9),
                           PanelFixture::app(12, "c", 10), longName});
        fixture.workspace.quit(11);
        fixture.settle();
        fixture.clock.set(PanelFixture::at(11, 5).addSecs(12));
        ContentView view(monitor, fixture.preferences, fixture.clock);
        view.show();
        const QString folder = qEnvironmentVariable("QUORVANE_TEST_TMP", QDir::tempPath());
        QVERIFY(view.grab().save(folder + QStringLiteral("/panel.png")));
        view.setPalette(darkPalette());
        view.listView()->setCurrentIndex(view.listModel()->index(1));
        view.listView()->setFocus();
        QVERIFY(view.grab().save(folder + QStringLiteral("/panel-dark.png")));
    }

private:
    std::unique_ptr<ErrorLogCapture> m_log;
};

QTEST_MAIN(ContentViewTest)
#include "tst_contentview.moc"
