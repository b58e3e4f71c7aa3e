/*
 * Pins the three forms of a DocumentKind: the exact raw string, its JSON value and the name shown
 * to people. Raw strings and names are separate, so "superStatement" is displayed as
 * "Superannuation Statement".
 */
#include "intake/DocumentKind.h"

#include <QJsonValue>

#include <gtest/gtest.h>

TEST(DocumentKindTest, BuildsOnlyFromExactRawValues)
{
    EXPECT_EQ(fromRawValue<DocumentKind>(u"other"), DocumentKind::other);
    // Differs from "other" only in case, and gives no kind rather than falling back to it.
    EXPECT_EQ(fromRawValue<DocumentKind>(u"Other"), std::nullopt);
    EXPECT_EQ(fromRawValue<DocumentKind>(u"superStatement"), DocumentKind::superStatement);
    EXPECT_EQ(fromRawValue<DocumentKind>(u"letter"), std::nullopt);
}

TEST(DocumentKindTest, EveryKindSurvivesAJsonRoundTrip)
{
    // Looping over allCases covers a newly added kind without a change here.
    for (const DocumentKind kind : allCases<DocumentKind>()) {
        const auto decoded = documentKindFromJson(toJson(kind));
        ASSERT_TRUE(decoded.has_value()) << rawValue(kind).toStdString();
        EXPECT_EQ(*decoded, kind);
    }
    const auto super = documentKindFromJson(QJsonValue(QStringLiteral("superStatement")));
    ASSERT_TRUE(super.has_value());
    EXPECT_EQ(displayName(*super), QStringLiteral("Superannuation Statement"));
    EXPECT_FALSE(documentKindFromJson(QJsonValue(QStringLiteral("Other"))).has_value());
    // A number is refused, not taken as a position in the list.
    EXPECT_FALSE(documentKindFromJson(QJsonValue(3)).has_value());
}

TEST(DocumentKindTest, ListsTheTenKindsInPickerOrderEndingWithSomethingElse)
{
    const QList<DocumentKind> kinds = allCases<DocumentKind>();
    QStringList names;
    for (const DocumentKind kind : kinds)
        names.append(displayName(kind));
    // Comparing whole lists fixes order and count together, so adding, renaming or moving a kind
    // means updating this list.
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Death Certificate"), QStringLiteral("Will"),
                           QStringLiteral("Driver Licence"), QStringLiteral("Passport"),
                           QStringLiteral("Bank Statement"), QStringLiteral("Superannuation Statement"),
                           QStringLiteral("Share Holding Statement"), QStringLiteral("Insurance Policy"),
                           QStringLiteral("Title Search"), QStringLiteral("Something Else")}));
    EXPECT_EQ(kinds.last(), DocumentKind::other);
}
