#include "panel/TimeActiveFormatter.h"

#include "common/IcuString.h"
#include "export/ActivatedTimeFormatter.h"

#include <QCoreApplication>
#include <QHash>
#include <QTimeZone>

#include <unicode/calendar.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {
QString unknown() {
    return QCoreApplication::translate("ProcessRow", "Unknown");
}
}  // namespace

struct TimeActiveFormatter::Private {
    QString localeName;
    QByteArray timeZoneId;
    bool built = false;
    std::unique_ptr<icu::MeasureFormat> format;
    std::unique_ptr<icu::Calendar> calendar;
    // Formatting is the costly part and the text of a row changes at most once a minute past
    // the first; keyed by the units and counts shown.
    QHash<quint64, QString> texts;

    void build();
};

// ICU's locale data is megabytes: it is read when the panel first shows a time, not at start.
void TimeActiveFormatter::Private::build() {
    built = true;
    const QString name =
        localeName.isEmpty() ? ActivatedTimeFormatter::sessionTimeLocale() : localeName;
    const icu::Locale locale(name.toUtf8().constData());
    const QByteArray zone = timeZoneId.isEmpty() ? QTimeZone::systemTimeZoneId() : timeZoneId;
    std::unique_ptr<icu::TimeZone> timeZone(
        icu::TimeZone::createTimeZone(IcuString::toIcu(QString::fromUtf8(zone))));
    if (*timeZone == icu::TimeZone::getUnknown()) {
        timeZone.reset(icu::TimeZone::detectHostTimeZone());
    }
    UErrorCode status = U_ZERO_ERROR;
    auto measureFormat = std::make_unique<icu::MeasureFormat>(locale, UMEASFMT_WIDTH_SHORT, status);
    auto zonedCalendar = std::unique_ptr<icu::Calendar>(
        icu::Calendar::createInstance(timeZone.release(), locale, status));
    if (U_FAILURE(status)) {
        return;
    }
    format = std::move(measureFormat);
    calendar = std::move(zonedCalendar);
}

TimeActiveFormatter::TimeActiveFormatter(const QString& localeName, const QByteArray& timeZoneId)
    : d(std::make_unique<Private>()) {
    d->localeName = localeName;
    d->timeZoneId = timeZoneId;
}

TimeActiveFormatter::~TimeActiveFormatter() = default;

QString TimeActiveFormatter::format(const QDateTime& start, const QDateTime& now) const {
    if (!d->built) {
        d->build();
    }
    if (!d->format || !start.isValid() || !now.isValid()) {
        return unknown();
    }
    struct Unit {
        UCalendarDateFields field;
        icu::MeasureUnit unit;
    };
    static const std::array<Unit, 6> units{{
        {UCAL_YEAR, icu::MeasureUnit::getYear()},
        {UCAL_MONTH, icu::MeasureUnit::getMonth()},
        {UCAL_DATE, icu::MeasureUnit::getDay()},
        {UCAL_HOUR_OF_DAY, icu::MeasureUnit::getHour()},
        {UCAL_MINUTE, icu::MeasureUnit::getMinute()},
        {UCAL_SECOND, icu::MeasureUnit::getSecond()},
    }};
    UErrorCode status = U_ZERO_ERROR;
    std::array<int32_t, 6> counts{};
    // A start after now means the clock was stepped back since the launch: the application has
    // just started as far as anyone can tell.
    const qint64 seconds = std::max<qint64>(0, start.secsTo(now));
    if (seconds < 23 * 3600) {
        // Shorter than the shortest calendar day: plain arithmetic gives the same answer.
        counts[3] = static_cast<int32_t>(seconds / 3600);
        counts[4] = static_cast<int32_t>(seconds % 3600 / 60);
        counts[5] = static_cast<int32_t>(seconds % 60);
    } else {
        // Calendar differences, largest unit first, so "1 month" means a calendar month.
        d->calendar->setTime(static_cast<UDate>(start.toMSecsSinceEpoch()), status);
        const auto target = static_cast<UDate>(now.toMSecsSinceEpoch());
        for (size_t i = 0; i < units.size(); ++i) {
            counts[i] = d->calendar->fieldDifference(target, units[i].field, status);
        }
        if (U_FAILURE(status)) {
            return unknown();
        }
    }
    std::vector<size_t> shown;
    quint64 key = 0;
    for (size_t i = 0; i < units.size() && shown.size() < 2; ++i) {
        if (counts[i] != 0) {
            key = (key << 32) | (quint64(i + 1) << 28) | quint64(counts[i] & 0x0fffffff);
            shown.push_back(i);
        }
    }
    if (const auto cached = d->texts.constFind(key); cached != d->texts.cend()) {
        return *cached;
    }
    std::vector<icu::Measure> measures;
    measures.reserve(shown.size() + 1);
    for (const size_t i : shown) {
        measures.emplace_back(icu::Formattable(counts[i]), units[i].unit.clone(), status);
    }
    if (measures.empty()) {
        measures.emplace_back(icu::Formattable(int32_t(0)), icu::MeasureUnit::createSecond(status),
                              status);
    }
    icu::UnicodeString text;
    icu::FieldPosition position;
    d->format->formatMeasures(measures.data(), static_cast<int32_t>(measures.size()), text,
                              position, status);
    if (U_FAILURE(status) || text.isEmpty()) {
        return unknown();
    }
    if (d->texts.size() > 1024) {
        d->texts.clear();
    }
    QString result = IcuString::fromIcu(text);
    d->texts.insert(key, result);
    return result;
}

QDateTime TimeActiveFormatter::nextChange(const QDateTime& start, const QDateTime& now) const {
    if (!start.isValid() || !now.isValid()) {
        return {};
    }
    // The counts are whole seconds since the start, so every change falls on such a boundary.
    // Within one minute only the seconds move: if the next second reads the same, seconds are
    // not shown and nothing changes before the minute is up; the same holds a level higher.
    const qint64 elapsed = std::max<qint64>(0, start.secsTo(now));
    const QString shown = format(start, now);
    QDateTime boundary;
    for (const qint64 unit : {qint64(1), qint64(60), qint64(3600)}) {
        boundary = start.addSecs((elapsed / unit + 1) * unit);
        if (format(start, boundary) != shown) {
            break;
        }
    }
    return boundary;
}
