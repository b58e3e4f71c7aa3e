/*
 * Runs validateTemplate over hand-built templates and checks which are refused, with what text,
 * and which problems are merely logged. The helpers assemble a template from lists of fields and
 * reduce the outcome to one string, where an empty string stands for acceptance. The warning test
 * takes one template through three states of a temporary folder and puts a new LogCapture around
 * each call, so the counts of one state do not run into the next.
 */
#include "LogCapture.h"
#include "TemplateFields.h"
#include "TestEnvironment.h"

#include "foundation/logging/FileLogger.h"
#include "foundation/logging/Logger.h"
#include "records/templates/TemplateStructureCheck.h"

#include <QDir>
#include <QFile>

namespace {
// Blocks built here share one id and name, so a template with two of them repeats both; the
// refusal expected for such a row is about field keys.
TemplateBlock blockOf(QList<TemplateField> fields)
{
    TemplateBlock result;
    result.id = QStringLiteral("block");
    result.name = QStringLiteral("Block");
    result.fields = std::move(fields);
    return result;
}

// Leaving out hidden gives a template without a hidden list, which is not the same value as an
// empty list.
MatterTemplate structureOf(QList<TemplateBlock> blocks, std::optional<QList<TemplateField>> hidden = std::nullopt)
{
    MatterTemplate result;
    result.id = QStringLiteral("T");
    result.name = QStringLiteral("T");
    result.blocks = std::move(blocks);
    result.hiddenFields = std::move(hidden);
    return result;
}

// Acceptance comes back as an empty string, so a table row that expects QString() expects the
// template to pass.
QString refusal(const MatterTemplate &matterTemplate)
{
    const auto result = validateTemplate(matterTemplate);
    return result ? QString() : result.error().description();
}

// This test's own WARNING lines.
QStringList warningsIn(const LogCapture &log)
{
    // The filter matches anywhere in a line, so the brackets belong to it: a message that merely
    // contains the word WARNING is not picked up.
    return log.lines().filter(QStringLiteral("] [WARNING] "));
}
} // namespace

TEST(TemplateStructureCheckTest, RefusesWhatTheFormsCannotUse)
{
    QList<TemplateField> noOptions{field(QStringLiteral("k"), TemplateFieldType::radio)};
    noOptions[0].options = QStringList();
    QList<TemplateField> select{field(QStringLiteral("s"), TemplateFieldType::select)};

    // The second row has two problems, no blocks and a repeated hidden key, and must report the
    // missing blocks. Keys have to be unique across blocks and hidden fields together, yet "name"
    // and "Name" may stand side by side because case counts. A block without fields passes, and a
    // checkbox needs no options.
    const std::pair<MatterTemplate, QString> cases[] = {
        {structureOf({}), QStringLiteral("Invalid template: Template has no blocks")},
        {structureOf({}, QList<TemplateField>{field(QStringLiteral("a")), field(QStringLiteral("a"))}),
         QStringLiteral("Invalid template: Template has no blocks")},
        {structureOf({blockOf({})}), QString()},
        {structureOf({blockOf({field(QStringLiteral("a"))})}, QList<TemplateField>{field(QStringLiteral("a"))}),
         QStringLiteral("Invalid template: Duplicate field keys found")},
        {structureOf({blockOf({field(QStringLiteral("a"))}), blockOf({field(QStringLiteral("a"))})}),
         QStringLiteral("Invalid template: Duplicate field keys found")},
        {structureOf({blockOf({field(QStringLiteral("name")), field(QStringLiteral("Name"))})}), QString()},
        {structureOf({blockOf(noOptions)}),
         QStringLiteral("Invalid template: Field 'k' of type radio requires options")},
        {structureOf({blockOf({field(QStringLiteral("ok"))})}, select),
         QStringLiteral("Invalid template: Field 's' of type select requires options")},
        {structureOf({blockOf({field(QStringLiteral("c"), TemplateFieldType::checkbox)})}), QString()},
    };
    for (const auto &[matterTemplate, expected] : cases)
        EXPECT_EQ(refusal(matterTemplate), expected) << expected.toStdString();

    const TemplateError error = validateTemplate(structureOf({})).error();
    EXPECT_EQ(error.kind(), TemplateError::Kind::InvalidTemplate);
    EXPECT_EQ(error.recoverySuggestion(),
              QStringLiteral("Check the template structure and ensure all required fields are present."));
}

class TemplateStructureWarningTest : public TempFolderTest
{ };

TEST_F(TemplateStructureWarningTest, MissingPrecedentsAndWorkbookOnlyWarn)
{
    MatterTemplate pack = structureOf({blockOf({field(QStringLiteral("a"))})});
    // Both values are relative; the files created further down show that they are looked up inside
    // templateDirectory.
    pack.precedentsPath = QStringLiteral("missing-precedents");
    pack.matterWorkbookPath = QStringLiteral("Missing.xlsx");

    // Without a pack folder neither location is checked.
    {
        LogCapture log;
        EXPECT_TRUE(validateTemplate(pack));
        EXPECT_TRUE(warningsIn(log).isEmpty()) << warningsIn(log).join(QLatin1Char('\n')).toStdString();
    }

    pack.templateDirectory = path(QStringLiteral("pack"));
    // The pack folder itself exists from here on, so what is missing is the two entries inside it.
    QDir().mkpath(*pack.templateDirectory);
    {
        LogCapture log;
        EXPECT_TRUE(validateTemplate(pack));
        EXPECT_EQ(
            log.count(QStringLiteral("WARNING"), QStringLiteral("Precedents directory not found: missing-precedents")),
            1);
        EXPECT_EQ(log.count(QStringLiteral("WARNING"), QStringLiteral("Matter workbook not found: Missing.xlsx")), 1);
        // The total proves that the two expected lines are the sole warnings.
        EXPECT_EQ(warningsIn(log).size(), 2);
    }

    // Present locations give no warning.
    pack.precedentsPath = QStringLiteral("precedents");
    pack.matterWorkbookPath = QStringLiteral("Matter.xlsx");
    QDir().mkpath(path(QStringLiteral("pack/precedents")));
    // A single byte is no real workbook, yet no warning may follow: being present is enough for
    // this check.
    writeFile(QStringLiteral("pack/Matter.xlsx"), "x");
    {
        LogCapture log;
        EXPECT_TRUE(validateTemplate(pack));
        EXPECT_TRUE(warningsIn(log).isEmpty()) << warningsIn(log).join(QLatin1Char('\n')).toStdString();
    }
}
