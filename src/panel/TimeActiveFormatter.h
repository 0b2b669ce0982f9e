#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

// How long a row's application has been active: the two largest non-zero calendar units among
// years, months, days, hours, minutes and seconds, in the short style of the user's locale
// ("1 hr, 5 min" in en_US, "59 sec" under a minute). A start in the future (the clock was set
// back) reads as "0 sec"; "Unknown" when there is no start to count from.
class TimeActiveFormatter {
public:
    // localeName as ICU reads it; empty means the session's. timeZoneId an IANA name; empty
    // means the system's (calendar units such as months depend on it).
    explicit TimeActiveFormatter(const QString& localeName = {}, const QByteArray& timeZoneId = {});
    ~TimeActiveFormatter();
    TimeActiveFormatter(const TimeActiveFormatter&) = delete;
    TimeActiveFormatter& operator=(const TimeActiveFormatter&) = delete;

    QString format(const QDateTime& start, const QDateTime& now) const;

    // The first moment after now at which format(start, ·) reads differently, so that a view
    // wakes when its text changes rather than every second: the next second while seconds
    // show, the next minute while minutes are the smallest unit shown, else the next hour (a
    // text of days or longer is looked at again then). Invalid when there is no start.
    QDateTime nextChange(const QDateTime& start, const QDateTime& now) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
