#pragma once

#include <QString>
#include <QStringList>

// Why a record could not be written as JSON: a value that JSON cannot hold (a non-finite number)
// or that could not be read back (an invalid date-time), and where it sits.
struct JsonEncodeError final
{
    // Keys on the way to the value; a list position is written "Index <n>".
    QStringList codingPath;
    QString detail;

    // One line naming the place and the problem.
    QString description() const;

    bool operator==(const JsonEncodeError &) const = default;
};
