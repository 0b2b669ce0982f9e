#include "shell/ApplicationCommands.h"

#include "common/BundleInfo.h"
#include "services/PreferenceKeys.h"
#include "services/Preferences.h"
#include "shell/SettingsWindow.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// Answers the next modal alert with a key press, keeping what it showed.
class AlertAnswerer : public QObject {
public:
    explicit AlertAnswerer(Qt::Key key) : m_key(key) {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (alert == nullptr || !alert->isVisible()) {
                return;
            }
            m_poll.stop();
            seen = true;
            text = alert->text();
            informativeText = alert->informativeText();
            icon = alert->icon();
            for (QAbstractButton* button : alert->buttons()) {
                buttonTexts.append(button->text());
            }
            defaultButton = alert->defaultButton() ? alert->defaultButton()->text() : QString();
            QTest::keyClick(alert, m_key);
        });
        m_poll.start(10);
    }

    bool seen = false;
    QString text;
    QString informativeText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttonTexts;
    QString defaultButton;

private:
    Qt::Key m_key;
    QTimer m_poll;
};
}  // namespace

class ApplicationCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void quit_data() {
        QTest::addColumn<int>("warnBeforeQuit");  // -1: never set
        QTest::addColumn<Qt::Key>("answer");
        QTest::addColumn<bool>("alertShown");
        QTest::addColumn<bool>("terminated");

        QTest::newRow("no warning set: ends at once") << -1 << Qt::Key_Escape << false << true;
        QTest::newRow("warning off: ends at once") << 0 << Qt::Key_Escape << false << true;
        QTest::newRow("warning on, Return quits") << 1 << Qt::Key_Return << true << true;
        QTest::newRow("warning on, Escape keeps running") << 1 << Qt::Key_Escape << true << false;
    }
    void quit() {
        QFETCH(int, warnBeforeQuit);
        QFETCH(Qt::Key, answer);
        QFETCH(bool, alertShown);
        QFETCH(bool, terminated);

        QTemporaryDir folder;
        Preferences preferences(folder.filePath(u"quorvane.conf"_qs));
        if (warnBeforeQuit != -1) {
            preferences.setValue(PreferenceKeys::warnBeforeQuit, warnBeforeQuit == 1);
        }
        int terminations = 0;
        const ApplicationCommands commands(preferences, [&terminations] { ++terminations; });

        AlertAnswerer answerer(answer);
        commands.quit();

        QCOMPARE(answerer.seen, alertShown);
        QCOMPARE(terminations, terminated ? 1 : 0);
        if (alertShown) {
            QCOMPARE(answerer.text, u"Are you sure you want to quit?"_qs);
            QCOMPARE(answerer.informativeText, u"Quorvane will terminate immediately."_qs);
            QCOMPARE(answerer.icon, QMessageBox::Warning);
            QCOMPARE(answerer.buttonTexts, QStringList({u"Quit"_qs, u"Cancel"_qs}));
            QCOMPARE(answerer.defaultButton, u"Quit"_qs);
        }
    }

    void confirmQuitNamesTheFallbackName() {
        BundleInfo::setLookup([](const QString&) { return std::nullopt; });
        QTemporaryDir folder;
        Preferences preferences(folder.filePath(u"quorvane.conf"_qs));
        const ApplicationCommands commands(preferences, [] {});

        AlertAnswerer answerer(Qt::Key_Escape);
        commands.confirmQuit();
        BundleInfo::setLookup({});

        QCOMPARE(answerer.informativeText, u"Unknown will terminate immediately."_qs);
    }

    void closeSettingsWindow() {
        QWidget other;
        other.setWindowTitle(u"Another window"_qs);
        other.show();
        QPointer<SettingsWindow> settings = new SettingsWindow(new QLabel(u"content"_qs));
        settings->show();
        QVERIFY(QTest::qWaitForWindowExposed(settings));

        ApplicationCommands::closeSettingsWindow();
        // It deletes itself once closed.
        QTRY_VERIFY(settings.isNull());
        QVERIFY(other.isVisible());

        // Nothing to close: nothing else is touched.
        ApplicationCommands::closeSettingsWindow();
        QVERIFY(other.isVisible());
    }
};

QTEST_MAIN(ApplicationCommandsTest)
#include "tst_applicationcommands.moc"
