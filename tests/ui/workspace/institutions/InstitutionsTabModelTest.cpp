/*
 * Drives the model behind the Institutions tab directly, with no view built. Each test writes a
 * matter holding chosen institutions, loads it, and creates the model on the loaded workspace
 * together with a fake dialog service and the test clock. Questions the model asks are answered
 * through the fake by button position, and results are read either from the model or back from the
 * estate by id, which shows that a change reached the matter. The model stands on the workspace,
 * so it has to be dropped before the fixture is taken down or another matter is opened.
 */
#include "../model/WorkspaceFixture.h"
#include "FakeDialogService.h"
#include "InstitutionTestSupport.h"

#include "records/PlainDate.h"
#include "ui/workspace/model/InstitutionsTabModel.h"
#include "ui/workspace/model/MatterEstateModel.h"
#include "ui/workspace/model/MatterFeedbackModel.h"

#include <QSignalSpy>
#include <QTimeZone>

#include <memory>

namespace {

// A catalog entry with just an id, a name and the bank type; everything else keeps its default.
InstitutionCatalogEntry catalogEntry(int id, const QString &name)
{
    InstitutionCatalogEntry made;
    made.id = id;
    made.name = name;
    made.type = InstitutionType::bank;
    return made;
}

// Holds one open matter and the model over it. open() sets both up, and held() reads a record back
// after the model has acted.
class InstitutionsTabModelTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // The template's name is the same as the matter type open() gives its record.
        writeTemplate(QStringLiteral("Deceased Estate"), kEstateTemplate);
    }

    void TearDown() override
    {
        // The model refers to the workspace's own models, so it goes before the base class tears
        // them down.
        tab.reset();
        WorkspaceTest::TearDown();
    }

    // Writes and loads an estate matter, then builds the model on it. The second argument puts
    // entries into the file that do not decode as institutions. A test that opens twice resets the
    // tab in between, so that the first model does not outlast the workspace it was built on.
    InstitutionsTabModel &open(const QList<MatterInstitution> &institutions, QList<AnyCodableBlob> unreadable = {})
    {
        MatterMetadata metadata = matterRecord(QStringLiteral("2025-00007"), QStringLiteral("Deceased Estate"));
        metadata.institutions = institutions;
        metadata.unreadableInstitutionBlobs = std::move(unreadable);
        folder = writeMatter(metadata);
        workspace = &loadedWorkspace(folder);
        tab = std::make_unique<InstitutionsTabModel>(InstitutionsTabModel::Services{
            workspace->matter(), workspace->estate(), workspace->generation(), dialogs, clock});
        return *tab;
    }

    // Looks the record up in the estate as it now stands. The result is a copy, so a later change
    // is seen only by calling again, and it is empty once the record has been deleted.
    std::optional<MatterInstitution> held(const QUuid &id) const
    {
        for (const MatterInstitution &each : workspace->estate().institutions()) {
            if (each.id == id)
                return each;
        }
        return std::nullopt;
    }

    // The instant at which a day begins in Sydney, which is how the sheets store a picked day. On
    // 5 April 2026 daylight time still holds at midnight, so the result is 13:00 UTC on 4 April,
    // eleven hours back rather than ten.
    static QDateTime sydneyMidnight(int year, int month, int day)
    {
        return QDateTime(QDate(year, month, day), QTime(0, 0), PlainDate::sydneyTimeZone());
    }

    // Declared before the model that uses it, so it is destroyed after it.
    FakeDialogService dialogs;
    MatterWorkspace *workspace = nullptr;
    QString folder;
    std::unique_ptr<InstitutionsTabModel> tab;
};

TEST_F(InstitutionsTabModelTest, TheDecodeWarningCountsTheRecordsThatCouldNotBeRead)
{
    // Noun, verb and auxiliary all change with the count: "record ... is" for one, "records ...
    // are" for three.
    EXPECT_EQ(InstitutionsTabModel::decodeWarningText(1),
              QStringLiteral("1 institution record couldn't be read and is hidden."));
    EXPECT_EQ(InstitutionsTabModel::decodeWarningText(3),
              QStringLiteral("3 institution records couldn't be read and are hidden."));
    EXPECT_FALSE(open({named(QStringLiteral("Bank"))}).decodeWarning());
    tab.reset();
    // A bare JSON string stands where an institution object belongs, so it cannot be decoded. It
    // is counted in the warning, while the readable bank beside it is still listed.
    InstitutionsTabModel &unreadable =
        open({named(QStringLiteral("Bank"))}, {AnyCodableBlob(QJsonValue(QStringLiteral("not an institution")))});
    EXPECT_EQ(unreadable.decodeWarning(), InstitutionsTabModel::decodeWarningText(1));
    EXPECT_EQ(unreadable.institutions().size(), 1);
}

TEST_F(InstitutionsTabModelTest, EachAddIsAppendedAndSelectedSoTheLastOfAVisitStaysSelected)
{
    InstitutionsTabModel &model = open({});
    // Nothing is selected in a newly opened matter, so the selection seen later comes from the
    // adds.
    EXPECT_FALSE(model.selectedInstitution());
    for (int id = 1; id <= 3; ++id)
        model.addFromCatalog(catalogEntry(id, QStringLiteral("Bank %1").arg(id)));
    ASSERT_EQ(model.institutions().size(), 3);
    ASSERT_TRUE(model.selectedInstitution());
    EXPECT_EQ(model.selectedInstitution()->name, QStringLiteral("Bank 3"));
    EXPECT_EQ(model.selectedInstitution()->catalogId, 3);
    // An institution added from the catalog carries no notice date, so all three count as still to
    // notify.
    EXPECT_EQ(model.institutionsToNotify().size(), 3);
}

TEST_F(InstitutionsTabModelTest, DeletingAsksWithTheMessageTheHistoryCallsForAndClearsOnlyItsOwnSelection)
{
    // A notice date alone is enough to bring the stronger wording about notification history.
    MatterInstitution sent = named(QStringLiteral("Sent"));
    sent.noticeSentAt = clock.now();
    // Follow-ups, a generated letter and sentAt are all set here, yet the plain wording is still
    // expected: none of these three counts as history for the message. Note that sentAt and
    // noticeSentAt are separate fields.
    MatterInstitution chased = named(QStringLiteral("Chased"));
    chased.followUpsSentAt = {clock.now()};
    chased.lastGeneratedAt = clock.now();
    chased.sentAt = clock.now();
    EXPECT_TRUE(InstitutionsTabModel::deleteMessage(sent).startsWith(
        QStringLiteral("This institution has notification history (sent / response / milestone dates).")));
    EXPECT_TRUE(InstitutionsTabModel::deleteMessage(chased).startsWith(
        QStringLiteral("This will remove the institution from this matter")));
    EXPECT_TRUE(InstitutionsTabModel::deleteMessage(sent).endsWith(QStringLiteral("This can't be undone.")));

    InstitutionsTabModel &model = open({sent, chased});
    // The selection is placed on the other record, to show that deleting an unselected one leaves
    // it alone.
    model.select(sent.id);
    model.requestDelete(chased);
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts().last().title, QStringLiteral("Delete Chased?"));
    dialogs.answerAlert(1); // Cancel
    EXPECT_EQ(model.institutions().size(), 2);
    // Cancelling left both records in place, so the question has to be asked again. Button 0 is
    // the one that deletes.
    model.requestDelete(chased);
    dialogs.answerAlert(0);
    EXPECT_EQ(model.institutions().size(), 1);
    EXPECT_EQ(model.selectedInstitutionID(), sent.id);
    // This time the selected record itself is deleted, so the selection must become empty rather
    // than keep an id that no longer exists.
    model.requestDeleteSelected();
    dialogs.answerAlert(0);
    EXPECT_TRUE(model.institutions().isEmpty());
    EXPECT_FALSE(model.selectedInstitutionID());
}

TEST_F(InstitutionsTabModelTest, TheEstateSummaryShowsWholeDollarsWithLiabilitiesAfterAMinusSign)
{
    // Three of the seven values can be read as amounts, with or without a dollar sign, commas and
    // cents. "unknown" is not an amount, and E, F and G have none. Assets are 40,000 + 5,250 =
    // 45,250, and taking off the 4,200 owed leaves 41,050.
    InstitutionsTabModel &model = open(
        {named(QStringLiteral("A"), QStringLiteral("$40,000.00")), named(QStringLiteral("B"), QStringLiteral("5,250")),
         named(QStringLiteral("C"), QStringLiteral("4200"), true),
         named(QStringLiteral("D"), QStringLiteral("unknown")), named(QStringLiteral("E")), named(QStringLiteral("F")),
         named(QStringLiteral("G"))});
    const std::optional<InstitutionsTabModel::EstateSummary> summary = model.estateSummary();
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->valued, QStringLiteral("3 of 7 valued"));
    EXPECT_EQ(summary->assets, QStringLiteral("$45,250"));
    // The sign is U+2212, the true minus, not a hyphen, so a comparison with "-$4,200" would fail.
    EXPECT_EQ(summary->liabilities, QStringLiteral("\u2212$4,200"));
    EXPECT_EQ(summary->net, QStringLiteral("$41,050"));

    // Halves go to the even dollar: 2.50 becomes 2 while 3.50 becomes 4. The minus stands before
    // the dollar sign, and zero has no sign.
    const struct
    {
        const char *amount;
        const char *text;
    } rounding[] = {
        {"2.50", "$2"}, {"3.50", "$4"}, {"1234567.89", "$1,234,568"}, {"-1000", "\u2212$1,000"}, {"0", "$0"}};
    for (const auto &each : rounding) {
        const auto amount = Decimal::parse(QString::fromLatin1(each.amount));
        ASSERT_TRUE(amount) << each.amount;
        // The expected text is read as UTF-8 because of the minus sign; the amounts are plain
        // ASCII.
        EXPECT_EQ(InstitutionsTabModel::wholeDollars(*amount), QString::fromUtf8(each.text)) << each.amount;
    }
}

TEST_F(InstitutionsTabModelTest, NoValuedInstitutionMeansNoSummaryAndZeroLiabilitiesAreLeftOut)
{
    // A value that is not an amount counts as no value, and with nothing valued there is no
    // summary at all, rather than one full of zeros.
    EXPECT_FALSE(open({named(QStringLiteral("A"), QStringLiteral("n/a"))}).estateSummary());
    tab.reset();
    // The debt of 0 is a valid amount but gives no liabilities line, while the net is still worked
    // out: 10 less 0 is $10.
    const auto summary =
        open({named(QStringLiteral("A"), QStringLiteral("10")), named(QStringLiteral("B"), QStringLiteral("0"), true)})
            .estateSummary();
    ASSERT_TRUE(summary);
    EXPECT_FALSE(summary->liabilities);
    EXPECT_EQ(summary->net, QStringLiteral("$10"));
}

TEST_F(InstitutionsTabModelTest, TheToolbarFollowsTheSelectionTheInstitutionsToNotifyAndTheLock)
{
    // Already notified, so at first there is nothing to notify, and with no selection nothing to
    // remove either.
    MatterInstitution sent = named(QStringLiteral("Sent"));
    sent.noticeSentAt = clock.now();
    InstitutionsTabModel &model = open({sent});
    EXPECT_TRUE(model.canAdd());
    EXPECT_FALSE(model.canRemove());
    EXPECT_FALSE(model.canActOnInstitutionsToNotify());
    model.select(sent.id);
    EXPECT_TRUE(model.canRemove());
    // The new entry has no notice date, which alone switches on the actions for institutions to
    // notify.
    model.addFromCatalog(catalogEntry(9, QStringLiteral("Unsent")));
    EXPECT_TRUE(model.canActOnInstitutionsToNotify());
    EXPECT_FALSE(model.editingHelp());
    // The lock overrides the rest: the selection and the unsent institution are still there, yet
    // all three actions go off and the help text, empty until now, gives the reason.
    workspace->lifecycle().setReadOnly(true);
    EXPECT_FALSE(model.canAdd());
    EXPECT_FALSE(model.canRemove());
    EXPECT_FALSE(model.canActOnInstitutionsToNotify());
    EXPECT_EQ(model.editingHelp(), QStringLiteral("Another computer is editing this matter"));
}

TEST_F(InstitutionsTabModelTest, TheGenerateQuestionCountsTheInstitutionsToNotify)
{
    EXPECT_EQ(InstitutionsTabModel::generateLettersTitle(1),
              QStringLiteral("Generate notification letters for 1 institution?"));
    EXPECT_EQ(InstitutionsTabModel::generateLettersTitle(3),
              QStringLiteral("Generate notification letters for 3 institutions?"));
    InstitutionsTabModel &model = open({named(QStringLiteral("A"))});
    // The request only asks. The alert is left unanswered, so the test covers the question and the
    // label of its first button, not the making of letters.
    model.requestGenerateLetters();
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts().first().title, QStringLiteral("Generate notification letters for 1 institution?"));
    EXPECT_EQ(dialogs.alerts().first().buttons.first().text, QStringLiteral("Generate Letters"));
}

TEST_F(InstitutionsTabModelTest, RowsSummariseTheFirstIdentifierAndTheSilenceOfChasedInstitutions)
{
    MatterInstitution account = named(QStringLiteral("Bank"));
    // The summary is made from the kind and the number; the label "Cheque" does not appear in it.
    account.identifiers = {{QUuid::createUuid(), InstitutionIdentifier::Kind::accountNumber, QStringLiteral("Cheque"),
                            QStringLiteral("1234")}};
    EXPECT_EQ(InstitutionsTabModel::identifierSummary(account), QStringLiteral("Acct: 1234"));
    MatterInstitution blankFirst = named(QStringLiteral("Fund"));
    // Only the first identifier is looked at. It is blank, so there is no summary, even though the
    // second has the number 99.
    blankFirst.identifiers = {
        {QUuid::createUuid(), InstitutionIdentifier::Kind::memberNumber, QString(), QString()},
        {QUuid::createUuid(), InstitutionIdentifier::Kind::policyNumber, QString(), QStringLiteral("99")}};
    EXPECT_FALSE(InstitutionsTabModel::identifierSummary(blankFirst));

    MatterInstitution quiet = named(QStringLiteral("Quiet"));
    // Sixteen days before the test clock, which the model uses to count the days in the note.
    quiet.noticeSentAt = clock.now().addDays(-16);
    InstitutionsTabModel &model = open({quiet});
    EXPECT_EQ(model.silenceNote(quiet, InstitutionTriageGroup::needsChasing),
              QStringLiteral("\u00B7 16d since last contact"));
    // The note belongs to the group that needs chasing alone, and even there a record without a
    // notice gets none, having no contact to count from.
    EXPECT_FALSE(model.silenceNote(quiet, InstitutionTriageGroup::inProgress));
    EXPECT_FALSE(model.silenceNote(named(QStringLiteral("Unsent")), InstitutionTriageGroup::needsChasing));
}

TEST_F(InstitutionsTabModelTest, EachSheetRecordsItsMilestoneOnThePickedSydneyDay)
{
    MatterInstitution bank = named(QStringLiteral("Harbour Bank"));
    // The record starts with a notice, a sentAt and one follow-up, so the test can tell a date
    // that was replaced from one that was added and one that was left alone.
    bank.noticeSentAt = clock.now().addDays(-30);
    bank.sentAt = clock.now().addDays(-30);
    bank.followUpsSentAt = {clock.now().addDays(-10)};
    InstitutionsTabModel &model = open({bank});
    model.select(bank.id);
    const PlainDate day{2026, 4, 5}; // the day daylight saving ends in Sydney
    const QDateTime midnight = sydneyMidnight(2026, 4, 5);

    model.openMarkSentSheet(InstitutionsTabModel::MarkSentKind::grantLetter);
    // A sheet opens on the present instant, not on the start of the day; picking a day replaces
    // that with Sydney midnight.
    EXPECT_EQ(model.sheetDate(), clock.now());
    EXPECT_EQ(model.sheetTitle(), QStringLiteral("Mark Grant Letter as sent to Harbour Bank"));
    EXPECT_EQ(model.sheetWarning(),
              QStringLiteral("No grant letter has been generated in Vellox Devoz for this "
                             "institution. Only record this if the letter was prepared outside "
                             "the app."));
    model.setSheetDay(day);
    model.saveSheet();
    EXPECT_EQ(model.openSheet(), InstitutionsTabModel::Sheet::none);
    EXPECT_EQ(held(bank.id)->grantLetterSentAt, midnight);
    // Marking the grant letter must leave the older sentAt field as it was.
    EXPECT_EQ(held(bank.id)->sentAt, bank.sentAt);

    model.openMarkSentSheet(InstitutionsTabModel::MarkSentKind::followUp);
    EXPECT_EQ(model.sheetTitle(), QStringLiteral("Mark Follow-up as sent to Harbour Bank"));
    // A day years in the past is accepted as picked. Follow-ups form a list, so the new date is
    // appended and the first one stays.
    model.setSheetDay({2020, 1, 1});
    model.saveSheet();
    EXPECT_EQ(held(bank.id)->followUpsSentAt,
              (QList<QDateTime>{bank.followUpsSentAt.first(), sydneyMidnight(2020, 1, 1)}));

    model.openMarkSentSheet(InstitutionsTabModel::MarkSentKind::notice);
    model.saveSheet(); // left untouched: the instant the sheet opened
    EXPECT_EQ(held(bank.id)->noticeSentAt, clock.now());
    EXPECT_EQ(held(bank.id)->sentAt, bank.sentAt);
    // With neither a day picked nor funds recorded, the status is sent; recording the funds below
    // takes it to complete.
    EXPECT_EQ(held(bank.id)->status, NotificationStatus::sent);

    model.openFundsSheet();
    EXPECT_EQ(model.sheetTitle(), QStringLiteral("Record funds received from Harbour Bank"));
    model.setSheetDay(day);
    model.saveSheet();
    EXPECT_EQ(held(bank.id)->fundsReceivedAt, midnight);
    EXPECT_EQ(held(bank.id)->status, NotificationStatus::complete);

    // Opening the sheet again and cancelling must not disturb the day already recorded.
    model.openFundsSheet();
    model.cancelSheet();
    EXPECT_EQ(model.openSheet(), InstitutionsTabModel::Sheet::none);
    EXPECT_EQ(held(bank.id)->fundsReceivedAt, midnight);
}

TEST_F(InstitutionsTabModelTest, TheNoticeWarningShowsOnlyWhileNoLetterWasGenerated)
{
    MatterInstitution generated = named(QStringLiteral("Generated"));
    // lastGeneratedAt speaks only for the notice of death, so the grant letter and the follow-up
    // still count as not generated.
    generated.lastGeneratedAt = clock.now();
    using Kind = InstitutionsTabModel::MarkSentKind;
    EXPECT_FALSE(InstitutionsTabModel::letterNotGenerated(generated, Kind::notice));
    EXPECT_TRUE(InstitutionsTabModel::letterNotGenerated(generated, Kind::grantLetter));
    EXPECT_TRUE(InstitutionsTabModel::letterNotGenerated(generated, Kind::followUp));
    InstitutionsTabModel &model = open({named(QStringLiteral("Fresh"))});
    model.select(model.institutions().first().id);
    model.openMarkSentSheet(Kind::notice);
    EXPECT_EQ(model.sheetWarning(),
              QStringLiteral("No notice of death has been generated in Vellox Devoz for this institution. Only record "
                             "this if the letter was prepared outside the app."));
}

TEST_F(InstitutionsTabModelTest, TheBulkSheetStampsEveryInstitutionStillToNotify)
{
    MatterInstitution sent = named(QStringLiteral("Sent"));
    sent.noticeSentAt = clock.now().addDays(-3);
    // One of the four already has a notice, so the sheet's title and the feedback both count
    // three.
    InstitutionsTabModel &model =
        open({named(QStringLiteral("A")), sent, named(QStringLiteral("B")), named(QStringLiteral("C"))});
    model.openBulkMarkSentSheet();
    EXPECT_EQ(model.sheetTitle(), QStringLiteral("Mark notices as sent to 3 institutions"));
    model.setSheetDay({2026, 4, 5});
    model.saveSheet();
    EXPECT_EQ(model.openSheet(), InstitutionsTabModel::Sheet::none);
    EXPECT_TRUE(model.institutionsToNotify().isEmpty());
    // The institution notified earlier keeps its own date; the bulk save must not overwrite it.
    EXPECT_EQ(held(sent.id)->noticeSentAt, sent.noticeSentAt);
    EXPECT_EQ(held(model.institutions().first().id)->noticeSentAt, sydneyMidnight(2026, 4, 5));
    ASSERT_TRUE(workspace->feedback().actionFeedback());
    EXPECT_EQ(workspace->feedback().actionFeedback()->message, QStringLiteral("Marked 3 notices sent"));

    // With none left the sheet can still be opened, and its title counts 0.
    model.openBulkMarkSentSheet();
    EXPECT_EQ(model.sheetTitle(), QStringLiteral("Mark notices as sent to 0 institutions"));
}

TEST_F(InstitutionsTabModelTest, SavingOnAMatterThatTurnedReadOnlyKeepsTheSheetOpenAndSaysWhy)
{
    InstitutionsTabModel &model = open({named(QStringLiteral("A"))});
    model.openBulkMarkSentSheet();
    // The matter is locked after the sheet has opened, so the refusal has to come at the moment of
    // saving.
    workspace->lifecycle().setReadOnly(true);
    model.saveSheet();
    EXPECT_EQ(model.openSheet(), InstitutionsTabModel::Sheet::bulkMarkSent);
    EXPECT_EQ(model.sheetMessage(), QStringLiteral("This matter is read-only — another computer is editing it"));
    // The institution is still to notify, so the refused save wrote nothing. Cancelling afterwards
    // clears the message along with the sheet.
    EXPECT_EQ(model.institutionsToNotify().size(), 1);
    model.cancelSheet();
    EXPECT_EQ(model.openSheet(), InstitutionsTabModel::Sheet::none);
    EXPECT_FALSE(model.sheetMessage());
}

TEST_F(InstitutionsTabModelTest, LeavingTheTabCommitsTextStillWaitingInTheDebouncer)
{
    MatterInstitution bank = named(QStringLiteral("Bank"));
    InstitutionsTabModel &model = open({bank});
    // Stands in for typing in the notes field. The waiting action looks the record up by id when
    // it runs, so it changes the notes of the record as it is then, not of an older copy.
    model.fieldDebouncer().schedule(QStringLiteral("notes.") + bank.id.toString(), [this, id = bank.id] {
        MatterInstitution typed = *held(id);
        typed.matterNotes = QStringLiteral("Call after 2pm");
        workspace->estate().updateInstitution(typed);
    });
    // The clock is not moved, so it is the flush and not the end of the delay that saves the text,
    // and nothing remains waiting.
    model.flushPendingEdits();
    EXPECT_EQ(held(bank.id)->matterNotes, QStringLiteral("Call after 2pm"));
    EXPECT_EQ(model.fieldDebouncer().pendingCount(), 0);
}

} // namespace
