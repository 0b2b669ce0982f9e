#include "PanelFixture.h"
#include "panel/HistoryListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {
QStringList rowNames(const HistoryListModel& model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) {
        names.append(model.app(row).name);
    }
    return names;
}

QList<QUuid> rowIds(const HistoryListModel& model) {
    QList<QUuid> ids;
    for (int row = 0; row < model.rowCount(); ++row) {
        ids.append(model.app(row).id);
    }
    return ids;
}

QList<QUuid> ids(const QList<TrackedApp>& records) {
    QList<QUuid> result;
    for (const TrackedApp& record : records) {
        result.append(record.id);
    }
    return result;
}
}  // namespace

class HistoryListModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every change arrives as row moves, inserts, removals and data changes; never a reset.
    void followsTheHistoryWithoutResets() {
        PanelFixture fixture;
        Monitor& monitor =
            fixture.start({PanelFixture::app(10, "a", 8), PanelFixture::app(11, "b", 9),
                           PanelFixture::app(12, "c", 10)});
        HistoryListModel model(monitor, fixture.clock);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QCOMPARE(rowNames(model), (QStringList{"C", "B", "A"}));
        const QPersistentModelIndex b = model.index(1);

        QVERIFY(fixture.workspace.activate(10));
        fixture.settle();
        QCOMPARE(rowNames(model), (QStringList{"A", "C", "B"}));
        QCOMPARE(moves.size(), 1);
        QCOMPARE(b.row(), 2);

        fixture.workspace.launch(PanelFixture::app(13, "d", 11));
        fixture.settle();
        QVERIFY(fixture.workspace.activate(13));
        fixture.settle();
        QCOMPARE(rowNames(model), (QStringList{"D", "A", "C", "B"}));
        QCOMPARE(inserts.size(), 1);

        // A quit keeps the row in place and repaints only it.
        changes.clear();
        fixture.workspace.quit(11);
        fixture.settle();
        QCOMPARE(rowNames(model), (QStringList{"D", "A", "C", "B"}));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().at(0).value<QModelIndex>().row(), 3);
        QVERIFY(!model.data(model.index(3), HistoryListModel::RunningRole).toBool());
        QCOMPARE(model.data(model.index(3), Qt::DisplayRole).toString(),
                 QStringLiteral("B (stopped)"));

        monitor.exclude(model.app(2));
        fixture.settle();
        QCOMPARE(rowNames(model), (QStringList{"D", "A", "B"}));
        QCOMPARE(removals.size(), 1);

        monitor.setProcessType(Monitor::ProcessType::Stopped);
        fixture.settle();
        QCOMPARE(rowNames(model), (QStringList{"B"}));
        monitor.setProcessType(Monitor::ProcessType::All);
        fixture.settle();
        QCOMPARE(rowIds(model), ids(monitor.publishedProcesses()));
        QCOMPARE(b.row(), 2);
        QCOMPARE(resets.size(), 0);
    }

    void relaunchRules() {
        PanelFixture fixture;
        RunningApplication noEntry = PanelFixture::app(12, "c", 10);
        noEntry.bundleURL.reset();
        Monitor& monitor =
            fixture.start({PanelFixture::app(10, "a", 8),
                           PanelFixture::app(11, "b", 9, ActivationPolicy::Accessory), noEntry});
        monitor.setShowRegularAppsOnly(false);
        fixture.settle();
        HistoryListModel model(monitor, fixture.clock);
        QCOMPARE(rowNames(model), (QStringList{"C", "B", "A"}));
        for (qint32 pid : {10, 11, 12}) {
            fixture.workspace.quit(pid);
        }
        fixture.settle();
        const auto canRelaunch = [&model](int row) {
            return model.data(model.index(row), HistoryListModel::CanRelaunchRole).toBool();
        };
        QVERIFY(!canRelaunch(0));  // no desktop entry
        QVERIFY(!canRelaunch(1));  // not a regular application
        QVERIFY(canRelaunch(2));
    }

    // The tick tells the views of the running rows in its range whose time-active text is no
    // longer the one they were given: past a minute, once a minute. Stopped rows are left alone.
    void refreshesRunningRowsWhoseTextChanged() {
        PanelFixture fixture;
        Monitor& monitor =
            fixture.start({PanelFixture::app(10, "a", 8), PanelFixture::app(11, "b", 9),
                           PanelFixture::app(12, "c", 10), PanelFixture::app(13, "d", 11)});
        HistoryListModel model(monitor, fixture.clock);
        fixture.workspace.quit(12);
        fixture.settle();
        QCOMPARE(rowNames(model), (QStringList{"D", "C", "B", "A"}));
        const auto timeActive = [&model](int row) {
            return model.data(model.index(row), HistoryListModel::TimeActiveRole);
        };
        fixture.clock.set(PanelFixture::at(12, 5).addSecs(12));
        QCOMPARE(timeActive(0).toString(), QStringLiteral("1 hr, 5 min"));
        QVERIFY(!timeActive(1).isValid());

        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        const auto changedRows = [&changes] {
            QList<int> rows;
            for (const QList<QVariant>& change : std::as_const(changes)) {
                rows.append(change.at(0).value<QModelIndex>().row());
            }
            changes.clear();
            return rows;
        };
        // Row 0 still reads what it was given; row 2 was never given a text; row 3 is outside.
        model.refreshTimeActive(0, 2);
        QCOMPARE(changedRows(), QList<int>{2});
        QCOMPARE(timeActive(2).toString(), QStringLiteral("3 hr, 5 min"));

        fixture.clock.set(PanelFixture::at(12, 5).addSecs(42));
        model.refreshTimeActive(0, 3);
        QCOMPARE(changedRows(), QList<int>{3});  // only the row never shown
        timeActive(3);

        fixture.clock.set(PanelFixture::at(12, 6).addSecs(1));
        model.refreshTimeActive(0, 3);
        QCOMPARE(changedRows(), (QList<int>{0, 2, 3}));
    }
};

QTEST_MAIN(HistoryListModelTest)
#include "tst_historylistmodel.moc"
