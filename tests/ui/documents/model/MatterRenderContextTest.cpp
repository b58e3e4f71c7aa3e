/*
 * Exercises the two functions that complete a render context, a flat JSON object keyed by field
 * name. Both change the context in place: applyComputedFields evaluates the expressions of a
 * template's fields and takes the set of keys the user has edited, while mergeNotionValues copies
 * in values from a second object and reports whether anything changed. The helpers wrap the fields
 * under test in a one-block template, so a test supplies a context, runs a step on it and reads
 * the result back out of the same object.
 */
#include "FakeClock.h"
#include "TemplateFields.h"

#include "records/templates/MatterTemplate.h"
#include "records/templates/TemplateBlock.h"
#include "ui/documents/model/MatterRenderContext.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Starts from the shared field() helper and adds only the expression, which is what makes
// applyComputedFields write a value for the key.
TemplateField computed(const QString &key, const QString &expression)
{
    TemplateField result = field(key);
    result.computedFrom = expression;
    return result;
}

// The name is a real input, since the settlement rule depends on it. The order of the fields is
// kept as the declaration order, which the test of chained fields relies on.
MatterTemplate templateNamed(const QString &name, const QList<TemplateField> &fields)
{
    MatterTemplate matterTemplate;
    matterTemplate.name = name;
    TemplateBlock block;
    block.id = QStringLiteral("b");
    block.name = QStringLiteral("Block");
    block.fields = fields;
    matterTemplate.blocks = {block};
    return matterTemplate;
}

const QString kSettlement = QStringLiteral("transaction.settlement_date");

} // namespace

TEST(MatterRenderContextTest, TheSettlementDateLandsOnABusinessDayOnlyInSaleAndPurchaseTemplates)
{
    // 14 November 2026 + 42 days is Boxing Day, a Saturday; Monday 28 December is its additional
    // holiday, so the next business day in NSW is Tuesday 29 December.
    const struct
    {
        // The sale and purchase names differ in letter case and still get the business-day shift,
        // while "Wills" keeps the plain sum, 26 December.
        const char *templateName;
        // The first row spreads the call over spaces and a line break, and the third nests it
        // inside user_override_else. Both must still be recognised as the settlement calculation.
        const char *expression;
        const char *settlement;
    } cases[] = {
        {"Property Sale", "date_add( transaction.exchange_date ,\n transaction.settlement_period )", "2026-12-29"},
        {"conveyancing PURCHASE", "date_add(transaction.exchange_date, transaction.settlement_period)", "2026-12-29"},
        {"Property Sale",
         "user_override_else(transaction.settlement_date_manual, date_add(transaction.exchange_date, "
         "transaction.settlement_period))",
         "2026-12-29"},
        {"Wills", "date_add(transaction.exchange_date, transaction.settlement_period)", "2026-12-26"},
    };
    for (const auto &c : cases) {
        // The period is the text "42", not a JSON number, so date_add has to read a number out of
        // a string. No manual date is set, which makes user_override_else in the third row fall
        // through to its second argument.
        QJsonObject context{{QStringLiteral("transaction.exchange_date"), QStringLiteral("2026-11-14")},
                            {QStringLiteral("transaction.settlement_period"), QStringLiteral("42")}};
        MatterRenderContext::applyComputedFields(
            context, templateNamed(QLatin1String(c.templateName), {computed(kSettlement, QLatin1String(c.expression))}),
            {});
        EXPECT_EQ(context.value(kSettlement).toString(), QLatin1String(c.settlement)) << c.templateName;
    }

    // A manual date still wins.
    QJsonObject manual{{QStringLiteral("transaction.exchange_date"), QStringLiteral("2026-11-14")},
                       {QStringLiteral("transaction.settlement_period"), QStringLiteral("42")},
                       {QStringLiteral("transaction.settlement_date_manual"), QStringLiteral("2027-01-08")}};
    // With all three inputs present, user_override_else takes its first argument, 2027-01-08,
    // instead of the calculated 2026-12-29. That day is a Friday, so moving to a business day
    // would leave it where it is.
    MatterRenderContext::applyComputedFields(
        manual,
        templateNamed(QStringLiteral("Property Sale"),
                      {computed(kSettlement,
                                QStringLiteral("user_override_else(transaction.settlement_date_manual, "
                                               "date_add(transaction.exchange_date, "
                                               "transaction.settlement_period))"))}),
        {});
    EXPECT_EQ(manual.value(kSettlement).toString(), QStringLiteral("2027-01-08"));
}

TEST(MatterRenderContextTest, ANegationIsAlwaysWrittenEvenOverAnEditedValue)
{
    const struct
    {
        QJsonValue input; // undefined: the key is absent
        // Only the trimmed, lower-case text "true" counts as true and gives "false". "TRUE", "yes"
        // and "1" are ordinary text and negate to "true", just as "false" does. A blank or absent
        // input gives an empty string instead of a truth value.
        const char *result;
    } cases[] = {
        {QStringLiteral(" true\t"), "false"}, {QStringLiteral("TRUE"), "true"},  {QStringLiteral("yes"), "true"},
        {QStringLiteral("1"), "true"},        {QStringLiteral("false"), "true"}, {QStringLiteral("  "), ""},
        {QJsonValue::Undefined, ""},
    };
    const MatterTemplate matterTemplate = templateNamed(
        QStringLiteral("Wills"), {computed(QStringLiteral("will.not_married"), QStringLiteral("!will.married"))});
    for (const auto &c : cases) {
        // The target starts with the user's text and is also passed as edited. For other
        // expressions that would protect it, as the next test shows, but a negation overwrites it.
        QJsonObject context{{QStringLiteral("will.not_married"), QStringLiteral("typed by the user")}};
        if (!c.input.isUndefined())
            context.insert(QStringLiteral("will.married"), c.input);
        MatterRenderContext::applyComputedFields(context, matterTemplate, {QStringLiteral("will.not_married")});
        // Compared as JSON values, not through toString(), because an absent key would also read
        // as empty text. The rows expecting "" thus require that an empty string was really
        // stored.
        EXPECT_EQ(context.value(QStringLiteral("will.not_married")), QJsonValue(QLatin1String(c.result)))
            << c.input.toString().toStdString();
    }
}

TEST(MatterRenderContextTest, AnEditedComputedKeyKeepsItsTextButIsComputedAgainWhenEmpty)
{
    const MatterTemplate matterTemplate =
        templateNamed(QStringLiteral("Wills"),
                      {computed(QStringLiteral("client.caps"), QStringLiteral("uppercase({client.surname})"))});
    // The same edited set serves both halves, so the only difference between them is whether the
    // key holds text.
    const QSet<QString> edited{QStringLiteral("client.caps")};

    QJsonObject kept{{QStringLiteral("client.surname"), QStringLiteral("Example")},
                     {QStringLiteral("client.caps"), QStringLiteral("Mine")}};
    MatterRenderContext::applyComputedFields(kept, matterTemplate, edited);
    EXPECT_EQ(kept.value(QStringLiteral("client.caps")).toString(), QStringLiteral("Mine"));

    // Being listed as edited does not protect an empty value: there is no text to lose, so
    // "Example" is computed afresh into "EXAMPLE".
    QJsonObject emptied{{QStringLiteral("client.surname"), QStringLiteral("Example")},
                        {QStringLiteral("client.caps"), QString()}};
    MatterRenderContext::applyComputedFields(emptied, matterTemplate, edited);
    EXPECT_EQ(emptied.value(QStringLiteral("client.caps")).toString(), QStringLiteral("EXAMPLE"));
}

TEST(MatterRenderContextTest, ExactlyThreePassesResolveAChainRunningAgainstTheDeclarationOrder)
{
    // d <- c <- b <- a <- plain: each computed from the one declared after it.
    const MatterTemplate matterTemplate =
        templateNamed(QStringLiteral("Wills"),
                      {computed(QStringLiteral("d"), QStringLiteral("uppercase({c})")),
                       computed(QStringLiteral("c"), QStringLiteral("uppercase({b})")),
                       computed(QStringLiteral("b"), QStringLiteral("uppercase({a})")),
                       computed(QStringLiteral("a"), QStringLiteral("uppercase({plain})"))});
    // Fields are evaluated in the order d, c, b, a. Pass one can fill only a, pass two fills b
    // after c has already been tried, and pass three fills c after d has been tried. A fourth pass
    // would be needed for d.
    QJsonObject context{{QStringLiteral("plain"), QStringLiteral("x")}};
    MatterRenderContext::applyComputedFields(context, matterTemplate, {});
    EXPECT_EQ(context.value(QStringLiteral("a")).toString(), QStringLiteral("X"));
    EXPECT_EQ(context.value(QStringLiteral("c")).toString(), QStringLiteral("X"));
    // An expression whose input is absent writes nothing, not even an empty string, so the key
    // itself must be missing.
    EXPECT_FALSE(context.contains(QStringLiteral("d")));
}

TEST(MatterRenderContextTest, NotionValuesFillOnlyWhatHoldsNoText)
{
    // One key for each kind of existing value: text, an empty string, a number and an array. The
    // fifth key, client.suburb, is absent here and exists only on the Notion side.
    QJsonObject context{{QStringLiteral("client.email"), QStringLiteral("typed@example.com")},
                        {QStringLiteral("client.phone"), QString()},
                        {QStringLiteral("client.postcode"), 2000},
                        {QStringLiteral("client.notes"), QJsonArray{QStringLiteral("a")}}};
    const QJsonObject notion{{QStringLiteral("client.email"), QStringLiteral("notion@example.com")},
                             {QStringLiteral("client.phone"), QStringLiteral("0400 000 000")},
                             {QStringLiteral("client.postcode"), QStringLiteral("2010")},
                             {QStringLiteral("client.notes"), QStringLiteral("from Notion")},
                             {QStringLiteral("client.suburb"), QStringLiteral("Surry Hills")}};
    EXPECT_TRUE(MatterRenderContext::mergeNotionValues(notion, context));
    EXPECT_EQ(context.value(QStringLiteral("client.email")).toString(), QStringLiteral("typed@example.com"));
    EXPECT_EQ(context.value(QStringLiteral("client.phone")).toString(), QStringLiteral("0400 000 000"));
    // The number 2000 gives way to "2010" because only a non-empty string counts as text. The
    // array in client.notes is replaced for the same reason.
    EXPECT_EQ(context.value(QStringLiteral("client.postcode")).toString(), QStringLiteral("2010"));
    EXPECT_EQ(context.value(QStringLiteral("client.notes")).toString(), QStringLiteral("from Notion"));
    EXPECT_EQ(context.value(QStringLiteral("client.suburb")).toString(), QStringLiteral("Surry Hills"));
    // After the first merge all five keys hold text, so a repeat changes nothing and returns
    // false.
    EXPECT_FALSE(MatterRenderContext::mergeNotionValues(notion, context));
}
