#include "SettingsFixture.h"

#include "settings/ElidedLabel.h"
#include "settings/ExcludedSettingsView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {
const QString kEmptyText = QStringLiteral(
    "No processes are excluded. Right-click a process in the panel to remove it from "
    "monitoring.");

QIcon solidIcon(const QColor& colour) {
    QPixmap pixmap(22, 22);
    pixmap.fill(colour);
    return QIcon(pixmap);
}
}  // namespace

class ExcludedSettingsViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        included.clear();
        lookedUp.clear();
        view = std::make_unique<ExcludedSettingsView>(
            [this](const QString& key) {
                lookedUp.append(key);
                return key == u"org.example.installed"_qs ? solidIcon(Qt::red) : QIcon();
            },
            [this](const ExcludedEntry& entry) { included.append(entry); });
        view->resize(400, 400);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }

    void listsEntriesInOrder_data() {
        QTest::addColumn<QList<ExcludedEntry>>("entries");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("none") << QList<ExcludedEntry>{} << QStringList{} << QStringList{};
        QTest::newRow("one") << QList<ExcludedEntry>{{"org.example.a", "A"}} << QStringList{"A"}
                             << QStringList{"org.example.a"};
        QTest::newRow("several") << QList<ExcludedEntry>{{"org.example.c", "C"},
                                                         {"name:kernel", "kernel"},
                                                         {"org.example.a", "A"}}
                                 << QStringList{"C", "kernel", "A"}
                                 << QStringList{"org.example.c", "name:kernel", "org.example.a"};
    }
    void listsEntriesInOrder() {
        QFETCH(QList<ExcludedEntry>, entries);
        QFETCH(QStringList, names);
        QFETCH(QStringList, keys);
        view->setEntries(entries);
        QCOMPARE(shownNames(), names);
        QCOMPARE(shownKeys(), keys);
        QCOMPARE(emptyText()->isVisible(), entries.isEmpty());
        QCOMPARE(reEnableButtons().size(), entries.size());
    }

    void reEnableHandsOverItsEntry() {
        view->setEntries({{"org.example.a", "A"}, {"org.example.b", "B"}});
        QPushButton* second = reEnableButtons().at(1);
        QCOMPARE(second->accessibleName(), u"Re-enable B"_qs);
        second->click();
        QCOMPARE(included, (QList<ExcludedEntry>{{"org.example.b", "B"}}));
    }

    void reEnablingTheLastOneShowsTheEmptyText() {
        view->setEntries({{"org.example.a", "A"}});
        // The owner answers the click with the list without it, as the monitor does.
        connect(reEnableButtons().first(), &QPushButton::clicked, view.get(),
                [this] { view->setEntries({}); });
        reEnableButtons().first()->click();
        QVERIFY(emptyText()->isVisible());
        QCOMPARE(shownNames(), QStringList{});
        QTRY_COMPARE(view->findChildren<ElidedLabel*>().size(), 0);
    }

    void rowsKeepTheirIdentityAndNewOnesGoAtTheEnd() {
        view->setEntries({{"org.example.a", "A"}, {"org.example.b", "B"}});
        const QPointer<QPushButton> first = reEnableButtons().first();
        first->setFocus();
        view->setEntries({{"org.example.a", "A"}, {"org.example.b", "B"}, {"org.example.c", "C"}});
        QCOMPARE(shownNames(), (QStringList{"A", "B", "C"}));
        QCOMPARE(reEnableButtons().first(), first.data());
        QVERIFY(first->hasFocus());
        // Each icon is looked up once, when its row is made.
        QCOMPARE(lookedUp, (QStringList{"org.example.a", "org.example.b", "org.example.c"}));
    }

    void iconsOfInstalledAndUnknownApplications() {
        view->setEntries({{"org.example.installed", "Installed"}, {"name:gone", "gone"}});
        const QList<QLabel*> icons = iconLabels();
        QCOMPARE(icons.size(), 2);
        QCOMPARE(icons.at(0)->size(), QSize(22, 22));
        QCOMPARE(icons.at(0)->pixmap().toImage().pixelColor(11, 11), QColor(Qt::red));
        // Nothing installed: the generic application symbol, never an empty space.
        QVERIFY(!icons.at(1)->pixmap().isNull());
        QVERIFY(icons.at(1)->pixmap().toImage().pixelColor(11, 11) != QColor(Qt::red));
    }

    // The key can be selected and copied, for the command line, but not changed; a key too long
    // for the row neither widens the pane nor is cut off for good.
    void theKeyIsSelectableAndALongOneFitsTheRow() {
        const QString longKey = u"name:"_qs + QString(u"long-process-name-"_qs).repeated(12);
        view->setEntries({{longKey, "Long"}, {"name:xfce4-panel", "xfce4-panel"}});
        const QList<QLineEdit*> keys = SettingsFixture::shownTopToBottom<QLineEdit>(view.get());
        QCOMPARE(keys.size(), 2);
        QLineEdit* panel = keys.at(1);
        QVERIFY(panel->isReadOnly());
        QVERIFY(panel->focusPolicy() != Qt::NoFocus);
        panel->selectAll();
        QCOMPARE(panel->selectedText(), u"name:xfce4-panel"_qs);
        QTest::keyClicks(panel, u"x"_qs);
        QCOMPARE(panel->text(), u"name:xfce4-panel"_qs);
        QCOMPARE(keys.at(0)->text(), longKey);
        QVERIFY(keys.at(0)->mapTo(view.get(), keys.at(0)->rect().topRight()).x() <
                view->viewport()->width());
        QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
    }

    void aLongNameIsCutToOneLineAndTheButtonStaysAtTheEnd() {
        const QString longName = QString(u"Very Long Application Name "_qs).repeated(8);
        view->setEntries({{"org.example.long", longName}, {"org.example.b", "B"}});
        QTest::qWait(0);
        auto* name = view->findChildren<ElidedLabel*>().first();
        QVERIFY(name->shownText().endsWith(u'…'));
        QVERIFY(name->fontMetrics().horizontalAdvance(name->shownText()) <= name->width());
        QCOMPARE(name->text(), longName.simplified());
        const QList<QPushButton*> buttons = reEnableButtons();
        const int longRight =
            buttons.at(0)->mapTo(view.get(), buttons.at(0)->rect().topRight()).x();
        const int shortRight =
            buttons.at(1)->mapTo(view.get(), buttons.at(1)->rect().topRight()).x();
        QCOMPARE(longRight, shortRight);
        QVERIFY(longRight < view->viewport()->width());
    }

private:
    QLabel* emptyText() const {
        for (QLabel* label : view->findChildren<QLabel*>()) {
            if (label->text() == kEmptyText) {
                return label;
            }
        }
        qFatal("no empty-state text");
    }
    QStringList shownNames() const { return SettingsFixture::shownNames(view.get()); }
    QStringList shownKeys() const {
        QStringList keys;
        for (const QLineEdit* key : SettingsFixture::shownTopToBottom<QLineEdit>(view.get())) {
            keys.append(key->text());
        }
        return keys;
    }
    QList<QPushButton*> reEnableButtons() const {
        return SettingsFixture::shownTopToBottom<QPushButton>(view.get());
    }
    QList<QLabel*> iconLabels() const {
        QList<QLabel*> labels = SettingsFixture::shownTopToBottom<QLabel>(view.get());
        labels.removeIf([](const QLabel* label) { return label->pixmap().isNull(); });
        return labels;
    }

    std::unique_ptr<ExcludedSettingsView> view;
    QList<ExcludedEntry> included;
    QStringList lookedUp;
};

QTEST_MAIN(ExcludedSettingsViewTest)
#include "tst_excludedsettingsview.moc"
