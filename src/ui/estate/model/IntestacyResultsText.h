#pragma once

#include "estatelib/DistributionNote.h"
#include "estatelib/RefusalReason.h"
#include "estatelib/ScheduleRefs.h"

#include <QString>
#include <QStringList>

class IntestacyDistributionViewModel;
struct Distribution;

// The texts of the calculator's results.
namespace IntestacyResultsText {

// The line of one statutory note.
QString noteText(const DistributionNote &note);
// What the screen says under "Calculator out of scope"; `indexHasLegacyBase`: the price index holds
// the figure the statutory legacy is indexed from.
QString refusalText(RefusalReason reason, bool indexHasLegacyBase);
// "CPI <quarter> (index <value>); RBA cash rate <rate>% → interest <rate>% (from <year>)".
QString scheduleLine(const ScheduleRefs &refs);
// Whether the distribution rests on reference data: one without a statutory legacy carries only the
// placeholder references ("n/a" and zeros), which are not shown.
bool usesReferenceData(const Distribution &distribution);
// The lines the results area shows, top to bottom, in words: the data notice, the outcome, each taker
// with amount and capacities, the notes and the reference-data line.
QStringList readableLines(const IntestacyDistributionViewModel &model);

inline constexpr auto kDataMissing =
    u"The CPI series needed for the statutory legacy isn't available \u2014 check your connection and try again.";
inline constexpr auto kRefusedTitle = u"Calculator out of scope";
inline constexpr auto kPausedTitle = u"Final distribution suspended";
inline constexpr auto kPausedText = u"s 133(4) \u2014 an application or notice of application under Chapter 4 Part 4.4 "
                                    u"is pending. Personal representative must not distribute.";

} // namespace IntestacyResultsText
