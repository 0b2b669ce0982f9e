#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

// Runs a task at most once per `gap`, however often it is asked for. The first request after a
// quiet spell runs on the next event-loop turn; requests while one is pending, or soon after a
// run, are folded into one run once the gap has passed. A storm of requests (windows coming and
// going, processes ending) then costs a few runs a second and leaves the event loop free between
// them. Main thread only.
class CoalescingTrigger : public QObject {
    Q_OBJECT

public:
    CoalescingTrigger(std::chrono::milliseconds gap, std::function<void()> task,
                      QObject* parent = nullptr);

    // Asks for a run; coalesced with every other request until it happens.
    void request();
    // The work was just done by other means: a pending run is dropped and the gap starts anew.
    void markRun();
    // A pending run is dropped; the gap since the last run stands.
    void cancel() { m_timer.stop(); }
    bool isPending() const { return m_timer.isActive(); }

private:
    std::chrono::milliseconds m_gap;
    std::function<void()> m_task;
    QTimer m_timer;
    QElapsedTimer m_sinceRun;
};
