/*
 * Turns brace-listed pairs of UTF-8 literals into FieldValues, inserting them in order, so tests
 * can state values inline.
 */
#pragma once

#include "records/templates/FieldValueText.h"

#include <initializer_list>
#include <utility>

// Field values from key and text pairs.
inline FieldValues valuesOf(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    FieldValues values;
    for (const auto &[key, value] : pairs)
        values.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    return values;
}
