#pragma once

#include <QDateTime>
#include <QString>

// The bridge page that opens the revenue office's online land-transfer duty calculator with the
// purchase price and the contract date filled in (posted by a form that submits itself).
struct StampDutyCalculatorPage final
{
    QString html;
    QString wholeDollarPrice; // as sent, unescaped; empty when the price text holds none

    static constexpr auto kFormAction = "https://www.apps09.revenue.nsw.gov.au/erevenue/calculators/landsalesimple.php";
};

// `purchasePrice` as entered ("$1,250,000.50"); `exchangeDate` as "yyyy-MM-dd" or empty, in which case
// (or when unreadable) the Sydney date of `now` is sent.
StampDutyCalculatorPage stampDutyCalculatorPage(const QString &purchasePrice, const QString &exchangeDate,
                                                const QDateTime &now);

// "1,250,000.50" -> "1250000": "$", "," and spaces removed, then the part before the first "."
// ("0" when nothing stands before it).
QString wholeDollarPrice(const QString &purchasePrice);

// & < > " ' as character references.
QString escapedHtml(const QString &text);
