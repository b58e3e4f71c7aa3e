// The pure decisions of the details tab and the guided interview.

#include "forms/FormFixture.h"

#include "records/templates/MatterTemplate.h"
#include "records/templates/TemplateBlock.h"
#include "ui/workspace/InterviewSteps.h"
#include "ui/workspace/MatterDetailsRules.h"

#include <gtest/gtest.h>

#include <optional>

TEST(InterviewStepsTest, StepTexts)
{
    struct Case
    {
        int index;
        int count;
        const char *counter;
        bool intro;
        const char *next;
        double progress;
    };
    const Case cases[] = {
        {0, 3, "Step 1 of 3", true, "Next", 1.0 / 3},  {1, 3, "Step 2 of 3", false, "Next", 2.0 / 3},
        {2, 3, "Step 3 of 3", false, "Complete", 1.0}, {0, 1, "Step 1 of 1", true, "Complete", 1.0},
        {0, 0, "Step 1 of 0", true, "Complete", 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.counter);
        EXPECT_EQ(InterviewSteps::counterText(c.index, c.count), QLatin1String(c.counter));
        EXPECT_EQ(InterviewSteps::introText(c.index).has_value(), c.intro);
        EXPECT_EQ(InterviewSteps::nextTitle(c.index, c.count), QLatin1String(c.next));
        EXPECT_DOUBLE_EQ(InterviewSteps::progress(c.index, c.count), c.progress);
    }
    EXPECT_EQ(InterviewSteps::introText(0),
              QStringLiteral("This matter has few details yet — let's fill them in step by step."));
}

TEST(InterviewStepsTest, VisibleFieldsFollowTheirConditions)
{
    TemplateField company = field(QStringLiteral("client.company_name"));
    company.visibleWhen = QStringLiteral("client.is_company == true");
    TemplateField blankCondition = field(QStringLiteral("client.notes"));
    blankCondition.visibleWhen = QString();
    const TemplateBlock client =
        formBlock(QStringLiteral("client"), {field(QStringLiteral("client.given_name")), company, blankCondition});

    const auto keys = [&client](const FieldValues &values) {
        QStringList found;
        for (const TemplateField &shown : InterviewSteps::visibleFields(client, values))
            found << shown.key;
        return found;
    };
    EXPECT_EQ(keys({}), (QStringList{QStringLiteral("client.given_name"), QStringLiteral("client.notes")}));
    EXPECT_EQ(keys({{QStringLiteral("client.is_company"), QStringLiteral("true")}}),
              (QStringList{QStringLiteral("client.given_name"), QStringLiteral("client.company_name"),
                           QStringLiteral("client.notes")}));
}

TEST(MatterDetailsRulesTest, FieldJumpLandsOnTheBlockAndTheStageItShowsUnder)
{
    const MatterTemplate staged = formTemplate(
        {formBlock(QStringLiteral("client"), {field(QStringLiteral("client.surname"))}),
         formBlock(QStringLiteral("contract"), {field(QStringLiteral("sale.price"))}, QStringLiteral("contract")),
         formBlock(QStringLiteral("again"), {field(QStringLiteral("sale.price"))}, QStringLiteral("settlement"))},
        QStringList{QStringLiteral("intake"), QStringLiteral("contract"), QStringLiteral("settlement")});
    MatterTemplate unstaged = staged;
    unstaged.workflowStages.reset();

    using Jump = MatterDetailsRules::FieldJump;
    struct Case
    {
        const MatterTemplate *matterTemplate;
        const char *key;
        std::optional<Jump> jump;
    };
    const Case cases[] = {
        // The first block holding the key wins.
        {&staged, "sale.price", Jump{QStringLiteral("contract"), QStringLiteral("contract")}},
        // A block naming no stage shows under the first.
        {&staged, "client.surname", Jump{QStringLiteral("client"), QStringLiteral("intake")}},
        {&unstaged, "client.surname", Jump{QStringLiteral("client"), QString()}},
        {&staged, "client.unknown", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(MatterDetailsRules::fieldJump(*c.matterTemplate, QLatin1String(c.key)), c.jump);
    }
}

TEST(MatterDetailsRulesTest, RawDataRowsAreInPlainCharacterOrder)
{
    const QHash<QString, QString> values{{QStringLiteral("b.key"), QStringLiteral("2")},
                                         {QStringLiteral("B.key"), QStringLiteral("3")},
                                         {QStringLiteral("a.key"), QStringLiteral("1")},
                                         {QStringLiteral("_note"), QString()}};
    const QList<std::pair<QString, QString>> expected{{QStringLiteral("B.key"), QStringLiteral("3")},
                                                      {QStringLiteral("_note"), QString()},
                                                      {QStringLiteral("a.key"), QStringLiteral("1")},
                                                      {QStringLiteral("b.key"), QStringLiteral("2")}};
    EXPECT_EQ(MatterDetailsRules::rawDataRows(values), expected);
    EXPECT_TRUE(MatterDetailsRules::rawDataRows({}).isEmpty());
}
