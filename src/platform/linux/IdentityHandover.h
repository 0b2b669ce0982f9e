#pragma once

#include "tracking/RunningApplication.h"

#include <QList>

#include <optional>

// The tracking model tells running applications apart by pid alone. When a list to be announced
// names a pid of the last one as another application (its identity changed, or the pid now
// belongs to another process), the model would keep the old record running under the new one's
// pid; announcing this list first, without those pids, makes it see the old one quit, and the
// full list that follows, the new one launch. Nothing when no listed pid changed.
std::optional<QList<RunningApplication>> listBeforeHandover(const QList<RunningApplication>& before,
                                                            const QList<RunningApplication>& after);
