#include "HiddenInputs.h"
#include "MattersTestSupport.h"

#include "matters/NotionLinkFile.h"
#include "matters/StampDutyCalculatorPage.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(StampDutyCalculatorPageTest, SendsWholeDollarsAndTheExchangeDateInOrder)
{
    const auto page = stampDutyCalculatorPage(QStringLiteral("$1,250,000.50"), QStringLiteral("2025-03-30"),
                                              QDateTime(QDate(2025, 1, 2), QTime(3, 0), Qt::UTC));
    EXPECT_EQ(page.wholeDollarPrice, QStringLiteral("1250000"));
    const QList<QPair<QString, QString>> expected{
        {QStringLiteral("js_enabled"), QStringLiteral("0")},
        {QStringLiteral("hiddenField"), QStringLiteral("first")},
        {QStringLiteral("executionDate"), QStringLiteral("30/03/2025")},
        {QStringLiteral("landOrBusiness"), QStringLiteral("L")},
        {QStringLiteral("purchasePrice"), QStringLiteral("1250000")},
        {QStringLiteral("liableToPremiumRateYN"), QStringLiteral("N")},
        {QStringLiteral("amountLiableAtPremiumRate"), QString()},
    };
    EXPECT_EQ(hiddenInputs(page.html), expected);
    EXPECT_TRUE(page.html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_TRUE(page.html.contains(QStringLiteral("<title>Opening Revenue NSW Stamp Duty Calculator…</title>")));
    EXPECT_TRUE(page.html.contains(
        QStringLiteral("action=\"https://www.apps09.revenue.nsw.gov.au/erevenue/calculators/landsalesimple.php\"")));
    EXPECT_TRUE(page.html.contains(QStringLiteral("<script>document.getElementById('autopost').submit();</script>")));
}

TEST(StampDutyCalculatorPageTest, PriceTextsDatesAndEscaping)
{
    const struct
    {
        const char *price;
        const char *sent;
    } prices[] = {{"$1,250,000.00", "1250000"},
                  {"1 250 000", "1250000"},
                  {".75", "0"},
                  {"about a million", "aboutamillion"},
                  {"", ""}};
    for (const auto &c : prices)
        EXPECT_EQ(wholeDollarPrice(QString::fromUtf8(c.price)), QString::fromUtf8(c.sent)) << c.price;

    // Unreadable or empty date: today in Sydney (already the 5th there at 20:00 UTC on the 4th).
    const QDateTime now(QDate(2025, 3, 4), QTime(20, 0), Qt::UTC);
    for (const char *date : {"30/02/2025", "", "2025-02-30"}) {
        const auto page = stampDutyCalculatorPage(QStringLiteral("1"), QString::fromUtf8(date), now);
        EXPECT_EQ(hiddenInputs(page.html).at(2).second, QStringLiteral("05/03/2025")) << date;
    }

    const auto page = stampDutyCalculatorPage(QStringLiteral("<b>&\"1'"), QString(), now);
    EXPECT_EQ(page.wholeDollarPrice, QStringLiteral("<b>&\"1'"));
    EXPECT_TRUE(page.html.contains(QStringLiteral("value=\"&lt;b&gt;&amp;&quot;1&#39;\"")));
    EXPECT_FALSE(page.html.contains(QStringLiteral("<b>")));
}

TEST(NotionLinkFileTest, ALinkEntryTheDesktopValidatorAccepts)
{
    const auto text = notionLinkFileContents(QStringLiteral("1a2b3c4d-5e6f-7a8b-9c0d-1e2f3a4b5c6d"));
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->contains(QStringLiteral("\nType=Link\n")));
    EXPECT_TRUE(text->contains(QStringLiteral("\nURL=https://www.notion.so/1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6d\n")));

    QTemporaryDir dir;
    const QString file = dir.filePath(QLatin1String(kNotionLinkFileName));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text->toUtf8());
    out.close();
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"), {file});
    ASSERT_TRUE(validate.waitForFinished(30000));
    EXPECT_EQ(validate.exitCode(), 0);
    EXPECT_EQ(validate.readAll(), QByteArray()) << "the validator's warnings";
}

TEST(NotionLinkFileTest, OnlyPageIdentifiersAreWritten)
{
    for (const char *id : {"", "----", "1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6", "1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6d7",
                           "1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6\nExec=x", "g1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6"}) {
        EXPECT_EQ(notionLinkFileContents(QString::fromUtf8(id)), std::nullopt) << id;
    }
    EXPECT_TRUE(notionLinkFileContents(QStringLiteral("1A2B3C4D5E6F7A8B9C0D1E2F3A4B5C6D")).has_value());
}

} // namespace
