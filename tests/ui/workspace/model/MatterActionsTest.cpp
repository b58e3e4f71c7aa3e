/*
 * Checks the actions a matter workspace offers: which are available for which matter, how one runs
 * at a time, and what each leaves on the desktop and in the feedback. Most tests open a model with
 * actionModel, start an action, then read desk, which records opened URLs and copied texts and
 * holds file panels open until the test answers them. An export waiting at its panel serves as the
 * running action wherever cancelling or overlapping is tested.
 */
#include "ActionFixture.h"

#include <QSignalSpy>

#include <set>

namespace {

// The availability test sees just the actions listed here, so a new action has to be added for its
// availability to be checked.
const QList<MatterAction> kAllActions = {
    MatterAction::emailClient,         MatterAction::openFolder,        MatterAction::newDocument,
    MatterAction::openWorkingDocs,     MatterAction::openNotionPage,    MatterAction::copyMatterNumber,
    MatterAction::copySubject,         MatterAction::exportZIP,         MatterAction::printSummary,
    MatterAction::saveNotionLink,      MatterAction::generateCDDReport, MatterAction::runScreening,
    MatterAction::stampDutyCalculator,
};

// A sale pack whose stage is "compliance" in lower case only.
const QByteArray kSaleTemplate = R"({
  "name": "Sale",
  "workflow_stages": ["Intake", "compliance"],
  "blocks": [{"id": "intake", "name": "Intake", "workflow_stage": "Intake", "fields": [
    {"key": "property.address", "label": "Address", "type": "text"}]}]
})";

class MatterActionsTest : public ActionTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, before the template is written into it.
        ActionTest::SetUp();
        writeTemplate(QStringLiteral("Sale"), kSaleTemplate);
    }

    // Collected into a set, so that comparisons depend on which actions are offered and not on
    // their order.
    std::set<MatterAction> available(const MatterWorkspace &model) const
    {
        std::set<MatterAction> found;
        for (MatterAction action : kAllActions) {
            if (model.actions().isActionAvailable(action))
                found.insert(action);
        }
        return found;
    }
};

TEST_F(MatterActionsTest, AvailabilityFollowsTheMatter)
{
    using A = MatterAction;
    // The extra parentheses around the expected set keep the commas inside its braces from being
    // read as separate macro arguments.
    EXPECT_EQ(available(newWorkspace()), (std::set<A>{A::emailClient, A::copySubject}));

    // Linked, a folder, a purchase, a template with the stage "Compliance": everything.
    EXPECT_EQ(available(actionModel(linkedPurchase(), QStringLiteral("purchase"))),
              std::set<A>(kAllActions.cbegin(), kAllActions.cend()));

    // Not linked, a sale, "compliance" only in lower case.
    EXPECT_EQ(available(actionModel(matterRecord(QStringLiteral("2025-00002"), QStringLiteral("Sale")),
                                    QStringLiteral("sale"))),
              (std::set<A>{A::emailClient, A::openFolder, A::newDocument, A::openWorkingDocs, A::copyMatterNumber,
                           A::copySubject, A::exportZIP, A::printSummary}));

    // A purchase in any letter case inside a longer type, without a template.
    EXPECT_EQ(
        available(actionModel(matterRecord(QStringLiteral("2025-00003"), QStringLiteral("Strata PURCHASE of a unit")),
                              QStringLiteral("strata"))),
        (std::set<A>{A::emailClient, A::openFolder, A::openWorkingDocs, A::copyMatterNumber, A::copySubject,
                     A::exportZIP, A::printSummary, A::stampDutyCalculator}));
}

TEST_F(MatterActionsTest, AnUnavailableActionSaysSo)
{
    MatterWorkspace &model = actionModel(matterRecord(QStringLiteral("2025-00002"), QStringLiteral("Sale")));
    // An unavailable action can still be asked for; it is answered with an error in the feedback
    // and opens nothing.
    run(model, MatterAction::openNotionPage);
    EXPECT_EQ(feedback(model), QStringLiteral("Open in Notion is not available"));
    EXPECT_EQ(model.feedback().actionFeedback()->type, ActionFeedback::FeedbackType::error);
    EXPECT_TRUE(desk.opened.isEmpty());
    // A refusal must leave the running flag clear, because a set flag turns away every later
    // action.
    EXPECT_FALSE(model.actions().isExecutingAction());

    // Without the window's desktop nothing can run.
    MatterWorkspace &bare = loadedWorkspace(writeMatter(linkedPurchase(), QStringLiteral("bare")));
    // The same linked purchase copies its number in FoldersAndTheMatterNumber, so the missing
    // desktop is the sole reason for the refusal here.
    run(bare, MatterAction::copyMatterNumber);
    EXPECT_EQ(feedback(bare), QStringLiteral("Copy Matter # is not available"));
}

TEST_F(MatterActionsTest, OneActionAtATimeAndACancelledOneLeavesANewerOneAlone)
{
    MatterWorkspace &model = actionModel(linkedPurchase());
    QSignalSpy executing(&model.actions(), &MatterActionsModel::isExecutingActionChanged);

    const QFuture<void> first = model.actions().executeAction(MatterAction::exportZIP); // waits at its save panel
    EXPECT_TRUE(model.actions().isExecutingAction());
    // Asked for while the export is still running, this is dropped without a trace: nothing is
    // copied and no feedback appears.
    model.actions().executeAction(MatterAction::copyMatterNumber);
    EXPECT_TRUE(desk.copied.isEmpty());
    EXPECT_FALSE(model.feedback().actionFeedback().has_value());

    // Cancelling clears the flag at once, although the first export's panel is still open and its
    // future unfinished. That is why two panels are open after the next start.
    model.actions().cancelCurrentAction();
    EXPECT_FALSE(model.actions().isExecutingAction());
    const QFuture<void> second = model.actions().executeAction(MatterAction::exportZIP);
    EXPECT_TRUE(model.actions().isExecutingAction());
    ASSERT_EQ(desk.dialogs.openFilePanelCount(), 2);

    // The first panel answered: the cancelled export ends without touching the newer one.
    desk.dialogs.answerFilePanel({path(QStringLiteral("first.zip"))});
    (void)QTest::qWaitFor([&] { return first.isFinished(); }, 30000);
    // The wait's own result is discarded, so a timeout is reported here.
    ASSERT_TRUE(first.isFinished());
    // The flag now belongs to the second export. If the first one's late end cleared it, another
    // action could start beside the second.
    EXPECT_TRUE(model.actions().isExecutingAction());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("first.zip"))));
    EXPECT_FALSE(model.feedback().actionFeedback().has_value());

    // An empty answer supplies no path, so the second export ends too, and as the current action
    // it clears the flag.
    desk.dialogs.answerFilePanel({});
    (void)QTest::qWaitFor([&] { return second.isFinished(); }, 30000);
    EXPECT_FALSE(model.actions().isExecutingAction());
    // Four changes: the first export starts, is cancelled, the second starts, the second ends. The
    // late end of the cancelled one adds none.
    EXPECT_EQ(executing.count(), 4);
}

// The home window, below the workspace, sees a running action through the model's properties.
TEST_F(MatterActionsTest, ARunningActionShowsThroughTheWorkspacesProperties)
{
    MatterWorkspace &workspace = actionModel(linkedPurchase());
    const auto running = [&workspace] {
        // Looked up by property name, as a window without the model's type would do. A missing or
        // renamed property gives a null object and so false, which the check during the export
        // catches.
        const QObject *actions = workspace.property("actions").value<QObject *>();
        return actions && actions->property("isExecutingAction").toBool();
    };
    EXPECT_FALSE(running());
    (void)workspace.actions().executeAction(MatterAction::exportZIP); // waits at its save panel
    EXPECT_TRUE(running());
    workspace.actions().cancelCurrentAction();
    EXPECT_FALSE(running());
}

// The subject is the matter number, then " - " and matter.name; without that name the title takes
// its place, and without either the number stands alone.
TEST_F(MatterActionsTest, CopiedSubjects)
{
    const struct
    {
        const char *number;
        const char *name; // "matter.name"
        const char *title;
        const char *subject;
    } cases[] = {
        {"2025-00001", "Purchase of 1 Main St", "Title", "2025-00001 - Purchase of 1 Main St"},
        {"2025-00001", "", "Smith purchase", "2025-00001 - Smith purchase"},
        {"2025-00001", "", "", "2025-00001"},
    };
    int i = 0;
    for (const auto &c : cases) {
        MatterMetadata metadata = matterRecord(QString::fromUtf8(c.number), QStringLiteral("Sale"));
        metadata.matterTitle = QString::fromUtf8(c.title);
        // A blank name is left out altogether, so the fallback is tested with the key absent, not
        // with an empty value.
        if (*c.name)
            metadata.customData.insert(QStringLiteral("matter.name"), QString::fromUtf8(c.name));
        MatterWorkspace &model = actionModel(metadata, QStringLiteral("case %1").arg(i++));
        run(model, MatterAction::copySubject);
        // QList::value gives an empty string for an index out of range, so a run that copied
        // nothing fails the comparison instead of aborting the test.
        EXPECT_EQ(desk.copied.value(desk.copied.size() - 1), QString::fromUtf8(c.subject)) << c.subject;
        EXPECT_EQ(feedback(model), QStringLiteral("Copied: ") + QString::fromUtf8(c.subject));
    }
    EXPECT_EQ(newWorkspace().actions().copiedEmailSubject(), QStringLiteral("Matter"));
}

TEST_F(MatterActionsTest, FoldersAndTheMatterNumber)
{
    MatterWorkspace &model = actionModel(linkedPurchase());
    run(model, MatterAction::openWorkingDocs);
    EXPECT_EQ(feedback(model), QStringLiteral("Opened Working Documents folder"));
    run(model, MatterAction::openFolder);
    EXPECT_EQ(feedback(model), QStringLiteral("Opened matter folder"));
    // The desk keeps its URLs in the order they were opened, so this also checks that each run
    // opened exactly one folder.
    EXPECT_EQ(desk.opened,
              (QList<QUrl>{QUrl::fromLocalFile(model.matter().matterFolder() + QStringLiteral("/Working Documents")),
                           QUrl::fromLocalFile(model.matter().matterFolder())}));
    run(model, MatterAction::copyMatterNumber);
    EXPECT_EQ(desk.copied, QStringList{QStringLiteral("2025-00001")});
    EXPECT_EQ(feedback(model), QStringLiteral("Copied: 2025-00001"));
}

TEST_F(MatterActionsTest, TheNotionPageOpensInTheAppElseOnTheWeb)
{
    MatterWorkspace &model = actionModel(linkedPurchase());
    run(model, MatterAction::openNotionPage);
    EXPECT_EQ(desk.opened,
              QList<QUrl>{QUrl(QStringLiteral("notion://www.notion.so/1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6d"))});
    EXPECT_EQ(feedback(model), QStringLiteral("Opened Notion page"));

    desk.opened.clear();
    // The desk records a URL even when it refuses it, so the list below shows both attempts in
    // order: the app first, then the web page.
    desk.acceptsUrls = false; // no application for notion: on this desktop
    run(model, MatterAction::openNotionPage);
    EXPECT_EQ(desk.opened,
              (QList<QUrl>{QUrl(QStringLiteral("notion://www.notion.so/1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6d")),
                           QUrl(QStringLiteral("https://www.notion.so/1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6d"))}));

    desk.opened.clear();
    MatterMetadata odd = linkedPurchase();
    // The page id becomes part of a URL, so a value that is not an id is refused before any URL is
    // opened, in the app or on the web.
    odd.crm->matterPageId = QStringLiteral("../../settings");
    MatterWorkspace &oddModel = actionModel(odd, QStringLiteral("odd"));
    run(oddModel, MatterAction::openNotionPage);
    EXPECT_EQ(feedback(oddModel), QStringLiteral("Invalid Notion page ID"));
    EXPECT_TRUE(desk.opened.isEmpty());
}

} // namespace
