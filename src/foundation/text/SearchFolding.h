#pragma once

#include <QString>
#include <QStringView>

// Text folded for searching without regard to case or diacritics: canonically decomposed, combining
// marks dropped, case-folded ("Café" and "CAFE" both give "cafe"). Plain ASCII takes a fast path.
QString foldedForSearch(QStringView text);

// Whether `text` contains `query`, both folded as above (an empty query is contained in everything).
bool containsIgnoringCaseAndDiacritics(QStringView text, QStringView query);
