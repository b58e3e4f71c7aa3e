#pragma once

#include <QString>

struct MatterTemplate;

// Sale and purchase templates put the settlement date on a business day even when the template
// still carries one of the older calendar-day expressions ("date_add(transaction.exchange_date,
// transaction.settlement_period)", alone or as the fallback of a manual settlement date). Every
// place that evaluates a template's computed fields passes each expression through this rule; the
// template itself is never changed.
class SettlementDateRule final
{
public:
    // The expression to evaluate for the field `fieldKey` of `matterTemplate`: the business-day form
    // of an older settlement-date expression (compared without whitespace) in a template whose name
    // holds "sale" or "purchase" in any letter case; `expression` unchanged otherwise.
    static QString expressionFor(const MatterTemplate &matterTemplate, const QString &fieldKey,
                                 const QString &expression);

    // Whether the rule rewrites anything in this template (its name holds "sale" or "purchase").
    static bool appliesTo(const MatterTemplate &matterTemplate);

    SettlementDateRule() = delete;
};
