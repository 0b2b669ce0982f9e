#include "updater/UpdateAvailableDialog.h"

#include "UpdaterFixture.h"
#include "services/UpdaterModel.h"
#include "settings/UpdateView.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {
AppcastItem release() {
    AppcastItem item;
    item.version = u"0.2.0"_qs;
    item.releaseNotes =
        u"<h2>What's new</h2><ul><li>Faster &amp; <b>smaller</b></li>"
        "<li>A <a href=\"https://example.org\">link</a> shown as text</li></ul>"
        "<img src=\"https://example.org/tracker.png\">"_qs;
    return item;
}

// On a real desktop (QUORVANE_SCREENSHOT_DIR set), the whole screen as a person sees it.
void screenshot(QWidget* window, const QString& name) {
    const QString folder = qEnvironmentVariable("QUORVANE_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        return;
    }
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::qWait(300);  // let the window manager draw its frame
    QCOMPARE(QProcess::execute(u"import"_qs,
                               {u"-window"_qs, u"root"_qs, folder + u'/' + name + u".png"_qs}),
             0);
}
}  // namespace

class UpdateDialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theReleaseNotesArePlainText() {
        UpdateAvailableDialog dialog(release(), u"Quorvane"_qs, u"0.1.0"_qs);
        const auto* notes = dialog.findChild<QPlainTextEdit*>();
        QVERIFY(notes);
        QCOMPARE(notes->toPlainText(), u"What's new\nFaster & smaller\nA link shown as text"_qs);
    }

    void offersTheThreeAnswers() {
        UpdateAvailableDialog dialog(release(), u"Quorvane"_qs, u"0.1.0"_qs);
        QStringList texts;
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            texts << label->text();
        }
        QVERIFY(texts.contains(u"Version 0.2.0 is available"_qs));
        const auto* notes = dialog.findChild<QPlainTextEdit*>();
        QVERIFY(notes && notes->isReadOnly());
        QCOMPARE(notes->accessibleName(), u"Release notes"_qs);
        QStringList buttons;
        for (QAbstractButton* button : dialog.findChild<QDialogButtonBox*>()->buttons()) {
            buttons << button->text();
        }
        buttons.sort();
        QCOMPARE(buttons,
                 (QStringList{u"Download"_qs, u"Remind Me Later"_qs, u"Skip This Version"_qs}));

        dialog.show();
        screenshot(&dialog, u"update-dialog"_qs);
        QSignalSpy chosen(&dialog, &UpdateAvailableDialog::chosen);
        QTest::keyClick(&dialog, Qt::Key_Return);  // Download is the default
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0][0].value<UserDriver::UpdateChoice>(),
                 UserDriver::UpdateChoice::Download);
    }

    void escapeMeansRemindMeLater() {
        UpdateAvailableDialog dialog(release(), u"Quorvane"_qs, u"0.1.0"_qs);
        dialog.show();
        QSignalSpy chosen(&dialog, &UpdateAvailableDialog::chosen);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0][0].value<UserDriver::UpdateChoice>(),
                 UserDriver::UpdateChoice::RemindMeLater);
    }

    void theUpdateTab() {
        UpdaterFixture fixture;
        UpdaterModel::Setup setup;
        setup.configuration = fixture.configuration();
        UpdaterModel model(std::move(setup), fixture.clock);
        UpdateView view(model);
        view.resize(460, view.sizeHint().height());
        view.show();
        screenshot(&view, u"update-tab"_qs);
        QVERIFY(view.isVisible());
    }
};

QTEST_MAIN(UpdateDialogsTest)
#include "tst_dialogs.moc"
