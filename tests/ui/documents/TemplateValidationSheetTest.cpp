/*
 * Checks the sheet that lists validation results, using results built in memory with no template
 * library or disk behind them. Small helpers make the results, and the fixture's callbacks record
 * what the sheet asks for. The tests hand results to the sheet, open and close its cards by
 * template id, and read back the summary, the shown issues and the button states; the last one
 * compares pictures.
 */
#include "FakeClock.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"

#include "foundation/testcontrol/TestControlRegistry.h"
#include "ui/documents/TemplateValidationSheet.h"

#include <QPushButton>
#include <QTest>

using ReferencePictures::matchesReference;

namespace {

// The id also yields the name and the folder: "wills" becomes "wills matters" in /templates/wills.
// The status is set apart from the issues, so a result can be a warning with an empty list.
TemplateValidationResult result(const char *id, ValidationStatus status, QList<ValidationIssue> issues = {})
{
    TemplateValidationResult made;
    made.matterTemplate.id = QLatin1String(id);
    made.matterTemplate.name = QLatin1String(id) + QStringLiteral(" matters");
    made.matterTemplate.templateDirectory = QStringLiteral("/templates/") + QLatin1String(id);
    made.status = status;
    made.issues = std::move(issues);
    return made;
}

// One pack of each status: valid, one with a warning, one with an error that has a file and line.
QList<TemplateValidationResult> threePacks()
{
    ValidationIssue error = ValidationIssue::make(ValidationSeverity::error, QStringLiteral("Unclosed tag"),
                                                  QStringLiteral("Will.docx"), QStringLiteral("Close the tag"));
    error.line = 4;
    return {result("conveyancing", ValidationStatus::valid),
            result("leases", ValidationStatus::warning,
                   {ValidationIssue::make(ValidationSeverity::warning, QStringLiteral("No precedents folder"))}),
            result("wills", ValidationStatus::error, {error})};
}

class TemplateValidationSheetTest : public testing::Test
{
protected:
    FakeClock m_clock;
    TestControlRegistry m_controls{true, m_clock};
    int m_validations = 0;
    QStringList m_openedFolders;
    // Both callbacks capture the fixture, so a sheet given them has to be gone before the fixture
    // is.
    TemplateValidationSheet::Actions actions()
    {
        return {
            [this] { ++m_validations; },
            [this](const MatterTemplate &pack) { m_openedFolders.append(pack.templateDirectory.value_or(QString())); }};
    }
};

} // namespace

TEST_F(TemplateValidationSheetTest, TheSummaryCountsEachStatusAndNamesOnlyThoseThatOccur)
{
    struct Case
    {
        QList<TemplateValidationResult> results;
        const char *summary;
    };
    // The valid count is written even at zero, the other two when above zero, and a single result
    // drops the plural. Packs are counted by status, not by issues: the two warnings in the last
    // case have none.
    const Case cases[] = {
        {threePacks(), "3 templates, 1 valid, 1 with warnings, 1 with errors"},
        {{result("wills", ValidationStatus::valid)}, "1 template, 1 valid"},
        {{}, "0 templates, 0 valid"},
        {{result("a", ValidationStatus::warning), result("b", ValidationStatus::warning)},
         "2 templates, 0 valid, 2 with warnings"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TemplateValidationSheet::summaryLine(c.results), QLatin1String(c.summary));
}

TEST_F(TemplateValidationSheetTest, ErrorsAreFlaggedCardsOpenAloneAndARunDisablesValidateAgain)
{
    TemplateValidationSheet sheet(actions(), m_controls);
    // A warning alone does not raise the flag; the second call replaces the list with one that
    // holds an error.
    sheet.setResults({result("leases", ValidationStatus::warning)});
    EXPECT_FALSE(sheet.warnsOfErrors());
    sheet.setResults(threePacks());
    EXPECT_TRUE(sheet.warnsOfErrors());

    // A pack without issues cannot open; one with issues opens alone and closes again.
    sheet.toggle(QStringLiteral("conveyancing"));
    EXPECT_TRUE(sheet.shownIssues().isEmpty());
    sheet.toggle(QStringLiteral("wills"));
    EXPECT_FALSE(sheet.isExpanded(QStringLiteral("leases")));
    EXPECT_EQ(sheet.shownIssues(), QStringList{QStringLiteral("[Will.docx] Unclosed tag (line 4)")});
    sheet.toggle(QStringLiteral("wills"));
    EXPECT_TRUE(sheet.shownIssues().isEmpty());

    sheet.open();
    m_controls.entry(QStringLiteral("template_validation.validate_again"))->invoke();
    EXPECT_EQ(m_validations, 1);
    // The callback merely counts, so the running state is set by hand. It blocks a second run but
    // not leaving the sheet, for which Escape still works.
    sheet.setValidating(true);
    EXPECT_EQ(sheet.validateAgainButton()->text(), QStringLiteral("Validating…"));
    EXPECT_FALSE(sheet.validateAgainButton()->isEnabled());
    EXPECT_TRUE(sheet.dismissButton()->isEnabled());
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
}

TEST_F(TemplateValidationSheetTest, ReferencePictures)
{
    for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
        TemplateValidationSheet sheet(actions(), m_controls);
        sheet.setResults(threePacks());
        sheet.toggle(QStringLiteral("wills"));
        sheet.show();
        // Lets pending show and layout events run before the sheet is drawn.
        QTest::qWait(20);
        const QString name = appearance == RenderAppearance::dark ? QStringLiteral("validation-results-dark")
                                                                  : QStringLiteral("validation-results-light");
        EXPECT_TRUE(
            matchesReference(renderInAppearance(sheet, QStringLiteral("validation-results"), appearance), name));
    }
}
