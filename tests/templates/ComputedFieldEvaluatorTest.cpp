#include "templates/ComputedFieldEvaluator.h"

#include "TemplatesTestSupport.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

namespace {

struct ExpressionCase
{
    const char *expression;
    FieldValues values;
    std::optional<const char *> expected; // none: no value
};

ComputedFieldEvaluator::Scales feeScales()
{
    ScaleTier first;
    first.upTo = 100000;
    first.base = 500;
    ScaleTier second;
    second.base = 500;
    second.perThousand = 2.5;
    second.excessOver = 100000;
    ScaleDefinition fees;
    fees.tiers = {first, second};
    ScaleDefinition bounded;
    bounded.tiers = {first};
    return QMap<QString, ScaleDefinition>{{QStringLiteral("fees"), fees}, {QStringLiteral("bounded"), bounded}};
}

std::optional<QString> eval(const char *expression, const FieldValues &values,
                            const ComputedFieldEvaluator::Scales &scales = feeScales())
{
    return ComputedFieldEvaluator::evaluate(QString::fromUtf8(expression), values, scales);
}

void expectCases(const QList<ExpressionCase> &cases)
{
    for (const ExpressionCase &c : cases) {
        const std::optional<QString> result = eval(c.expression, c.values);
        if (c.expected) {
            EXPECT_EQ(result, std::optional<QString>(QString::fromUtf8(*c.expected))) << c.expression;
        } else {
            EXPECT_EQ(result, std::nullopt) << c.expression << " gave " << result.value_or(QString()).toStdString();
        }
    }
}

} // namespace

TEST(ComputedFieldEvaluatorTest, EmptyNegationAndSubstitution)
{
    EXPECT_EQ(ComputedFieldEvaluator::evaluate(std::nullopt, {}, std::nullopt), std::nullopt);
    expectCases({
        {"", {}, std::nullopt},
        {"   ", {}, "   "},
        {"!x", valuesOf({{"x", "true"}}), "false"},
        {"!x", valuesOf({{"x", " true "}}), "false"},
        {"!x", valuesOf({{"x", "yes"}}), "true"},
        {"!x", valuesOf({{"x", "1"}}), "true"},
        {"!x", valuesOf({{"x", "false"}}), "true"},
        {"!x", valuesOf({{"x", "TRUE"}}), "true"},
        {"!x", {}, ""},
        {"!x", valuesOf({{"x", "  "}}), ""},
        {"!client.is_company", valuesOf({{"client.is_company", "true"}}), "false"},
        {"Dear {client.given_name}", {}, "Dear "},
        {"{client.given_name}", {}, std::nullopt},
        {"{a} and {b}", valuesOf({{"a", "1"}, {"b", "2"}}), "1 and 2"},
        {"{ a }", valuesOf({{"a", "x"}, {" a ", "spaced"}}), "spaced"},
        {"{}{a}", valuesOf({{"a", "x"}}), "{}x"},
        {"plain.key", valuesOf({{"plain.key", "x"}}), "plain.key"},
        // A blank before the form name makes it a literal with substitution only.
        {" uppercase({a})", valuesOf({{"a", "x"}}), " uppercase(x)"},
    });
}

TEST(ComputedFieldEvaluatorTest, CaseForms)
{
    expectCases({
        {"uppercase(a)", {}, "A"},
        {"uppercase({a})", valuesOf({{"a", "straße"}}), "STRASSE"},
        {"uppercase({a})", {}, std::nullopt},
        {"lowercase({a})", valuesOf({{"a", "MiXeD"}}), "mixed"},
        {"uppercase(lowercase({a}))", valuesOf({{"a", "Ab"}}), "AB"},
    });
}

TEST(ComputedFieldEvaluatorTest, DateForms)
{
    const FieldValues transaction = valuesOf({{"transaction.exchange_date", "2026-01-20"},
                                              {"transaction.settlement_period", "42"},
                                              {"transaction.settlement_date_manual", "  "}});
    expectCases({
        // 42 days on is Tuesday 3 March, a business day.
        {"next_business_day(date_add(transaction.exchange_date, transaction.settlement_period))", transaction,
         "2026-03-03"},
        {"user_override_else(transaction.settlement_date_manual, next_business_day(date_add(transaction.exchange_date, "
         "transaction.settlement_period)))",
         transaction, "2026-03-03"},
        {"user_override_else(m, next_business_day(d))", valuesOf({{"m", " 2026-05-01 "}, {"d", "2026-01-24"}}),
         "2026-05-01"},
        {"user_override_else(m)", valuesOf({{"m", "x"}}), std::nullopt},
        // Saturday 24 January 2026: Monday the 26th is Australia Day.
        {"next_business_day(d)", valuesOf({{"d", "2026-01-24"}}), "2026-01-27"},
        {"next_business_day(2026-04-03)", {}, "2026-04-07"},
        {"next_business_day({d})", valuesOf({{"d", "2026-03-03T09:00:00Z"}}), "2026-03-03"},
        {"next_business_day(d)", valuesOf({{"d", "2025-06-02"}}), std::nullopt},
        {"next_business_day(d)", valuesOf({{"d", "2030-01-07"}}), std::nullopt},
        {"next_business_day(d)", valuesOf({{"d", "2029-12-30"}}), "2029-12-31"},
        {"next_business_day(d)", valuesOf({{"d", "20/01/2026"}}), std::nullopt},
        {"next_business_day( )", {}, std::nullopt},
        {"date_add(a, b)", valuesOf({{"a", "2026-01-31"}, {"b", "-31"}}), "2025-12-31"},
        {"date_add(a,b)", valuesOf({{"a", "2026-01-31"}, {"b", "+1"}}), "2026-02-01"},
        // The days are a key, never a literal, and are read as stored.
        {"date_add(a, 30)", valuesOf({{"a", "2026-01-31"}}), std::nullopt},
        {"date_add(a, b)", valuesOf({{"a", "2026-01-31"}, {"b", " 1"}}), std::nullopt},
        {"date_add(a, b)", valuesOf({{"a", ""}, {"b", "1"}}), std::nullopt},
        {"date_add(a, b, c)", valuesOf({{"a", "2026-01-31"}, {"b", "1"}}), std::nullopt},
        // Past the range of stored dates there is no value, neither the start date nor an unreadable year.
        {"date_add(a, b)", valuesOf({{"a", "9999-12-30"}, {"b", "1"}}), "9999-12-31"},
        {"date_add(a, b)", valuesOf({{"a", "9999-12-31"}, {"b", "1"}}), std::nullopt},
        {"date_add(a, b)", valuesOf({{"a", "0001-01-01"}, {"b", "-1"}}), std::nullopt},
        {"date_add(a, b)", valuesOf({{"a", "2026-01-31"}, {"b", "3000000"}}), std::nullopt},
        {"date_add(a, b)", valuesOf({{"a", "2026-01-31"}, {"b", "1000000000000"}}), std::nullopt},
        {"date_add(a, b)", valuesOf({{"a", "2026-01-31"}, {"b", "-9223372036854775808"}}), std::nullopt},
        {"format_long_au(d)", valuesOf({{"d", "2026-03-02"}}), "Monday, 2 March 2026"},
        {"format_long_au( d )", valuesOf({{"d", " 2026-03-02T23:30:00Z"}}), "Monday, 2 March 2026"},
        {"format_long_au(d)", valuesOf({{"d", "  "}}), std::nullopt},
        {"format_long_au(d)", valuesOf({{"d", "2 March"}}), std::nullopt},
        {"years_between(a, b)", valuesOf({{"a", "1990-05-10"}, {"b", "1990-05-10"}}), "0"},
        {"years_between(a, b)", valuesOf({{"a", "1990-05-10"}, {"b", "2026-05-10"}}), "36"},
        {"years_between(a, b)", valuesOf({{"a", "1990-05-10"}, {"b", "2026-05-09"}}), "35"},
        {"years_between(a, b)", valuesOf({{"a", "1990-05-10"}, {"b", "1990-05-09"}}), std::nullopt},
        {"month_name(d)", valuesOf({{"d", "2026-09-01"}}), "September"},
        {"month_name(d)", valuesOf({{"d", "2026-13-01"}}), std::nullopt},
    });
}

TEST(ComputedFieldEvaluatorTest, NumberForms)
{
    expectCases({
        {"scale(p, fees)", valuesOf({{"p", "250000"}}), "875.00"},
        {"scale(p, fees)", valuesOf({{"p", "100000"}}), "500.00"}, // the upper bound belongs to its tier
        {"scale(p, fees)", valuesOf({{"p", "0"}}), "500.00"},
        {"scale(p, fees)", valuesOf({{"p", "-1"}}), std::nullopt},
        {"scale(p, fees)", valuesOf({{"p", "250,000"}}), std::nullopt},
        {"scale(p, nope)", valuesOf({{"p", "1"}}), std::nullopt},
        {"scale(p, bounded)", valuesOf({{"p", "100001"}}), std::nullopt},
        {"scale(p, fees)", valuesOf({{"p", "inf"}}), std::nullopt},
        {"multiply(p, 0.5)", valuesOf({{"p", "1000"}}), "500.00"},
        {"multiply(p, 0.5)", valuesOf({{"p", "1,000"}}), std::nullopt},
        {"multiply(p, 1e1)", valuesOf({{"p", "-0.125"}}), "-1.25"},
        {"multiply(p, x)", valuesOf({{"p", "1"}}), std::nullopt},
        {"multiply(p, 2)", valuesOf({{"p", " 1"}}), std::nullopt},
        {"multiply(p, 2)", valuesOf({{"p", "0x10"}}), std::nullopt},
        {"number_words(n)", valuesOf({{"n", "1,250"}}), "one thousand two hundred and fifty"},
        {"number_words(n)", valuesOf({{"n", "1 234 567"}}),
         "one million two hundred and thirty-four thousand five hundred and sixty-seven"},
        {"number_words(n)", valuesOf({{"n", "0"}}), "zero"},
        {"number_words(n)", valuesOf({{"n", "-5"}}), std::nullopt},
        {"number_words(n)", valuesOf({{"n", "1,000,000,000"}}), std::nullopt},
        {"number_words(n)", valuesOf({{"n", "12.5"}}), std::nullopt},
        {"number_words(n)", valuesOf({{"n", " , "}}), std::nullopt},
    });
    EXPECT_EQ(ComputedFieldEvaluator::evaluate(QStringLiteral("scale(p, fees)"), valuesOf({{"p", "1"}}), std::nullopt),
              std::nullopt);
}

TEST(ComputedFieldEvaluatorTest, NumberWordsWithTheBritishAnd)
{
    const QList<std::pair<qint64, const char *>> cases = {
        {21, "twenty-one"},
        {105, "one hundred and five"},
        {1005, "one thousand and five"},
        {1100, "one thousand one hundred"},
        {101000, "one hundred and one thousand"},
        {2000050, "two million and fifty"},
        {1234567, "one million two hundred and thirty-four thousand five hundred and sixty-seven"},
        {999999999,
         "nine hundred and ninety-nine million nine hundred and ninety-nine thousand nine hundred and "
         "ninety-nine"},
    };
    for (const auto &[number, words] : cases)
        EXPECT_EQ(ComputedFieldEvaluator::numberWords(number), std::optional<QString>(QString::fromUtf8(words)))
            << number;
}

TEST(ComputedFieldEvaluatorTest, ChooseAndJoin)
{
    expectCases({
        {"choose(k, \"x\", \"A\", \"B\")", valuesOf({{"k", "X"}}), "A"},
        {"choose(k, \"x\", \"A\", \"B\")", valuesOf({{"k", "y"}}), "B"},
        {"choose(k, \"x\", \"A\", \"B\")", {}, "B"},
        {"choose({k}, \"Mr\", \"Ms\")", valuesOf({{"k", "Yes"}}), "Mr"},
        {"choose(k, \"Mr\", \"Ms\")", valuesOf({{"k", "no"}}), "Ms"},
        {"choose(k, \"Mr\", \"Ms\")", valuesOf({{"k", " yes"}}), "Ms"}, // used as stored
        {"choose(k, \"shown\")", valuesOf({{"k", "1"}}), "shown"},
        {"choose(k, \"shown\")", valuesOf({{"k", "false"}}), std::nullopt},
        {"choose(k, a, b, c, d)", valuesOf({{"k", "a"}}), std::nullopt},
        {"choose(k, \"a, b\", \"c\")", valuesOf({{"k", "true"}}), "a, b"},
        {"join_non_empty({g}, {s}, \" \")", valuesOf({{"g", "  "}, {"s", "Smith"}}), "Smith"},
        {"join_non_empty({g}, {s}, \" \")", valuesOf({{"g", "Jo"}, {"s", "Smith"}}), "Jo Smith"},
        {"join_non_empty(a, b)", {}, "a, b"},
        {"join_non_empty(\" \")", {}, std::nullopt},
        {"join_non_empty(\"x\")", {}, "x"},
        {"join_non_empty(uppercase({g}), {s}, \" - \")", valuesOf({{"s", "S"}}), "S"},
        {"join_non_empty(uppercase({g}), {s}, \" - \")", valuesOf({{"g", "g"}, {"s", "S"}}), "G - S"},
        {"join_non_empty({a}, {b})", {}, std::nullopt},
        {"join_non_empty()", {}, std::nullopt},
    });
}

TEST(ComputedFieldEvaluatorTest, SplitArguments)
{
    using List = QStringList;
    EXPECT_EQ(ComputedFieldEvaluator::splitArguments(u"a,,b"),
              (List{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    EXPECT_EQ(ComputedFieldEvaluator::splitArguments(u"a,"), (List{QStringLiteral("a")}));
    EXPECT_EQ(ComputedFieldEvaluator::splitArguments(u""), List{});
    EXPECT_EQ(ComputedFieldEvaluator::splitArguments(u" f(x, y) , \"p, q\" "),
              (List{QStringLiteral("f(x, y)"), QStringLiteral("\"p, q\"")}));
}

TEST(ComputedFieldEvaluatorTest, NestingBeyondAnyTemplateGivesNoValue)
{
    struct Case
    {
        const char *form; // the form wrapped around "{a}", one level per repetition
        int levels;
        std::optional<const char *> expected;
    };
    const QList<Case> cases = {
        {"uppercase(", 256, "X"},
        {"uppercase(", 257, std::nullopt},
        {"lowercase(", 25'000, std::nullopt},
        {"join_non_empty(", 256, "x"},
        {"join_non_empty(", 100'000, std::nullopt},
        {"user_override_else(m, ", 257, std::nullopt},
    };
    const FieldValues values = valuesOf({{"a", "x"}});
    for (const Case &c : cases) {
        const QString form = QString::fromUtf8(c.form);
        const QString expression =
            form.repeated(c.levels) + QStringLiteral("{a}") + QString(QLatin1Char(')')).repeated(c.levels);
        LogCapture log;
        const std::optional<QString> result = ComputedFieldEvaluator::evaluate(expression, values, std::nullopt);
        EXPECT_EQ(result, c.expected ? std::optional<QString>(QString::fromUtf8(*c.expected)) : std::nullopt)
            << c.form << c.levels;
        EXPECT_EQ(
            log.count(QStringLiteral("WARNING"),
                      QStringLiteral("Computed field expression nested deeper than 256 levels; it gives no value")),
            c.expected ? 0 : 1)
            << c.form << c.levels;
    }
}
