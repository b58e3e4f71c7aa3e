#pragma once

#include <QDateTime>
#include <QString>

// A ministerial direction that substitutes another measure for the price index from a date on.
struct CPISubstitution final
{
    QString directionText;
    QDateTime effectiveFrom;

    bool operator==(const CPISubstitution &) const = default;
};
