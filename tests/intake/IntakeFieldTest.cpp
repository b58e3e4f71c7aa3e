#include "intake/IntakeField.h"

#include <QHash>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct FieldRuleCase
{
    const char *name;
    std::optional<QString> value;
    std::optional<QString> existing; // absent: the matter has no value under the key
    bool makesField;
    QString proposed;
    bool apply;
    bool conflict;
};

} // namespace

TEST(IntakeFieldTest, FieldRuleTrimsTicksAndComparesAsTheReviewDoes)
{
    const FieldRuleCase cases[] = {
        {"absent value", std::nullopt, std::nullopt, false, {}, false, false},
        {"spaces and line breaks only", QStringLiteral("  \n\t \n"), std::nullopt, false, {}, false, false},
        {"key absent", QStringLiteral("  Example \n"), std::nullopt, true, QStringLiteral("Example"), true, false},
        {"same value with a trailing blank", QStringLiteral("Example"), QStringLiteral("Example "), true,
         QStringLiteral("Example"), true, false},
        {"differs in case", QStringLiteral("Example"), QStringLiteral("example"), true, QStringLiteral("Example"),
         false, true},
        {"existing only spaces", QStringLiteral("X"), QStringLiteral("   "), true, QStringLiteral("X"), false, true},
        {"existing ends in a line break", QStringLiteral("X"), QStringLiteral("X\n"), true, QStringLiteral("X"), true,
         true},
        {"existing empty", QStringLiteral("X"), QString(), true, QStringLiteral("X"), true, false},
    };
    for (const FieldRuleCase &c : cases) {
        SCOPED_TRACE(c.name);
        QHash<QString, QString> existing;
        if (c.existing)
            existing.insert(QStringLiteral("client.surname"), *c.existing);
        const std::optional<IntakeField> field =
            makeField(QStringLiteral("client.surname"), QStringLiteral("Surname"), c.value, existing);
        ASSERT_EQ(field.has_value(), c.makesField);
        if (!field)
            continue;
        EXPECT_EQ(field->proposedValue, c.proposed);
        EXPECT_EQ(field->existingValue, c.existing.value_or(QString())); // kept exactly as stored
        EXPECT_EQ(field->apply, c.apply);
        EXPECT_EQ(field->isConflict(), c.conflict);
        EXPECT_EQ(field->key, QStringLiteral("client.surname"));
        EXPECT_EQ(field->label, QStringLiteral("Surname"));
        EXPECT_FALSE(field->id.isNull());
    }
}

TEST(IntakeFieldTest, WarningTravelsWithTheFieldWithoutChangingTheTick)
{
    const QHash<QString, QString> existing{{QStringLiteral("aml.primary_id_expiry"), QStringLiteral("2020-01-01")}};
    const auto warned =
        makeField(QStringLiteral("aml.primary_id_expiry"), QStringLiteral("Expiry"), QStringLiteral("2020-01-01"),
                  existing, QStringLiteral("This document appears to be expired"));
    ASSERT_TRUE(warned.has_value());
    EXPECT_TRUE(warned->apply);
    EXPECT_EQ(warned->warning, QStringLiteral("This document appears to be expired"));

    // A warning never makes a field of a blank value, and every field is a new one.
    EXPECT_FALSE(makeField(QStringLiteral("k"), QStringLiteral("L"), QStringLiteral(" "), {}, QStringLiteral("w")));
    const auto first = makeField(QStringLiteral("k"), QStringLiteral("L"), QStringLiteral("v"), {});
    const auto second = makeField(QStringLiteral("k"), QStringLiteral("L"), QStringLiteral("v"), {});
    EXPECT_NE(first->id, second->id);
}
