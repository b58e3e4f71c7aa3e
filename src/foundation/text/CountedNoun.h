#pragma once

#include <QString>

// A count with its noun in agreement: "1 value", "3 values", "0 values". `plural` defaults to the
// singular with "s" appended.
QString countedNoun(qint64 count, const QString &singular, const QString &plural = {});
