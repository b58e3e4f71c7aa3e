#include "templates/SettlementDateRule.h"

#include "records/templates/MatterTemplate.h"

namespace {

QString withoutWhitespace(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            result += c;
    }
    return result;
}

} // namespace

bool SettlementDateRule::appliesTo(const MatterTemplate &matterTemplate)
{
    const QString name = matterTemplate.name.toLower();
    return name.contains(QLatin1String("sale")) || name.contains(QLatin1String("purchase"));
}

QString SettlementDateRule::expressionFor(const MatterTemplate &matterTemplate, const QString &fieldKey,
                                          const QString &expression)
{
    if (fieldKey != u"transaction.settlement_date" || !appliesTo(matterTemplate))
        return expression;
    static const QString older = QStringLiteral("date_add(transaction.exchange_date,transaction.settlement_period)");
    static const QString olderWithOverride =
        QStringLiteral("user_override_else(transaction.settlement_date_manual,") + older + QLatin1Char(')');
    const QString compact = withoutWhitespace(expression);
    if (compact == older)
        return QStringLiteral("next_business_day(date_add(transaction.exchange_date, transaction.settlement_period))");
    if (compact == olderWithOverride)
        return QStringLiteral("user_override_else(transaction.settlement_date_manual, "
                              "next_business_day(date_add(transaction.exchange_date, transaction.settlement_period)))");
    return expression;
}
