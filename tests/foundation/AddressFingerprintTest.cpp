#include "foundation/text/AddressFingerprint.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
QString street(const QString &value, const QString &suburb = {})
{
    return AddressFingerprint::compute(std::nullopt, value, suburb, QStringLiteral("NSW"), QStringLiteral("2150"),
                                       QStringLiteral("Australia"));
}
} // namespace

TEST(AddressFingerprintTest, MatchesTheFixedRecipe)
{
    const QString fingerprint =
        AddressFingerprint::compute(std::nullopt, QStringLiteral("1 Main St"), QStringLiteral("Parramatta"),
                                    QStringLiteral("NSW"), QStringLiteral("2150"), QStringLiteral("Australia"));
    EXPECT_EQ(fingerprint, QStringLiteral("v1:ea2e0190f052928a"));

    const QString absent =
        AddressFingerprint::compute(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(absent, QStringLiteral("v1:c8aa588131b7a557"));
    EXPECT_EQ(AddressFingerprint::compute(QString(), QString(), QString(), QString(), QString(), QString()), absent);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^v1:[0-9a-f]{16}$")).match(street(QStringLiteral("Ā"))).hasMatch());
}

TEST(AddressFingerprintTest, LineEndingsAgreeButOtherChangesCount)
{
    const QString lineFeed = street(QStringLiteral("1 Main St\n"));
    EXPECT_EQ(street(QStringLiteral("1 Main St\r\n")), lineFeed);
    EXPECT_EQ(street(QStringLiteral("1 Main St\r")), lineFeed);
    EXPECT_NE(street(QStringLiteral("1 Main St ")), street(QStringLiteral("1 Main St")));
    EXPECT_NE(street(QStringLiteral("1 main st")), street(QStringLiteral("1 Main St")));
    EXPECT_NE(street(QStringLiteral("12 A St")), street(QStringLiteral("12"), QStringLiteral("A St")));
    // The length line counts UTF-8 bytes: "Māori Rd" is 8 characters but 9 bytes (value worked out
    // independently from the recipe).
    EXPECT_EQ(street(QStringLiteral("Māori Rd")), QStringLiteral("v1:f6f41bf4e995904e"));
}
