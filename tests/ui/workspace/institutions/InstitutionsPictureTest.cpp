// Reference pictures of the Institutions tab, light and dark: the empty tab, the list in its four
// groups with the estate summary, the selected institution's detail in each phase with the grant
// banners and the contact editor, each milestone sheet, the picker browsing, searching and with its
// form, and institution logos at the sizes the screens use.

#include "../WorkspaceViewFixture.h"
#include "InstitutionTestDesktop.h"
#include "InstitutionTestSupport.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"

#include "estate/InstitutionCatalogService.h"
#include "ui/workspace/institutions/InstitutionLogoView.h"
#include "ui/workspace/institutions/InstitutionMilestoneSheet.h"
#include "ui/workspace/institutions/InstitutionPickerSheet.h"
#include "ui/workspace/institutions/MatterInstitutionsSection.h"
#include "ui/workspace/model/InstitutionDetailModel.h"
#include "ui/workspace/model/InstitutionPickerModel.h"
#include "ui/workspace/model/InstitutionsTabModel.h"
#include "ui/workspace/model/MatterEstateModel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

using ReferencePictures::matchesReference;

namespace {

// Builds one catalog row in the JSON shape the catalog file holds. The postal address is worked
// out from the id, so id 3 gives "GPO Box 3, Sydney NSW 2001". The list fields are present but
// empty and both flags are false, so the rows differ only in id, name, type and email.
QJsonObject addressedCatalogRow(int id, const QString &name, const QString &type, const QString &email)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("type"), type},
            {QStringLiteral("email"), email},
            {QStringLiteral("postalAddress"), QStringLiteral("GPO Box %1, Sydney NSW 2001").arg(id)},
            {QStringLiteral("requiredDocuments"), QJsonArray{}},
            {QStringLiteral("notificationMethod"), QStringLiteral("post")},
            {QStringLiteral("hardCopyRequired"), false},
            {QStringLiteral("requiresWill"), false},
            {QStringLiteral("bsbPrefixes"), QJsonArray{}},
            {QStringLiteral("inventoryItemTypes"), QJsonArray{}}};
}

// The shared ground of the picture tests: a pinned clock, a five-row catalog file, and one section
// at a time built over a matter written to disk. A test makes its records, opens them with show(),
// brings the model to the state it wants and hands the widget to expectPictures().
class InstitutionsPictureTest : public WorkspaceViewTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the template and the clock. The clock is pinned
        // because the records below are dated back from clock.now(): a moving clock would change
        // the dates and day counts in the pictures. 02:00 UTC on 1 May 2026 is noon of the same
        // day in Sydney.
        WorkspaceViewTest::SetUp();
        writeTemplate(QStringLiteral("Deceased Estate"), kEstateTemplate);
        clock.setWallClock(QDateTime(QDate(2026, 5, 1), QTime(2, 0), QTimeZone::utc()));
    }

    void TearDown() override
    {
        // The section was built on the workspace's matter, estate and generation models, so it is
        // destroyed before the base class takes the rest down.
        section.reset();
        WorkspaceViewTest::TearDown();
    }

    void configure(AppServices::Setup &setup) override
    {
        // Ids 1 and 2 are the ones the detail test refers to through catalogId, so renumbering the
        // rows means changing that test too.
        const QJsonArray rows{addressedCatalogRow(1, QStringLiteral("Harbour Bank"), QStringLiteral("bank"),
                                                  QStringLiteral("estates@harbour.example")),
                              addressedCatalogRow(2, QStringLiteral("Coastal Super"), QStringLiteral("super-fund"),
                                                  QStringLiteral("deceased@coastal.example")),
                              addressedCatalogRow(3, QStringLiteral("Sydney Water"), QStringLiteral("utility-provider"),
                                                  QStringLiteral("accounts@water.example")),
                              addressedCatalogRow(4, QStringLiteral("NRMA"), QStringLiteral("motoring-club"),
                                                  QStringLiteral("members@nrma.example")),
                              addressedCatalogRow(5, QStringLiteral("Revenue NSW"), QStringLiteral("government-agency"),
                                                  QStringLiteral("estates@revenue.example"))};
        setup.institutionCatalog = writeFile(QStringLiteral("institutions.json"), QJsonDocument(rows).toJson());
    }

    // Every call makes a new random id, so two calls with the same name give two different
    // records. The value is kept as text just as typed, "40,000" or "5250", and is absent when the
    // argument is left out.
    MatterInstitution institution(const QString &name, InstitutionType type, std::optional<QString> value = {})
    {
        MatterInstitution made;
        made.id = QUuid::createUuid();
        made.name = name;
        made.type = type;
        made.valueAtDeath = std::move(value);
        return made;
    }

    // Writes the institutions into a matter file, loads it, and builds the section on the loaded
    // models, so the pictures show records that have been through the file. The reference returned
    // belongs to the section member and ends with it. The matter number is fixed, so a test that
    // needs several matters makes its own records, as the detail test does.
    MatterInstitutionsSection &show(const QList<MatterInstitution> &institutions)
    {
        MatterMetadata metadata = matterRecord(QStringLiteral("2025-00011"), QStringLiteral("Deceased Estate"));
        metadata.institutions = institutions;
        workspace = &loadedWorkspace(writeMatter(metadata));
        section = std::make_unique<MatterInstitutionsSection>(
            MatterInstitutionsSection::Services{app->institutionCatalog(), clipboard}, workspace->matter(),
            workspace->estate(), workspace->generation(), context());
        return *section;
    }

    // The estate in every group: one quiet for weeks, two to notify, one waiting, one done.
    QList<MatterInstitution> estate()
    {
        // All dates count back from the pinned clock, so the ages shown stay the same on every
        // run.
        const QDateTime now = clock.now();
        MatterInstitution quiet =
            institution(QStringLiteral("Harbour Bank"), InstitutionType::bank, QStringLiteral("40,000"));
        // Twenty days without an answer makes this the one to chase; the superannuation fund
        // below, at three days, is merely waiting.
        quiet.noticeSentAt = now.addDays(-20);
        quiet.identifiers = {{QUuid::createUuid(), InstitutionIdentifier::Kind::accountNumber, QStringLiteral("Cheque"),
                              QStringLiteral("062-000 1234 5678")}};
        MatterInstitution waiting =
            institution(QStringLiteral("Coastal Super"), InstitutionType::superFund, QStringLiteral("5250"));
        waiting.noticeSentAt = now.addDays(-3);
        MatterInstitution card =
            institution(QStringLiteral("Harbour Card Services"), InstitutionType::lender, QStringLiteral("4200"));
        // The flag turns the 4,200 into a debt. With 40,000 and 5,250 as assets the summary comes
        // to 45,250 less 4,200, a net of 41,050, with three of the five records valued.
        card.isLiability = true;
        MatterInstitution done = institution(QStringLiteral("NRMA"), InstitutionType::motoringClub);
        // The finished record carries the whole history in order: notice 60 days ago, answer 50
        // days ago, no grant needed, funds 40 days ago.
        done.noticeSentAt = now.addDays(-60);
        done.noticeResponseAt = now.addDays(-50);
        done.grantRequired = GrantRequirement::notRequired;
        done.fundsReceivedAt = now.addDays(-40);
        // The order is relied on by position: the tests take the first record, the one at index 2
        // (Coastal Super) and the last (the finished one).
        return {quiet, institution(QStringLiteral("Sydney Water"), InstitutionType::utilityProvider), waiting, card,
                done};
    }

    // Shows the view at a fixed size and compares it with two references, so "institutions-empty"
    // is checked against "institutions-empty-light" and "institutions-empty-dark".
    void expectPictures(QWidget &view, const QString &name, QSize size)
    {
        view.setFixedSize(size);
        view.show();
        advance(std::chrono::milliseconds(500));
        // A focus frame or text cursor would otherwise be drawn into the picture. No widget may
        // hold the focus at all, hence the test for null.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        // Both comparisons are expectations rather than assertions, so a difference in the light
        // picture does not keep the dark one from being compared.
        EXPECT_TRUE(
            matchesReference(renderInAppearance(view, name, RenderAppearance::light), name + QStringLiteral("-light")));
        EXPECT_TRUE(
            matchesReference(renderInAppearance(view, name, RenderAppearance::dark), name + QStringLiteral("-dark")));
    }

    // Declared before the section, which receives it through its Services, so it is also destroyed
    // after it.
    RecordingClipboard clipboard;
    // Points at the workspace last loaded and does not own it; null until a test has opened a
    // matter.
    MatterWorkspace *workspace = nullptr;
    std::unique_ptr<MatterInstitutionsSection> section;
};

TEST_F(InstitutionsPictureTest, TheEmptyTab)
{
    expectPictures(show({}), QStringLiteral("institutions-empty"), {900, 560});
}

TEST_F(InstitutionsPictureTest, TheListInItsFourGroups)
{
    MatterInstitutionsSection &tab = show(estate());
    // The id is read back from the loaded estate because estate() makes new ids on every call, and
    // a second call would give an id the tab does not know.
    tab.model().select(workspace->estate().institutions().first().id);
    expectPictures(tab, QStringLiteral("institutions-list"), {900, 620});
}

TEST_F(InstitutionsPictureTest, TheDetailInEachPhase)
{
    const QDateTime now = clock.now();
    // A catalog source paired with the id -1 is what lets the detail offer contact editing, which
    // the second case needs. A record with a listed id, such as 1 or 2 below, would not offer it.
    MatterInstitution typed = institution(QStringLiteral("Inner West Council"), InstitutionType::governmentAgency,
                                          QStringLiteral("1,250.50"));
    typed.source = MatterInstitution::Source::catalog;
    typed.catalogId = -1;
    typed.estatesEmail = QStringLiteral("rates@innerwest.example");
    typed.estatesPhone = QStringLiteral("9335 2222");
    typed.postalAddress = QStringLiteral("PO Box 14\nPetersham NSW 2049");
    // A letter was generated yesterday but noticeSentAt stays unset, so the institution still
    // counts as one to notify.
    typed.lastGeneratedAt = now.addDays(-1);
    typed.matterNotes = QStringLiteral("Rates paid quarterly; last notice in March.");
    // This one has answered, yet grantRequired is left unset: that is the unknown requirement its
    // picture is about.
    MatterInstitution unsure =
        institution(QStringLiteral("Harbour Bank"), InstitutionType::bank, QStringLiteral("40,000"));
    unsure.catalogId = 1;
    unsure.source = MatterInstitution::Source::catalog;
    unsure.estatesEmail = QStringLiteral("estates@harbour.example");
    unsure.requiredDocuments = {QStringLiteral("Death certificate"), QStringLiteral("Certified copy of the will")};
    unsure.processingWeeks = 6;
    unsure.identifiers = {{QUuid::createUuid(), InstitutionIdentifier::Kind::accountNumber,
                           QStringLiteral("Account Number"), QStringLiteral("062-000 1234 5678")}};
    unsure.noticeSentAt = now.addDays(-30);
    unsure.noticeResponseAt = now.addDays(-10);
    unsure.requirementsNotes = QStringLiteral("Certified will and the grant before release.");
    // The follow-up falls between the notice, 30 days ago, and the answer, 10 days ago.
    unsure.followUpsSentAt = {now.addDays(-15)};
    // Copied once the other record is complete, so it shares the dates, identifier, documents and
    // notes. It needs an id of its own; the difference that decides its phase is grantRequired.
    MatterInstitution ready = unsure;
    ready.id = QUuid::createUuid();
    ready.name = QStringLiteral("Coastal Super");
    ready.type = InstitutionType::superFund;
    ready.catalogId = 2;
    ready.grantRequired = GrantRequirement::required;
    MatterInstitution done = estate().last();
    // The grant column becomes the matter's grantIssuedAt, not a field of the institution. The
    // same record therefore serves two phases: awaiting the grant with none issued, and ready for
    // the grant letter with one issued two days ago.
    const struct
    {
        const char *name;
        MatterInstitution shown;
        std::optional<QDateTime> grant;
        bool editing;
    } cases[] = {
        {"institutions-detail-to-notify", typed, std::nullopt, false},
        {"institutions-detail-contact-editing", typed, std::nullopt, true},
        {"institutions-detail-awaiting-grant", ready, std::nullopt, false},
        {"institutions-detail-unknown-requirement", unsure, now.addDays(-2), false},
        {"institutions-detail-ready-for-grant", ready, now.addDays(-2), false},
        {"institutions-detail-complete", done, now.addDays(-2), false},
    };
    int number = 20;
    for (const auto &each : cases) {
        // The previous section goes before the next matter is loaded, since it stands on the
        // previous workspace's models.
        section.reset();
        // A matter of its own each time, so that none finds another's lock.
        MatterMetadata metadata = matterRecord(QStringLiteral("2025-%1").arg(++number, 5, 10, QLatin1Char('0')),
                                               QStringLiteral("Deceased Estate"));
        metadata.institutions = {each.shown};
        metadata.grantIssuedAt = each.grant;
        const QString folder = writeMatter(metadata);
        workspace = &loadedWorkspace(folder);
        section = std::make_unique<MatterInstitutionsSection>(
            MatterInstitutionsSection::Services{app->institutionCatalog(), clipboard}, workspace->matter(),
            workspace->estate(), workspace->generation(), context());
        // Selection comes before editing, because choosing another institution ends any contact
        // edit under way.
        section->model().select(each.shown.id);
        if (each.editing)
            section->detailModel().beginContactEdit();
        expectPictures(*section, QString::fromLatin1(each.name), {1000, 1000});
    }
}

TEST_F(InstitutionsPictureTest, TheMilestoneSheets)
{
    MatterInstitutionsSection &tab = show(estate());
    // Index 2 is Coastal Super, notified three days ago; the sheets about a single institution act
    // on this selection.
    tab.model().select(workspace->estate().institutions()[2].id);
    const struct
    {
        const char *name;
        std::function<void(InstitutionsTabModel &)> open;
    } sheets[] = {
        {"institutions-mark-sent-sheet",
         [](InstitutionsTabModel &model) { model.openMarkSentSheet(InstitutionsTabModel::MarkSentKind::followUp); }},
        {"institutions-funds-sheet", [](InstitutionsTabModel &model) { model.openFundsSheet(); }},
        {"institutions-bulk-mark-sent-sheet", [](InstitutionsTabModel &model) { model.openBulkMarkSentSheet(); }},
        {"institutions-response-sheet",
         [](InstitutionsTabModel &model) {
             // The answer is chosen once the sheet is open, so the picture shows the sheet with
             // the grant marked as required.
             model.openResponseSheet();
             model.setResponseGrantRequired(GrantRequirement::required);
         }},
        {"institutions-grant-sheet", [](InstitutionsTabModel &model) { model.recordGrantIssued(); }},
    };
    for (const auto &sheet : sheets) {
        sheet.open(tab.model());
        // An assertion, because the next line dereferences the sheet; the name tells which entry
        // failed to open one.
        ASSERT_TRUE(tab.milestoneSheet()) << sheet.name;
        InstitutionMilestoneSheet &shown = *tab.milestoneSheet();
        // The sheet keeps its own width and takes the height its content asks for, so each sheet
        // has a picture of its own height.
        expectPictures(shown, QString::fromLatin1(sheet.name), {shown.width(), shown.sizeHint().height()});
        // Cancelled rather than saved, so the estate is unchanged when the next sheet opens, and
        // settled so that this one is out of the way.
        tab.model().cancelSheet();
        settle();
    }
}

TEST_F(InstitutionsPictureTest, ThePickerBrowsingSearchingAndTypingOne)
{
    MatterInstitutionsSection &tab = show(estate());
    tab.model().setShowingPicker(true);
    InstitutionPickerSheet *picker = tab.pickerSheet();
    ASSERT_TRUE(picker);
    // The browse list arrives some time after the picker opens, so the test waits for it, for up
    // to 30 seconds, before indexing into it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->model()->browseResults().isEmpty(); }, 30'000));
    picker->model()->add(picker->model()->browseResults()[2]);
    expectPictures(*picker, QStringLiteral("institutions-picker-browse"), {700, 560});

    picker->model()->setSearchText(QStringLiteral("zzz"));
    // The search starts only after its typing delay, which runs on the test clock; the clock is
    // moved by that delay and the wait that follows covers the search itself. No catalog name
    // contains "zzz", so the result is empty.
    clock.advance(InstitutionPickerModel::kSearchDelay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->model()->isSearching(); }, 30'000));
    expectPictures(*picker, QStringLiteral("institutions-picker-no-results"), {700, 560});

    // The form is filled before it is shown; its last two fields are left empty.
    picker->model()->setCustomForm({QStringLiteral("Inner West Council"), InstitutionType::governmentAgency,
                                    QStringLiteral("rates@innerwest.example"), QString(), QString()});
    picker->model()->setShowingCustomForm(true);
    expectPictures(*picker, QStringLiteral("institutions-picker-custom"), {700, 560});
}

TEST_F(InstitutionsPictureTest, LogosAtTheirSizes)
{
    // The strip lives on the stack and is the parent of the layout and of every logo, so they are
    // all destroyed with it.
    QWidget strip;
    auto *row = new QHBoxLayout(&strip);
    // The sizes add up to 176 (24, 28, 28, 48 and 48), which leaves 84 of the strip's 260 pixels
    // for margins and spacing.
    const struct
    {
        const char *name;
        InstitutionType type;
        int size;
    } logos[] = {{"Bank of the East", InstitutionType::bank, 24},
                 {"NAB", InstitutionType::bank, 28},
                 {"The Company Pty Ltd", InstitutionType::other, 28},
                 {"Coastal Super", InstitutionType::superFund, 48},
                 {"Sydney Water", InstitutionType::utilityProvider, 48}};
    for (const auto &logo : logos) {
        auto *view = new InstitutionLogoView(nullptr, nullptr, logo.size, &strip);
        // The three optional parts of the source stay empty, so each logo has only its name and
        // type to go by.
        view->setSource({QString::fromLatin1(logo.name), logo.type, std::nullopt, std::nullopt, std::nullopt});
        row->addWidget(view);
    }
    expectPictures(strip, QStringLiteral("institutions-logos"), {260, 72});
}

} // namespace
