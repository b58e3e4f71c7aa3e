#include "templates/SettlementDateRule.h"
#include "records/templates/MatterTemplate.h"

#include <gtest/gtest.h>

TEST(SettlementDateRuleTest, OnlyTheOlderSettlementExpressionsOfSaleAndPurchaseTemplatesAreRewritten)
{
    const QString plain = QStringLiteral("date_add(transaction.exchange_date, transaction.settlement_period)");
    const QString businessDay =
        QStringLiteral("next_business_day(date_add(transaction.exchange_date, transaction.settlement_period))");
    const QString withOverride = QStringLiteral(
        "user_override_else(transaction.settlement_date_manual,\n  date_add( transaction.exchange_date , "
        "transaction.settlement_period ))");
    const QString overrideBusinessDay =
        QStringLiteral("user_override_else(transaction.settlement_date_manual, "
                       "next_business_day(date_add(transaction.exchange_date, transaction.settlement_period)))");
    const QString settlement = QStringLiteral("transaction.settlement_date");
    const struct
    {
        const char *templateName;
        QString key;
        QString expression;
        QString evaluated;
    } cases[] = {
        {"Property Sale", settlement, plain, businessDay},
        {"Conveyancing PURCHASE", settlement, withOverride, overrideBusinessDay},
        {"Wills", settlement, plain, plain},                                       // neither word in the name
        {"Property Sale", QStringLiteral("transaction.other_date"), plain, plain}, // another field
        {"Property Sale", settlement, QStringLiteral("date_add(a, b)"), QStringLiteral("date_add(a, b)")},
    };
    for (const auto &c : cases) {
        MatterTemplate matterTemplate;
        matterTemplate.name = QLatin1String(c.templateName);
        EXPECT_EQ(SettlementDateRule::expressionFor(matterTemplate, c.key, c.expression), c.evaluated)
            << c.templateName << " " << c.expression.toStdString();
    }
}
