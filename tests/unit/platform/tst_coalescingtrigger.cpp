#include "platform/linux/CoalescingTrigger.h"

#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

// Requests folded into runs, without a window system: the trigger only needs an event loop.
class CoalescingTriggerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void manyRequestsMakeOneRun() {
        int runs = 0;
        CoalescingTrigger trigger(50ms, [&runs] { ++runs; });
        for (int i = 0; i < 1000; ++i) {
            trigger.request();
        }
        QVERIFY(trigger.isPending());
        QCOMPARE(runs, 0);  // never inside the request
        QTRY_COMPARE(runs, 1);
        QVERIFY(!trigger.isPending());

        // A request soon after a run waits for the gap, and is one run again however many come.
        for (int i = 0; i < 1000; ++i) {
            trigger.request();
        }
        QVERIFY(trigger.isPending());
        QTRY_COMPARE(runs, 2);
        QVERIFY(!trigger.isPending());
    }

    void workDoneOtherwiseDropsThePendingRun() {
        int runs = 0;
        CoalescingTrigger trigger(50ms, [&runs] { ++runs; });
        trigger.request();
        trigger.markRun();
        QVERIFY(!trigger.isPending());
        trigger.request();
        QTRY_COMPARE(runs, 1);
        QVERIFY(!trigger.isPending());
    }

    void aRequestDuringTheRunIsKept() {
        int runs = 0;
        CoalescingTrigger* self = nullptr;
        CoalescingTrigger trigger(10ms, [&] {
            if (++runs == 1) {
                self->request();  // something changed again while the work was being done
            }
        });
        self = &trigger;
        trigger.request();
        QTRY_COMPARE(runs, 2);
        QVERIFY(!trigger.isPending());
    }
};

QTEST_GUILESS_MAIN(CoalescingTriggerTest)
#include "tst_coalescingtrigger.moc"
