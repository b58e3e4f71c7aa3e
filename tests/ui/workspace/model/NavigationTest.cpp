/*
 * Checks how a matter's sections, stages, scroll requests and interview steps move together, and
 * how other objects hear of those moves. The fixture writes a staged template and loads a matter
 * that uses it; tests then edit fields, since a field's value decides which blocks are visible and
 * so how long the interview is. Scroll requests wait on the test clock, which has to be advanced
 * before they show. The last test compares the callbacks of the two interfaces with the model's
 * own signals.
 */
#include "RecordFixture.h"

#include "ui/workspace/model/MatterNavigation.h"
#include "ui/workspace/model/OpenMatter.h"

#include <QSignalSpy>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Two stages; the first holds a block without a stage and a block shown only for a sale.
const QByteArray kStagedTemplate = R"({
  "name": "Staged",
  "workflow_stages": ["Intake", "Drafting"],
  "blocks": [
    {"id": "client", "name": "Client", "workflow_stage": "Intake", "fields": [
      {"key": "property.lot", "label": "Lot", "type": "text"}]},
    {"id": "loose", "name": "Loose", "fields": [
      {"key": "property.kind", "label": "Kind", "type": "text"}]},
    {"id": "sale", "name": "Sale", "workflow_stage": "Intake", "visible_when": "property.kind == sale", "fields": [
      {"key": "sale.price", "label": "Price", "type": "text"}]},
    {"id": "drafting", "name": "Drafting", "workflow_stage": "Drafting", "fields": [
      {"key": "draft.note", "label": "Note", "type": "text"}]}
  ]
})";

class NavigationTest : public RecordTest
{
protected:
    // The base set-up runs first, and the template is written before any matter that names it is
    // loaded.
    void SetUp() override
    {
        RecordTest::SetUp();
        writeTemplate(QStringLiteral("Staged"), kStagedTemplate);
    }

    // Also stores the folder in m_folder, so that a test can load the same matter a second time
    // and see what really reached the disk. A second call makes m_folder point at the newer
    // matter.
    MatterRecordModel &stagedMatter(const QHash<QString, QString> &values = {})
    {
        m_folder = writeMatter(matterRecord(QStringLiteral("2025-00060"), QStringLiteral("Staged"), values));
        return loadedModel(m_folder);
    }

    // Reduces blocks to their ids in order, so one comparison checks both which blocks are shown
    // and their sequence.
    static QStringList blockIDs(const QList<TemplateBlock> &blocks)
    {
        QStringList ids;
        for (const TemplateBlock &block : blocks)
            ids.append(block.id);
        return ids;
    }

    QString m_folder;
};

TEST_F(NavigationTest, SelectingAStageShowsTheDetailsAndDropsAPendingScroll)
{
    MatterRecordModel &model = stagedMatter();
    // The section and stage change at once, while the scroll request itself is published only
    // after kScrollDelay. That is why the next checks pass before the clock moves and the block id
    // is still empty.
    navigationOf(model).scrollToBlock(QStringLiteral("drafting"), QStringLiteral("Drafting"), true);
    EXPECT_EQ(navigationOf(model).selectedSection(), MatterSection::details);
    EXPECT_EQ(navigationOf(model).selectedStage(), QStringLiteral("Drafting"));
    EXPECT_FALSE(navigationOf(model).scrollToBlockID().has_value()); // 50 ms later
    advance(MatterNavigationModel::kScrollDelay);
    EXPECT_EQ(navigationOf(model).scrollToBlockID(), (BlockScrollRequest{QStringLiteral("drafting"), true}));

    navigationOf(model).scrollToBlock(QStringLiteral("client"), QStringLiteral("Intake"), false);
    // Picking the stage by hand before the delay has run cancels the waiting request. The earlier
    // published request for "drafting" must be gone too, since the value is empty even after the
    // full delay.
    navigationOf(model).selectStage(QStringLiteral("Intake"));
    advance(MatterNavigationModel::kScrollDelay);
    EXPECT_FALSE(navigationOf(model).scrollToBlockID().has_value());
}

TEST_F(NavigationTest, TheSameScrollRequestTwiceIsOneChange)
{
    MatterRecordModel &model = stagedMatter();
    // Counts announcements, not calls. The second request equals the value already published, so
    // it passes through its own delay without a second signal.
    QSignalSpy requests(&navigationOf(model), &MatterNavigationModel::scrollToBlockIDChanged);
    navigationOf(model).scrollToBlock(QStringLiteral("client"), QStringLiteral("Intake"), false);
    advance(MatterNavigationModel::kScrollDelay);
    navigationOf(model).scrollToBlock(QStringLiteral("client"), QStringLiteral("Intake"), false);
    advance(MatterNavigationModel::kScrollDelay);
    EXPECT_EQ(requests.count(), 1);
}

TEST_F(NavigationTest, TheInterviewWalksTheFirstStagesVisibleBlocks)
{
    MatterRecordModel &model = stagedMatter();
    ASSERT_TRUE(navigationOf(model).showInterviewMode());
    // With property.kind unset, "sale" is hidden. "loose" names no stage and is still walked with
    // the first stage, while "drafting" belongs to the second and is left out.
    EXPECT_EQ(blockIDs(navigationOf(model).interviewBlocks()),
              (QStringList{QStringLiteral("client"), QStringLiteral("loose")}));

    // Setting the field to "sale" meets the visible_when condition, and the list grows from two
    // blocks to three without a reload.
    openMatterOf(model).updateField(QStringLiteral("property.kind"), QStringLiteral("sale"), MutationSource::userInput);
    EXPECT_EQ(blockIDs(navigationOf(model).interviewBlocks()),
              (QStringList{QStringLiteral("client"), QStringLiteral("loose"), QStringLiteral("sale")}));
    // Two steps take the index from 0 to 2, the position of "sale" in the three-block list.
    navigationOf(model).nextInterviewStep();
    navigationOf(model).nextInterviewStep();
    EXPECT_EQ(navigationOf(model).currentInterviewBlock()->id, QStringLiteral("sale"));
    // The list shrinks when the condition stops holding: the step lies beyond it.
    openMatterOf(model).updateField(QStringLiteral("property.kind"), QStringLiteral("gift"), MutationSource::userInput);
    // Only "client" and "loose" remain, at 0 and 1, so there is no block to return for step 2.
    // Callers must be ready for an empty result here instead of dereferencing it.
    EXPECT_FALSE(navigationOf(model).currentInterviewBlock().has_value());

    // One more step back than is needed to get from 2 to 0, to show that the index stops at 0 and
    // does not go negative.
    navigationOf(model).previousInterviewStep();
    navigationOf(model).previousInterviewStep();
    navigationOf(model).previousInterviewStep();
    EXPECT_EQ(navigationOf(model).interviewStepIndex(), 0);

    // From step 0 the first call reaches "loose" at 1, and the second passes the end of the
    // two-block list. That closes the interview, selects the first stage and marks the interview
    // as dismissed in the metadata.
    navigationOf(model).nextInterviewStep();
    navigationOf(model).nextInterviewStep(); // past the last step: the full form
    EXPECT_FALSE(navigationOf(model).showInterviewMode());
    EXPECT_EQ(navigationOf(model).selectedSection(), MatterSection::details);
    EXPECT_EQ(navigationOf(model).selectedStage(), QStringLiteral("Intake"));
    EXPECT_TRUE(openMatterOf(model).metadata()->interviewDismissed.value_or(false));
}

TEST_F(NavigationTest, ADismissedInterviewIsSavedUnlessTheMatterIsReadOnly)
{
    MatterRecordModel &locked = stagedMatter();
    // The lock is set before the dismissal, so the flag changes in memory only: nothing is
    // written, and a fresh load of the folder shows the interview again.
    lifecycleOf(locked).setReadOnly(true);
    navigationOf(locked).skipInterviewToFullForm();
    settle();
    EXPECT_TRUE(openMatterOf(locked).metadata()->interviewDismissed.value_or(false));
    EXPECT_EQ(writer.writes, 0);
    EXPECT_TRUE(navigationOf(loadedModel(m_folder)).showInterviewMode());

    MatterRecordModel &model = stagedMatter();
    navigationOf(model).dismissInterview();
    settle();
    // The writer's count was still 0 after the locked matter, so this single write belongs to the
    // second one. Settling first gives the save time to finish before it is counted.
    EXPECT_EQ(writer.writes, 1);
    EXPECT_FALSE(navigationOf(loadedModel(m_folder)).showInterviewMode());
}

TEST_F(NavigationTest, ATemplateWithoutStagesInterviewsEveryVisibleBlock)
{
    // Block "one" names a stage, but the template lists no workflow_stages. Its stage is therefore
    // ignored and both blocks are walked, even though neither has a field.
    writeTemplate(QStringLiteral("Flat"), R"({"name": "Flat", "blocks": [
        {"id": "one", "name": "One", "workflow_stage": "Later", "fields": []},
        {"id": "two", "name": "Two", "fields": []}]})");
    MatterRecordModel &model =
        loadedModel(writeMatter(matterRecord(QStringLiteral("2025-00061"), QStringLiteral("Flat"))));
    EXPECT_EQ(blockIDs(navigationOf(model).interviewBlocks()),
              (QStringList{QStringLiteral("one"), QStringLiteral("two")}));

    // Without a template there are no steps: the next step ends the interview.
    MatterRecordModel &empty =
        loadedModel(writeMatter(matterRecord(QStringLiteral("2025-00062"), QStringLiteral("No pack"))));
    // Interview mode is switched on by hand because the matter's type has no template. With zero
    // steps, the first step forward is already past the end.
    navigationOf(empty).setShowInterviewMode(true);
    navigationOf(empty).nextInterviewStep();
    EXPECT_FALSE(navigationOf(empty).showInterviewMode());
}

TEST_F(NavigationTest, AnEditedClientAddressIsNotedUntilTheNextSave)
{
    MatterRecordModel &model = stagedMatter();
    openMatterOf(model).noteClientAddressEdited(1);
    openMatterOf(model).noteClientAddressEdited(2);
    // The indices form a set, so their order plays no part in the comparison. A completed save
    // empties it.
    EXPECT_EQ(model.clientAddressTouchedIndices(), (QSet<int>{1, 2}));
    openMatterOf(model).updateField(QStringLiteral("property.lot"), QStringLiteral("5"), MutationSource::userInput);
    EXPECT_TRUE(await(openMatterOf(model).save(true)));
    EXPECT_TRUE(model.clientAddressTouchedIndices().isEmpty());
}

// A neighbour follows the matter through the interfaces it holds: through a load, an edit, the lock
// taken by another computer and a move to a stage, each follower hears exactly what the model
// announces for the state it names, and no other.
TEST_F(NavigationTest, EachFollowerHearsTheModelsOwnNotifications)
{
    const QString folder = writeMatter(matterRecord(QStringLiteral("2025-00063"), QStringLiteral("Staged")));
    // The model is created but not yet loaded, so the followers can subscribe first and hear the
    // load as well.
    MatterRecordModel &model = newModel();
    OpenMatter &matter = model;
    MatterNavigation &navigation = navigationOf(model);

    // Pairs the spy on the model's signal with the number of calls received through the interface.
    // The spy sits behind a pointer because a QSignalSpy can't be moved when the vector grows.
    // mustChange is false for states that these steps need not touch.
    struct Follower
    {
        const char *name;
        std::unique_ptr<QSignalSpy> announced;
        int heard = 0;
        bool mustChange = true;
    };
    std::vector<Follower> followers;
    // Declared after the followers, so it is destroyed before them. The callbacks registered with
    // it hold a reference to that vector.
    QObject context;
    const auto follow = [&](const char *name, auto *sender, auto signal, auto subscribe, bool mustChange) {
        followers.push_back({name, std::make_unique<QSignalSpy>(sender, signal), 0, mustChange});
        // The callback keeps an index, not a pointer to the element, since a later push_back may
        // move the elements to new storage.
        const std::size_t index = followers.size() - 1;
        subscribe([&followers, index] { ++followers[index].heard; });
    };
    // Turns one kind of change into a function that subscribes a slot, so that follow can treat
    // both interfaces alike. The kind is captured by value because the returned function outlives
    // this call's parameter.
    const auto change = [&](OpenMatter::Change which) {
        return [&matter, &context, which](std::function<void()> slot) {
            matter.onChanged(which, &context, std::move(slot));
        };
    };
    const auto move = [&](MatterNavigation::Move which) {
        return [&navigation, &context, which](std::function<void()> slot) {
            navigation.onMoved(which, &context, std::move(slot));
        };
    };
    follow("matterFolder", &model, &MatterRecordModel::matterFolderChanged, change(OpenMatter::Change::matterFolder),
           true);
    follow("metadata", &model, &MatterRecordModel::metadataChanged, change(OpenMatter::Change::metadata), true);
    follow("matterTemplate", &model, &MatterRecordModel::matterTemplateChanged,
           change(OpenMatter::Change::matterTemplate), true);
    follow("formData", &model, &MatterRecordModel::formDataChanged, change(OpenMatter::Change::formData), true);
    follow("formStore", &model, &MatterRecordModel::formStoreChanged, change(OpenMatter::Change::formStore), true);
    follow("readOnly", &model, &MatterRecordModel::isReadOnlyChanged, change(OpenMatter::Change::readOnly), true);
    follow("generatedDocuments", &model, &MatterRecordModel::generatedDocumentsChanged,
           change(OpenMatter::Change::generatedDocuments), false);
    follow("documentsLoadFailed", &model, &MatterRecordModel::documentsLoadFailedChanged,
           change(OpenMatter::Change::documentsLoadFailed), false);
    follow("section", &navigationOf(model), &MatterNavigationModel::selectedSectionChanged,
           move(MatterNavigation::Move::section), true);
    follow("stage", &navigationOf(model), &MatterNavigationModel::selectedStageChanged,
           move(MatterNavigation::Move::stage), true);

    // After each step, so that a follower wired to another state shows as soon as the two differ.
    const auto heardAsAnnounced = [&followers](const char *step) {
        for (const Follower &follower : followers)
            EXPECT_EQ(follower.heard, follower.announced->count()) << follower.name << " after " << step;
    };
    await(lifecycleOf(model).load(folder));
    settle();
    heardAsAnnounced("the load");
    matter.updateField(QStringLiteral("property.lot"), QStringLiteral("7"), MutationSource::userInput);
    heardAsAnnounced("an edit");
    navigation.selectStage(QStringLiteral("Drafting"));
    heardAsAnnounced("a move to a stage");
    lifecycleOf(model).setReadOnly(true);
    heardAsAnnounced("the lock");

    // Equal counts alone would also hold at zero against zero. Those marked mustChange have to
    // have heard at least one notification by the end.
    for (const Follower &follower : followers) {
        if (follower.mustChange) {
            EXPECT_GT(follower.heard, 0) << follower.name;
        }
    }
}

} // namespace
