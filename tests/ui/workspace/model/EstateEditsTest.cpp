/*
 * Drives the estate side of a workspace and checks what its edits leave in the lists, form data,
 * metadata, save state and feedback banner. The fixture writes three template packs and a catalog
 * of one bank, then opens matters and lets them settle, so a test starts with nothing unsaved.
 * Edits go in through model.estate(), while many results are read from the sibling models for the
 * matter, the save state and the feedback.
 */
#include "LogCapture.h"
#include "WorkspaceFixture.h"

#include "estate/InstitutionCatalogService.h"
#include "ui/workspace/model/MatterEstateModel.h"
#include "ui/workspace/model/MatterFeedbackModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

namespace {

// An estate pack without a features list, one whose features leave the distribution out, and one
// that names it although its type does not say "estate".
const QByteArray kEstateTemplate = R"({
  "name": "Deceased Estate",
  "blocks": [{"id": "estate", "name": "Estate", "fields": [
    {"key": "property.value_at_death", "label": "Property", "type": "text"},
    {"key": "beneficiary1.full_name", "label": "First", "type": "text"},
    {"key": "beneficiary1.share_percent", "label": "First share", "type": "text"},
    {"key": "beneficiary1.entitlement", "label": "First entitlement", "type": "text"},
    {"key": "beneficiary2.full_name", "label": "Second", "type": "text"},
    {"key": "beneficiary2.share_percent", "label": "Second share", "type": "text"},
    {"key": "beneficiary2.entitlement", "label": "Second entitlement", "type": "text"},
    {"key": "beneficiary3.full_name", "label": "Third", "type": "text"},
    {"key": "beneficiary3.share_percent", "label": "Third share", "type": "text"},
    {"key": "beneficiary3.entitlement", "label": "Third entitlement", "type": "text"},
    {"key": "estate.probate_date", "label": "Probate", "type": "text"}
  ]}]
})";
const QByteArray kEstateWithoutDistribution = R"({"name": "Estate Letters", "features": ["letters"],
  "blocks": [{"id": "main", "name": "Main", "fields": [{"key": "matter.name", "label": "Name", "type": "text"}]}]})";
const QByteArray kWillsWithDistribution = R"({"name": "Wills", "features": ["estate_distribution"],
  "blocks": [{"id": "main", "name": "Main", "fields": [{"key": "matter.name", "label": "Name", "type": "text"}]}]})";

// Joins the catalog entry written in configure() to the row the refresh test expects to find, so
// it must differ from the 99 used there.
constexpr int kCatalogID = 7;

QDateTime at(int year, int month, int day, int hour = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::UTC);
}

// Each call makes a new id, so equal names still give separate rows. A test that wants duplicate
// ids adds one returned value twice.
MatterInstitution institution(const QString &name, std::optional<int> catalogId = std::nullopt)
{
    MatterInstitution made;
    made.id = QUuid::createUuid();
    made.name = name;
    made.catalogId = catalogId;
    return made;
}

MatterDestination destination(const QString &amount)
{
    MatterDestination made;
    made.id = QUuid::createUuid();
    made.name = QStringLiteral("Payee");
    made.amount = amount;
    return made;
}

class EstateEditsTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        writeTemplate(QStringLiteral("Deceased Estate"), kEstateTemplate);
        writeTemplate(QStringLiteral("Estate Letters"), kEstateWithoutDistribution);
        writeTemplate(QStringLiteral("Wills"), kWillsWithDistribution);
    }

    // The catalog file is a JSON array with one bank. The refresh test expects its name and
    // required documents, so they must change together.
    void configure(AppServices::Setup &setup) override
    {
        const QJsonObject entry{{QStringLiteral("id"), kCatalogID},
                                {QStringLiteral("name"), QStringLiteral("Harbour Bank Limited")},
                                {QStringLiteral("type"), QStringLiteral("bank")},
                                {QStringLiteral("requiredDocuments"), QJsonArray{QStringLiteral("Death certificate")}},
                                {QStringLiteral("notificationMethod"), QStringLiteral("post")},
                                {QStringLiteral("hardCopyRequired"), false},
                                {QStringLiteral("requiresWill"), true},
                                {QStringLiteral("bsbPrefixes"), QJsonArray{}},
                                {QStringLiteral("inventoryItemTypes"), QJsonArray{}}};
        setup.institutionCatalog =
            writeFile(QStringLiteral("institutions.json"), QJsonDocument(QJsonArray{entry}).toJson());
    }

    MatterWorkspace &estate(const QHash<QString, QString> &values = {},
                            const QString &type = QStringLiteral("Deceased Estate"))
    {
        // The counter is padded to three digits, giving 2025-00001, then 2025-00002, which keeps
        // matters apart when one test opens several.
        MatterWorkspace &model = loadedWorkspace(writeMatter(
            matterRecord(QStringLiteral("2025-00%1").arg(++m_matters, 3, 10, QLatin1Char('0')), type, values)));
        // Lets a write caused by loading finish, so that hasUnsavedChanges() afterwards speaks
        // only of the test's own edits.
        advance(MatterSaveState::kAutoSaveDelay);
        return model;
    }

    QString feedback(const MatterWorkspace &model) const
    {
        const auto &shown = model.feedback().actionFeedback();
        return shown ? shown->message : QString();
    }

private:
    int m_matters = 0;
};

// Adding does not look for an id already in the list, so the same value added twice gives two
// rows. An update then changes the first match only, while a removal takes out both. The dirty
// flag follows a comparison with the saved lists, so it drops again once the lists are empty.
TEST_F(EstateEditsTest, ListEditsGoByIdAndLeaveTheDirtyFlagToTheSavedLists)
{
    MatterWorkspace &model = estate();
    const MatterInstitution bank = institution(QStringLiteral("Bank"));
    model.estate().addInstitution(bank);
    model.estate().addInstitution(bank);
    ASSERT_EQ(model.estate().institutions().size(), 2);
    EXPECT_TRUE(model.saveState().hasUnsavedChanges());

    MatterInstitution renamed = bank;
    renamed.name = QStringLiteral("Renamed");
    model.estate().updateInstitution(renamed);
    EXPECT_EQ(model.estate().institutions()[0].name, QStringLiteral("Renamed"));
    EXPECT_EQ(model.estate().institutions()[1].name, QStringLiteral("Bank"));

    // The spy starts after the real edits and so counts only the two calls with unknown ids, which
    // must not signal.
    QSignalSpy changed(&model.estate(), &MatterEstateModel::institutionsChanged);
    model.estate().updateInstitution(institution(QStringLiteral("Unknown")));
    model.estate().removeInstitution(QUuid::createUuid());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(model.estate().institutions().size(), 2);

    model.estate().removeInstitution(bank.id);
    EXPECT_TRUE(model.estate().institutions().isEmpty());
    EXPECT_FALSE(model.saveState().hasUnsavedChanges()); // as saved

    const MatterDestination fee = destination(QStringLiteral("$10"));
    model.estate().addDestination(fee);
    model.estate().addDestination(fee);
    MatterDestination raised = fee;
    raised.amount = QStringLiteral("$20");
    // Only the first of the two $10 rows becomes $20, so the total is 20 + 10 = 30; changing both
    // would give 40.
    model.estate().updateDestination(raised);
    // This destination has a fresh id and must be ignored; adding it instead would make the total
    // 35.
    model.estate().updateDestination(destination(QStringLiteral("$5")));
    EXPECT_EQ(model.estate().destinationsTotal(), Decimal(30));
    model.estate().removeDestination(fee.id);
    EXPECT_TRUE(model.estate().destinations().isEmpty());
    EXPECT_FALSE(model.saveState().hasUnsavedChanges());
}

// Amounts are free text, and what cannot be read counts as zero. In the first case $1,250.50 gives
// 1250.50, the padded 300 gives 300 and the blank nothing, together 1550.5. In the third the comma
// is dropped and not taken as a decimal mark, so 1.250,50 becomes 1.25050, shown as 1.2505.
TEST_F(EstateEditsTest, TheDestinationsTotalAddsWhatReadsAsANumber)
{
    const struct
    {
        const char *name;
        QStringList amounts;
        const char *total;
    } cases[] = {
        {"signs, spaces and blanks", {QStringLiteral("$1,250.50"), QStringLiteral(" 300 "), QString()}, "1550.5"},
        {"letters add nothing", {QStringLiteral("TBA"), QStringLiteral("12")}, "12"},
        {"the comma goes before reading", {QStringLiteral("1.250,50")}, "1.2505"},
        {"no destinations", {}, "0"},
    };
    MatterWorkspace &model = estate();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A copy: each removal replaces the model's list.
        const QList<MatterDestination> held = model.estate().destinations();
        // Inside this loop the variable hides the destination() helper of the same name, so the
        // helper can only be called again in the loop below.
        for (const MatterDestination &destination : held)
            model.estate().removeDestination(destination.id);
        for (const QString &amount : c.amounts)
            model.estate().addDestination(destination(amount));
        EXPECT_EQ(model.estate().destinationsTotal().toPlainText(), QString::fromLatin1(c.total));
    }
}

// A features list, when the pack has one, decides alone, so Estate Letters gets no distribution
// despite its name. Without a list the type is searched for "estate" regardless of case, which is
// why the upper-case type counts and Conveyancing does not.
TEST_F(EstateEditsTest, TheTemplatesFeaturesDecideTheEstateDistributionElseTheType)
{
    const struct
    {
        const char *type;
        bool distribution;
    } cases[] = {
        {"Deceased Estate", true}, // a pack without features: the type says estate
        {"Estate Letters", false}, // features without the distribution
        {"Wills", true},           // features with it
        {"DECEASED ESTATE (no pack)", true},
        {"Conveyancing", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(estate({}, QString::fromLatin1(c.type)).estate().hasEstateDistribution(), c.distribution);
    }
}

// The estate is worth 100000 and Ann and Bo hold 50 percent each, so the calculation gives
// 50000.00 apiece. Ann's field takes that figure, Bo's keeps the 40000 typed by hand, and the
// third beneficiary, with an amount but no name or share, loses the left-over 33333.33.
TEST_F(EstateEditsTest, EntitlementsFollowTheDistributionAndKeepWhatTheUserTyped)
{
    MatterWorkspace &model = estate({{QStringLiteral("property.value_at_death"), QStringLiteral("100000")},
                                     {QStringLiteral("beneficiary1.full_name"), QStringLiteral("Ann")},
                                     {QStringLiteral("beneficiary1.share_percent"), QStringLiteral("50")},
                                     {QStringLiteral("beneficiary2.full_name"), QStringLiteral("Bo")},
                                     {QStringLiteral("beneficiary2.share_percent"), QStringLiteral("50")},
                                     {QStringLiteral("beneficiary3.entitlement"), QStringLiteral("33333.33")}});
    model.matter().updateField(QStringLiteral("beneficiary2.entitlement"), QStringLiteral("40000"),
                               MutationSource::userInput);
    const MatterInstitution bank = institution(QStringLiteral("Bank"));
    model.estate().addInstitution(bank);
    // The institution edits follow the typed value, so the checks below show that it outlives
    // them. The bank carries no amount, and the total stays at 100000.00.
    model.estate().updateInstitution(bank);

    const FieldValues &form = model.matter().formData();
    EXPECT_EQ(form.value(QStringLiteral("estate.total_assets")), QStringLiteral("100000.00"));
    EXPECT_EQ(form.value(QStringLiteral("beneficiary1.entitlement")), QStringLiteral("50000.00"));
    EXPECT_EQ(form.value(QStringLiteral("beneficiary2.entitlement")), QStringLiteral("40000"));
    // Qt treats null and empty strings as equal, so this accepts an emptied value as well as a
    // missing key.
    EXPECT_EQ(form.value(QStringLiteral("beneficiary3.entitlement")), QString());
}

// The older dates, sentAt and completedAt, are filled once and then kept, while noticeSentAt and
// fundsReceivedAt take the date passed in. A row with only the older sentAt still counts as
// waiting for its notice, so the first call marks 3 rows and not 2.
TEST_F(EstateEditsTest, NoticesAndFundsKeepTheFirstLegacyDates)
{
    MatterWorkspace &model = estate();
    MatterInstitution legacy = institution(QStringLiteral("Legacy"));
    legacy.sentAt = at(2024, 1, 1);
    for (const MatterInstitution &added : {legacy, institution(QStringLiteral("B")), institution(QStringLiteral("C"))})
        model.estate().addInstitution(added);

    model.estate().markNoticesSentForAll(at(2025, 5, 1));
    EXPECT_EQ(feedback(model), QStringLiteral("Marked 3 notices sent"));
    EXPECT_EQ(model.estate().institutions()[0].sentAt, at(2024, 1, 1));
    EXPECT_EQ(model.estate().institutions()[0].noticeSentAt, at(2025, 5, 1));
    EXPECT_EQ(model.estate().institutions()[1].sentAt, at(2025, 5, 1));
    EXPECT_EQ(model.estate().institutions()[2].status, NotificationStatus::sent);

    model.estate().addInstitution(institution(QStringLiteral("D")));
    model.estate().markNoticesSentForAll(at(2025, 5, 2));
    EXPECT_EQ(feedback(model), QStringLiteral("Marked 1 notice sent"));
    // The old banner has to go first, or the empty result below would not show that a call with
    // nothing to mark stays silent.
    model.feedback().dismissFeedback();
    model.estate().markNoticesSentForAll(at(2025, 5, 3));
    EXPECT_EQ(feedback(model), QString());

    model.estate().markFundsReceived(model.estate().institutions()[1], at(2025, 6, 1));
    // A second receipt moves fundsReceivedAt to 9 June but leaves completedAt at 1 June, when the
    // row was first completed.
    model.estate().markFundsReceived(model.estate().institutions()[1], at(2025, 6, 9));
    EXPECT_EQ(model.estate().institutions()[1].fundsReceivedAt, at(2025, 6, 9));
    EXPECT_EQ(model.estate().institutions()[1].completedAt, at(2025, 6, 1));
    EXPECT_EQ(model.estate().institutions()[1].status, NotificationStatus::complete);
}

// The metadata keeps the exact instant, while the form field gets the calendar day in Sydney.
// 23:00 UTC on 1 March 2025 is 10:00 on 2 March there, at UTC+11 in daylight saving time, so the
// field reads 2025-03-02.
TEST_F(EstateEditsTest, TheGrantDateIsWrittenAsTheSydneyDay)
{
    MatterWorkspace &model = estate();
    model.estate().clearEstateGrantDate();
    EXPECT_FALSE(model.saveState().hasUnsavedChanges());

    model.estate().setEstateGrantDate(at(2025, 3, 1, 23));
    EXPECT_EQ(model.matter().metadata()->grantIssuedAt, at(2025, 3, 1, 23));
    EXPECT_EQ(model.matter().formData().value(QStringLiteral("estate.probate_date")), QStringLiteral("2025-03-02"));
    EXPECT_TRUE(model.saveState().hasUnsavedChanges());

    // Counting starts after the first call, so a sum of 0 shows that setting the same instant
    // again notifies nobody.
    ChangeCount form(model.matter(), OpenMatter::Change::formData);
    ChangeCount metadata(model.matter(), OpenMatter::Change::metadata);
    model.estate().setEstateGrantDate(at(2025, 3, 1, 23));
    EXPECT_EQ(form.count() + metadata.count(), 0);

    // Emptying the field by hand leaves the clear with only the metadata to change. The counter is
    // reset after this edit, so the 0 checked below belongs to the clear alone.
    model.matter().updateField(QStringLiteral("estate.probate_date"), QString(), MutationSource::userInput);
    form.clear();
    model.estate().clearEstateGrantDate();
    EXPECT_FALSE(model.matter().metadata()->grantIssuedAt.has_value());
    EXPECT_EQ(form.count(), 0);
    EXPECT_TRUE(model.saveState().hasUnsavedChanges());
}

TEST_F(EstateEditsTest, TheCatalogRefreshSaysHowItWent)
{
    // The bank can only be found once the catalog file is loaded, so this comes before the
    // lookups.
    await(app->institutionCatalog().loadIfNeeded());
    MatterWorkspace &model = estate();
    const MatterInstitution listed = institution(QStringLiteral("Harbour"), kCatalogID);
    // Together the rows cover an id the catalog has, an id it lacks and no id at all; the last two
    // must be answered alike.
    const MatterInstitution gone = institution(QStringLiteral("Gone"), 99);
    const MatterInstitution byHand = institution(QStringLiteral("By hand"));
    for (const MatterInstitution &added : {listed, gone, byHand})
        model.estate().addInstitution(added);

    EXPECT_TRUE(model.estate().institutionHasCatalogEntry(listed));
    EXPECT_FALSE(model.estate().institutionHasCatalogEntry(gone));
    EXPECT_FALSE(model.estate().institutionHasCatalogEntry(byHand));

    for (const MatterInstitution &missing : {gone, byHand}) {
        model.estate().updateInstitutionFromCatalog(missing);
        EXPECT_EQ(feedback(model), QStringLiteral("No catalog entry to update from"));
    }
    model.estate().updateInstitutionFromCatalog(listed);
    EXPECT_EQ(feedback(model), QStringLiteral("Updated Harbour Bank Limited from catalog"));
    EXPECT_EQ(model.estate().institutions()[0].name, QStringLiteral("Harbour Bank Limited"));
    EXPECT_EQ(model.estate().institutions()[0].requiredDocuments, QStringList{QStringLiteral("Death certificate")});

    // Read-only: only the refresh says anything, and nothing changes.
    model.feedback().dismissFeedback();
    model.lifecycle().setReadOnly(true);
    // A copy, so that the later comparison is with the list as it stood and not with the live
    // list.
    const QList<MatterInstitution> before = model.estate().institutions();
    model.estate().markNoticesSentForAll(at(2025, 5, 1));
    model.estate().removeInstitution(listed.id);
    model.estate().addDestination(destination(QStringLiteral("1")));
    model.estate().setEstateGrantDate(at(2025, 3, 1));
    EXPECT_EQ(feedback(model), QString());
    EXPECT_EQ(model.estate().institutions(), before);
    EXPECT_TRUE(model.estate().destinations().isEmpty());
    EXPECT_FALSE(model.matter().metadata()->grantIssuedAt.has_value());
    model.estate().updateInstitutionFromCatalog(listed);
    EXPECT_EQ(feedback(model), QStringLiteral("This matter is read-only — another computer is editing it"));
}

} // namespace
