#include "templates/ComputedFieldsEngine.h"

#include "TemplatesTestSupport.h"
#include "records/templates/MatterTemplate.h"

#include <gtest/gtest.h>

namespace {

using Computed = std::pair<const char *, std::optional<const char *>>;

// A template whose one block holds the given fields (key, computed expression) in order.
MatterTemplate templateWith(const QList<Computed> &fields, const QString &name = QStringLiteral("Wills"))
{
    MatterTemplate t;
    t.id = name;
    t.name = name;
    TemplateBlock block;
    block.name = QStringLiteral("Main");
    for (const auto &[key, expression] : fields) {
        TemplateField field;
        field.key = QString::fromUtf8(key);
        if (expression)
            field.computedFrom = QString::fromUtf8(*expression);
        block.fields.append(field);
    }
    t.blocks = {block};
    return t;
}

ComputedFieldsEngine::Result run(const MatterTemplate &t, const FieldValues &values, const QSet<QString> &edited = {},
                                 int maxPasses = ComputedFieldsEngine::defaultMaxPasses)
{
    return ComputedFieldsEngine::compute(t, values, edited, maxPasses);
}

} // namespace

TEST(ComputedFieldsEngineTest, PassLimitAndTemplatesWithoutComputedFields)
{
    const MatterTemplate computed = templateWith({{"a", "x"}});
    EXPECT_EQ(run(computed, {}, {}, 0), (ComputedFieldsEngine::Result{{}, false, 0}));

    const MatterTemplate plain = templateWith({{"a", std::nullopt}});
    EXPECT_EQ(run(plain, {}), (ComputedFieldsEngine::Result{{}, true, 1}));

    EXPECT_EQ(run(computed, valuesOf({{"a", "x"}})), (ComputedFieldsEngine::Result{{}, true, 1}));
}

TEST(ComputedFieldsEngineTest, ChainsSettleInTemplateOrderAndCyclesExhaustTheLimit)
{
    const FieldValues start = valuesOf({{"a", "1"}});
    const auto inOrder = run(templateWith({{"a", std::nullopt}, {"b", "{a}x"}, {"c", "{b}y"}}), start);
    EXPECT_EQ(inOrder, (ComputedFieldsEngine::Result{valuesOf({{"b", "1x"}, {"c", "1xy"}}), true, 2}));

    const auto againstOrder = run(templateWith({{"c", "{b}y"}, {"b", "{a}x"}, {"a", std::nullopt}}), start);
    EXPECT_EQ(againstOrder, (ComputedFieldsEngine::Result{valuesOf({{"b", "1x"}, {"c", "1xy"}}), true, 3}));
}

TEST(ComputedFieldsEngineTest, CyclesThatNeverSettleKeepTheirPreviousValues)
{
    struct Case
    {
        const char *name;
        QList<Computed> fields;
        FieldValues changes;
        QStringList unsettled;
    };
    const FieldValues start = valuesOf({{"a", "1"}, {"n", "2"}});
    const QList<Case> cases = {
        {"doubling itself", {{"a", "{a}{a}"}}, {}, {QStringLiteral("a")}},
        {"growing itself", {{"a", "{a}x"}}, {}, {QStringLiteral("a")}},
        {"feeding each other", {{"a", "{b}x"}, {"b", "{a}y"}}, {}, {QStringLiteral("a"), QStringLiteral("b")}},
        // A field that settled keeps its new value; one fed by the cycle keeps changing with it.
        {"beside a settled field",
         {{"a", "{a}x"}, {"twice", "{n}{n}"}, {"fed", "{a}!"}},
         valuesOf({{"twice", "22"}}),
         {QStringLiteral("a"), QStringLiteral("fed")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = run(templateWith(c.fields), start);
        EXPECT_FALSE(result.converged);
        EXPECT_EQ(result.passes, 5);
        EXPECT_EQ(result.changes, c.changes);
        EXPECT_EQ(result.unsettledKeys, c.unsettled);
    }
}

TEST(ComputedFieldsEngineTest, UserEditsNoValueAndEmptyText)
{
    const MatterTemplate t = templateWith({{"d", std::nullopt},
                                           {"n", std::nullopt},
                                           {"due", "date_add(d, n)"},
                                           {"label", "{d} due"},
                                           {"not_flag", "!flag"},
                                           {"empty", ""}});
    const FieldValues values = valuesOf({{"d", "2026-01-01"}, {"n", "3"}, {"not_flag", "true"}});

    const auto all = run(t, values);
    EXPECT_TRUE(all.converged);
    // The negation of a blank key is the empty text, which is written; an empty expression yields nothing.
    EXPECT_EQ(all.changes, valuesOf({{"due", "2026-01-04"}, {"label", "2026-01-01 due"}, {"not_flag", ""}}));

    // A user-edited field is never written, whatever its expression gives.
    const auto edited = run(t, values, {QStringLiteral("label"), QStringLiteral("due")});
    EXPECT_EQ(edited.changes, valuesOf({{"not_flag", ""}}));

    // Clearing the date leaves the old computed date alone: date_add then has no value.
    FieldValues cleared = values;
    cleared.insert(QStringLiteral("d"), QString());
    cleared.insert(QStringLiteral("due"), QStringLiteral("2026-01-04"));
    const auto afterClear = run(t, cleared);
    EXPECT_FALSE(afterClear.changes.contains(QStringLiteral("due")));
    EXPECT_EQ(afterClear.changes.value(QStringLiteral("label")), QStringLiteral(" due"));
}

TEST(ComputedFieldsEngineTest, SaleTemplatesPutTheSettlementDateOnABusinessDay)
{
    // 40 days after 20 January 2026 is Sunday 1 March.
    const FieldValues values = valuesOf({{"transaction.exchange_date", "2026-01-20"},
                                         {"transaction.settlement_period", "40"},
                                         {"transaction.settlement_date_manual", ""}});
    const QList<const char *> olderForms = {
        "date_add(transaction.exchange_date,transaction.settlement_period)",
        "date_add( transaction.exchange_date,\n\ttransaction.settlement_period )",
        "user_override_else(transaction.settlement_date_manual, date_add(transaction.exchange_date, "
        "transaction.settlement_period))",
    };
    for (const char *expression : olderForms) {
        const QList<Computed> fields = {{"transaction.settlement_date", expression}};
        EXPECT_EQ(run(templateWith(fields, QStringLiteral("Residential SALE")), values)
                      .changes.value(QStringLiteral("transaction.settlement_date")),
                  QStringLiteral("2026-03-02"))
            << expression;
        EXPECT_EQ(run(templateWith(fields, QStringLiteral("Purchase")), values)
                      .changes.value(QStringLiteral("transaction.settlement_date")),
                  QStringLiteral("2026-03-02"));
        // Elsewhere the expression is evaluated as written: a calendar-day sum, and no value when a line
        // break (which is no blank) sticks to a key.
        const bool hasLineBreak = QByteArray(expression).contains('\n');
        EXPECT_EQ(run(templateWith(fields, QStringLiteral("Lease")), values)
                      .changes.value(QStringLiteral("transaction.settlement_date")),
                  hasLineBreak ? QString() : QStringLiteral("2026-03-01"));
    }
    // Only that key is rewritten.
    const QList<Computed> otherKey = {{"transaction.other_date", olderForms.first()}};
    EXPECT_EQ(run(templateWith(otherKey, QStringLiteral("Sale")), values)
                  .changes.value(QStringLiteral("transaction.other_date")),
              QStringLiteral("2026-03-01"));
}
