#pragma once

#include <QDateTime>

// The source of "now" for everything that stamps or measures time, so tests can move time
// forward instead of waiting for it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};
