#pragma once

#include <QDateTime>
#include <QString>

// How long ago (or how soon) an instant is, in the short words a list column uses: "now",
// "5 min ago", "3 hr ago", "1 day ago", "2 wk ago", "4 mo ago", "1 yr ago"; "in 2 days" ahead.
// Whole units, rounded down; plain digits.
class RelativeTime final
{
public:
    static QString abbreviated(const QDateTime &then, const QDateTime &now);

    RelativeTime() = delete;
};
