#pragma once

#include "estatelib/Survivors.h"
#include "estatelib/ValidationError.h"

#include <QDateTime>
#include <QList>

// Checks the survivors before the engine runs and reports every problem found, in a fixed order:
// date, estate, several spouses, de facto spouses, aunts and uncles, offsets, issue.
class SurvivorsValidator final
{
public:
    SurvivorsValidator() = delete;

    static QList<ValidationError> validate(const Survivors &survivors, const QDateTime &asOf);
};
