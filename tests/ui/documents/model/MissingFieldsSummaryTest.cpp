/*
 * Checks how a list of missing field keys is cut to ten entries until it is expanded, and how a
 * key becomes readable text: its label if the lookup knows one, otherwise words made from the key
 * itself.
 */
#include "ui/documents/model/MissingFieldsSummary.h"

#include <gtest/gtest.h>

namespace {

// Numbering starts at 1 and keeps its order, so keys(10) is exactly the first ten entries of
// keys(11).
QStringList keys(int count)
{
    QStringList result;
    for (int i = 1; i <= count; ++i)
        result.append(QStringLiteral("field.key_") + QString::number(i));
    return result;
}

} // namespace

TEST(MissingFieldsSummaryTest, TenKeysAreListedBeforeTheRestHideBehindShowMore)
{
    EXPECT_EQ(MissingFieldsSummary::listedKeys(keys(10), false), keys(10));
    EXPECT_EQ(MissingFieldsSummary::hiddenCount(keys(10), false), 0);
    EXPECT_EQ(MissingFieldsSummary::listedKeys(keys(11), false), keys(10));
    EXPECT_EQ(MissingFieldsSummary::hiddenCount(keys(11), false), 1);
    EXPECT_EQ(MissingFieldsSummary::listedKeys(keys(11), true), keys(11));
    EXPECT_EQ(MissingFieldsSummary::hiddenCount(keys(11), true), 0);
}

TEST(MissingFieldsSummaryTest, AKeyIsShownByItsLabelElseByItsPrettifiedKey)
{
    // Returning the key unchanged means "no label known", and the prettified form is used then.
    const auto lookup = [](const QString &key) {
        return key == QLatin1String("client.given_name") ? QStringLiteral("Client's given name") : key;
    };
    EXPECT_EQ(MissingFieldsSummary::label(QStringLiteral("client.given_name"), lookup),
              QStringLiteral("Client's given name"));
    EXPECT_EQ(MissingFieldsSummary::label(QStringLiteral("estate.net_estate"), lookup),
              QStringLiteral("Estate — Net Estate"));
    // An empty lookup is allowed and also falls back to the prettified key.
    EXPECT_EQ(MissingFieldsSummary::label(QStringLiteral("client.given_name"), {}),
              QStringLiteral("Client — Given Name"));
    EXPECT_EQ(MissingFieldsSummary::prettified(QStringLiteral("matter_number")), QStringLiteral("Matter Number"));
    // Empty parts between, before and after the dots are dropped, so no stray dashes appear.
    EXPECT_EQ(MissingFieldsSummary::prettified(QStringLiteral(".client..given_name.")),
              QStringLiteral("Client — Given Name"));
}
