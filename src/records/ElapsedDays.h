#pragma once

#include <QDateTime>

// Whole days elapsed from `from` to `to` in the Sydney calendar: the calendar days between the two,
// less one when the clock time has not come round yet (negative when `to` lies before `from`).
long wholeDaysElapsed(const QDateTime &from, const QDateTime &to);
