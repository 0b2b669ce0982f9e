#include "updater/VersionComparison.h"

#include <QList>
#include <QStringView>

#include <algorithm>

namespace {
struct SplitVersion {
    QList<qulonglong> release;  // the leading dotted numbers
    QStringView suffix;         // whatever follows them, without a leading separator
};

SplitVersion split(QStringView text) {
    SplitVersion version;
    qsizetype position = 0;
    while (position < text.size()) {
        qsizetype end = position;
        while (end < text.size() && text[end].isDigit()) {
            ++end;
        }
        if (end == position) {
            break;
        }
        version.release.append(text.mid(position, end - position).toULongLong());
        position = end;
        if (position + 1 < text.size() && text[position] == u'.' && text[position + 1].isDigit()) {
            ++position;
        } else {
            break;
        }
    }
    QStringView rest = text.mid(position);
    while (!rest.isEmpty() && (rest.front() == u'-' || rest.front() == u'.' ||
                               rest.front() == u'+' || rest.front() == u'_')) {
        rest = rest.mid(1);
    }
    version.suffix = rest;
    return version;
}

int compareReleases(const QList<qulonglong>& a, const QList<qulonglong>& b) {
    const qsizetype count = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < count; ++i) {
        const qulonglong left = i < a.size() ? a[i] : 0;
        const qulonglong right = i < b.size() ? b[i] : 0;
        if (left != right) {
            return left < right ? -1 : 1;
        }
    }
    return 0;
}

// The next run of digits or of non-digits.
QStringView takeRun(QStringView& text) {
    const bool digits = text.front().isDigit();
    qsizetype end = 1;
    while (end < text.size() && text[end].isDigit() == digits) {
        ++end;
    }
    QStringView run = text.left(end);
    text = text.mid(end);
    return run;
}

int compareSuffixes(QStringView a, QStringView b) {
    while (!a.isEmpty() && !b.isEmpty()) {
        const QStringView left = takeRun(a);
        const QStringView right = takeRun(b);
        const bool leftDigits = left.front().isDigit();
        const bool rightDigits = right.front().isDigit();
        int order = 0;
        if (leftDigits && rightDigits) {
            const qulonglong l = left.toULongLong();
            const qulonglong r = right.toULongLong();
            order = l == r ? 0 : (l < r ? -1 : 1);
        } else if (leftDigits != rightDigits) {
            order = leftDigits ? 1 : -1;
        } else {
            order = left.compare(right, Qt::CaseInsensitive);
        }
        if (order != 0) {
            return order < 0 ? -1 : 1;
        }
    }
    if (a.isEmpty() == b.isEmpty()) {
        return 0;
    }
    return a.isEmpty() ? -1 : 1;
}
}  // namespace

int compareVersions(const QString& a, const QString& b) {
    const SplitVersion left = split(QStringView(a).trimmed());
    const SplitVersion right = split(QStringView(b).trimmed());
    if (const int order = compareReleases(left.release, right.release); order != 0) {
        return order;
    }
    // A release is newer than any of its pre-releases.
    if (left.suffix.isEmpty() != right.suffix.isEmpty()) {
        return left.suffix.isEmpty() ? 1 : -1;
    }
    return compareSuffixes(left.suffix, right.suffix);
}
