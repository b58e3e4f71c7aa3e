#pragma once

#include <QStringView>

// `text` without spaces and tabs at either end (line breaks and other white space stay).
QStringView trimmedSpacesAndTabs(QStringView text);

// True when `text` holds nothing but spaces and tabs: a value a user left empty, whose line breaks
// still count as an entry.
bool holdsOnlySpacesAndTabs(QStringView text);

// True when `text` holds nothing but white space of any kind (a required value not given).
bool isBlank(QStringView text);
