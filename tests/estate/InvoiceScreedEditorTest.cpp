/*
 * Tests editing of the invoice wording at three levels: single entries, loading and saving the
 * file, and the list model on top. Entries come from the firm's file or, failing that, the
 * built-in copy, are edited as a whole list and are written back into the firm's JSON. Entry
 * identifiers tie issues, warnings, selection and moves to a row, so they must outlast edits and
 * discards. The model asks before it replaces a file whose modification date has changed. Its
 * loads and saves return futures, which the tests wait on before checking results.
 */
#include "EstateTestSupport.h"
#include "FakeClock.h"
#include "ScreedTestSupport.h"
#include "TestEnvironment.h"

#include "estate/InvoiceScreedEditorViewModel.h"
#include "foundation/events/NotificationHub.h"
#include "matters/FolderRevealer.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The defaults give an entry with a usable fee and no name of its own, so it is shown by its first
// match word and a test spells out just what it varies.
EditableScreed screed(QStringList words, const char *fee = "Fee", const char *name = "")
{
    EditableScreed entry;
    entry.name = QString::fromUtf8(name);
    entry.matchKeywords = std::move(words);
    entry.narrativeFee = QString::fromUtf8(fee);
    return entry;
}

} // namespace

TEST(EditableScreedTest, EntriesFromTheFileAndBackAgain)
{
    const auto library = InvoiceScreedLibrary::fromJson(validScreedLibrary());
    ASSERT_TRUE(library.has_value());
    const EditableScreed probate = EditableScreed::fromScreed(library->matterTypes[0]);
    EXPECT_EQ(probate.matchKeywords, (QStringList{QStringLiteral("Probate"), QStringLiteral("Estate")}));
    EXPECT_EQ(probate.disbursements[0].description, QStringLiteral("Filing fee"));
    EXPECT_NE(EditableScreed::fromScreed(library->matterTypes[0]), probate); // new identifiers each time

    // A blank name falls back to the first match word with its initials capitalised. The search
    // doesn't go on to a second word: an empty first word gives "Untitled" even though "probate"
    // follows. A name with any visible text is returned with its spaces untouched.
    const struct
    {
        QStringList words;
        const char *name;
        const char *display;
    } names[] = {
        {{QStringLiteral("estate administration")}, "  ", "Estate Administration"},
        {{QString(), QStringLiteral("probate")}, "", "Untitled"},
        {{}, "", "Untitled"},
        {{QStringLiteral("x")}, " Wills ", " Wills "},
    };
    for (const auto &n : names)
        EXPECT_EQ(screed(n.words, "Fee", n.name).displayName(), QString::fromLatin1(n.display)) << n.name;

    EditableScreed entry = screed({QStringLiteral("estate administration"), QStringLiteral(" ")}, "Fee\n");
    entry.itemisedFeeDefaults = {EditableFeeLine{QUuid::createUuid(), QString()}};
    entry.disbursements = {EditableDisbursement{QUuid::createUuid(), QStringLiteral(" \t"), true},
                           EditableDisbursement{QUuid::createUuid(), QStringLiteral(" Search "), true}};
    // What gets written is close to what was typed. The missing name is filled with the display
    // name, the disbursement whose description is just white space is dropped, and the blank match
    // word, the empty fee line and the spaces around " Search " all stay.
    EXPECT_EQ(entry.jsonObject(),
              (QJsonObject{
                  {QStringLiteral("name"), QStringLiteral("Estate Administration")},
                  {QStringLiteral("match"), QJsonArray{QStringLiteral("estate administration"), QStringLiteral(" ")}},
                  {QStringLiteral("narrative_fee"), QStringLiteral("Fee\n")},
                  {QStringLiteral("itemised_fee_defaults"), QJsonArray{QString()}},
                  {QStringLiteral("default_disbursements"),
                   QJsonArray{QJsonObject{{QStringLiteral("description"), QStringLiteral(" Search ")},
                                          {QStringLiteral("gst"), true}}}}}));
}

TEST(EditableScreedTest, LintFindsEntriesThatCannotBeSavedOrNeverWin)
{
    // Matching is by contained text without regard to case, so an entry is dead when each of its
    // words contains a word from an entry above. "estate administration" and "Deceased Estate"
    // both contain "estate", so the second entry can't win; "probate" doesn't, which keeps the
    // third alive.
    const QList<EditableScreed> entries{
        screed({QStringLiteral("estate")}, "Fee", "Estates"),
        screed({QStringLiteral("estate administration"), QStringLiteral("Deceased Estate")}), // shadowed
        screed({QStringLiteral("estate administration"), QStringLiteral("probate")}),         // probate is its own
        screed({QStringLiteral("  ")}), // blank words: an issue, no warning
        screed({QStringLiteral("lease")}, "\n\n"),
        screed({QStringLiteral("lease")}), // the same words as an entry above
    };
    const auto issues = EditableScreed::validationIssues(entries);
    EXPECT_EQ(issues,
              (QHash<QUuid, QString>{{entries[3].id, QStringLiteral("Add at least one match word.")},
                                     {entries[4].id, QStringLiteral("The fee narrative can't be empty.")}}));
    const auto warnings = EditableScreed::shadowingWarnings(entries);
    EXPECT_EQ(warnings.keys().size(), 2);
    EXPECT_EQ(warnings.value(entries[1].id),
              QStringLiteral("Never used — “Estates” sits above it and already matches everything this entry would."));
    // The fifth entry shadows the sixth although its own fee is blank and it can't be saved. It
    // has no name, so the warning calls it by its capitalised match word.
    EXPECT_EQ(warnings.value(entries[5].id),
              QStringLiteral("Never used — “Lease” sits above it and already matches everything this entry would."));
}

class ScreedEditorTest : public TempFolderTest
{
protected:
    // Writes the built-in copy as well as returning its path, so calling this is what makes the
    // fallback exist.
    QString builtIn()
    {
        return writeFile(QStringLiteral("bundle/invoice_screeds.default.json"), bytes(validScreedLibrary()));
    }
    QString firmFile() { return path(QStringLiteral("templates/_Invoicing/invoice_screeds.json")); }
    std::optional<QString> root() { return path(QStringLiteral("templates")); }
    // The clock stands still, so the time stamp in the name of a file moved aside can be worked
    // out beforehand.
    FakeClock m_clock{QDateTime(QDate(2026, 12, 13), QTime(1, 2, 3), Qt::UTC)};
};

TEST_F(ScreedEditorTest, SaveKeepsTheFirmPartOnDiskAndRefusesBadWording)
{
    // The header block differs between the file on disk and the base data handed to save below, so
    // the header found afterwards tells which of the two was kept.
    QJsonObject onDisk = withFirmValue(validScreedLibrary(), "header_block", QStringLiteral("Changed elsewhere"));
    writeFile(QStringLiteral("templates/_Invoicing/invoice_screeds.json"), bytes(onDisk));
    const auto loaded = ScreedEditorLoad::load(root(), builtIn());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->overrideProblem, std::nullopt);
    EXPECT_EQ(loaded->firm.headerBlock, QStringLiteral("Changed elsewhere"));

    QList<EditableScreed> entries = loaded->screeds;
    entries.append(screed({QStringLiteral("lease")}, "Lease fee"));
    const auto saved = ScreedEditorLoad::save(entries, bytes(validScreedLibrary()), root(), m_clock);
    ASSERT_TRUE(saved.has_value()) << saved.error().description().toStdString();
    // The date returned is that of the file just written. A caller can hold on to it and compare
    // it later to see whether someone else has changed the file.
    EXPECT_EQ(*saved, ScreedEditorLoad::currentModificationDate(root()));
    const QByteArray written = readFile(QStringLiteral("templates/_Invoicing/invoice_screeds.json"));
    const auto reread = InvoiceScreedLibrary::fromBytes(written);
    ASSERT_TRUE(reread.has_value());
    EXPECT_EQ(reread->firm.headerBlock, QStringLiteral("Changed elsewhere"));
    // Two entries from the file plus the appended lease entry.
    EXPECT_EQ(reread->matterTypes.size(), 3);
    // The second entry has no name in the file; saving gives it one, the display name taken from
    // its match word.
    EXPECT_EQ(reread->matterTypes[1].name, QStringLiteral("Sale"));
    // Keys the library doesn't read must survive a save, so the new entries are put into the
    // existing JSON object and the file isn't rebuilt from the decoded values alone.
    EXPECT_EQ(QJsonDocument::fromJson(written).object().value(QStringLiteral("unread_key")), QStringLiteral("kept"));
    EXPECT_TRUE(written.contains("\n    \"fallback\": {")); // pretty-printed, keys in order

    const auto incomplete = ScreedEditorLoad::save({screed({QStringLiteral(" ")})}, written, root(), m_clock);
    EXPECT_EQ(
        incomplete.error().description(),
        QStringLiteral("The wording can't be saved — a matter type is missing its match words or fee narrative."));
    QFile::remove(firmFile());
    // There is no wording file under this root, so the firm part comes from the base data. Its
    // empty account list has to stop the save before anything is written, which the last check
    // confirms.
    const auto noAccounts =
        ScreedEditorLoad::save(entries, bytes(withFirmValue(validScreedLibrary(), "accounts", QJsonArray{})),
                               path(QStringLiteral("other")), m_clock);
    EXPECT_EQ(noAccounts.error().description(),
              QStringLiteral("The wording can't be saved — no firm account is defined."));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("other/_Invoicing/invoice_screeds.json"))));
}

TEST_F(ScreedEditorTest, ABrokenFirmFileIsMovedAsideBeforeTheNewOneIsWritten)
{
    writeFile(QStringLiteral("templates/_Invoicing/invoice_screeds.json"), "{ broken");
    const auto loaded = ScreedEditorLoad::load(root(), builtIn());
    // A file that can't be read doesn't fail the load: the built-in entries are used and the
    // problem is reported beside them. The broken file's modification date is still recorded.
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->overrideProblem, QStringLiteral("the firm's wording file couldn't be read"));
    EXPECT_TRUE(loaded->overrideModificationDate.has_value());

    // The stamp is in local time while the clock is set in UTC, so it is converted here too. On a
    // machine running on UTC it reads 20261213-010203.
    const QString stamp = m_clock.now().toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString taken = QStringLiteral("templates/_Invoicing/invoice_screeds.json.broken-") + stamp;
    // The name for the moved file is already taken, so the broken file must go to the same name
    // with "-2" added and leave the earlier copy as it was.
    writeFile(taken, "an earlier copy");
    ASSERT_TRUE(ScreedEditorLoad::save(loaded->screeds, loaded->baseData, root(), m_clock).has_value());
    EXPECT_EQ(readFile(taken + QStringLiteral("-2")), QByteArray("{ broken"));
    EXPECT_EQ(readFile(taken), QByteArray("an earlier copy"));
    EXPECT_TRUE(InvoiceScreedLibrary::fromBytes(readFile(QStringLiteral("templates/_Invoicing/invoice_screeds.json")))
                    .has_value());

    const auto nothing = ScreedEditorLoad::load(std::nullopt, path(QStringLiteral("absent.json")));
    EXPECT_EQ(nothing.error().description(),
              QStringLiteral("The invoice wording could not be read — neither the firm's file nor the built-in copy."));
}

TEST_F(ScreedEditorTest, TheModelSavesAndAnnouncesAndAsksBeforeOverwritingAChangedFile)
{
    NotificationHub hub;
    QSignalSpy announced(&hub, &NotificationHub::invoiceScreedsChanged);
    InvoiceScreedEditorViewModel model(InvoiceScreedEditorViewModel::Services{.hub = hub, .clock = m_clock}, root(),
                                       builtIn());
    // The tester listens to the model's signals and aborts the test if they don't agree with its
    // rows.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    wait(model.load());
    EXPECT_EQ(model.entries().size(), 2);
    EXPECT_EQ(model.notice(), QString()); // no firm file yet: the built-in wording, with nothing to warn about
    EXPECT_FALSE(model.hasChanges());

    QList<EditableScreed> edited = model.entries();
    edited[1].narrativeFee = QStringLiteral("New sale fee");
    QSignalSpy changes(&model, &InvoiceScreedEditorViewModel::hasChangesChanged);
    model.setEntries(edited);
    EXPECT_TRUE(model.hasChanges());
    // One call to setEntries flips the unsaved state once, however much of the list was replaced.
    EXPECT_EQ(changes.count(), 1);

    wait(model.save());
    EXPECT_EQ(model.errorMessage(), QString());
    EXPECT_FALSE(model.overwriteConfirmationPending());
    EXPECT_FALSE(model.hasChanges());
    EXPECT_EQ(announced.count(), 1);
    EXPECT_EQ(model.notice(), QString());

    // Another machine rewrites the file: the next save stops and asks.
    edited[1].narrativeFee = QStringLiteral("Newer sale fee");
    model.setEntries(edited);
    {
        // The inner block closes the file, so no handle is open on it when the model saves.
        QFile file(firmFile());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The date is moved an hour back, not forward. A check for a newer file would miss this;
        // any difference from the known date has to count as a change.
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    wait(model.save());
    EXPECT_TRUE(model.overwriteConfirmationPending());
    // A save that stops to ask must lose nothing: the edit is still pending and no announcement
    // went out, so listeners don't reload wording that wasn't written.
    EXPECT_TRUE(model.hasChanges());
    EXPECT_EQ(announced.count(), 1);
    // Passing true is the user's consent. It skips the date check, clears the question and
    // announces the change like an ordinary save.
    wait(model.save(true));
    EXPECT_FALSE(model.overwriteConfirmationPending());
    EXPECT_FALSE(model.hasChanges());
    EXPECT_EQ(announced.count(), 2);
    EXPECT_TRUE(readFile(QStringLiteral("templates/_Invoicing/invoice_screeds.json")).contains("Newer sale fee"));
}

TEST_F(ScreedEditorTest, TheModelsRowsAreTheEntriesWithTheirIssuesAndWarnings)
{
    NotificationHub hub;
    InvoiceScreedEditorViewModel model(InvoiceScreedEditorViewModel::Services{.hub = hub, .clock = m_clock}, root(),
                                       builtIn());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    QList<EditableScreed> entries{screed({QStringLiteral("lease")}, "Lease fee", "Leases"),
                                  screed({QStringLiteral("probate")}, "\n")};
    // The model hasn't been loaded; handing it a list is enough to fill the rows, and the lint
    // results are worked out along with them.
    model.setEntries(entries);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.index(0).data().toString(), QStringLiteral("Leases"));
    EXPECT_EQ(model.index(1).data().toString(), QStringLiteral("Probate"));
    EXPECT_EQ(model.index(1).data(InvoiceScreedEditorViewModel::IdRole).toUuid(), entries[1].id);
    EXPECT_EQ(model.index(0).data(InvoiceScreedEditorViewModel::MatchKeywordsRole).toStringList(),
              QStringList{QStringLiteral("lease")});
    EXPECT_EQ(model.index(1).data(InvoiceScreedEditorViewModel::ValidationIssueRole).toString(),
              QStringLiteral("The fee narrative can't be empty."));
    EXPECT_EQ(model.index(0).data(InvoiceScreedEditorViewModel::ValidationIssueRole).toString(), QString());

    // Editing an entry changes rows in place, and a warning can appear on another row.
    entries[1].matchKeywords = {QStringLiteral("lease")};
    entries[1].narrativeFee = QStringLiteral("Fee");
    // The identifiers and their order are the same as before, so the rows are updated by a single
    // dataChanged and no reset, which lets a view keep its place. The second row now shares
    // "lease" with the first: its fee issue goes and a shadowing warning appears.
    model.setEntries(entries);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.index(1).data(InvoiceScreedEditorViewModel::ValidationIssueRole).toString(), QString());
    EXPECT_EQ(model.index(1).data(InvoiceScreedEditorViewModel::ShadowingWarningRole).toString(),
              QStringLiteral("Never used — “Leases” sits above it and already matches everything this entry would."));

    // Adding or removing an entry resets the rows; the same entries again change nothing.
    entries.append(screed({QStringLiteral("wills")}));
    model.setEntries(entries);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(resets.count(), 2);
    // Both counts stay where they were, so an equal list is recognised and sends no signal.
    model.setEntries(entries);
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ScreedEditorTest, EntriesAreAddedMovedDeletedAndDiscarded)
{
    NotificationHub hub;
    InvoiceScreedEditorViewModel model(InvoiceScreedEditorViewModel::Services{.hub = hub, .clock = m_clock}, root(),
                                       builtIn());
    EXPECT_FALSE(model.canSave()); // nothing loaded
    wait(model.load());
    ASSERT_EQ(model.entries().size(), 2);
    const QUuid probate = model.entries()[0].id;
    const QUuid sale = model.entries()[1].id;
    EXPECT_EQ(model.selectedId(), probate);
    EXPECT_FALSE(model.canSave()); // unchanged

    // Moving the first entry up or the last one down changes nothing.
    model.moveUp(probate);
    model.moveDown(sale);
    // An identifier that belongs to no entry is ignored.
    model.moveUp(QUuid::createUuid());
    EXPECT_FALSE(model.hasChanges());

    model.addScreed();
    ASSERT_EQ(model.entries().size(), 3);
    const QUuid added = model.entries()[2].id;
    EXPECT_EQ(model.selectedId(), added);
    EXPECT_TRUE(model.hasChanges());
    EXPECT_FALSE(model.canSave()); // the new entry has no fee narrative or match word
    // The order goes from probate, sale, added to probate, added, sale. Deleting probate and then
    // sale below leaves the added entry by itself.
    model.moveUp(added);
    EXPECT_EQ(model.entries()[1].id, added);
    model.setSelectedId(sale);
    model.deleteScreed(probate); // not the selection: it stays
    EXPECT_EQ(model.selectedId(), sale);
    model.deleteScreed(sale); // the selection: the first remaining entry, not the neighbour
    EXPECT_EQ(model.selectedId(), added);
    model.deleteScreed(added);
    EXPECT_EQ(model.selectedId(), std::nullopt);

    model.discardChanges();
    EXPECT_EQ(model.entries().size(), 2);
    // Discarding brings back the loaded entries with the identifiers they had. New ones would
    // break a selection or any other reference held from before the discard.
    EXPECT_EQ(model.entries()[0].id, probate);
    EXPECT_FALSE(model.hasChanges());
    EXPECT_EQ(model.selectedId(), std::nullopt); // no selection, none made

    QList<EditableScreed> edited = model.entries();
    edited[1].narrativeFee = QStringLiteral("Sale fee, revised");
    model.setEntries(edited);
    model.setSelectedId(sale);
    EXPECT_TRUE(model.canSave());
    // Sale moves to the front, so the discard has to undo both a new order and a changed fee: it
    // returns to the second place with its old text.
    model.moveUp(sale);
    model.discardChanges(); // the last saved order and content; the selected entry still exists
    EXPECT_EQ(model.entries()[1].narrativeFee, QStringLiteral("Sale fee"));
    EXPECT_EQ(model.entries()[1].id, sale);
    EXPECT_EQ(model.selectedId(), sale);
}

TEST_F(ScreedEditorTest, LoadingHappensOnceAndNeedsATemplatesFolder)
{
    NotificationHub hub;
    QStringList revealed;
    // The first callback reports success without recording anything; the second collects the
    // addresses it is asked to show. The list therefore holds just the requests that went through
    // the second one.
    FolderRevealer revealer([](const QUrl &) { return true; },
                            [&revealed](const QStringList &uris, QObject *, std::function<void(bool)> done) {
                                revealed += uris;
                                done(true);
                            });

    // This is the path builtIn() writes to, but nothing is there until it is called further down.
    // That lets the same model go through a failed load and then a good one.
    const QString builtInPath = path(QStringLiteral("bundle/invoice_screeds.default.json"));
    InvoiceScreedEditorViewModel rootless(InvoiceScreedEditorViewModel::Services{.hub = hub, .clock = m_clock},
                                          std::nullopt, builtInPath);
    wait(rootless.load());
    EXPECT_TRUE(rootless.templatesRootMissing());
    EXPECT_TRUE(rootless.entries().isEmpty());
    // Without a templates folder there is nowhere to write, so even a forced save must finish
    // quietly, and revealing the file asks for nothing.
    wait(rootless.save(true));
    rootless.revealWordingFile(revealer);
    EXPECT_TRUE(revealed.isEmpty());

    // Neither the firm's file nor the built-in copy: the load fails, and a later one tries again.
    InvoiceScreedEditorViewModel model(InvoiceScreedEditorViewModel::Services{.hub = hub, .clock = m_clock}, root(),
                                       builtInPath);
    wait(model.load());
    EXPECT_EQ(model.errorMessage(),
              QStringLiteral("The invoice wording could not be read — neither the firm's file nor the built-in copy."));
    builtIn();
    wait(model.load());
    EXPECT_EQ(model.errorMessage(), QString());
    ASSERT_EQ(model.entries().size(), 2);
    model.deleteScreed(model.entries()[0].id);
    wait(model.load()); // loaded once: the edit stays
    EXPECT_EQ(model.entries().size(), 1);

    // The file manager is asked for the wording file, or its folder while there is none.
    model.revealWordingFile(revealer);
    // Once the file exists, the same call must name the file itself, so the presence of the file
    // is checked on each call and not remembered from the load.
    writeFile(QStringLiteral("templates/_Invoicing/invoice_screeds.json"), bytes(validScreedLibrary()));
    model.revealWordingFile(revealer);
    EXPECT_EQ(revealed,
              (QStringList{QUrl::fromLocalFile(path(QStringLiteral("templates/_Invoicing"))).toString(),
                           QUrl::fromLocalFile(firmFile()).toString()}));
}

TEST_F(ScreedEditorTest, ABrokenFileIsReplacedAndAFileCreatedElsewhereIsNotOverwritten)
{
    NotificationHub hub;
    writeFile(QStringLiteral("templates/_Invoicing/invoice_screeds.json"), "{ broken");
    InvoiceScreedEditorViewModel model(InvoiceScreedEditorViewModel::Services{.hub = hub, .clock = m_clock}, root(),
                                       builtIn());
    wait(model.load());
    EXPECT_TRUE(model.notice().startsWith(QStringLiteral("The firm's wording file couldn't be read")));
    QList<EditableScreed> edited = model.entries();
    edited[0].narrativeFee = QStringLiteral("Probate fee, revised");
    model.setEntries(edited);

    // No overwrite flag is needed although a file is there: it hasn't changed since the load, and
    // its unreadable state was already reported by the notice. The notice goes once a good file
    // has replaced it.
    wait(model.save());
    EXPECT_EQ(model.notice(), QString());
    EXPECT_FALSE(model.hasChanges());
    EXPECT_TRUE(readFile(QStringLiteral("templates/_Invoicing/invoice_screeds.json")).contains("Probate fee, revised"));

    edited[1].narrativeFee = QStringLiteral("Sale fee, revised");
    model.setEntries(edited);
    // The future is kept and waited on later, so the lines in between act while the save is under
    // way.
    const QFuture<void> saving = model.save(true);
    EXPECT_FALSE(model.canSave()); // while saving
    // The save must count as saved the entries it started with. Taking the current list when it
    // ends would mark this edit as saved though it was never written.
    edited[1].narrativeFee = QStringLiteral("Typed during the save");
    model.setEntries(edited);
    wait(saving);
    EXPECT_TRUE(model.hasChanges()); // the edit made during the save is still unsaved
    EXPECT_TRUE(model.canSave());

    // Without a firm file the first save creates it, unless another machine created it meanwhile.
    InvoiceScreedEditorViewModel other(InvoiceScreedEditorViewModel::Services{.hub = hub, .clock = m_clock},
                                       path(QStringLiteral("fresh")), builtIn());
    wait(other.load());
    other.addScreed();
    QList<EditableScreed> entries = other.entries();
    // Both a match word and a fee are needed here, or the save would be refused for an incomplete
    // entry and not for the file that turns up.
    entries.last().matchKeywords = {QStringLiteral("lease")};
    entries.last().narrativeFee = QStringLiteral("Lease fee");
    other.setEntries(entries);
    // The file appears after the load found none. A file where there was none counts as a change,
    // so the save asks first and the other machine's content stays.
    writeFile(QStringLiteral("fresh/_Invoicing/invoice_screeds.json"), bytes(validScreedLibrary()));
    wait(other.save());
    EXPECT_TRUE(other.overwriteConfirmationPending());
    EXPECT_FALSE(readFile(QStringLiteral("fresh/_Invoicing/invoice_screeds.json")).contains("Lease fee"));
}
