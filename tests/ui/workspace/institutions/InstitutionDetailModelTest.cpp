// The selected institution's detail without widgets: contact editing, copying and the portal, the
// workflow's buttons per phase, the milestones in Sydney, the response and grant sheets, and the
// typed values that wait in the tab's debouncer.

#include "../model/WorkspaceFixture.h"
#include "Await.h"
#include "FakeDialogService.h"
#include "InstitutionTestDesktop.h"
#include "InstitutionTestSupport.h"
#include "ScopedTimeZone.h"

#include "estate/InstitutionCatalogService.h"
#include "records/PlainDate.h"
#include "ui/workspace/model/CopyConfirmation.h"
#include "ui/workspace/model/InstitutionDetailModel.h"
#include "ui/workspace/model/InstitutionsTabModel.h"
#include "ui/workspace/model/MatterEstateModel.h"
#include "ui/workspace/model/MatterFeedbackModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimeZone>

#include <memory>

namespace {

using Action = InstitutionDetailModel::Action;
using Sheet = InstitutionsTabModel::Sheet;

const QByteArray kProbateEstateTemplate = R"({"name": "Deceased Estate",
  "blocks": [{"id": "estate", "name": "Estate", "fields": [
    {"key": "estate.probate_date", "label": "Probate date", "type": "text"}]}]})";

QDateTime sydney(int month, int day, int hour = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, 0), PlainDate::sydneyTimeZone());
}

QJsonObject portalCatalogRow(int id, const QString &name, const QString &portal)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("type"), QStringLiteral("bank")},
            {QStringLiteral("portalUrl"), portal},
            {QStringLiteral("email"), QStringLiteral("estates@anz.example")},
            {QStringLiteral("requiredDocuments"), QJsonArray{}},
            {QStringLiteral("notificationMethod"), QStringLiteral("post")},
            {QStringLiteral("hardCopyRequired"), false},
            {QStringLiteral("requiresWill"), false},
            {QStringLiteral("bsbPrefixes"), QJsonArray{}},
            {QStringLiteral("inventoryItemTypes"), QJsonArray{}}};
}

class InstitutionDetailModelTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        writeTemplate(QStringLiteral("Deceased Estate"), kProbateEstateTemplate);
    }

    void TearDown() override
    {
        detail.reset();
        tab.reset();
        WorkspaceTest::TearDown();
    }

    void configure(AppServices::Setup &setup) override
    {
        const QJsonArray rows{
            portalCatalogRow(1, QStringLiteral("ANZ"), QStringLiteral("https://anz.example/estates")),
            portalCatalogRow(2, QStringLiteral("Empty Portal"), QString()),
            portalCatalogRow(3, QStringLiteral("Odd Portal"), QStringLiteral("javascript:alert(1)")),
            portalCatalogRow(4, QStringLiteral("Ftp Portal"), QStringLiteral("ftp://files.example/"))};
        setup.institutionCatalog = writeFile(QStringLiteral("institutions.json"), QJsonDocument(rows).toJson());
    }

    InstitutionDetailModel &open(const QList<MatterInstitution> &institutions,
                                 std::optional<QDateTime> grant = std::nullopt, const QString &probateDate = {})
    {
        detail.reset();
        tab.reset();
        // Each opening is a matter of its own, so that none finds another's lock.
        QHash<QString, QString> values;
        if (!probateDate.isEmpty())
            values.insert(QStringLiteral("estate.probate_date"), probateDate);
        MatterMetadata metadata = matterRecord(QStringLiteral("2025-%1").arg(++opened, 5, 10, QLatin1Char('0')),
                                               QStringLiteral("Deceased Estate"), values);
        metadata.institutions = institutions;
        metadata.grantIssuedAt = grant;
        workspace = &loadedWorkspace(writeMatter(metadata));
        await(app->institutionCatalog().loadIfNeeded());
        tab = std::make_unique<InstitutionsTabModel>(InstitutionsTabModel::Services{
            workspace->matter(), workspace->estate(), workspace->generation(), dialogs, clock});
        detail = std::make_unique<InstitutionDetailModel>(
            InstitutionDetailModel::Services{*tab, app->institutionCatalog(), clipboard, opener, dialogs, clock});
        if (!institutions.isEmpty())
            tab->select(institutions.first().id);
        return *detail;
    }

    MatterInstitution held(const QUuid &id) const
    {
        for (const MatterInstitution &each : workspace->estate().institutions()) {
            if (each.id == id)
                return each;
        }
        ADD_FAILURE() << "no institution " << id.toString().toStdString();
        return {};
    }

    void wait(int milliseconds) { clock.advance(std::chrono::milliseconds(milliseconds)); }

    FakeDialogService dialogs;
    RecordingClipboard clipboard;
    RecordingOpener opener;
    MatterWorkspace *workspace = nullptr;
    int opened = 0;
    std::unique_ptr<InstitutionsTabModel> tab;
    std::unique_ptr<InstitutionDetailModel> detail;
};

TEST_F(InstitutionDetailModelTest, OnlyInstitutionsTypedInByHandAreContactEditable)
{
    struct Case
    {
        MatterInstitution::Source source;
        std::optional<int> catalogId;
        bool editable;
    };
    const Case cases[] = {{MatterInstitution::Source::custom, std::nullopt, true},
                          {MatterInstitution::Source::catalog, -1, true},
                          {MatterInstitution::Source::custom, -1, true},
                          {MatterInstitution::Source::catalog, 1, false},
                          {MatterInstitution::Source::custom, 1, false}};
    for (const Case &each : cases) {
        MatterInstitution institution = named(QStringLiteral("Bank"));
        institution.source = each.source;
        institution.catalogId = each.catalogId;
        EXPECT_EQ(InstitutionDetailModel::isContactEditable(institution), each.editable)
            << int(each.source) << " " << each.catalogId.value_or(0);
    }
}

TEST_F(InstitutionDetailModelTest, SavingStoresTrimmedDraftsAndBlanksAsAbsent)
{
    MatterInstitution typed = named(QStringLiteral("Inner West Council"));
    typed.source = MatterInstitution::Source::catalog;
    typed.catalogId = -1;
    typed.estatesPhone = QStringLiteral("9335 2222");
    InstitutionDetailModel &model = open({typed});
    ASSERT_TRUE(model.showsContactEditButtons());
    model.beginContactEdit();
    EXPECT_EQ(model.drafts().phone, QStringLiteral("9335 2222"));
    model.setDrafts({QStringLiteral("  Rates  "), QStringLiteral("\n"), QStringLiteral(" \t "),
                     QStringLiteral(" PO Box 14\nPetersham NSW 2049 ")});
    model.saveContactDetails();
    EXPECT_FALSE(model.isEditingContact());
    const MatterInstitution saved = held(typed.id);
    EXPECT_EQ(saved.estatesDepartment, QStringLiteral("Rates"));
    EXPECT_FALSE(saved.estatesEmail);
    EXPECT_FALSE(saved.estatesPhone);
    EXPECT_EQ(saved.postalAddress, QStringLiteral("PO Box 14\nPetersham NSW 2049"));
    EXPECT_EQ(saved.catalogId, -1);
    EXPECT_EQ(saved.source, MatterInstitution::Source::catalog);
}

TEST_F(InstitutionDetailModelTest, AnotherSelectionEndsEditingSoItsDraftsNeverReachTheNextInstitution)
{
    MatterInstitution first = named(QStringLiteral("First"));
    MatterInstitution second = named(QStringLiteral("Second"));
    second.estatesEmail = QStringLiteral("second@example.com");
    InstitutionDetailModel &model = open({first, second});
    model.beginContactEdit();
    model.setDrafts({QStringLiteral("First's team"), QString(), QString(), QString()});
    tab->select(second.id);
    EXPECT_FALSE(model.isEditingContact());
    EXPECT_EQ(model.drafts(), InstitutionDetailModel::ContactDrafts{});
    model.saveContactDetails();
    EXPECT_EQ(held(second.id), second);
}

TEST_F(InstitutionDetailModelTest, ProcessingTimeKeepsItsPluralUnit)
{
    EXPECT_EQ(InstitutionDetailModel::processingTime(6), QStringLiteral("~6 weeks"));
    EXPECT_EQ(InstitutionDetailModel::processingTime(1), QStringLiteral("~1 weeks"));
    EXPECT_EQ(InstitutionDetailModel::processingTime(0), QStringLiteral("~0 weeks"));
}

TEST_F(InstitutionDetailModelTest, TheLaterCopyKeepsItsFeedbackForItsOwnSecondAndAHalf)
{
    InstitutionDetailModel &model = open({named(QStringLiteral("Bank"))});
    model.copy(QStringLiteral("estates@bank.example"));
    wait(1000);
    model.copy(QStringLiteral("13 22 65"));
    EXPECT_EQ(clipboard.copied, (QStringList{QStringLiteral("estates@bank.example"), QStringLiteral("13 22 65")}));
    wait(600);
    EXPECT_EQ(model.copies().copiedText(), QStringLiteral("13 22 65"));
    wait(900);
    EXPECT_FALSE(model.copies().copiedText());
}

TEST_F(InstitutionDetailModelTest, OnlyAWebAddressFromTheCatalogOpensAsThePortal)
{
    const struct
    {
        std::optional<int> catalogId;
        bool opens;
    } cases[] = {{1, true}, {2, false}, {3, false}, {4, false}, {99, false}, {std::nullopt, false}};
    InstitutionDetailModel &model = open({named(QStringLiteral("Bank"))});
    for (const auto &each : cases) {
        MatterInstitution institution = named(QStringLiteral("Bank"));
        institution.catalogId = each.catalogId;
        EXPECT_EQ(model.portalUrl(institution).has_value(), each.opens) << each.catalogId.value_or(0);
    }
    MatterInstitution anz = named(QStringLiteral("ANZ Bank"));
    anz.catalogId = 1;
    anz.source = MatterInstitution::Source::catalog;
    InstitutionDetailModel &linked = open({anz});
    EXPECT_FALSE(linked.showsContactEditButtons());
    linked.perform(Action::openPortal);
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(QStringLiteral("https://anz.example/estates"))});
    ASSERT_TRUE(linked.hasCatalogUpdate(anz));
    linked.updateFromCatalog();
    ASSERT_TRUE(workspace->feedback().actionFeedback());
    EXPECT_EQ(workspace->feedback().actionFeedback()->message, QStringLiteral("Updated ANZ from catalog"));
    EXPECT_EQ(held(anz.id).estatesEmail, QStringLiteral("estates@anz.example"));
}

TEST_F(InstitutionDetailModelTest, EachPhaseOffersItsOwnButtons)
{
    const QDateTime earlier = sydney(3, 1, 10);
    MatterInstitution fresh = named(QStringLiteral("Fresh"));
    MatterInstitution rendered = fresh;
    rendered.lastGeneratedAt = earlier;
    MatterInstitution sent = rendered;
    sent.noticeSentAt = earlier;
    MatterInstitution waiting = sent;
    waiting.noticeResponseAt = earlier;
    waiting.grantRequired = GrantRequirement::required;
    MatterInstitution lettered = waiting;
    lettered.grantLetterSentAt = earlier;
    MatterInstitution paid = lettered;
    paid.fundsReceivedAt = earlier;
    const QString phaseAction = QStringLiteral("matter.institutions.phase_action");
    const struct
    {
        MatterInstitution institution;
        std::optional<QDateTime> grant;
        QStringList titles;
        QStringList identifiers;
    } cases[] = {
        {fresh, std::nullopt, {QStringLiteral("Generate Notice of Death")}, {phaseAction}},
        {rendered,
         std::nullopt,
         {QStringLiteral("Regenerate Notice of Death"), QStringLiteral("Mark as Sent")},
         {phaseAction, QStringLiteral("matter.institutions.mark_notice_sent")}},
        {sent,
         std::nullopt,
         {QStringLiteral("Record Response"), QStringLiteral("Generate Follow-up"),
          QStringLiteral("Mark Follow-up Sent"), QStringLiteral("Regenerate Notice")},
         {phaseAction, QStringLiteral("matter.institutions.generate_follow_up"),
          QStringLiteral("matter.institutions.mark_follow_up_sent"),
          QStringLiteral("matter.institutions.regenerate_letter")}},
        {waiting,
         std::nullopt,
         {QStringLiteral("Generate Follow-up"), QStringLiteral("Mark Follow-up Sent"),
          QStringLiteral("Regenerate Notice")},
         {QStringLiteral("matter.institutions.generate_follow_up"),
          QStringLiteral("matter.institutions.mark_follow_up_sent"),
          QStringLiteral("matter.institutions.regenerate_letter")}},
        {waiting,
         earlier,
         {QStringLiteral("Generate Grant Letter"), QStringLiteral("Mark as Sent"), QStringLiteral("Regenerate Notice")},
         {phaseAction, QStringLiteral("matter.institutions.mark_grant_letter_sent"),
          QStringLiteral("matter.institutions.regenerate_letter")}},
        {lettered,
         earlier,
         {QStringLiteral("Record Funds Received"), QStringLiteral("Generate Follow-up"),
          QStringLiteral("Mark Follow-up Sent"), QStringLiteral("Regenerate Grant Letter")},
         {phaseAction, QStringLiteral("matter.institutions.generate_follow_up"),
          QStringLiteral("matter.institutions.mark_follow_up_sent"),
          QStringLiteral("matter.institutions.regenerate_letter")}},
        {paid, earlier, {}, {}},
    };
    for (const auto &each : cases) {
        InstitutionDetailModel &model = open({each.institution}, each.grant);
        QStringList titles;
        QStringList identifiers;
        for (const InstitutionDetailModel::Button &button : model.buttons(each.institution)) {
            titles.append(button.title);
            identifiers.append(button.identifier);
        }
        EXPECT_EQ(titles, each.titles) << int(model.phase(each.institution));
        EXPECT_EQ(identifiers, each.identifiers);
    }
}

TEST_F(InstitutionDetailModelTest, TheOpenGrantQuestionIsAnsweredFromTheCard)
{
    MatterInstitution unsure = named(QStringLiteral("Unsure"));
    unsure.noticeSentAt = sydney(3, 1);
    unsure.noticeResponseAt = sydney(3, 8);
    MatterInstitution unanswered = unsure;
    unanswered.noticeResponseAt.reset();
    EXPECT_TRUE(InstitutionDetailModel::asksGrantRequirement(unsure));
    EXPECT_FALSE(InstitutionDetailModel::asksGrantRequirement(unanswered));
    const struct
    {
        Action answer;
        InstitutionPhase phase;
    } cases[] = {{Action::setGrantRequired, InstitutionPhase::awaitingGrant},
                 {Action::setGrantNotRequired, InstitutionPhase::awaitingFunds}};
    for (const auto &each : cases) {
        InstitutionDetailModel &model = open({unsure});
        ASSERT_EQ(model.buttons(unsure).first().identifier, QStringLiteral("matter.institutions.set_grant_required"));
        model.perform(each.answer);
        EXPECT_EQ(model.phase(held(unsure.id)), each.phase);
    }
}

TEST_F(InstitutionDetailModelTest, FollowUpsShowTheLatestChaseAndANoteUntilTheGeneratedOneIsSent)
{
    MatterInstitution chased = named(QStringLiteral("Chased"));
    chased.followUpsSentAt = {sydney(3, 3), sydney(2, 20)};
    EXPECT_EQ(InstitutionDetailModel::chaseLine(chased), QStringLiteral("Last chased 3 Mar"));
    EXPECT_FALSE(InstitutionDetailModel::chaseLine(named(QStringLiteral("Quiet"))));
    const struct
    {
        QList<QDateTime> sent;
        bool note;
    } cases[] = {{{}, true}, {{sydney(3, 1)}, true}, {{sydney(3, 3, 9)}, false}, {{sydney(3, 5)}, false}};
    for (const auto &each : cases) {
        MatterInstitution generated = named(QStringLiteral("Generated"));
        generated.followUpGeneratedAt = sydney(3, 3, 9);
        generated.followUpsSentAt = each.sent;
        EXPECT_EQ(InstitutionDetailModel::followUpNote(generated).has_value(), each.note);
    }
    MatterInstitution generated = named(QStringLiteral("Generated"));
    generated.followUpGeneratedAt = sydney(3, 3);
    EXPECT_EQ(InstitutionDetailModel::followUpNote(generated),
              QStringLiteral("Follow-up generated \u2014 mark it sent once posted"));
}

TEST_F(InstitutionDetailModelTest, MilestonesReadTheirDaysInSydneyWhereverTheMachineIs)
{
    const ScopedTimeZone perth("Australia/Perth");
    MatterInstitution sent = named(QStringLiteral("Sent"));
    sent.noticeSentAt = sydney(5, 14);
    sent.grantRequired = GrantRequirement::required;
    QList<InstitutionDetailModel::MilestoneRow> rows = InstitutionDetailModel::milestoneRows(sent);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.at(0).value, QStringLiteral("14 May 2026, 12:00 am"));
    EXPECT_EQ(rows.at(2).label, QStringLiteral("Grant Required"));
    EXPECT_FALSE(rows.at(2).value);
    sent.noticeResponseAt = sydney(5, 20);
    sent.grantRequired = GrantRequirement::unknown;
    rows = InstitutionDetailModel::milestoneRows(sent);
    EXPECT_EQ(rows.at(2).value, QStringLiteral("Unknown"));
    EXPECT_EQ(InstitutionDetailModel::dayMonthText(sydney(5, 14)), QStringLiteral("14 May"));
    EXPECT_EQ(InstitutionsTabModel::grantDateText(sydney(5, 14)), QStringLiteral("14 May 2026"));
}

TEST_F(InstitutionDetailModelTest, TheResponseKeepsNotesAsTypedAndAnEarlierLegacyDate)
{
    MatterInstitution sent = named(QStringLiteral("Sent"));
    sent.noticeSentAt = sydney(3, 1);
    sent.responseReceivedAt = sydney(2, 1);
    sent.requirementsNotes = QStringLiteral("Old notes");
    const struct
    {
        QString notes;
        std::optional<QString> stored;
    } cases[] = {{QStringLiteral("   "), QStringLiteral("   ")}, {QString(), std::nullopt}};
    for (const auto &each : cases) {
        InstitutionDetailModel &model = open({sent});
        model.perform(Action::recordResponse);
        ASSERT_EQ(tab->openSheet(), Sheet::response);
        EXPECT_EQ(tab->sheetTitle(), QStringLiteral("Response received from Sent"));
        tab->setSheetDay(PlainDate(2026, 5, 14));
        tab->setResponseGrantRequired(GrantRequirement::unknown);
        tab->setResponseNotes(each.notes);
        tab->saveSheet();
        EXPECT_EQ(tab->openSheet(), Sheet::none);
        const MatterInstitution saved = held(sent.id);
        EXPECT_EQ(saved.requirementsNotes, each.stored);
        EXPECT_EQ(saved.noticeResponseAt, sydney(5, 14));
        EXPECT_EQ(saved.responseReceivedAt, sydney(2, 1));
        EXPECT_EQ(saved.status, NotificationStatus::responseReceived);
        EXPECT_EQ(model.phase(saved), InstitutionPhase::awaitingResponse);
    }
}

TEST_F(InstitutionDetailModelTest, SheetsStayOpenWithTheReasonWhenTheMatterTurnsReadOnly)
{
    MatterInstitution sent = named(QStringLiteral("Sent"));
    sent.noticeSentAt = sydney(3, 1);
    InstitutionDetailModel &model = open({sent}, sydney(4, 2));
    for (const auto opening : {+[](InstitutionsTabModel &t) { t.openResponseSheet(); },
                               +[](InstitutionsTabModel &t) { t.editGrantDate(); }}) {
        opening(*tab);
        workspace->lifecycle().setReadOnly(true);
        tab->saveSheet();
        tab->clearGrantDate();
        EXPECT_NE(tab->openSheet(), Sheet::none);
        EXPECT_EQ(tab->sheetMessage(), QString::fromUtf8(InstitutionsTabModel::kReadOnlySaveMessage));
        tab->cancelSheet();
        workspace->lifecycle().setReadOnly(false);
    }
    EXPECT_EQ(held(sent.id), sent);
    EXPECT_EQ(tab->grantDate(), sydney(4, 2));
    EXPECT_FALSE(model.phaseButtons(sent, InstitutionPhase::awaitingResponse).isEmpty());
}

TEST_F(InstitutionDetailModelTest, TheGrantBannerCountsWhoWaitsAndWhoIsReady)
{
    MatterInstitution waiting = named(QStringLiteral("Waiting"));
    waiting.noticeSentAt = sydney(3, 1);
    waiting.noticeResponseAt = sydney(3, 8);
    waiting.grantRequired = GrantRequirement::required;
    MatterInstitution alsoWaiting = waiting;
    alsoWaiting.id = QUuid::createUuid();
    open({waiting, alsoWaiting});
    EXPECT_EQ(tab->grantBanner(), InstitutionsTabModel::GrantBanner::pending);
    EXPECT_EQ(tab->grantBannerMessage(), QStringLiteral("Grant of Probate not yet recorded"));
    EXPECT_EQ(tab->grantBannerDetail(), QStringLiteral("2 institutions waiting on the grant"));
    EXPECT_EQ(tab->grantBannerActionTitle(), QStringLiteral("Record Grant Issued"));

    MatterInstitution lettered = waiting;
    lettered.id = QUuid::createUuid();
    lettered.grantLetterSentAt = sydney(4, 10);
    open({waiting, lettered}, sydney(4, 2));
    EXPECT_EQ(tab->grantBannerMessage(), QStringLiteral("Grant recorded \u2014 2 Apr 2026"));
    EXPECT_EQ(tab->grantBannerDetail(), QStringLiteral("1 institution ready for grant letters"));
    EXPECT_EQ(tab->grantBannerActionTitle(), QStringLiteral("Generate All Grant Letters"));
    MatterInstitution sent = waiting;
    sent.grantLetterSentAt = sydney(4, 12);
    workspace->estate().updateInstitution(sent);
    EXPECT_FALSE(tab->grantBannerDetail());
    EXPECT_EQ(tab->grantBannerActionTitle(), QStringLiteral("Amend Date"));
    workspace->lifecycle().setReadOnly(true);
    EXPECT_FALSE(tab->grantBannerActionTitle());

    open({named(QStringLiteral("Unsent"))});
    EXPECT_EQ(tab->grantBanner(), InstitutionsTabModel::GrantBanner::none);
}

TEST_F(InstitutionDetailModelTest, RecordingTheGrantPresetsTheProbateDateOnlyFromAnIsoDay)
{
    const struct
    {
        QString probateDate;
        QDateTime preset;
    } cases[] = {{QStringLiteral("2026-05-14"), sydney(5, 14)}, {QStringLiteral("14/05/2026"), QDateTime()}};
    for (const auto &each : cases) {
        open({}, std::nullopt, each.probateDate);
        tab->recordGrantIssued();
        ASSERT_EQ(tab->openSheet(), Sheet::grant);
        EXPECT_EQ(tab->sheetDate(), each.preset.isValid() ? each.preset : clock.now());
        tab->cancelSheet();
    }
}

TEST_F(InstitutionDetailModelTest, UpdatingAnUnchangedGrantWritesNothingAndANewDayWritesItsIsoText)
{
    open({}, sydney(4, 2, 10));
    tab->editGrantDate();
    tab->saveSheet();
    EXPECT_FALSE(workspace->saveState().hasUnsavedChanges());
    EXPECT_EQ(tab->grantDate(), sydney(4, 2, 10));
    tab->editGrantDate();
    tab->setSheetDay(PlainDate(2026, 5, 14));
    tab->saveSheet();
    EXPECT_EQ(tab->openSheet(), Sheet::none);
    EXPECT_TRUE(workspace->saveState().hasUnsavedChanges());
    EXPECT_EQ(tab->grantDate(), sydney(5, 14));
    EXPECT_EQ(workspace->matter().formData().value(QStringLiteral("estate.probate_date")),
              QStringLiteral("2026-05-14"));
}

TEST_F(InstitutionDetailModelTest, AValueIsStoredTrimmedHalfASecondAfterTypingToTheInstitutionItWasTypedFor)
{
    const MatterInstitution first = named(QStringLiteral("First"));
    const MatterInstitution second = named(QStringLiteral("Second"));
    InstitutionDetailModel &model = open({first, second});
    model.editValueAtDeath(QStringLiteral("  1,250"));
    model.editValueAtDeath(QStringLiteral("  1,250.50\t"));
    EXPECT_TRUE(model.isPending(InstitutionDetailModel::kValuePrefix, first.id));
    tab->select(second.id);
    wait(499);
    EXPECT_FALSE(held(first.id).valueAtDeath);
    wait(1);
    EXPECT_EQ(held(first.id).valueAtDeath, QStringLiteral("1,250.50"));
    EXPECT_FALSE(held(second.id).valueAtDeath);

    model.setLiability(true);
    EXPECT_EQ(held(second.id).isLiability, true);
    model.setLiability(false);
    EXPECT_FALSE(held(second.id).isLiability.has_value());
    model.editMatterNotes(QStringLiteral("  "));
    wait(500);
    EXPECT_EQ(held(second.id).matterNotes, QStringLiteral("  "));
}

TEST_F(InstitutionDetailModelTest, AValueTypedWhileALetterRendersKeepsTheLettersStamps)
{
    const MatterInstitution bank = named(QStringLiteral("Bank"));
    InstitutionDetailModel &model = open({bank});
    model.editValueAtDeath(QStringLiteral("900"));
    // What a finished render stores on the institution as the matter holds it.
    MatterInstitution stamped = held(bank.id);
    stamped.lastGeneratedAt = clock.now();
    workspace->estate().updateInstitution(stamped);
    wait(500);
    EXPECT_EQ(held(bank.id).valueAtDeath, QStringLiteral("900"));
    EXPECT_EQ(held(bank.id).lastGeneratedAt, stamped.lastGeneratedAt);
}

TEST_F(InstitutionDetailModelTest, ReferencesAreAddedRekindedWrittenOncePerPauseAndRemovedAfterAsking)
{
    MatterInstitution bank = named(QStringLiteral("Bank"));
    InstitutionDetailModel &model = open({bank});
    model.addIdentifier();
    ASSERT_EQ(held(bank.id).identifiers.size(), 1);
    const InstitutionIdentifier added = held(bank.id).identifiers.first();
    EXPECT_EQ(added.kind, InstitutionIdentifier::Kind::accountNumber);
    EXPECT_EQ(added.label, QStringLiteral("Account Number"));
    EXPECT_TRUE(added.value.isEmpty());

    QSignalSpy writes(&workspace->estate(), &MatterEstateModel::institutionsChanged);
    for (const QString &typed : {QStringLiteral("06"), QStringLiteral("062 000"), QStringLiteral(" 062 000 1234 ")})
        model.editIdentifierValue(added.id, typed);
    wait(500);
    EXPECT_EQ(writes.size(), 1);
    model.setIdentifierKind(added.id, InstitutionIdentifier::Kind::policyNumber);
    const InstitutionIdentifier rekinded = held(bank.id).identifiers.first();
    EXPECT_EQ(rekinded.kind, InstitutionIdentifier::Kind::policyNumber);
    EXPECT_EQ(rekinded.label, QStringLiteral("Policy Number"));
    EXPECT_EQ(rekinded.value, QStringLiteral(" 062 000 1234 "));

    model.editIdentifierValue(added.id, QStringLiteral("late"));
    model.requestRemoveIdentifier(added.id);
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts().first().title, QStringLiteral("Remove this reference?"));
    ASSERT_TRUE(dialogs.answerAlert(0));
    wait(500);
    EXPECT_TRUE(held(bank.id).identifiers.isEmpty());
}

} // namespace
