#include "system/UpdateEvents.h"
#include "system/VersionCompare.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionCompareTest, ComparesNumbersByValueAndRanksPreReleasesBelowTheirRelease)
{
    struct Case
    {
        const char *a;
        const char *b;
        int sign;
    };
    const Case cases[] = {
        {"1.10", "1.9", 1},
        {"2.0", "2.0", 0},
        {"1.9", "2.0", -1},
        {"1.4.0", "1.4", 1},
        {"1.02", "1.2", 0},
        {"10.0", "9.99.9", 1},
        {"0.0.0", "1", -1},
        // Pre-releases: below their own release, above the release before it.
        {"0.1.0-rc1", "0.1.0", -1},
        {"1.0-rc1", "1.0", -1},
        {"2.0b1", "2.0", -1},
        {"2.0b1", "1.9", 1},
        {"0.1.0-rc2", "0.1.0-rc10", -1},
        {"0.1.0-beta", "0.1.0-rc1", -1},
        {"0.1.0-rc1", "0.1.0-rc1", 0},
        {"0.1.0+5", "0.1.0", 0},
    };
    for (const Case &c : cases) {
        const int result = compareVersions(QLatin1String(c.a), QLatin1String(c.b));
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(UpdateEventsTest, ClassifiesTheEngineCodesAndOtherDomains)
{
    const QString domain = QLatin1String(UpdateErrorCodes::kDomain);
    using Kind = UpdateErrorOutcome::Kind;
    EXPECT_EQ(classifyUpdateError(std::nullopt).kind, Kind::none);
    EXPECT_EQ(classifyUpdateError(UpdateError{domain, 1001, QStringLiteral("up to date")}).kind, Kind::none);
    EXPECT_EQ(classifyUpdateError(UpdateError{domain, 4007, QStringLiteral("cancelled")}).kind, Kind::cancelled);
    EXPECT_EQ(classifyUpdateError(UpdateError{domain, 4008, QStringLiteral("postponed")}).kind, Kind::cancelled);
    EXPECT_EQ(classifyUpdateError(UpdateError{domain, 3001, QStringLiteral("Bad signature")}),
              (UpdateErrorOutcome{Kind::failure, QStringLiteral("Bad signature")}));
    // The same codes in another domain are failures.
    EXPECT_EQ(classifyUpdateError(UpdateError{QStringLiteral("QtNetwork"), 1001, QStringLiteral("Offline")}),
              (UpdateErrorOutcome{Kind::failure, QStringLiteral("Offline")}));
}

TEST(UpdateEventsTest, ReleaseNotesBecomeOneLineOfPlainText)
{
    const std::pair<const char *, std::optional<QString>> cases[] = {
        {"<h2>Fixes</h2><ul><li>Faster save</li><li>Tom &amp; Jerry</li></ul>",
         QStringLiteral("Fixes Faster save Tom & Jerry")},
        {"Shows &amp;lt;b&amp;gt; literally", QStringLiteral("Shows <b> literally")},
        {"<p>One</p>\n\n<P>Two<BR/>three</P>", QStringLiteral("One Two three")},
        {"&quot;a&quot; &#39;b&apos;&nbsp;c", QStringLiteral("\"a\" 'b' c")},
        {"<div><br></div>", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[html, expected] : cases)
        EXPECT_EQ(plainTextSummary(QString::fromUtf8(html)), expected) << html;
    EXPECT_EQ(plainTextSummary(std::nullopt), std::nullopt);
}

} // namespace
