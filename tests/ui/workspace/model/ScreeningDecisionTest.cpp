/*
 * Follows a screening run from its confirmation to what it leaves behind: form fields, a check
 * record in the saved matter, and a PDF and JSON evidence pair in the Client ID folder. The
 * workspace tests prepare the fake lists and hits or the clock, open a matter with screened(), and
 * usually call record() to run and confirm in one step. Two of them run and confirm separately,
 * because something has to happen between or during those steps. Results are read both from the
 * live model and from the disk, so a value that was set but not saved is noticed. The last test
 * needs no workspace and builds the report straight from a run and a record.
 */
#include "ScreeningFixture.h"

#include "foundation/text/UuidText.h"
#include "ui/workspace/model/ScreeningReport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Row = MatterSummaryPDFSnapshot::Row;

// Reads the live model's form values; what reached the disk is checked through onDisk() instead.
QString field(const MatterWorkspace &model, const char *key)
{
    return model.matter().formData().value(QLatin1String(key));
}

// The rows of the section titled `title`.
QList<Row> rowsOf(const MatterSummaryPDFSnapshot &report, const QString &title)
{
    for (const MatterSummaryPDFSnapshot::Section &section : report.sections) {
        if (section.title == title)
            return section.rows;
    }
    // A missing section gives no rows, so the lookups that follow compare against default values
    // and fail as expectations.
    return {};
}

// Keeps the order of the rows, so an index found here is also the index of the row. A missing
// label gives -1, for which QList::value() returns a default row rather than reading out of range.
QStringList labels(const QList<Row> &rows)
{
    QStringList found;
    for (const Row &row : rows)
        found.append(row.label);
    return found;
}

class ScreeningDecisionTest : public ScreeningTest
{
protected:
    // The evidence file `name` of the model's matter.
    static QString evidence(const MatterWorkspace &model, const QString &name)
    {
        // Only builds the path; opening the file is what shows that it exists.
        return model.matter().matterFolder() + QStringLiteral("/Client ID/") + name;
    }

    // The evidence names carry local time to the second, while the form's date fields are in UTC.
    // For 2025-03-04T05:06:07Z the stamp is 20250304-050607 on a machine in UTC and
    // 20250304-150607 at UTC+10, so it has to be computed and not written out.
    static QString stamp(const QDateTime &checkedAt)
    {
        return checkedAt.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    }
};

// The reviewer's decision changes how the form reads, but not what the search found: the sanctions
// field says clear while the saved record still says match.
TEST_F(ScreeningDecisionTest, AReviewedRunWithExactHitsReadsClearButKeepsItsOutcomes)
{
    // One exact hit on each list and no partial ones.
    fake.hits.insert(QStringLiteral("Ann Lee"), FakeScreening::party(QStringLiteral("Ann Lee"), 1, 0, 1, 0));
    MatterWorkspace &model = screened(purchase({QStringLiteral("Ann Lee")}));
    // The padding around the name must be gone from the record, which is checked below as plain
    // "Kim".
    record(model, QStringLiteral(" Kim \t"), ScreeningDisposition::reviewedNoTrueMatch);

    EXPECT_EQ(feedback(model), QStringLiteral("Screening recorded — 1 party checked"));
    EXPECT_FALSE(model.screening().pendingScreening().has_value());
    // The details field still names the PEP match although the status reads "Not a PEP". The next
    // review is the check date plus twelve months: 2025-03-04 gives 2026-03-04.
    const struct
    {
        const char *key;
        const char *value;
    } fields[] = {
        {"aml.sanctions_check_completed", "true"},
        {"aml.sanctions_check_date", "2025-03-04T05:06:07Z"},
        {"aml.sanctions_result", "Clear — no match"},
        {"aml.pep_check_completed", "true"},
        {"aml.pep_check_date", "2025-03-04T05:06:07Z"},
        {"aml.pep_status", "Not a PEP"},
        {"aml.pep_details", "1 party screened against Australian Government Directory 2025-06-30; PEP match: Ann Lee"},
        {"aml.next_review_date", "2026-03-04"},
    };
    // The expected texts hold characters outside Latin-1, such as the long dash, so they are
    // decoded as UTF-8.
    for (const auto &f : fields)
        EXPECT_EQ(field(model, f.key), QString::fromUtf8(f.value)) << f.key;

    const QString base = QStringLiteral("2025-00001-Screening-") + stamp(clock.now());
    // Read back from the disk, so this covers the save as well as the model. With no record there,
    // value(0) gives a default one and the expectations fail without an invalid access.
    const ScreeningCheckRecord saved = onDisk(model.matter().matterFolder()).screeningChecks.value(0);
    EXPECT_EQ(saved.operatorName, QStringLiteral("Kim"));
    EXPECT_EQ(saved.partyNames, QStringList{QStringLiteral("Ann Lee")});
    // The outcomes keep the raw result of the search, whatever the disposition says.
    EXPECT_EQ(saved.sanctionsOutcome, ScreeningOutcome::match);
    EXPECT_EQ(saved.pepOutcome, ScreeningOutcome::match);
    EXPECT_EQ(saved.disposition, ScreeningDisposition::reviewedNoTrueMatch);
    EXPECT_EQ(saved.sanctionsDataDate, QStringLiteral("2025-06-30T00:00:00Z"));
    EXPECT_EQ(saved.sanctionsSHA256, QStringLiteral("ab12"));
    EXPECT_EQ(saved.evidencePDFFileName, base + QStringLiteral(".pdf"));
    EXPECT_EQ(saved.evidenceJSONFileName, base + QStringLiteral(".json"));
    // Confirming has saved the matter by itself; the test asks for no save.
    EXPECT_FALSE(model.saveState().hasUnsavedChanges());

    QFile json(evidence(model, base + QStringLiteral(".json")));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QByteArray text = json.readAll();
    // Key order is checked on the raw bytes, because a parsed QJsonObject sorts its keys and would
    // hide the order in the file.
    EXPECT_LT(text.indexOf("\"checkedAt\""), text.indexOf("\"disposition\""));
    EXPECT_LT(text.indexOf("\"record\""), text.indexOf("\"run\""));
    const QJsonObject written = QJsonDocument::fromJson(text).object();
    // The shared id ties the evidence file to its record in the matter.
    EXPECT_EQ(written.value(QStringLiteral("record")).toObject().value(QStringLiteral("id")).toString(),
              uuidText(saved.id));
    EXPECT_EQ(written.value(QStringLiteral("run")).toObject().value(QStringLiteral("parties")).toArray().size(), 1);

    const QString report = pdfText(evidence(model, base + QStringLiteral(".pdf")));
    for (const char *expected : {"PEP & Sanctions Screening Report", "AML/CTF Tranche 2 Compliance", "Search Details",
                                 "Party — Ann Lee", "Sanctions exact match",
                                 "Reviewed by Kim — assessed as no true match", "DFAT Consolidated List (2025-06-30)"})
        EXPECT_TRUE(report.contains(QString::fromUtf8(expected))) << expected;
}

TEST_F(ScreeningDecisionTest, TheEvidenceNamesTheListsTheirFilesName)
{
    // Set before the run, because the data service takes a copy of the lists when it is made.
    fake.datasets->sanctions.source = QStringLiteral("Practice Sanctions Register");
    fake.datasets->pep.source = QStringLiteral("Firm PEP Watchlist");
    MatterWorkspace &model = screened(purchase({QStringLiteral("Ann Lee")}));
    record(model, QStringLiteral("Kim"), ScreeningDisposition::recorded);

    // Without a hit the text ends after the list's date, with no "PEP match" part.
    EXPECT_EQ(field(model, "aml.pep_details"),
              QStringLiteral("1 party screened against Firm PEP Watchlist 2025-06-30"));
    const ScreeningCheckRecord saved = onDisk(model.matter().matterFolder()).screeningChecks.value(0);
    const QString report = pdfText(evidence(model, saved.evidencePDFFileName.value_or(QString())));
    for (const char *expected : {"Practice Sanctions Register (2025-06-30)", "Firm PEP Watchlist (2025-06-30)"})
        EXPECT_TRUE(report.contains(QString::fromUtf8(expected))) << expected;
    // The names that the first test's evidence shows, where the lists set no source, must not
    // appear beside the lists' own names.
    for (const char *absent : {"DFAT", "Australian Government Directory"})
        EXPECT_FALSE(report.contains(QString::fromUtf8(absent))) << absent;
}

TEST_F(ScreeningDecisionTest, ARecordedRunWithPartialHitsIsUnderReviewWithoutADisposition)
{
    // Two partial sanctions hits for one party of three. That one party makes the whole run a
    // possible match, although the other two are clear.
    fake.hits.insert(QStringLiteral("Ann Lee"), FakeScreening::party(QStringLiteral("Ann Lee"), 0, 2));
    MatterWorkspace &model =
        screened(purchase({QStringLiteral("Ann Lee"), QStringLiteral("Bo Lee"), QStringLiteral("Cy Lee")}));
    record(model, QStringLiteral("Kim"), ScreeningDisposition::recorded);

    EXPECT_EQ(feedback(model), QStringLiteral("Screening recorded — 3 parties checked"));
    EXPECT_EQ(field(model, "aml.sanctions_result"), QStringLiteral("Potential match — under review"));
    EXPECT_EQ(field(model, "aml.pep_status"), QStringLiteral("Not a PEP"));
    const ScreeningCheckRecord saved = onDisk(model.matter().matterFolder()).screeningChecks.value(0);
    EXPECT_EQ(saved.sanctionsOutcome, ScreeningOutcome::possibleMatch);
    // The plain `recorded` choice is stored as no disposition at all, so a reader of the record
    // has to handle its absence.
    EXPECT_FALSE(saved.disposition.has_value());
    QFile json(evidence(model, *saved.evidenceJSONFileName));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    // The key is left out of the JSON entirely, not written as null.
    EXPECT_FALSE(json.readAll().contains("disposition"));
}

TEST_F(ScreeningDecisionTest, TheReviewFallsTwelveMonthsOnInUTC)
{
    // Twelve months after 29 February 2024 there is no such day, so the review falls on 28
    // February 2025. The late hour tells UTC from local time: at UTC+10 it is already 1 March, and
    // a review counted from the local date would fall on 2025-03-01.
    clock.setWallClock(QDateTime(QDate(2024, 2, 29), QTime(23, 30), Qt::UTC));
    MatterWorkspace &model = screened(purchase({QStringLiteral("Ann Lee")}));
    record(model, QStringLiteral("Kim"), ScreeningDisposition::recorded);
    EXPECT_EQ(field(model, "aml.next_review_date"), QStringLiteral("2025-02-28"));
}

TEST_F(ScreeningDecisionTest, AReadOnlyMatterOnlySaysSo)
{
    MatterWorkspace &model = screened(purchase({QStringLiteral("Ann Lee")}));
    run(model, MatterAction::runScreening);
    // Turned on after the run, so a pending run exists and only the confirmation meets the
    // read-only state.
    model.lifecycle().setReadOnly(true);
    const FieldValues before = model.matter().formData();
    await(model.screening().confirmScreening(QStringLiteral("Kim"), ScreeningDisposition::recorded));
    EXPECT_EQ(feedback(model), QStringLiteral("This matter is read-only — another computer is editing it"));
    EXPECT_EQ(model.matter().formData(), before);
    EXPECT_TRUE(model.matter().metadata()->screeningChecks.isEmpty());
    // The refused confirmation keeps the pending run.
    EXPECT_TRUE(model.screening().pendingScreening().has_value());
    // Even the evidence folder must not be created.
    EXPECT_FALSE(QFileInfo::exists(model.matter().matterFolder() + QStringLiteral("/Client ID")));
}

TEST_F(ScreeningDecisionTest, ANumberFromAnotherMachineStaysANameInsideClientID)
{
    // The matter lies in the folder "odd" but its number is "../x", which would climb a folder if
    // it went into a file path unchanged. Only "x" may remain in the evidence name.
    MatterWorkspace &model = screened(
        writeMatterNumbered(purchase({QStringLiteral("Ann Lee")}), QStringLiteral("odd"), QStringLiteral("../x")));
    record(model, QStringLiteral("Kim"), ScreeningDisposition::recorded);
    const QString base = QStringLiteral("x-Screening-") + stamp(clock.now());
    // entryList() sorts by name by default, so the JSON file comes before the PDF.
    EXPECT_EQ(QDir(path(QStringLiteral("Matters/odd/Client ID"))).entryList(QDir::Files),
              QStringList({base + QStringLiteral(".json"), base + QStringLiteral(".pdf")}));
    EXPECT_EQ(QDir(path(QStringLiteral("Matters"))).entryList(QDir::Files), QStringList());
}

TEST_F(ScreeningDecisionTest, TheRecordReachesTheFileWhenAnAutosaveIsWritingTheFields)
{
    MatterWorkspace &model = screened(purchase({QStringLiteral("Ann Lee")}));
    run(model, MatterAction::runScreening);
    // Passes the autosave delay before the writer is slowed, so an autosave already due does not
    // get the longer delay.
    advance(MatterSaveState::kAutoSaveDelay);
    writer.delay = std::chrono::seconds(3);
    // Kept and not awaited, because the steps below have to happen before the confirmation ends.
    const QFuture<void> done =
        model.screening().confirmScreening(QStringLiteral("Kim"), ScreeningDisposition::recorded);
    // The field values start an autosave, which writes while the evidence is made.
    advance(MatterSaveState::kAutoSaveDelay);
    // Without a write in progress here the test would not exercise the overlap it is about.
    ASSERT_TRUE(model.saveState().isSaving());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.matter().metadata()->screeningChecks.isEmpty(); }, 30000));
    // The autosave's write ends, then the save that carries the record writes.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Each poll moves the fixture's time on by a second, so the delayed writes can come to
            // their end.
            advance(std::chrono::seconds(1));
            return done.isFinished();
        },
        30000));
    EXPECT_EQ(feedback(model), QStringLiteral("Screening recorded — 1 party checked"));
    // Exactly one record: the earlier write has not displaced it, and the later save has not added
    // it twice.
    EXPECT_EQ(onDisk(model.matter().matterFolder()).screeningChecks.size(), 1);
    EXPECT_FALSE(model.saveState().hasUnsavedChanges());
}

TEST(ScreeningReportTest, PartialHitsAreCutToTenAndTheDetailsFollowTheRun)
{
    ScreeningRun run;
    run.checkedAt = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7), Qt::UTC);
    // Two exact and 25 partial sanctions hits, then no exact and three partial PEP hits: one list
    // over the limit of ten and one under it.
    run.parties = {FakeScreening::party(QStringLiteral("Ann Lee"), 2, 25, 0, 3)};
    run.staleness = ScreeningStaleness::stale(20);
    run.fromCache = true;
    ScreeningCheckRecord record;
    record.operatorName = QStringLiteral("Kim");
    const MatterSummaryPDFSnapshot report =
        ScreeningReport::snapshot(run, record, QStringLiteral("2025-00001"), QStringLiteral("Matter"));

    const QList<Row> party = rowsOf(report, QStringLiteral("Party — Ann Lee"));
    const QStringList found = labels(party);
    EXPECT_EQ(found.count(QStringLiteral("Sanctions exact match")), 2);
    // Ten of the 25 partial hits get a row, and the row with the plural label counts the other 15.
    // The three PEP hits all fit, so that list has no plural row.
    EXPECT_EQ(found.count(QStringLiteral("Sanctions partial match")), 10);
    EXPECT_EQ(found.count(QStringLiteral("PEP partial match")), 3);
    EXPECT_FALSE(found.contains(QStringLiteral("PEP partial matches")));
    EXPECT_EQ(party.value(found.indexOf(QStringLiteral("Sanctions partial matches"))).value,
              QStringLiteral("+ 15 more (see JSON evidence)"));
    // An exact hit outranks partial ones: sanctions has both kinds and reads "Potential match",
    // while PEP has partial hits only.
    EXPECT_EQ(party.value(found.indexOf(QStringLiteral("Sanctions Outcome"))).value, QStringLiteral("Potential match"));
    EXPECT_EQ(party.value(found.indexOf(QStringLiteral("PEP Outcome"))).value,
              QStringLiteral("Possible match (partial)"));
    EXPECT_EQ(party.value(found.indexOf(QStringLiteral("Sanctions exact match"))).value,
              QStringLiteral("Ann Lee — Individual"));

    const QList<Row> details = rowsOf(report, QStringLiteral("Search Details"));
    const QStringList detailLabels = labels(details);
    // The record above has no disposition, so the row is missing rather than blank.
    EXPECT_FALSE(detailLabels.contains(QStringLiteral("Disposition")));
    EXPECT_EQ(details.value(detailLabels.indexOf(QStringLiteral("Data Source"))).value,
              QStringLiteral("Local cache (offline at time of check)"));
    EXPECT_EQ(details.value(detailLabels.indexOf(QStringLiteral("Data Freshness"))).value,
              QStringLiteral("WARNING: list data is 20 days old — consider re-running when updated"));
    // The run was given no hash, and the report says so instead of showing an empty value.
    EXPECT_EQ(details.value(detailLabels.indexOf(QStringLiteral("Sanctions SHA-256"))).value,
              QStringLiteral("Not provided by source"));
    EXPECT_EQ(details.value(detailLabels.indexOf(QStringLiteral("PEP List"))).value,
              QStringLiteral("Australian Government Directory"));
}

} // namespace
