/*
 * Checks the sidebar model of a matter: which entries it lists, how it counts completed fields,
 * when it recounts, and how opening stages and blocks moves the navigation. Most tests write a
 * matter of a given type, load it, and build the sidebar over that record, its navigation, its
 * estate and the test clock. Counting is delayed, so a test must start it with prepareOnAppear()
 * and move the clock past the delay, or call recalculateCompletions(), before it reads any counts.
 * Symbols and display texts come from static functions and need no matter.
 */
#include "WorkspaceFixture.h"

#include "ui/design/SymbolIcons.h"
#include "ui/workspace/model/MatterSidebarModel.h"

#include <QSignalSpy>

namespace {

// Stages "pre_settlement" and "drafting"; a block shown only for a sale; required fields that are
// hidden, an e-mail and a field that may hold only spaces.
const QByteArray kSidebarTemplate = R"({
  "name": "Staged",
  "workflow_stages": ["pre_settlement", "drafting"],
  "features": ["institutions"],
  "blocks": [
    {"id": "buyer", "name": "Purchaser", "workflow_stage": "pre_settlement", "fields": [
      {"key": "buyer.name", "label": "Name", "type": "text", "required": true},
      {"key": "buyer.email", "label": "E-mail", "type": "email", "required": true},
      {"key": "buyer.note", "label": "Note", "type": "text", "required": true},
      {"key": "buyer.company", "label": "Company", "type": "text", "required": true,
       "visible_when": "buyer.kind == company"},
      {"key": "buyer.kind", "label": "Kind", "type": "text"}]},
    {"id": "sale", "name": "Sale", "workflow_stage": "pre_settlement", "visible_when": "buyer.kind == company",
     "fields": [{"key": "sale.price", "label": "Price", "type": "text", "required": true}]},
    {"id": "checks", "name": "Checks", "workflow_stage": "pre_settlement", "fields": [
      {"key": "checks.a", "label": "A", "type": "text", "required": true},
      {"key": "checks.b", "label": "B", "type": "text", "required": true}]},
    {"id": "loose", "name": "Loose", "fields": [
      {"key": "loose.a", "label": "A", "type": "text", "required": true}]}
  ]
})";

// The features list is present but empty, which differs from leaving it out: here it switches
// optional entries off on purpose.
const QByteArray kFlatTemplate = R"({"name": "Flat", "features": [], "blocks": []})";
// Has a stages list with nothing in it and no features list; the sidebar must treat it as having
// no stages and so keep Details.
const QByteArray kEmptyStagesTemplate = R"({"name": "NoStages", "workflow_stages": [], "blocks": []})";

class SidebarTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // The template names are what the tests pass as a matter's type, which is how a record
        // finds its template.
        writeTemplate(QStringLiteral("Staged"), kSidebarTemplate);
        writeTemplate(QStringLiteral("Flat"), kFlatTemplate);
        writeTemplate(QStringLiteral("NoStages"), kEmptyStagesTemplate);
    }

    // Writes a record with the given type and field values and returns its loaded model. Values
    // are stored as given, even ones a field would not accept, which the completion test relies
    // on.
    MatterRecordModel &matter(const QString &type, const QHash<QString, QString> &values = {}, int institutions = 0)
    {
        // The counter is padded to five digits, so the first matter is 2025-00001 and several
        // matters in one test get different numbers.
        MatterMetadata metadata =
            matterRecord(QStringLiteral("2025-%1").arg(++m_next, 5, 10, QLatin1Char('0')), type, values);
        // With a count of zero the metadata's institutions are left untouched, not set to an empty
        // list.
        if (institutions > 0) {
            QList<MatterInstitution> list;
            for (int i = 0; i < institutions; ++i) {
                MatterInstitution institution;
                institution.id = QUuid::createUuid();
                institution.name = QStringLiteral("Bank %1").arg(i);
                list.append(institution);
            }
            metadata.institutions = list;
        }
        return loadedModel(writeMatter(metadata));
    }

    // Joins title and badge into one string for comparing, such as "Institutions (1)"; an entry
    // without a badge gives its title alone.
    static QStringList titles(const QList<MatterSidebarModel::Entry> &entries)
    {
        QStringList list;
        for (const auto &entry : entries)
            list.append(entry.title + (entry.badge ? QStringLiteral(" (%1)").arg(*entry.badge) : QString()));
        return list;
    }

    // Starts at 0 in every test, since GoogleTest builds a new fixture object for each one.
    int m_next = 0;
};

TEST_F(SidebarTest, TheEntriesFollowTheTemplateTheTypeAndTheInstitutions)
{
    // Type names match whatever their case, as the lower-case purchase shows. Staged lists
    // institutions as a feature, so that entry appears with no badge although none is recorded,
    // while Flat gets it only once it has some.
    const struct
    {
        const char *type;
        int institutions;
        const char *entries; // the titles joined with ", "
        bool stages;
    } cases[] = {
        {"Sale of Land", 0, "Overview, Details, Documents, Invoices, Settlement", false},
        {"purchase of land", 0, "Overview, Details, Documents, Invoices, Settlement", false},
        {"Deceased Estate", 0, "Overview, Details, Documents, Invoices, Institutions, Estate", false},
        {"Deceased Estate", 1, "Overview, Details, Documents, Invoices, Institutions (1), Estate", false},
        // A features list that is present decides, even when empty; institutions still show.
        {"Flat", 0, "Overview, Details, Documents, Invoices", false},
        {"Flat", 2, "Overview, Details, Documents, Invoices, Institutions (2)", false},
        {"NoStages", 0, "Overview, Details, Documents, Invoices", false},
        // With stages, Details is reached through them.
        {"Staged", 0, "Overview, Documents, Invoices, Institutions", true},
    };
    for (const auto &row : cases) {
        // Names the matter type in any failure below, as all rows run through the same checks.
        SCOPED_TRACE(row.type);
        MatterRecordModel &model = matter(QLatin1String(row.type), {}, row.institutions);
        MatterSidebarModel sidebar(model, navigationOf(model), model.estate(), clock);
        EXPECT_EQ(titles(sidebar.entries()).join(QStringLiteral(", ")), QLatin1String(row.entries));
        // Stages and the Details entry exclude each other: the one row with stages is also the one
        // without Details.
        EXPECT_EQ(sidebar.hasStages(), row.stages);
        EXPECT_EQ(sidebar.entries().first().identifier, QStringLiteral("matter.sidebar.overview"));
        // Each entry has an icon of its own: a symbol missing from the table leaves a blank gap.
        for (const MatterSidebarModel::Entry &entry : sidebar.entries()) {
            EXPECT_TRUE(SymbolIcons::isKnown(entry.symbol)) << qPrintable(entry.symbol);
            EXPECT_FALSE(SymbolIcons::icon(entry.symbol).isNull()) << qPrintable(entry.symbol);
        }
    }
}

TEST_F(SidebarTest, CompletionCountsVisibleRequiredFieldsThatHoldAcceptedValues)
{
    // In the buyer block, name, e-mail and note are required and visible. "Ann" and the two spaces
    // are accepted and "ann" is no address, giving 2 of 3. The company field stays hidden because
    // the kind is not set, and the kind itself is not required.
    MatterRecordModel &model = matter(QStringLiteral("Staged"),
                                      {{QStringLiteral("buyer.name"), QStringLiteral("Ann")},
                                       {QStringLiteral("buyer.email"), QStringLiteral("ann")},
                                       {QStringLiteral("buyer.note"), QStringLiteral("  ")},
                                       {QStringLiteral("checks.a"), QStringLiteral("x")}});
    MatterSidebarModel sidebar(model, navigationOf(model), model.estate(), clock);
    // Until the first count runs, completion is 0 of 0 and no block is known as visible, whatever
    // the record holds.
    EXPECT_EQ(sidebar.stageCompletion(QStringLiteral("pre_settlement")), (MatterSidebarModel::Completion{}));
    EXPECT_TRUE(sidebar.visibleBlocks(QStringLiteral("pre_settlement")).isEmpty());

    sidebar.prepareOnAppear();
    advance(MatterSidebarModel::kAppearDelay);
    // Spaces count, a text that is not an address does not, a hidden field and block count for nothing.
    EXPECT_EQ(sidebar.blockCompletion(QStringLiteral("buyer")), (MatterSidebarModel::Completion{2, 3}));
    // Adds up the visible blocks of the stage: 2 of 3 from buyer and 1 of 2 from checks. The sale
    // block is hidden by its condition, and the loose block names no stage, so neither adds to the
    // total.
    EXPECT_EQ(sidebar.stageCompletion(QStringLiteral("pre_settlement")), (MatterSidebarModel::Completion{3, 5}));
    EXPECT_EQ(sidebar.visibleBlocks(QStringLiteral("pre_settlement")).size(), 2);
    // No block belongs to drafting, so its count is 0 of 0 even after counting.
    EXPECT_EQ(sidebar.stageCompletion(QStringLiteral("drafting")), (MatterSidebarModel::Completion{}));
    EXPECT_TRUE(sidebar.isExpanded(QStringLiteral("pre_settlement"))); // the first stage opens
    // The second argument says whether the stage is expanded; the count is shown only while it is
    // collapsed.
    EXPECT_EQ(MatterSidebarModel::stageCountText(sidebar.stageCompletion(QStringLiteral("pre_settlement")), false),
              QStringLiteral("3 of 5"));
    EXPECT_EQ(MatterSidebarModel::stageAccessibleName(QStringLiteral("pre_settlement"),
                                                      sidebar.stageCompletion(QStringLiteral("pre_settlement"))),
              QStringLiteral("Pre Settlement, 3 of 5 complete"));
}

TEST_F(SidebarTest, TenQuickEditsLeadToOneRecountHalfASecondAfterTheLast)
{
    MatterRecordModel &model = matter(QStringLiteral("Staged"));
    MatterSidebarModel sidebar(model, navigationOf(model), model.estate(), clock);
    sidebar.prepareOnAppear();
    advance(MatterSidebarModel::kAppearDelay);
    // The count made on appearing is already included, so the checks below measure only what the
    // edits cause.
    const int before = sidebar.recountCount();

    for (int edit = 0; edit < 10; ++edit) {
        // The clock moves before each edit, not after, so no time has passed since the last edit
        // when the loop ends. The next wait is therefore measured from that edit.
        advance(std::chrono::milliseconds(30));
        model.updateField(QStringLiteral("checks.a"), QString::number(edit), MutationSource::userInput);
    }
    // One millisecond short of the delay: a recount timed from any earlier edit would already have
    // run.
    advance(MatterSidebarModel::kRecountDelay - std::chrono::milliseconds(1));
    EXPECT_EQ(sidebar.recountCount(), before);
    advance(std::chrono::milliseconds(1));
    EXPECT_EQ(sidebar.recountCount(), before + 1);
    // The last edit left "9" in field A while B is still empty, hence 1 of 2.
    EXPECT_EQ(sidebar.blockCompletion(QStringLiteral("checks")), (MatterSidebarModel::Completion{1, 2}));
    // A second full delay would bring out recounts left over from the earlier edits.
    advance(MatterSidebarModel::kRecountDelay); // still before the autosave, which changes the revision too
    EXPECT_EQ(sidebar.recountCount(), before + 1);
}

TEST_F(SidebarTest, ASidebarGoneWithinATenthOfASecondCountsNothing)
{
    MatterRecordModel &model = matter(QStringLiteral("Staged"));
    MatterSidebarModel sidebar(model, navigationOf(model), model.estate(), clock);
    sidebar.prepareOnAppear();
    // Cancelled before the clock moves at all, so the step must be withdrawn while it is still
    // waiting.
    sidebar.cancelAppear();
    advance(MatterSidebarModel::kAppearDelay * 2);
    EXPECT_EQ(sidebar.recountCount(), 0);
    // Opening the first stage belongs to the same delayed step as counting, so cancelling stops
    // both.
    EXPECT_FALSE(sidebar.isExpanded(QStringLiteral("pre_settlement")));
}

TEST_F(SidebarTest, TheStepAfterComingOnScreenChangesTheListOnlyWhenItCountsOrOpensAStage)
{
    struct Case
    {
        const char *type;
        bool changes;
    };
    // Flat has neither blocks to count nor a stage to open, so its delayed step must stay silent;
    // Staged has both.
    for (const Case &row : {Case{"Flat", false}, Case{"Staged", true}}) {
        SCOPED_TRACE(row.type);
        MatterRecordModel &model = matter(QLatin1String(row.type));
        MatterSidebarModel sidebar(model, navigationOf(model), model.estate(), clock);
        // Connected before prepareOnAppear(), so a signal sent at once is caught as well as one
        // sent after the delay.
        QSignalSpy changes(&sidebar, &MatterSidebarModel::changed);
        sidebar.prepareOnAppear();
        advance(MatterSidebarModel::kAppearDelay);
        EXPECT_EQ(!changes.isEmpty(), row.changes);
        EXPECT_EQ(sidebar.isExpanded(QStringLiteral("pre_settlement")), row.changes);
    }
}

TEST_F(SidebarTest, OpeningAStageScrollsToItsFirstVisibleBlockOrSelectsIt)
{
    MatterRecordModel &model = matter(QStringLiteral("Staged"));
    MatterSidebarModel sidebar(model, navigationOf(model), model.estate(), clock);

    // Before the first count no stage has visible blocks: opening only selects it.
    sidebar.openStage(QStringLiteral("pre_settlement"));
    EXPECT_EQ(navigationOf(model).selectedSection(), MatterSection::details);
    EXPECT_EQ(navigationOf(model).selectedStage(), QStringLiteral("pre_settlement"));
    // Scroll requests arrive only after this delay; checking sooner would find none even if one
    // were on its way.
    advance(MatterNavigationModel::kScrollDelay);
    EXPECT_FALSE(navigationOf(model).scrollToBlockID().has_value());

    // Counts at once, without the delay on appearing, so the stage now knows its visible blocks.
    sidebar.recalculateCompletions();
    sidebar.openStage(QStringLiteral("pre_settlement"));
    advance(MatterNavigationModel::kScrollDelay);
    // Buyer comes first in the template and is visible. The request's second value is false when a
    // stage is opened, while openBlock() passes on the value it is given, as the next request
    // shows.
    EXPECT_EQ(navigationOf(model).scrollToBlockID(), (BlockScrollRequest{QStringLiteral("buyer"), false}));
    EXPECT_TRUE(sidebar.isExpanded(QStringLiteral("pre_settlement")));
    EXPECT_TRUE(sidebar.isStageSelected(QStringLiteral("pre_settlement")));

    sidebar.openBlock(QStringLiteral("checks"), QStringLiteral("pre_settlement"), true);
    advance(MatterNavigationModel::kScrollDelay);
    EXPECT_EQ(navigationOf(model).scrollToBlockID(), (BlockScrollRequest{QStringLiteral("checks"), true}));

    // A selected stage expands; going back to no stage collapses nothing; only the toggle does.
    navigationOf(model).setSelectedStage(QStringLiteral("drafting"));
    EXPECT_TRUE(sidebar.isExpanded(QStringLiteral("drafting")));
    navigationOf(model).setSelectedStage(QString());
    EXPECT_TRUE(sidebar.isExpanded(QStringLiteral("drafting")));
    sidebar.toggleStage(QStringLiteral("drafting"));
    EXPECT_FALSE(sidebar.isExpanded(QStringLiteral("drafting")));
}

TEST_F(SidebarTest, StageAndBlockSymbols)
{
    // Case is ignored and an underscore counts as a space, so "Pre Settlement" and
    // "pre_settlement" agree, but a hyphen does not: "Pre-Settlement" gets the folder, as does the
    // unlisted "Review". The settlement stages with and without a prefix must keep separate
    // symbols.
    const struct
    {
        const char *stage;
        const char *symbol;
    } stages[] = {
        {"Intake", "tray.and.arrow.down"},
        {"drafting", "pencil.and.outline"},
        {"Signing", "signature"},
        {"execution", "signature"},
        {"contract", "doc.text.magnifyingglass"},
        {"Pre Settlement", "checklist"},
        {"pre_settlement", "checklist"},
        {"Pre-Settlement", "folder"},
        {"settlement", "building.columns"},
        {"post_settlement", "checkmark.seal"},
        {"Review", "folder"},
    };
    for (const auto &row : stages) {
        EXPECT_EQ(MatterSidebarModel::stageSymbol(QLatin1String(row.stage)), QLatin1String(row.symbol)) << row.stage;
        // Checks the expected symbol itself, so a name that has no icon cannot pass just because
        // both sides agree on it.
        EXPECT_TRUE(SymbolIcons::isKnown(QLatin1String(row.symbol))) << row.symbol;
    }

    // Some names fit more than one rule, and their rows fix which one wins: "Purchaser's
    // Solicitor" takes the purchaser's symbol, not the solicitor's. "Notes" fits no rule of its
    // own and takes its stage's symbol, the pencil for drafting and the folder for "Review".
    // Unlike for stages, a hyphen does no harm in "Pre-Settlement Checks".
    const struct
    {
        const char *block;
        const char *stage;
        const char *symbol;
    } blocks[] = {
        {"Client 2 Details", "", "person.2"},
        {"Second Client", "", "person.2"},
        {"Purchaser", "", "person"},
        {"Vendor", "", "person.badge.minus"},
        {"Other Side Solicitor", "", "building.2"},
        {"Real Estate Agent", "", "megaphone"},
        {"Loan Details", "", "banknote"},
        {"Matter Details", "", "folder"},
        {"Today", "", "calendar"},
        {"Notes", "drafting", "pencil.and.outline"},
        {"Notes", "Review", "folder"},
        {"Purchaser's Solicitor", "", "person"},
        {"Settlement Conditions", "", "checklist"},
        {"Executor Contract", "", "person.crop.rectangle"},
        {"Pre-Settlement Checks", "", "checklist"},
        {"Insurance", "", "shield"},
    };
    for (const auto &row : blocks) {
        EXPECT_EQ(MatterSidebarModel::blockSymbol(QLatin1String(row.block), QLatin1String(row.stage)),
                  QLatin1String(row.symbol))
            << row.block;
        EXPECT_TRUE(SymbolIcons::isKnown(QLatin1String(row.symbol))) << row.symbol;
    }
}

TEST_F(SidebarTest, StageTexts)
{
    using Completion = MatterSidebarModel::Completion;
    EXPECT_EQ(MatterSidebarModel::stageDisplayName(QStringLiteral("pre_settlement")), QStringLiteral("Pre Settlement"));
    // Each word gets one capital and the rest in lower case, so capitals in the template do not
    // come through.
    EXPECT_EQ(MatterSidebarModel::stageDisplayName(QStringLiteral("CONTRACT review")),
              QStringLiteral("Contract Review"));
    EXPECT_EQ(MatterSidebarModel::stageCountText(Completion{3, 5}, true), QString()); // expanded: none
    // With nothing to fill in there is no count, rather than "0 of 0"; the accessible name below
    // leaves it out too.
    EXPECT_EQ(MatterSidebarModel::stageCountText(Completion{0, 0}, false), QString());
    EXPECT_EQ(MatterSidebarModel::stageAccessibleName(QStringLiteral("drafting"), Completion{}),
              QStringLiteral("Drafting"));
    EXPECT_TRUE((Completion{5, 5}).isComplete());
    // An empty count is not complete, although its two numbers are equal, so a stage that asks for
    // nothing is not marked as finished.
    EXPECT_FALSE((Completion{0, 0}).isComplete());
    // The count is still spoken when the block is full, where 4 of 4 might have been left out.
    EXPECT_EQ(MatterSidebarModel::blockAccessibleName(QStringLiteral("Checks"), Completion{4, 4}),
              QStringLiteral("Checks, 4 of 4 complete"));
}

} // namespace
