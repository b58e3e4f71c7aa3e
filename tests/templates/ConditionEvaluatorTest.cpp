#include "records/templates/ConditionEvaluator.h"

#include "TemplatesTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct ConditionCase
{
    const char *condition;
    FieldValues values;
    bool expected;
};

} // namespace

TEST(ConditionEvaluatorTest, AbsentOrEmptyConditionIsTrue)
{
    EXPECT_TRUE(ConditionEvaluator::evaluate(std::nullopt, {}));
    EXPECT_TRUE(ConditionEvaluator::evaluate(QString(), {}));
}

TEST(ConditionEvaluatorTest, TableOfConditions)
{
    const QList<ConditionCase> cases = {
        // == and != through the comparison form: truth words of any case, '' and "" are false.
        {"x == false", {}, true},
        {"x == false", valuesOf({{"x", ""}}), true},
        {"x == false", valuesOf({{"x", "0"}}), true},
        {"x == false", valuesOf({{"x", "No"}}), true},
        {"x == false", valuesOf({{"x", "FALSE"}}), true},
        {"x == false", valuesOf({{"x", "maybe"}}), false},
        {"x == ''", valuesOf({{"x", "no"}}), true},
        {"x == \"\"", {}, true},
        {"x == true", valuesOf({{"x", "YES"}}), true},
        {"x == 1", valuesOf({{"x", "True"}}), true},
        {"x != true", valuesOf({{"x", "1"}}), false},
        {"x != true", {}, true},
        // Other text compares with its case.
        {"client.type == company", valuesOf({{"client.type", "Company"}}), false},
        {"client.type == company", valuesOf({{"client.type", "company"}}), true},
        {"client.type == \"company\"", valuesOf({{"client.type", "company"}}), true},
        {"client.type != company", valuesOf({{"client.type", "Company"}}), true},
        // The value itself is not trimmed.
        {"x == a", valuesOf({{"x", " a"}}), false},
        // contains ignores case and strips quotes off the needle.
        {"client.type contains company", valuesOf({{"client.type", "Company"}}), true},
        {"client.type contains 'PTY'", valuesOf({{"client.type", "Acme Pty Ltd"}}), true},
        {"client.type contains trust", valuesOf({{"client.type", "Company"}}), false},
        {"client.type contains trust", {}, false},
        // is_empty / is_not_empty look at the untrimmed value.
        {"notes is_empty", valuesOf({{"notes", " "}}), false},
        {"notes is_empty", valuesOf({{"notes", ""}}), true},
        {"notes is_empty", {}, true},
        {"notes is_not_empty", valuesOf({{"notes", " "}}), true},
        {"notes is_not_empty", {}, false},
        // Anything that is not a test reads as true.
        {"x", {}, true},
        {"!x", valuesOf({{"x", "true"}}), true},
        {"a==1", valuesOf({{"a", "2"}}), true},
        // Blanks around the whole condition are trimmed.
        {"  x == 1\t", valuesOf({{"x", "1"}}), true},
        // An empty part between two || is true.
        {"a == 1 ||  || b == 1", {}, true},
    };
    for (const ConditionCase &c : cases) {
        EXPECT_EQ(ConditionEvaluator::evaluate(QString::fromUtf8(c.condition), c.values), c.expected) << c.condition;
    }
}

TEST(ConditionEvaluatorTest, OrBindsLooserThanAnd)
{
    const QString condition = QStringLiteral("a == 1 && b == 2 || c == 3");
    // (a == 1 and b == 2) or c == 3
    EXPECT_TRUE(ConditionEvaluator::evaluate(condition, valuesOf({{"a", "1"}, {"b", "2"}})));
    EXPECT_TRUE(ConditionEvaluator::evaluate(condition, valuesOf({{"c", "3"}})));
    EXPECT_FALSE(ConditionEvaluator::evaluate(condition, valuesOf({{"a", "1"}, {"c", "4"}})));
    // Read as a == 1 and (b == 2 or c == 3) it would be true here.
    EXPECT_FALSE(ConditionEvaluator::evaluate(condition, valuesOf({{"a", "2"}, {"b", "2"}})));
    EXPECT_TRUE(ConditionEvaluator::evaluate(condition, valuesOf({{"a", "2"}, {"c", "3"}})));
}

TEST(ConditionEvaluatorTest, ComparisonForm)
{
    EXPECT_EQ(ConditionEvaluator::normalizeLiteral(u"\"Yes\""), QStringLiteral("true"));
    EXPECT_EQ(ConditionEvaluator::normalizeLiteral(u"'0'"), QStringLiteral("false"));
    EXPECT_EQ(ConditionEvaluator::normalizeLiteral(u"''"), QStringLiteral("false"));
    EXPECT_EQ(ConditionEvaluator::normalizeLiteral(u"\"Company\""), QStringLiteral("Company"));
    // Blanks are not removed here.
    EXPECT_EQ(ConditionEvaluator::normalizeLiteral(u" yes"), QStringLiteral(" yes"));
}
