#pragma once

#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

class Decimal;

// How the Settlement tab shows amounts, dates and the time of an override.
namespace SettlementDisplay {

// "$1,234.50", "-$12.30".
QString moneyText(const Decimal &amount);
// The line under a money field: "= " and the money text of what was typed ("$", "," and the
// spaces and tabs at either end ignored); none for empty text or text that is no number.
std::optional<QString> moneyPreview(const QString &typed);
// An amount of the ledger as money text ("−" or "-" before it makes it negative); text that is no
// number comes back after a "$", exactly as handed in.
QString statementAmountText(const QString &amount);
// An ISO date as "1 July 2025"; any other text unchanged.
QString settlementDateText(const QString &isoDate);
// The stored time of an override ("2025-07-01T02:30:00Z"; without a zone it is read as UTC) as
// "1 Jul 2025, 12:30" in `zone` and `locale`; other text unchanged; none for no text.
std::optional<QString> overrideTimeText(const std::optional<QString> &stored,
                                        const QTimeZone &zone = QTimeZone::systemTimeZone(),
                                        const QLocale &locale = QLocale());

} // namespace SettlementDisplay
