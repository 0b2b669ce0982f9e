#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

// Writes the time of day as the user's locale writes hour, minute and second ("3:07:09 PM" in
// en_US, "15:07:09" in de_DE): no date, no zone, no fractions. Locale and time zone are taken
// from the session unless given, so tests can pin them.
class ActivatedTimeFormatter {
public:
    // localeName as ICU reads it ("en_US", "de_DE"); empty means the session's LC_TIME.
    // timeZoneId an IANA name; empty means the system time zone.
    explicit ActivatedTimeFormatter(const QString& localeName = {},
                                    const QByteArray& timeZoneId = {});
    ~ActivatedTimeFormatter();
    ActivatedTimeFormatter(const ActivatedTimeFormatter&) = delete;
    ActivatedTimeFormatter& operator=(const ActivatedTimeFormatter&) = delete;

    // Empty for an invalid time.
    QString format(const QDateTime& time) const;

    // The locale the session asks times to be written in (LC_ALL, LC_TIME, then LANG).
    static QString sessionTimeLocale();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
