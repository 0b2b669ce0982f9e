#include "export/ActivatedTimeFormatter.h"

#include "common/IcuString.h"

#include <QTimeZone>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

struct ActivatedTimeFormatter::Private {
    QString localeName;
    QByteArray timeZoneId;
    bool built = false;
    std::unique_ptr<icu::SimpleDateFormat> format;

    void build();
};

// ICU's locale data is megabytes: it is read when the first time is written, not at start.
void ActivatedTimeFormatter::Private::build() {
    built = true;
    const QString name = localeName.isEmpty() ? sessionTimeLocale() : localeName;
    const icu::Locale locale(name.toUtf8().constData());
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) {
        return;
    }
    // "j" is the locale's preferred hour cycle, with its day-period marker where it uses one.
    const icu::UnicodeString pattern = generator->getBestPattern(u"jms", status);
    auto dateFormat = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status)) {
        return;
    }
    const QByteArray zone = timeZoneId.isEmpty() ? QTimeZone::systemTimeZoneId() : timeZoneId;
    std::unique_ptr<icu::TimeZone> timeZone(
        icu::TimeZone::createTimeZone(IcuString::toIcu(QString::fromUtf8(zone))));
    if (*timeZone == icu::TimeZone::getUnknown()) {
        timeZone.reset(icu::TimeZone::detectHostTimeZone());
    }
    dateFormat->adoptTimeZone(timeZone.release());
    format = std::move(dateFormat);
}

ActivatedTimeFormatter::ActivatedTimeFormatter(const QString& localeName,
                                               const QByteArray& timeZoneId)
    : d(std::make_unique<Private>()) {
    d->localeName = localeName;
    d->timeZoneId = timeZoneId;
}

ActivatedTimeFormatter::~ActivatedTimeFormatter() = default;

QString ActivatedTimeFormatter::format(const QDateTime& time) const {
    if (!d->built) {
        d->build();
    }
    if (!d->format || !time.isValid()) {
        return {};
    }
    icu::UnicodeString text;
    d->format->format(static_cast<UDate>(time.toMSecsSinceEpoch()), text);
    return IcuString::fromIcu(text);
}

QString ActivatedTimeFormatter::sessionTimeLocale() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        QString value = qEnvironmentVariable(variable);
        if (value.isEmpty()) {
            continue;
        }
        // "de_DE.UTF-8@euro" -> "de_DE"; ICU knows no "C".
        value = value.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
        if (value == QLatin1String("C") || value == QLatin1String("POSIX")) {
            return QStringLiteral("en_US_POSIX");
        }
        return value;
    }
    return QStringLiteral("en_US_POSIX");
}
