#include "ui/documents/model/PreviewValueRules.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QLocale>

#include <gtest/gtest.h>

using IssueType = PlaceholderMapping::IssueType;

namespace {

struct DisplayCase
{
    const char *key;
    QJsonValue value;
    const char *shown;
};

class PreviewValueRulesTest : public ::testing::Test
{
protected:
    // The long date follows the user's locale: these cases are written for an Australian one.
    void SetUp() override
    {
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    }
    void TearDown() override { QLocale::setDefault(m_locale); }

    QLocale m_locale;
};

} // namespace

TEST_F(PreviewValueRulesTest, ValuesShowAsTextMoneyDatesAndYesOrNoByTheirKey)
{
    const QList<DisplayCase> cases = {
        {"transaction.purchase_price", QStringLiteral("1250000"), "$1,250,000.00"},
        {"loan.amount", QStringLiteral("99.5"), "$99.50"},
        {"transaction.purchase_price", QStringLiteral("1,250,000"), "1,250,000"},
        {"transaction.purchase_price", QStringLiteral("about 5"), "about 5"},
        {"transaction.purchase_price", QStringLiteral(" 5"), " 5"},
        {"transaction.settlement_date", QStringLiteral("2025-07-05"), "5 July 2025"},
        {"transaction.settlement_date", QStringLiteral("05/07/2025"), "5 July 2025"},
        {"transaction.settlement_date", QStringLiteral("next Tuesday"), "next Tuesday"},
        // Yes for every spelling of truth the system writes, in any letter case.
        {"property.is_strata", QStringLiteral("true"), "Yes"},
        {"property.is_strata", QStringLiteral("Yes"), "Yes"},
        {"property.is_strata", QStringLiteral("YES"), "Yes"},
        {"property.is_strata", QStringLiteral("1"), "Yes"},
        {"property.is_strata", QStringLiteral("True"), "Yes"},
        {"property.is_strata", QStringLiteral("false"), "No"},
        {"property.is_strata", QStringLiteral("y"), "No"},
        {"finance.bool_flag", QStringLiteral("0"), "No"},
        {"client.surname", QStringLiteral("true"), "Yes"},
        {"client.surname", QStringLiteral("false"), "No"},
        {"client.surname", QStringLiteral("1"), "1"},
        {"client.surname", true, "Yes"},
        {"estate.share_count", 3, "3"},
        {"estate.ratio", 0.25, "0.25"},
        {"_user_edited_keys", QJsonArray{QStringLiteral("a")}, "[\"a\"]"},
    };
    for (const DisplayCase &c : cases) {
        EXPECT_EQ(PreviewValueRules::displayText(QString::fromLatin1(c.key), c.value), QString::fromUtf8(c.shown))
            << c.key << " " << PreviewValueRules::valueText(c.value).toStdString();
    }
}

TEST(PreviewIssueRuleTest, BlankLongAndMalformedValuesAreIssuesFirstMatchWinning)
{
    struct Case
    {
        const char *key;
        QString value;
        std::optional<IssueType> issue;
    };
    const QString fiveHundred(500, QLatin1Char('a'));
    // A letter with a combining accent is one character as a reader counts them.
    QString accented;
    for (int i = 0; i < 500; ++i)
        accented += QStringLiteral("e\u0301");
    const QList<Case> cases = {
        {"client.surname", QString(), IssueType::empty},
        {"client.surname", QStringLiteral(" \t "), IssueType::empty},
        {"client.surname", QStringLiteral("\n"), std::nullopt},
        {"client.surname", fiveHundred, std::nullopt},
        {"client.surname", fiveHundred + QLatin1Char('a'), IssueType::tooLong},
        {"client.surname", accented, std::nullopt},
        {"institution.estates_email", fiveHundred + QStringLiteral("@x.com"), IssueType::tooLong},
        {"institution.estates_email", QStringLiteral("ESTATES@BANK.COM.AU"), std::nullopt},
        {"institution.estates_email", QStringLiteral("estates@bank.com.au"), std::nullopt},
        {"institution.estates_email", QStringLiteral("estates@bank"), IssueType::invalidFormat},
        {"institution.estates_email", QStringLiteral("es tates@bank.com"), IssueType::invalidFormat},
        {"institution.estates_email", QStringLiteral("   "), IssueType::empty},
        {"institution.estates_phone", QStringLiteral("02 9999 999"), IssueType::invalidFormat},
        {"institution.estates_phone", QStringLiteral("(02) 9999 9999"), std::nullopt},
        {"client.mobile", QStringLiteral("0412 345 67"), IssueType::invalidFormat},
        // An e-mail key whose address passes still has its digits counted when it also names a phone.
        {"client.phone_email", QStringLiteral("a@b.co"), IssueType::invalidFormat},
        {"client.surname", QStringLiteral("abc"), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PreviewValueRules::issue(QString::fromLatin1(c.key), c.value), c.issue) << c.key;
}

TEST(PreviewReadinessTest, OnlyABlankPlaceholderChangesReadiness)
{
    using State = PreviewValueRules::PlaceholderState;
    EXPECT_EQ(PreviewValueRules::readiness({}), ReadinessStatus::ready);
    EXPECT_EQ(PreviewValueRules::readiness({State{IssueType::tooLong, true}, State{IssueType::invalidFormat, true}}),
              ReadinessStatus::ready);
    EXPECT_EQ(PreviewValueRules::readiness({State{IssueType::empty, false}, State{IssueType::tooLong, true}}),
              ReadinessStatus::optionalMissing);
    EXPECT_EQ(PreviewValueRules::readiness({State{IssueType::empty, false}, State{IssueType::empty, true}}),
              ReadinessStatus::requiredMissing);

    const DocumentPreview onlyMalformed(QStringLiteral("Letter.docx"),
                                        {PlaceholderMapping{.placeholder = QStringLiteral("client.email"),
                                                            .issueType = IssueType::invalidFormat,
                                                            .isRequired = true}});
    EXPECT_EQ(onlyMalformed.readinessStatus, ReadinessStatus::ready);
    EXPECT_TRUE(onlyMalformed.hasIssues);
    EXPECT_EQ(onlyMalformed.issueCount, 1);
}
