/*
 * Pins the text rules behind institution logos: a monogram made from a name, a cache file name
 * made from a key, and an ordered list of addresses to try for an image. The first test runs a
 * table of names, the second hands a pair of service addresses to the candidate builder and checks
 * order as well as content.
 */
#include "estate/InstitutionLogoText.h"

#include <gtest/gtest.h>

TEST(InstitutionLogoTextTest, Monograms)
{
    const struct
    {
        const char *name;
        const char *monogram;
    } cases[] = {
        {"Northern Harbour Bank of Australia", "NH"},
        {"XYZ Pty Ltd", "XYZ"},
        {"The Group", "?"},
        {"", "?"},
        {"7 Star Co", "S"},
        {"A Bank", "B"},          // "a" is a stop word
        {"ABCDE Holdings", "AH"}, // five capitals: initials
        {"Z Energy", "ZE"},       // one capital: initials
        {"O'Brien & Sons", "OS"},
        {"ANZ", "ANZ"},
        {"nab-connect", "NC"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(institutionMonogram(QString::fromUtf8(c.name)), QString::fromUtf8(c.monogram)) << c.name;
}

TEST(InstitutionLogoTextTest, CacheNamesAndCandidates)
{
    // The names are lowercase hex without padding, so their length varies: seven digits here, four
    // for the null string.
    EXPECT_EQ(logoCacheFileName(QStringLiteral("abc")), QStringLiteral("b885c8b"));
    EXPECT_EQ(logoCacheFileName(QString()), QStringLiteral("1505"));

    const FaviconServices services{QStringLiteral("https://icons.test/%1.ico"),
                                   QStringLiteral("https://favicons.test/s2")};
    // The institution's own logo address is trimmed and comes first. The website text has no
    // scheme, yet is still cut to its host, which replaces %1 in one service and becomes a query
    // value in the other.
    EXPECT_EQ(logoCandidates(QStringLiteral("  https://bank.test/logo.png\t"), QStringLiteral("www.bank.test/about"),
                             services),
              (QStringList{QStringLiteral("https://bank.test/logo.png"),
                           QStringLiteral("https://icons.test/www.bank.test.ico"),
                           QStringLiteral("https://favicons.test/s2?domain=www.bank.test&sz=128")}));
    EXPECT_EQ(logoCandidates(std::nullopt, QStringLiteral("https://super.test/join"), services).first(),
              QStringLiteral("https://icons.test/super.test.ico"));
    EXPECT_TRUE(logoCandidates(QStringLiteral(" "), QString(), services).isEmpty());
    EXPECT_TRUE(logoCandidates(std::nullopt, QStringLiteral("https:///"), services).isEmpty());
    EXPECT_EQ(websiteHost(QStringLiteral("//x.test/a?b")), QStringLiteral("x.test"));
}
