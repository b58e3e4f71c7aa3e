#pragma once

#include <QJsonValue>

// The JSON value of a number as Qt's own parser would hold it: a whole number that fits a 64-bit
// integer is stored as that integer, so a record written back produces the same text as the
// document it was read from ("15000000000000000", not "1.5e+16").
QJsonValue jsonNumber(double value);
