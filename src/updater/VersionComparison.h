#pragma once

#include <QString>

// Orders two version strings as people read them: dot-separated numeric components compared as
// numbers (1.10 is newer than 1.9, 1.2 equals 1.2.0), and a pre-release suffix ("-beta2", "rc1")
// older than the release it precedes. Suffixes are compared by runs of digits (as numbers) and
// of other characters (as text), so beta2 < beta10 < rc1.
// Returns a negative number when a is older than b, zero when equal, positive when newer.
int compareVersions(const QString& a, const QString& b);
