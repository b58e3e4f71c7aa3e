/*
 * Checks template validation as the user sees it: the running flag, the progress reports, the
 * logged summary and the results sheet. The fake services supply the templates, reports and
 * results, and validateTemplates() turns them into state that the tests read back once settled.
 * Two further tests need no run: one counts precedent files in a real temporary folder, the other
 * derives the status text from a progress value.
 */
#include "AppStateFixture.h"
#include "LogCapture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Sheet = AppRouter::Sheet;

class AppStateValidationTest : public AppStateFixture
{
protected:
    // Sets nothing but the status, which is what the summary counts.
    static TemplateValidationResult result(ValidationStatus status)
    {
        TemplateValidationResult made;
        made.status = status;
        return made;
    }
};

TEST_F(AppStateValidationTest, TheSummaryCountsEachStatusAndOnlyFindingsPresentTheResultsSheet)
{
    using enum ValidationStatus;
    // A single warning is enough for the sheet, while an empty run and an all-valid run stay
    // quiet. The last row, with two errors and one warning, shows that the order of results does
    // not matter.
    const struct
    {
        QList<ValidationStatus> statuses;
        QString summary;
        bool sheet;
    } cases[] = {
        {{}, QStringLiteral("Template validation complete: 0 valid, 0 warnings, 0 errors"), false},
        {{valid, valid}, QStringLiteral("Template validation complete: 2 valid, 0 warnings, 0 errors"), false},
        {{valid, warning}, QStringLiteral("Template validation complete: 1 valid, 1 warnings, 0 errors"), true},
        {{error, warning, error}, QStringLiteral("Template validation complete: 0 valid, 1 warnings, 2 errors"), true},
    };
    start();
    for (const auto &row : cases) {
        // A new capture for each row, so that a count of one refers to this run and not to earlier
        // ones with the same summary.
        const LogCapture log;
        router().setPresentedSheet(std::nullopt);
        services.results.clear();
        for (ValidationStatus status : row.statuses)
            services.results.append(result(status));

        const QFuture<void> run = state().validateTemplates();
        // The flag is up before the call returns, so the interface can show the run at once.
        EXPECT_TRUE(state().isValidatingTemplates());
        settle();

        ASSERT_TRUE(run.isFinished());
        EXPECT_EQ(log.count(QStringLiteral("INFO"), row.summary), 1) << row.summary.toStdString();
        EXPECT_EQ(router().presentedSheet() == Sheet::validationResults(), row.sheet) << row.summary.toStdString();
        EXPECT_EQ(state().validationResults().size(), row.statuses.size());
        EXPECT_FALSE(state().isValidatingTemplates());
        // Progress goes back to its default value when the run ends, while the results remain.
        EXPECT_EQ(state().validationProgress(), ValidationProgress{});
    }
}

TEST_F(AppStateValidationTest, ProgressCarriesTheTotalsAndEachReport)
{
    writeFile(QStringLiteral("Packs/Wills/Precedents/Will.docx"), "x");
    // Lies in a subfolder and has an upper-case extension, yet counts towards the expected total
    // of two files.
    writeFile(QStringLiteral("Packs/Wills/Precedents/Letters/Advice.PDF"), "x");
    MatterTemplate withPrecedents;
    withPrecedents.templateDirectory = path(QStringLiteral("Packs/Wills"));
    // Relative to the template directory, so the two files written above are the ones found.
    withPrecedents.precedentsPath = QStringLiteral("Precedents");
    // Counts as a template but adds no files, so the totals are two templates and two files.
    MatterTemplate withoutPrecedents;
    withoutPrecedents.templateDirectory = path(QStringLiteral("Packs/Other"));
    services.templates = {withPrecedents, withoutPrecedents};
    services.reports = {{QStringLiteral("Wills"), QStringLiteral("Will.docx"), 0, 1}};
    start();
    QList<ValidationProgress> seen;
    // Takes a copy at each change, because the state keeps just the current value and resets it at
    // the end.
    QObject::connect(&state(), &AppState::validationProgressChanged, &state(),
                     [&seen, this] { seen.append(state().validationProgress()); });

    state().validateTemplates();
    settle();

    EXPECT_TRUE(services.calls.contains(QStringLiteral("validate 2"))); // both templates are checked
    // Guards the indexed reads below, which would otherwise run past the end of a short list.
    ASSERT_GE(seen.size(), 3);
    // The totals arrive in steps: templates with the first change, files with the second.
    EXPECT_EQ(seen.at(0).totalTemplates, 2);
    EXPECT_EQ(seen.at(1).totalFiles, 2);
    // The report supplies the names and the completed counts, 0 and 1; the totals of 2 and 2 found
    // earlier must be kept alongside.
    const ValidationProgress reported{.currentTemplate = QStringLiteral("Wills"),
                                      .currentFile = QStringLiteral("Will.docx"),
                                      .completedTemplates = 0,
                                      .totalTemplates = 2,
                                      .completedFiles = 1,
                                      .totalFiles = 2};
    EXPECT_TRUE(seen.contains(reported));
    EXPECT_EQ(seen.constLast(), ValidationProgress{});
}

TEST_F(AppStateValidationTest, PrecedentFilesAreCountedByNameSkippingHiddenAndLockFiles)
{
    for (const char *file : {"Will.docx", "Contract.DOCX", "Sheet.xlsx", "Letter.rtf", "Old.doc", "Sub/Notes.pdf",
                             "~$Will.docx", ".hidden.docx", ".cache/Copy.docx", "Readme.txt"})
        writeFile(QStringLiteral("Precedents/") + QString::fromLatin1(file), "x");
    // Six of the ten count: the five documents at the top, whatever the case of their extension,
    // and the one in Sub. The lock file, the hidden file, the file in a hidden folder and the text
    // file do not.
    EXPECT_EQ(AppState::countPrecedentFiles(path(QStringLiteral("Precedents"))), 6);
    // A missing folder counts as empty rather than as an error.
    EXPECT_EQ(AppState::countPrecedentFiles(path(QStringLiteral("Missing"))), 0);
    // Only folders below the precedents folder can mark files superseded, not the folders above it.
    writeFile(QStringLiteral("Old Versions/Precedents/Will.docx"), "x");
    writeFile(QStringLiteral("Old Versions/Precedents/_archive/Will.docx"), "x");
    // The file directly in the folder counts and the one under _archive does not; Old Versions
    // lies above the starting folder and has no effect.
    EXPECT_EQ(AppState::countPrecedentFiles(path(QStringLiteral("Old Versions/Precedents"))), 1);
}

TEST(ValidationProgressTest, StatusText)
{
    // The rows fix the precedence. Without a template total the text is about loading, even if a
    // file is named; after that the file wins over the template, and the general text is used when
    // neither is set.
    const struct
    {
        ValidationProgress progress;
        const char *text;
    } cases[] = {
        {{}, "Loading templates..."},
        {{.currentFile = QStringLiteral("a.docx")}, "Loading templates..."},
        {{.currentTemplate = QStringLiteral("Wills"), .currentFile = QStringLiteral("a.docx"), .totalTemplates = 2},
         "Scanning: a.docx"},
        {{.currentTemplate = QStringLiteral("Wills"), .totalTemplates = 2}, "Validating: Wills"},
        {{.totalTemplates = 2}, "Validating templates..."},
    };
    for (const auto &row : cases)
        EXPECT_EQ(row.progress.statusText(), QString::fromLatin1(row.text)) << row.text;
}

} // namespace
