#pragma once

#include "estatelib/IntestacyDataPack.h"
#include "estatelib/Survivors.h"

#include <QDateTime>
#include <QList>

// Small builders for intestacy inputs. People are numbered: person(n) is a fixed identifier.
namespace estate {

PersonID person(int number);
Money money(const char *amount);
Decimal decimal(const char *amount);
QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

TakerStatus survived();
TakerStatus diedWithin30Days();
TakerStatus disclaimed();

SpouseEntry spouse(int number, TakerStatus status = survived());
IssueLine child(int number, OtherParentRef otherParent = OtherParentRef::other(), TakerStatus status = survived());
IssueLine childOfSpouse(int number, int spouseNumber, TakerStatus status = survived());
IssueLine predeceased(int number, const QList<IssueLine> &descendants,
                      OtherParentRef otherParent = OtherParentRef::other());
ParentSurvival relative(int number, TakerStatus status = survived());
CousinTaker cousin(int number, TakerStatus status = survived());
AuntUncleLine livingAuntUncle(int number, TakerStatus status = survived(), const QList<CousinTaker> &cousins = {});
AuntUncleLine deadAuntUncle(int number, const QList<CousinTaker> &cousins);

// The date of death of every example: 15 March 2024, 1 pm in Sydney.
QDateTime deathDate();
// An estate of `amount` with nobody: add relatives.
Survivors estateOf(const char *amount);

// Price index: base "2005-Q4" = 70 and "2023-Q4" = 100 (a legacy of 500,000.00 for the example
// death); interest year 2025 at 7 per cent on a cash rate of 4.35.
IntestacyDataPack dataPack();
// The same without the base figure or without any rate.
IntestacyDataPack dataPackWithoutBaseFigure();
IntestacyDataPack dataPackWithoutRates();

} // namespace estate
