#pragma once

#include "matters/MatterSummaryPDFSnapshot.h"
#include "records/ScreeningCheckRecord.h"
#include "screening/ScreeningRun.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

// The printed report of a recorded screening check: the search's details, then each party's
// outcomes and hits. Partial hits are cut to ten rows per list (the JSON evidence keeps them all);
// exact hits never are. Rows whose value is empty stay in the snapshot (the drawing leaves them out).
class ScreeningReport final
{
public:
    ScreeningReport() = delete;

    static constexpr int kPartialHitRows = 10;

    // The evidence files' name without extension: the matter number cleaned for a file name, then
    // "-Screening-" and the check's time as "yyyyMMdd-HHmmss" in the machine's time zone.
    static QString baseName(const QString &matterNumber, const QDateTime &checkedAt);

    // `matterTitle` is the metadata's title ("Matter" without metadata); the check's time is
    // written in `locale`'s long date and short time style, in the machine's time zone.
    static MatterSummaryPDFSnapshot snapshot(const ScreeningRun &run, const ScreeningCheckRecord &record,
                                             const QString &matterNumber, const QString &matterTitle,
                                             const QLocale &locale = QLocale());
};
