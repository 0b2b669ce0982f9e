#pragma once

#include "common/Clock.h"

#include <QDateTime>

// A clock that moves only when the test moves it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC))
        : now_(std::move(start)) {}
    QDateTime now() const override { return now_; }
    void advance(qint64 seconds) { now_ = now_.addSecs(seconds); }
    void set(const QDateTime& time) { now_ = time; }

private:
    QDateTime now_;
};
