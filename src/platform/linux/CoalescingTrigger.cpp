#include "platform/linux/CoalescingTrigger.h"

#include <algorithm>
#include <utility>

CoalescingTrigger::CoalescingTrigger(std::chrono::milliseconds gap, std::function<void()> task,
                                     QObject* parent)
    : QObject(parent), m_gap(gap), m_task(std::move(task)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        markRun();
        m_task();
    });
}

void CoalescingTrigger::request() {
    if (m_timer.isActive()) {
        return;
    }
    const qint64 gap = m_gap.count();
    const qint64 since = m_sinceRun.isValid() ? m_sinceRun.elapsed() : gap;
    m_timer.start(int(std::clamp<qint64>(gap - since, 0, gap)));
}

void CoalescingTrigger::markRun() {
    m_timer.stop();
    m_sinceRun.start();
}
