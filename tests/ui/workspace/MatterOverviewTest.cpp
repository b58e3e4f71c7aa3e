// The overview tab over an open matter: moving the stage through the confirmation, the intake
// hint's one dismissal for every matter, the copy confirmation, the grid by width, the status
// card's rows, the institutions summary, and the client, property and template cards.

#include "FakeDialogService.h"
#include "WorkspaceViewFixture.h"

#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "platform/Clipboard.h"
#include "ui/design/ElidedLabel.h"
#include "ui/design/LineLimitedLabel.h"
#include "ui/screen/WidgetDialogService.h"
#include "ui/workspace/CopyButton.h"
#include "ui/workspace/MatterOverviewCards.h"
#include "ui/workspace/MatterOverviewSection.h"
#include "ui/workspace/WorkflowTimeline.h"
#include "ui/workspace/model/CopyConfirmation.h"
#include "ui/workspace/model/MatterEstateModel.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const QByteArray kOverviewConveyanceTemplate = R"({
  "name": "Conveyance",
  "workflow_stages": ["intake", "pre_settlement", "Settlement Booked"],
  "blocks": [
    {"id": "buyer", "name": "Buyer", "fields": [{"key": "buyer.name", "label": "Buyer", "type": "text"}]}
  ]
})";

const QByteArray kCardsTemplate = R"({
  "name": "Lease",
  "workflow_stages": ["intake"],
  "overview": [{"id": "lease", "title": "Lease", "icon": "doc", "fields": []}],
  "blocks": [
    {"id": "lease", "name": "Lease", "fields": [{"key": "lease.term", "label": "Term", "type": "text"}]}
  ]
})";

const QByteArray kTenancyTemplate = R"({
  "name": "Tenancy",
  "overview": [
    {"id": "tenant", "title": "Tenant", "icon": "person.fill", "fields": [
      {"id": "address", "label": "Address", "key": "client.address"},
      {"id": "email", "label": "Email", "key": "client.email", "copyable": true, "icon": "envelope"},
      {"id": "rent", "label": "Rent", "key": "lease.rent"}
    ]},
    {"id": "dates", "title": "Key Dates", "icon": "calendar", "fields": [
      {"id": "start", "label": "Start", "key": "lease.start"}
    ]}
  ],
  "blocks": [
    {"id": "lease", "name": "Lease", "fields": [
      {"key": "lease.rent", "label": "Rent", "type": "currency"},
      {"key": "lease.start", "label": "Start", "type": "date"}
    ]}
  ]
})";

Client client(const QString &name)
{
    Client made;
    made.fullName = name;
    return made;
}

class RecordingClipboard final : public Clipboard
{
public:
    void setText(const QString &text) override { copied.append(text); }
    QStringList copied;
};

class MatterOverviewTest : public WorkspaceViewTest
{
protected:
    void SetUp() override
    {
        WorkspaceViewTest::SetUp();
        writeTemplate(QStringLiteral("Conveyance"), kOverviewConveyanceTemplate);
        writeTemplate(QStringLiteral("Lease"), kCardsTemplate);
        writeTemplate(QStringLiteral("Tenancy"), kTenancyTemplate);
    }

    MatterWorkspace &matterWithClients(const QList<Client> &clients, const QHash<QString, QString> &values = {},
                                       const QString &type = QStringLiteral("Conveyance"))
    {
        MatterMetadata metadata = matterRecord(QStringLiteral("2025-00090"), type, values);
        metadata.clients = clients;
        return loadedWorkspace(writeMatter(metadata));
    }

    // The value a row shows, in full also where it is cut short.
    static QString rowText(const QWidget &root, const QString &name)
    {
        const QWidget *row = root.findChild<QWidget *>(name);
        const auto *value = row ? row->findChild<QLabel *>(QStringLiteral("value")) : nullptr;
        if (const auto *limited = qobject_cast<const LineLimitedLabel *>(value))
            return limited->fullText();
        if (const auto *elided = qobject_cast<const ElidedLabel *>(value))
            return elided->fullText();
        return value ? value->text() : QString();
    }

    QString conveyanceFolder(const QHash<QString, QString> &values = {})
    {
        return writeMatter(matterRecord(QStringLiteral("2025-00070"), QStringLiteral("Conveyance"), values));
    }

    MatterOverviewViewModel::Services overviewServices(MatterWorkspace &workspace, DialogService &dialogs,
                                                       bool notionConfigured = false)
    {
        return {.matter = workspace.matter(),
                .navigation = workspace.navigation(),
                .criticalDates = workspace.criticalDates(),
                .estate = workspace.estate(),
                .actions = workspace.actions(),
                .sharedNote = workspace.sharedNote(),
                .defaults = app->userDefaults(),
                .dialogs = dialogs,
                .clipboard = clipboard,
                .clock = clock,
                .isNotionConfigured = [notionConfigured] { return QtFuture::makeReadyFuture(notionConfigured); },
                .showCriticalDates = {},
                .linkToNotion = [this] { ++linkRequests; }};
    }

    std::unique_ptr<MatterOverviewSection> section(MatterWorkspace &workspace, int width, bool notionConfigured = false)
    {
        auto made = std::make_unique<MatterOverviewSection>(
            overviewServices(workspace, screens->dialogs(), notionConfigured), context());
        made->resize(width, 700);
        made->show();
        settle();
        return made;
    }

    static QString labelText(const QWidget &root, const QString &name)
    {
        const auto *label = root.findChild<QLabel *>(name);
        if (const auto *elided = qobject_cast<const ElidedLabel *>(label))
            return elided->fullText();
        return label ? label->text() : QString();
    }

    RecordingClipboard clipboard;
    FakeDialogService fakeDialogs;
    int linkRequests = 0;
};

} // namespace

TEST_F(MatterOverviewTest, MovingTheStageStoresTheIdentifierOnlyAfterConfirmation)
{
    const QString folder = conveyanceFolder();
    MatterWorkspace &workspace = loadedWorkspace(folder);
    MatterOverviewViewModel overview(overviewServices(workspace, fakeDialogs));

    // The first stage is current while none is stored: picking it asks nothing.
    overview.selectStage(QStringLiteral("intake"));
    EXPECT_TRUE(fakeDialogs.alerts().isEmpty());

    overview.selectStage(QStringLiteral("pre_settlement"));
    ASSERT_EQ(fakeDialogs.alerts().size(), 1);
    EXPECT_EQ(fakeDialogs.alerts().first().message, QStringLiteral("Move this matter to \u201CPre Settlement\u201D?"));
    EXPECT_EQ(overview.pendingStageChange(), QStringLiteral("pre_settlement"));
    fakeDialogs.answerAlert(1); // Cancel
    EXPECT_FALSE(overview.pendingStageChange());
    EXPECT_FALSE(workspace.matter().formData().contains(QStringLiteral("matter.current_stage")));
    EXPECT_FALSE(workspace.saveState().hasUnsavedChanges());

    overview.selectStage(QStringLiteral("Settlement Booked"));
    fakeDialogs.answerAlert(0); // Move Stage
    EXPECT_EQ(workspace.matter().formData().value(QStringLiteral("matter.current_stage")),
              QStringLiteral("Settlement Booked"));
    EXPECT_TRUE(workspace.saveState().hasUnsavedChanges());
    EXPECT_EQ(overview.currentStageIndex(), 2);
    advance(MatterSaveState::kAutoSaveDelay + 100ms);
    EXPECT_EQ(onDisk(folder).customData.value(QStringLiteral("matter.current_stage")),
              QStringLiteral("Settlement Booked"));
}

TEST_F(MatterOverviewTest, AStoredStageOutsideTheListAsksEvenForTheFirstStage)
{
    MatterWorkspace &workspace =
        loadedWorkspace(conveyanceFolder({{QStringLiteral("matter.current_stage"), QStringLiteral("archived")}}));
    MatterOverviewViewModel overview(overviewServices(workspace, fakeDialogs));
    EXPECT_EQ(overview.currentStageIndex(), 0);
    overview.selectStage(QStringLiteral("intake"));
    EXPECT_EQ(fakeDialogs.alerts().size(), 1);
}

TEST_F(MatterOverviewTest, DismissingTheIntakeHintHidesItOnEveryMatterAndAfterARestart)
{
    writeTemplate(QStringLiteral("Estate"), R"({"name": "Estate", "features": ["document_intake"],
        "blocks": [{"id": "d", "name": "Deceased", "fields": [{"key": "deceased.full_name", "label": "Name", "type": "text"}]}]})");
    MatterWorkspace &first =
        loadedWorkspace(writeMatter(matterRecord(QStringLiteral("2025-00071"), QStringLiteral("Estate"))));
    MatterWorkspace &second =
        loadedWorkspace(writeMatter(matterRecord(QStringLiteral("2025-00072"), QStringLiteral("Estate"))));
    MatterOverviewViewModel one(overviewServices(first, fakeDialogs));
    MatterOverviewViewModel other(overviewServices(second, fakeDialogs));
    ASSERT_TRUE(one.showsIntakeHint());
    EXPECT_EQ(one.intakeExamples(), QStringLiteral("Death certificate, will, ID, statements or a title search"));

    one.dismissIntakeHint();
    EXPECT_FALSE(one.showsIntakeHint());
    MatterOverviewViewModel reopened(overviewServices(second, fakeDialogs));
    EXPECT_FALSE(reopened.showsIntakeHint());

    ASSERT_TRUE(app->userDefaults().sync());
    const UserDefaults afterRestart(path(QStringLiteral("defaults.ini")));
    EXPECT_EQ(afterRestart.boolValue(UserDefaultKeys::intakeHintDismissed.key()), true);
    Q_UNUSED(other);
}

TEST_F(MatterOverviewTest, ACopyShowsItsCheckMarkForOneAndAHalfSecondsFromTheFirstCopy)
{
    CopyConfirmation copies(CopyConfirmation::Services{.clipboard = clipboard, .clock = clock});
    copies.copy(QStringLiteral("A"));
    advance(500ms);
    copies.copy(QStringLiteral("B"));
    EXPECT_EQ(copies.copiedText(), QStringLiteral("B")); // A's mark moved at once
    advance(1000ms);
    EXPECT_EQ(copies.copiedText(), QStringLiteral("B")); // A's end leaves B alone
    advance(500ms);
    EXPECT_FALSE(copies.copiedText());

    copies.copy(QStringLiteral("C"));
    advance(1000ms);
    copies.copy(QStringLiteral("C"));
    advance(500ms);
    EXPECT_FALSE(copies.copiedText()); // the second copy does not lengthen it
    EXPECT_EQ(clipboard.copied,
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("C")}));
}

TEST_F(MatterOverviewTest, RowsWithOneTextLightUpTogetherAndALateLeaveKeepsTheNewRow)
{
    CopyConfirmation copies(CopyConfirmation::Services{.clipboard = clipboard, .clock = clock});
    QWidget host;
    CopyButton first(copies, motion, QStringLiteral("2025-00070"), QStringLiteral("Copy matter number"), &host);
    CopyButton same(copies, motion, QStringLiteral("2025-00070"), QStringLiteral("Copy"), &host);
    CopyButton other(copies, motion, QStringLiteral("other"), QStringLiteral("Copy"), &host);
    EXPECT_DOUBLE_EQ(first.targetOpacity(), CopyButton::kFaintOpacity);

    copies.setHovered(true, QStringLiteral("2025-00070"));
    EXPECT_TRUE(first.isHighlighted());
    EXPECT_TRUE(same.isHighlighted());
    EXPECT_FALSE(other.isHighlighted());

    // The pointer enters the other row before the first row reports its leave.
    copies.setHovered(true, QStringLiteral("other"));
    copies.setHovered(false, QStringLiteral("2025-00070"));
    EXPECT_TRUE(other.isHighlighted());

    same.click();
    EXPECT_TRUE(first.showsCopied());
    EXPECT_EQ(first.accessibleName(), QStringLiteral("Copied"));
    EXPECT_DOUBLE_EQ(first.targetOpacity(), 1.0);
    advance(CopyConfirmation::kConfirmation);
    EXPECT_EQ(first.accessibleName(), QStringLiteral("Copy matter number"));
}

TEST_F(MatterOverviewTest, TheGridDealsCardsToColumnsByTheTabsWidth)
{
    MatterWorkspace &workspace = loadedWorkspace(conveyanceFolder());
    const QString matterCard = QStringLiteral("matter.overview.matter_card");
    const QString clientCard = QStringLiteral("matter.overview.client_card");
    const QString statusCard = QStringLiteral("matter.overview.status_card");
    struct Case
    {
        int width;
        int columns;
        QList<QStringList> grid;
    };
    const QList<Case> cases{
        {619, 1, {{matterCard, clientCard, statusCard}}},
        {620, 2, {{matterCard, statusCard}, {clientCard}}},
        {1000, 3, {{matterCard}, {clientCard}, {statusCard}}},
    };
    for (const Case &testCase : cases) {
        const auto tab = section(workspace, testCase.width);
        EXPECT_EQ(tab->columnCount(), testCase.columns) << testCase.width;
        EXPECT_EQ(tab->gridColumns(), testCase.grid) << testCase.width;
    }
    // Widening the tab across a step deals the cards again.
    const auto tab = section(workspace, 700);
    tab->resize(1200, 700);
    EXPECT_EQ(tab->columnCount(), 3);
}

TEST_F(MatterOverviewTest, TemplateCardsLeaveNoStatusCard)
{
    MatterWorkspace &workspace =
        loadedWorkspace(writeMatter(matterRecord(QStringLiteral("2025-00073"), QStringLiteral("Lease"))));
    const auto tab = section(workspace, 1000);
    EXPECT_EQ(tab->gridColumns(),
              (QList<QStringList>{{QStringLiteral("matter.overview.matter_card")},
                                  {QStringLiteral("matter.overview.card.lease")}}));
    EXPECT_FALSE(tab->findChild<QWidget *>(QStringLiteral("matter.overview.status_card")));
}

TEST_F(MatterOverviewTest, TheMatterCardShowsOnlyFilledRows)
{
    MatterWorkspace &workspace =
        loadedWorkspace(conveyanceFolder({{QStringLiteral("matter.person_acting"), QStringLiteral("R. Okafor")}}));
    const auto tab = section(workspace, 700);
    const QWidget *card = tab->findChild<QWidget *>(QStringLiteral("matter.overview.matter_card"));
    ASSERT_TRUE(card);
    for (const char *row : {"number", "type", "solicitor", "created"})
        EXPECT_TRUE(card->findChild<QWidget *>(QStringLiteral("matter.overview.matter_card.") + QLatin1String(row)))
            << row;
    EXPECT_FALSE(card->findChild<QWidget *>(QStringLiteral("matter.overview.matter_card.support")));

    workspace.matter().updateField(QStringLiteral("matter.person_acting"), QString(), MutationSource::userInput);
    settle();
    EXPECT_FALSE(tab->findChild<QWidget *>(QStringLiteral("matter.overview.matter_card.solicitor")));
}

TEST_F(MatterOverviewTest, TheStatusCardCountsDocumentsAndOffersALinkOnlyWhenNotionIsOn)
{
    MatterWorkspace &workspace = loadedWorkspace(conveyanceFolder());
    {
        const auto off = section(workspace, 700);
        EXPECT_EQ(labelText(*off, QStringLiteral("matter.overview.document_count")), QStringLiteral("0 documents"));
        EXPECT_EQ(labelText(*off, QStringLiteral("matter.overview.notion_status")),
                  QStringLiteral("Not linked to CRM"));
        EXPECT_TRUE(labelText(*off, QStringLiteral("matter.overview.created")).startsWith(QStringLiteral("Created ")));
        EXPECT_FALSE(controls.entry(QStringLiteral("matter.overview.link_notion")));
    }
    const auto on = section(workspace, 700, true);
    const auto link = controls.entry(QStringLiteral("matter.overview.link_notion"));
    ASSERT_TRUE(link);
    link->invoke();
    EXPECT_EQ(linkRequests, 1);

    workspace.lifecycle().setReadOnly(true);
    settle();
    auto *button = on->findChild<QPushButton *>(QStringLiteral("matter.overview.link_notion"));
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Another computer is editing this matter"));
}

// The answer about Notion may come after the page is drawn: the page then shows what it would have
// shown with the answer known from the start, while the cards it does not touch stay as drawn.
TEST_F(MatterOverviewTest, ALateNotionAnswerRedrawsOnlyTheStatusCardAndPlacesTheSharedNote)
{
    MatterMetadata linked = matterRecord(QStringLiteral("2025-00073"), QStringLiteral("Conveyance"));
    linked.crm = MatterMetadata::CRMMetadata{QStringLiteral("notion"), QString(), QStringLiteral("page-1"), QString(),
                                             QString()};
    struct Case
    {
        const char *name;
        QString folder;
        bool configured;
    };
    const QList<Case> cases{
        {"unlinked, Notion on", writeMatter(matterRecord(QStringLiteral("2025-00071"), QStringLiteral("Conveyance"))),
         true},
        {"unlinked, Notion off", writeMatter(matterRecord(QStringLiteral("2025-00072"), QStringLiteral("Conveyance"))),
         false},
        {"linked, Notion on", writeMatter(linked), true},
    };
    const auto pageOrder = [](const QWidget &tab) {
        QStringList names;
        const QWidget *page = tab.findChild<QWidget *>(QStringLiteral("matter.overview.page"));
        for (int index = 0; page && index < page->layout()->count(); ++index) {
            if (const QWidget *widget = page->layout()->itemAt(index)->widget())
                names.append(widget->objectName());
        }
        return names;
    };
    for (const Case &test : cases) {
        MatterWorkspace &workspace = loadedWorkspace(test.folder);
        QStringList expectedOrder;
        QString expectedStatus;
        bool expectedLink = false;
        {
            const auto known = section(workspace, 700, test.configured);
            expectedOrder = pageOrder(*known);
            expectedStatus = labelText(*known, QStringLiteral("matter.overview.notion_status"));
            expectedLink = bool(controls.entry(QStringLiteral("matter.overview.link_notion")));
        }
        QPromise<bool> answer;
        answer.start();
        MatterOverviewViewModel::Services services = overviewServices(workspace, screens->dialogs(), test.configured);
        services.isNotionConfigured = [future = answer.future()] { return future; };
        MatterOverviewSection late(services, context());
        late.resize(700, 700);
        late.show();
        settle();
        const QPointer<QWidget> page = late.findChild<QWidget *>(QStringLiteral("matter.overview.page"));
        const QPointer<QWidget> matterCard = late.findChild<QWidget *>(QStringLiteral("matter.overview.matter_card"));
        ASSERT_TRUE(page && matterCard) << test.name;
        EXPECT_FALSE(late.findChild<QWidget *>(QStringLiteral("matter.overview.shared_note"))) << test.name;

        answer.addResult(test.configured);
        answer.finish();
        settle();
        EXPECT_EQ(pageOrder(late), expectedOrder) << test.name;
        EXPECT_EQ(labelText(late, QStringLiteral("matter.overview.notion_status")), expectedStatus) << test.name;
        EXPECT_EQ(bool(controls.entry(QStringLiteral("matter.overview.link_notion"))), expectedLink) << test.name;
        EXPECT_EQ(late.findChild<QWidget *>(QStringLiteral("matter.overview.page")), page.data()) << test.name;
        EXPECT_EQ(late.findChild<QWidget *>(QStringLiteral("matter.overview.matter_card")), matterCard.data())
            << test.name;
    }
}

TEST_F(MatterOverviewTest, TheTimelineRegistersEachStageAndAnInvokeAsksThroughTheWindowsAlert)
{
    const QString folder =
        conveyanceFolder({{QStringLiteral("matter.current_stage"), QStringLiteral("pre_settlement")}});
    MatterWorkspace &workspace = loadedWorkspace(folder);
    const auto tab = section(workspace, 700);
    const auto *timeline = tab->findChild<WorkflowTimeline *>();
    ASSERT_TRUE(timeline);
    EXPECT_EQ(timeline->markAt(0), MatterOverviewRules::StageMark::done);
    EXPECT_EQ(timeline->markAt(1), MatterOverviewRules::StageMark::current);
    EXPECT_EQ(timeline->markAt(2), MatterOverviewRules::StageMark::upcoming);

    const auto stage = controls.entry(QStringLiteral("matter.overview.set_stage.settlement_booked"));
    ASSERT_TRUE(stage);
    ASSERT_TRUE(controls.entry(QStringLiteral("matter.overview.set_stage.pre_settlement")));
    screens->dialogs().setNextAlertAnswer(0);
    stage->invoke();
    settle();
    EXPECT_EQ(workspace.matter().formData().value(QStringLiteral("matter.current_stage")),
              QStringLiteral("Settlement Booked"));
}

TEST_F(MatterOverviewTest, ADeadlineCardWithoutThePanelHasNoChevronAndCannotBePressed)
{
    MatterOverviewRules::NextDeadline deadline;
    deadline.title = QStringLiteral("Exchange");
    deadline.relativeText = QStringLiteral("Tomorrow");
    deadline.symbol = QStringLiteral("calendar");
    deadline.urgency = DueUrgency::soon;
    const NextDeadlineCard without(deadline, false);
    const NextDeadlineCard with(deadline, true);
    EXPECT_FALSE(without.isEnabled());
    EXPECT_TRUE(with.isEnabled());
    EXPECT_EQ(without.findChildren<QLabel *>().size() + 1, with.findChildren<QLabel *>().size());
}

TEST_F(MatterOverviewTest, TheInstitutionsCardCountsEachPhaseInWorkflowOrderAndListsTheFirstFive)
{
    const QDateTime sent = clock.now().addDays(-30);
    const auto made = [&](const QString &name, std::optional<GrantRequirement> answered) {
        MatterInstitution institution;
        institution.id = QUuid::createUuid();
        institution.name = name;
        if (answered) {
            institution.noticeSentAt = sent;
            institution.noticeResponseAt = sent;
            institution.grantRequired = *answered;
        }
        return institution;
    };
    MatterMetadata metadata = matterRecord(QStringLiteral("2025-00074"), QStringLiteral("Conveyance"));
    metadata.institutions = QList<MatterInstitution>{
        made(QStringLiteral("ANZ"), GrantRequirement::required),
        made(QStringLiteral("ANZ"), std::nullopt),
        made(QStringLiteral("Hostplus"), GrantRequirement::notRequired),
        made(QStringLiteral("Telstra"), GrantRequirement::unknown),
        made(QStringLiteral("AGL"), std::nullopt),
        made(QStringLiteral("Medibank"), GrantRequirement::required),
        made(QStringLiteral("NRMA"), std::nullopt),
        made(QStringLiteral("Qantas"), GrantRequirement::notRequired),
    };
    MatterWorkspace &workspace = loadedWorkspace(writeMatter(metadata));
    const auto tab = section(workspace, 700);
    const auto chips = [&] {
        QStringList shown;
        for (const QWidget *chip : tab->findChildren<QWidget *>(
                 QRegularExpression(QStringLiteral("^matter\\.overview\\.institutions\\.chip\\."))))
            shown.append(chip->objectName().section(QLatin1Char('.'), -1) + QLatin1Char('=')
                         + chip->findChildren<QLabel *>().value(0)->text());
        return shown;
    };

    EXPECT_EQ(chips(),
              (QStringList{QStringLiteral("toNotify=3"), QStringLiteral("awaitingResponse=1"),
                           QStringLiteral("awaitingGrant=2"), QStringLiteral("awaitingFunds=2")}));
    const QList<QWidget *> rows = tab->findChildren<QWidget *>(QStringLiteral("matter.overview.institutions.row"));
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(labelText(*rows[1], QStringLiteral("name")), QStringLiteral("ANZ"));
    EXPECT_EQ(labelText(*tab, QStringLiteral("matter.overview.institutions.more")), QStringLiteral("+ 3 more"));
    const auto *total = tab->findChild<QPushButton *>(QStringLiteral("matter.overview.go_to_institutions"));
    ASSERT_TRUE(total);
    EXPECT_EQ(total->text(), QStringLiteral("8"));

    // A recorded grant moves the institutions waiting for it on, without an edit of theirs.
    workspace.estate().setEstateGrantDate(clock.now());
    settle();
    EXPECT_EQ(chips(),
              (QStringList{QStringLiteral("toNotify=3"), QStringLiteral("awaitingResponse=1"),
                           QStringLiteral("readyForGrant=2"), QStringLiteral("awaitingFunds=2")}));
}

TEST_F(MatterOverviewTest, TheInstitutionsCountLeadsToTheInstitutionsTabOnce)
{
    MatterWorkspace &without = loadedWorkspace(conveyanceFolder());
    EXPECT_FALSE(section(without, 700)->findChild<QWidget *>(QStringLiteral("matter.overview.institutions_card")));
    EXPECT_EQ(MatterOverviewRules::moreInstitutionsText(5), QString());
    EXPECT_EQ(MatterOverviewRules::moreInstitutionsText(6), QStringLiteral("+ 1 more"));

    MatterMetadata metadata = matterRecord(QStringLiteral("2025-00075"), QStringLiteral("Conveyance"));
    MatterInstitution bank;
    bank.id = QUuid::createUuid();
    bank.name = QStringLiteral("ANZ");
    metadata.institutions = QList<MatterInstitution>{bank};
    MatterWorkspace &workspace = loadedWorkspace(writeMatter(metadata));
    const auto tab = section(workspace, 700);
    EXPECT_FALSE(tab->findChild<QWidget *>(QStringLiteral("matter.overview.institutions.more")));
    const auto go = controls.entry(QStringLiteral("matter.overview.go_to_institutions"));
    ASSERT_TRUE(go);
    ChangeCount moved(workspace.navigation(), MatterNavigation::Move::section);

    go->invoke();
    go->invoke();

    EXPECT_EQ(workspace.navigation().selectedSection(), MatterSection::institutions);
    EXPECT_EQ(moved.count(), 1);
}

TEST_F(MatterOverviewTest, TheClientCardShowsEachClientWithWhatIsCopiedAndWhoTheyActThrough)
{
    Client first = client(QStringLiteral("Ann Lee"));
    first.email = QStringLiteral("ann@example.com");
    first.mobile = QStringLiteral(" ");
    first.address = QString();
    first.streetAddress = QStringLiteral("1 Main St");
    first.state = QStringLiteral("NSW");
    first.postcode = QStringLiteral("2000");
    first.addressVerified = true;
    first.addressVerifiedSource = AddressVerificationSource::manual;
    Client second = client(QStringLiteral("Bo Lee"));
    second.email = QString();
    second.phone = QStringLiteral("02 9000 0000");
    second.address = QStringLiteral("9 Side St");
    const Client third = client(QStringLiteral("Cy Lee"));
    MatterWorkspace &workspace =
        matterWithClients({first, second, third},
                          {{QStringLiteral("client.acts_via_representative"), QStringLiteral("TRUE")},
                           {QStringLiteral("client.representative.full_name"), QStringLiteral("Mary Jones")},
                           {QStringLiteral("client.representative.authority_date"), QStringLiteral("2024-01-10")},
                           {QStringLiteral("client.representative.authority_reference"), QStringLiteral("P123")},
                           {QStringLiteral("client2.acts_via_representative"), QStringLiteral("yes")},
                           {QStringLiteral("client2.representative.full_name"), QStringLiteral("Sam Roe")},
                           {QStringLiteral("client3.acts_via_representative"), QStringLiteral("true")},
                           {QStringLiteral("client3.representative.full_name"), QStringLiteral("Sue Roe")},
                           {QStringLiteral("client3.representative.role"), QStringLiteral("financial-manager")}});
    const auto tab = section(workspace, 700);
    const QWidget *card = tab->findChild<QWidget *>(QStringLiteral("matter.overview.client_card"));
    ASSERT_TRUE(card);
    const QString representative = QStringLiteral("matter.overview.client.representative");
    const struct
    {
        QString representative;
        QString email;
        QString mobile;
        QString address;
    } expected[] = {
        {QStringLiteral("Acts via Mary Jones (Attorney \u2014 POA dated 2024-01-10, ref P123)"),
         QStringLiteral("ann@example.com"), QStringLiteral(" "), QStringLiteral("1 Main St, NSW, 2000")},
        {QString(), QString(), QString(), QStringLiteral("9 Side St")},
        {QStringLiteral("Acts via Sue Roe (Financial Manager)"), QString(), QString(), QString()},
    };
    for (int position = 0; position < 3; ++position) {
        const QWidget *block =
            card->findChild<QWidget *>(QStringLiteral("matter.overview.client.") + QString::number(position));
        ASSERT_TRUE(block) << position;
        const auto &shown = expected[position];
        EXPECT_EQ(rowText(*block, representative), shown.representative) << position;
        EXPECT_EQ(rowText(*block, QStringLiteral("matter.overview.client.email")), shown.email) << position;
        EXPECT_EQ(rowText(*block, QStringLiteral("matter.overview.client.mobile")), shown.mobile) << position;
        EXPECT_EQ(rowText(*block, QStringLiteral("matter.overview.client_address")), shown.address) << position;
    }
    // Only the first client has its verification shown; a divider between clients.
    EXPECT_EQ(card->findChildren<QWidget *>(QStringLiteral("matter.overview.address_verification")).size(), 1);
    EXPECT_TRUE(rowText(*card, QStringLiteral("matter.overview.address_verification"))
                    .startsWith(QStringLiteral("Verified \u00B7 manual")));
    int dividers = 0;
    for (const QFrame *frame : card->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly))
        dividers += frame->frameShape() == QFrame::HLine ? 1 : 0;
    EXPECT_EQ(dividers, 2);

    const QWidget *email = card->findChild<QWidget *>(QStringLiteral("matter.overview.client.email"));
    auto *copy = email->findChild<CopyButton *>();
    ASSERT_TRUE(copy);
    copy->click();
    EXPECT_EQ(clipboard.copied, QStringList{QStringLiteral("ann@example.com")});

    // Each copy button is registered by its client's place and the part it copies, invoked as its click;
    // the matter's number has one of its own.
    const struct
    {
        const char *id;
        const char *copied;
    } registered[] = {
        {"matter.overview.copy.client.0.email", "ann@example.com"},
        {"matter.overview.copy.client.0.address", "1 Main St, NSW, 2000"},
        {"matter.overview.copy.client.1.address", "9 Side St"},
        {"matter.overview.copy.matter_number", "2025-00090"},
    };
    for (const auto &control : registered) {
        clipboard.copied.clear();
        const auto entry = controls.entry(QLatin1String(control.id));
        ASSERT_TRUE(entry) << control.id;
        entry->invoke();
        EXPECT_EQ(clipboard.copied, QStringList{QLatin1String(control.copied)}) << control.id;
    }
    // A client with nothing of the kind has no button for it.
    EXPECT_FALSE(controls.entry(QStringLiteral("matter.overview.copy.client.1.email")));
    EXPECT_FALSE(controls.entry(QStringLiteral("matter.overview.copy.client.2.address")));
}

TEST_F(MatterOverviewTest, OnlyTheUnverifiedFirstClientOfAWritableMatterGetsTheAddressEditorsPlace)
{
    Client second = client(QStringLiteral("Bo Lee"));
    second.address = QStringLiteral("9 Side St");
    MatterWorkspace &workspace = matterWithClients({client(QStringLiteral("Ann Lee")), second});
    const auto tab = section(workspace, 700);
    const auto addressRows = [&] {
        QStringList shown;
        for (const QWidget *row : tab->findChildren<QWidget *>(QStringLiteral("matter.overview.client_address")))
            shown.append(labelText(*row, QStringLiteral("value")));
        return shown;
    };
    // The first client's place holds the address editor; the second shows its address.
    EXPECT_TRUE(controls.entry(QStringLiteral("matter.overview.edit_address")));
    EXPECT_EQ(addressRows(), QStringList{QStringLiteral("9 Side St")});
    workspace.lifecycle().setReadOnly(true);
    settle();
    EXPECT_FALSE(controls.entry(QStringLiteral("matter.overview.edit_address")));
    EXPECT_EQ(addressRows(), QStringList{QStringLiteral("9 Side St")});
    EXPECT_FALSE(tab->findChild<QWidget *>(QStringLiteral("matter.overview.address_verification")));
}

TEST_F(MatterOverviewTest, TheAddressPartBeingTypedInKeepsItsPageAndOnARedrawItsFocusAndCursor)
{
    MatterWorkspace &workspace = matterWithClients({client(QStringLiteral("Ann Lee"))});
    const auto tab = section(workspace, 700);
    QApplication::setActiveWindow(tab.get()); // focus is given only in the active window
    ASSERT_TRUE(controls.entry(QStringLiteral("matter.overview.edit_address")));
    controls.entry(QStringLiteral("matter.overview.edit_address"))->invoke();
    settle();
    const QString street = QStringLiteral("matter.overview.address_street");
    ASSERT_TRUE(tab->findChild<QLineEdit *>(street));
    tab->findChild<QLineEdit *>(street)->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5 Elm"));
    settle();

    // Further keystrokes leave the page standing.
    const QWidget *page = tab->findChild<QWidget *>(QStringLiteral("matter.overview.page"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" St"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    settle();
    EXPECT_EQ(tab->findChild<QWidget *>(QStringLiteral("matter.overview.page")), page);

    // A change from elsewhere draws the page anew; the field being typed in keeps focus and cursor.
    auto *typed = tab->findChild<QLineEdit *>(street);
    workspace.matter().updateField(QStringLiteral("client.email"), QStringLiteral("ann@example.com"),
                                   MutationSource::userInput);
    settle();
    auto *drawn = tab->findChild<QLineEdit *>(street);
    ASSERT_TRUE(drawn);
    EXPECT_NE(drawn, typed);
    EXPECT_EQ(drawn->text(), QStringLiteral("5 Elm St"));
    EXPECT_EQ(QApplication::focusWidget(), drawn);
    EXPECT_EQ(drawn->cursorPosition(), 7);
}

TEST_F(MatterOverviewTest, WithoutClientsTheCardLeadsToTheDetailsTabOnce)
{
    MatterWorkspace &workspace = matterWithClients({});
    const auto tab = section(workspace, 700);
    EXPECT_TRUE(tab->findChild<QWidget *>(QStringLiteral("matter.overview.no_clients")));
    const auto go = controls.entry(QStringLiteral("matter.overview.go_to_details"));
    ASSERT_TRUE(go);
    ChangeCount moved(workspace.navigation(), MatterNavigation::Move::section);
    go->invoke();
    go->invoke();
    EXPECT_EQ(workspace.navigation().selectedSection(), MatterSection::details);
    EXPECT_EQ(moved.count(), 1);
}

TEST_F(MatterOverviewTest, ThePropertyCardJoinsLotAndPlanAndWithoutAnAddressSendsToTheDetailsTab)
{
    const auto propertyCard = [&](const QHash<QString, QString> &values) {
        MatterWorkspace &workspace = loadedWorkspace(conveyanceFolder(values));
        return std::pair{std::ref(workspace), section(workspace, 700)};
    };
    {
        auto [workspace, tab] = propertyCard({{QStringLiteral("property.address"), QStringLiteral("5 High St, Bowral")},
                                              {QStringLiteral("property.lot_number"), QStringLiteral("12")},
                                              {QStringLiteral("property.plan_number"), QStringLiteral("345")}});
        EXPECT_EQ(rowText(*tab, QStringLiteral("matter.overview.property.address")),
                  QStringLiteral("5 High St, Bowral"));
        EXPECT_EQ(rowText(*tab, QStringLiteral("matter.overview.property.lot_plan")), QStringLiteral("12/345"));
        EXPECT_FALSE(tab->findChild<QWidget *>(QStringLiteral("matter.overview.property.title_reference")));
        const auto copyAddress = controls.entry(QStringLiteral("matter.overview.copy.property_address"));
        ASSERT_TRUE(copyAddress);
        copyAddress->invoke();
        EXPECT_EQ(clipboard.copied, QStringList{QStringLiteral("5 High St, Bowral")});
    }
    {
        // A plan number alone brings no card.
        auto [workspace, tab] = propertyCard({{QStringLiteral("property.plan_number"), QStringLiteral("345")}});
        EXPECT_FALSE(tab->findChild<QWidget *>(QStringLiteral("matter.overview.property_card")));
    }
    auto [workspace, tab] = propertyCard({{QStringLiteral("property.title_reference"), QStringLiteral("12/345")}});
    const QWidget *card = tab->findChild<QWidget *>(QStringLiteral("matter.overview.property_card"));
    ASSERT_TRUE(card);
    EXPECT_EQ(rowText(*card, QStringLiteral("matter.overview.empty_card")), QStringLiteral("No property information"));
    EXPECT_FALSE(card->findChild<QWidget *>(QStringLiteral("matter.overview.property.title_reference")));
    const auto add = controls.entry(QStringLiteral("matter.overview.add_details.property"));
    ASSERT_TRUE(add);
    add->invoke();
    EXPECT_EQ(workspace.get().navigation().selectedSection(), MatterSection::details);
    workspace.get().lifecycle().setReadOnly(true);
    settle();
    EXPECT_FALSE(controls.entry(QStringLiteral("matter.overview.add_details.property")));
}

TEST_F(MatterOverviewTest, TemplateCardsFormatTheirValuesCopyWhatIsShownAndPlaceTheAddressLast)
{
    Client tenant = client(QStringLiteral("Ann Lee"));
    tenant.addressVerified = true;
    tenant.addressVerifiedSource = AddressVerificationSource::manual;
    MatterWorkspace &workspace =
        matterWithClients({tenant},
                          {{QStringLiteral("client.email"), QStringLiteral("ann@example.com")},
                           {QStringLiteral("client.address_single_line"), QStringLiteral("1 Main St, NSW, 2000")},
                           {QStringLiteral("lease.rent"), QStringLiteral("1,234.5")},
                           {QStringLiteral("lease.start"), QStringLiteral("-")}},
                          QStringLiteral("Tenancy"));
    const auto tab = section(workspace, 1000);
    const QWidget *card = tab->findChild<QWidget *>(QStringLiteral("matter.overview.card.tenant"));
    ASSERT_TRUE(card);
    QStringList rows;
    for (const QWidget *row :
         card->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^matter\\.overview\\.field\\."))))
        rows.append(row->objectName().section(QLatin1Char('.'), -1) + QLatin1Char('=')
                    + labelText(*row, QStringLiteral("value")));
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("email=ann@example.com"), QStringLiteral("rent=$1,234.5"),
                           QStringLiteral("address=1 Main St, NSW, 2000")}));
    EXPECT_TRUE(card->findChild<QWidget *>(QStringLiteral("matter.overview.address_verification")));
    auto *copy = card->findChild<CopyButton *>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->toolTip(), QStringLiteral("Copy email"));
    const auto copyEmail = controls.entry(QStringLiteral("matter.overview.copy.field.email"));
    ASSERT_TRUE(copyEmail);
    copyEmail->invoke();
    EXPECT_EQ(clipboard.copied, QStringList{QStringLiteral("ann@example.com")});

    // A card with nothing to show says so, and offers "Add…" only on a writable matter.
    const QWidget *dates = tab->findChild<QWidget *>(QStringLiteral("matter.overview.card.dates"));
    ASSERT_TRUE(dates);
    EXPECT_EQ(rowText(*dates, QStringLiteral("matter.overview.empty_card")),
              QStringLiteral("No key dates information"));
    EXPECT_TRUE(controls.entry(QStringLiteral("matter.overview.add_details.key_dates")));
    workspace.lifecycle().setReadOnly(true);
    settle();
    EXPECT_FALSE(controls.entry(QStringLiteral("matter.overview.add_details.key_dates")));
}
