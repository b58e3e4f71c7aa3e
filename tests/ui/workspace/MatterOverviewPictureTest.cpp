// Reference pictures of the overview tab, light and dark: the probate matter's default cards at one
// and three columns, the purchase's clients and property, a matter whose template draws its own
// cards, an estate's institutions by phase, the next deadline in each urgency, the confirmation
// before the stage moves, and the shared note read, edited, in conflict and failed.

#include "FakeDialogService.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"
#include "WorkspaceViewFixture.h"

#include "platform/Clipboard.h"
#include "ui/workspace/MatterOverviewCards.h"
#include "ui/workspace/MatterOverviewSection.h"
#include "ui/workspace/SharedNoteCard.h"
#include "ui/workspace/model/MatterEstateModel.h"
#include "ui/workspace/model/SharedNoteCardModel.h"
#include "ui/workspace/model/SharedNoteViewModel.h"

#include "notion/SharedNoteCache.h"
#include "notion/SharedNoteClient.h"

#include "foundation/files/BuildTree.h"
#include "vellox/SamplePracticeToolPath.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using ReferencePictures::matchesReference;

namespace {

// Swallows whatever the view copies, so a test run leaves the desktop's real clipboard alone.
class NoClipboard final : public Clipboard
{
public:
    void setText(const QString &) override { }
};

// Notion's answers to the shared note, given at once, in turn.
class ScriptedNotes final : public SharedNoteClient
{
public:
    // Takes the next scripted answer and removes it from the list. Once the list is empty each
    // further read fails as offline, so a card that reads more often than planned shows up as an
    // error.
    NotionFuture<SharedNoteSnapshot> fetchSharedNote(const QString &) override
    {
        return QtFuture::makeReadyFuture(reads.isEmpty() ? failedRead() : reads.takeFirst());
    }
    // An update always succeeds and returns the text it was given, without segments. It does not
    // use up any of the scripted reads.
    NotionFuture<SharedNoteSnapshot> updateSharedNote(const QString &, const QString &text) override
    {
        return QtFuture::makeReadyFuture(NotionResult<SharedNoteSnapshot>(SharedNoteSnapshot{text, {}, {}}));
    }
    static NotionResult<SharedNoteSnapshot> failedRead()
    {
        return tl::unexpected(NotionFailure::network(QStringLiteral("offline")));
    }

    // The answers still to be given, first one first. They are replaced for each card.
    QList<NotionResult<SharedNoteSnapshot>> reads;
};

// A note without mentions: one text segment that covers the whole text.
SharedNoteSnapshot plainNote(const QString &text)
{
    return {text, {{SharedNoteSegment::Kind::text, text, std::nullopt}}, {}};
}

// Draws real views over the sample practice and compares them with stored pictures, each in light
// and dark. A test loads a matter, builds a view or a single card from it, and passes it to
// expectPictures with a name and a size. Anything that could differ between runs has to be held
// still: the day, the size, the focus and the caret.
class MatterOverviewPictureTest : public WorkspaceViewTest
{
protected:
    void SetUp() override
    {
        WorkspaceViewTest::SetUp();
        app->configuration().assignTemplatesRootPath(BuildTree::sourcePath(u"examples/templates"));
        // This day must match the one passed to the sample practice tool below. The day counts in
        // the pictures depend on both, so changing one alone would shift them.
        clock.setWallClock(QDateTime(QDate(2026, 5, 1), QTime(2, 0), QTimeZone::utc()));
    }

    // The sample practice's matter `number`, written as of the fake clock's day.
    MatterRecordModel &sampleMatter(const char *number)
    {
        QProcess tool;
        tool.start(BuildTree::buildPath(QStringLiteral(VELLOX_SAMPLE_PRACTICE_TOOL)),
                   {BuildTree::sourcePath(u"examples"), path(QStringLiteral("Practice")), QStringLiteral("--today"),
                    QStringLiteral("2026-05-01")});
        // The tool runs as a separate process and writes the practice into the test's own folder.
        // It must have finished before the matters root is pointed there.
        EXPECT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        app->configuration().assignMattersRootPath(path(QStringLiteral("Practice/matters")));
        const QDir root(path(QStringLiteral("Practice/matters")));
        // Matter folders are named by number and title, so the number and " - " are enough to find
        // one without knowing its title.
        const QStringList found =
            root.entryList({QLatin1String(number) + QStringLiteral(" - *")}, QDir::Dirs | QDir::NoDotAndDotDot);
        EXPECT_EQ(found.size(), 1);
        // If no folder was found, value(0) gives an empty string where an index would be out of
        // range, and the failed check above remains the reported error.
        return loadedModel(root.filePath(found.value(0)));
    }

    MatterOverviewViewModel::Services overviewServices(MatterRecordModel &matter, DialogService &alerts)
    {
        // The matter's own models are real; what leads out of the window is cut off. Notion counts
        // as not configured, and opening the critical dates does nothing. The dialog service comes
        // from the caller, because one test needs real dialogs.
        return {.matter = matter,
                .navigation = navigationOf(matter),
                .criticalDates = matter.criticalDates(),
                .estate = matter.estate(),
                .actions = workspaceOf(matter).actions(),
                .sharedNote = workspaceOf(matter).sharedNote(),
                .defaults = app->userDefaults(),
                .dialogs = alerts,
                .clipboard = clipboard,
                .clock = clock,
                .isNotionConfigured = [] { return QtFuture::makeReadyFuture(false); },
                .showCriticalDates = [] {},
                .linkToNotion = {}};
    }

    std::unique_ptr<MatterOverviewSection> overview(MatterRecordModel &matter, DialogService &alerts)
    {
        return std::make_unique<MatterOverviewSection>(overviewServices(matter, alerts), context());
    }

    void expectPictures(QWidget &view, const QString &name, QSize size)
    {
        // The size is fixed before the view is shown, so the layout and the column count do not
        // depend on the desktop.
        view.setFixedSize(size);
        view.show();
        // Half a second on the fake clock lets delayed updates finish before the picture is taken.
        advance(std::chrono::milliseconds(500));
        // A focused field would draw its focus ring or caret into the picture.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        // The same widget is drawn twice, and the suffix picks the reference, as in
        // "overview-purchase-light" and "overview-purchase-dark".
        EXPECT_TRUE(
            matchesReference(renderInAppearance(view, name, RenderAppearance::light), name + QStringLiteral("-light")));
        EXPECT_TRUE(
            matchesReference(renderInAppearance(view, name, RenderAppearance::dark), name + QStringLiteral("-dark")));
    }

    // These belong to the fixture and so outlive the views, which are local to each test and refer
    // to them.
    NoClipboard clipboard;
    FakeDialogService fakeDialogs;
};

} // namespace

TEST_F(MatterOverviewPictureTest, TheProbateMatterInOneColumn)
{
    MatterRecordModel &matter = sampleMatter("2025-00002");
    const auto view = overview(matter, fakeDialogs);
    // At 560 pixels the cards stand in one column.
    expectPictures(*view, QStringLiteral("overview-one-column"), {560, 760});
}

TEST_F(MatterOverviewPictureTest, TheProbateMatterInThreeColumns)
{
    MatterRecordModel &matter = sampleMatter("2025-00002");
    const auto view = overview(matter, fakeDialogs);
    // The same matter at 1040 pixels gives three columns; only the width differs from the test
    // above.
    expectPictures(*view, QStringLiteral("overview-three-columns"), {1040, 620});
}

TEST_F(MatterOverviewPictureTest, AMatterWithTemplateCards)
{
    MatterRecordModel &matter = sampleMatter("2025-00003");
    const auto view = overview(matter, fakeDialogs);
    expectPictures(*view, QStringLiteral("overview-template-cards"), {760, 520});
}

TEST_F(MatterOverviewPictureTest, TheInstitutionsOfAnEstateByPhase)
{
    MatterRecordModel &matter = sampleMatter("2025-00002");
    // Three weeks before the fixture's 1 May 2026, which is 10 April 2026.
    const QDateTime weeksAgo = clock.now().addDays(-21);
    const struct
    {
        const char *name;
        InstitutionType type;
        // No value means that no notice has gone out yet. This differs from `unknown`, where an
        // answer came but did not settle the question.
        std::optional<GrantRequirement> answer;
        bool fundsReceived;
    } more[] = {
        {"AustralianSuper", InstitutionType::superFund, GrantRequirement::required, false},
        {"Telstra", InstitutionType::utilityProvider, GrantRequirement::unknown, false},
        {"AGL Energy", InstitutionType::utilityProvider, std::nullopt, false},
        {"Medibank", InstitutionType::lifeInsurance, GrantRequirement::notRequired, false},
        {"NRMA Insurance with a name long enough to be cut short on the card", InstitutionType::generalInsurer,
         GrantRequirement::notRequired, true},
        {"Qantas Frequent Flyer", InstitutionType::loyaltyProgram, std::nullopt, false},
    };
    for (const auto &[name, type, answer, fundsReceived] : more) {
        MatterInstitution institution;
        institution.id = QUuid::createUuid();
        institution.name = QString::fromUtf8(name);
        institution.type = type;
        // Only a row with an answer gets its notice and response dates, so one table puts the
        // institutions into different phases.
        if (answer) {
            institution.noticeSentAt = weeksAgo;
            institution.noticeResponseAt = weeksAgo;
            institution.grantRequired = *answer;
        }
        if (fundsReceived)
            institution.fundsReceivedAt = weeksAgo;
        // These are added to the institutions the sample matter already has.
        matter.estate().addInstitution(institution);
    }
    // The model is declared before the page, so the page and its card are destroyed first and
    // never outlive the model they show.
    MatterOverviewViewModel model(overviewServices(matter, fakeDialogs));
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    layout->addWidget(MatterOverviewCards::institutionsCard(model, context(), &page));
    // The stretch takes up the spare height, so the card keeps its natural size.
    layout->addStretch();
    expectPictures(page, QStringLiteral("overview-institutions"), {560, 330});
}

TEST_F(MatterOverviewPictureTest, TheNextDeadlineInEachUrgency)
{
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    // Urgency and symbol are written out in each row and not worked out from the days; only the
    // relative text is computed. The picture shows how the card draws each state, not how a state
    // is chosen.
    const QList<std::tuple<int, DueUrgency, QString>> states{
        {-3, DueUrgency::overdue, QStringLiteral("exclamationmark.triangle.fill")},
        {0, DueUrgency::today, QStringLiteral("calendar.badge.exclamationmark")},
        {3, DueUrgency::soon, QStringLiteral("calendar")},
        {20, DueUrgency::later, QStringLiteral("calendar")},
    };
    for (const auto &[days, urgency, symbol] : states) {
        MatterOverviewRules::NextDeadline deadline;
        deadline.title = QStringLiteral("Lodge the probate application");
        deadline.dayCount = days;
        deadline.relativeText = MatterOverviewRules::relativeDayText(days);
        deadline.dateText = QStringLiteral("Sun 2 Mar 2025");
        deadline.urgency = urgency;
        deadline.symbol = symbol;
        // The flag is false only for the card 20 days away, so the picture covers both of its
        // values.
        layout->addWidget(new NextDeadlineCard(deadline, days != 20, &page));
    }
    layout->addStretch();
    expectPictures(page, QStringLiteral("overview-deadlines"), {560, 260});
}

TEST_F(MatterOverviewPictureTest, TheConfirmationBeforeTheStageMoves)
{
    MatterRecordModel &matter = sampleMatter("2025-00002");
    // This view gets the real dialog service in place of the fake, because the message box itself
    // is the picture.
    const auto view = overview(matter, screens->dialogs());
    view->resize(700, 600);
    view->show();
    screens->attach(view.get());
    // Choosing a stage has to bring up the question first.
    view->model().selectStage(QStringLiteral("Distribution"));
    settle();
    // The box may be a child of the view, the active modal window or another top-level window, so
    // these are searched in turn and the first one found is used.
    auto *box = view->findChild<QMessageBox *>(QString(), Qt::FindChildrenRecursively);
    if (!box)
        box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!box)
            box = qobject_cast<QMessageBox *>(top);
    }
    ASSERT_TRUE(box);
    // The box is brought to the size its text needs, and that size is then used for the picture.
    box->adjustSize();
    expectPictures(*box, QStringLiteral("overview-move-stage"), box->size());
    // Rejecting closes the box without confirming the move.
    box->reject();
}

TEST_F(MatterOverviewPictureTest, ThePurchasesClientsAndProperty)
{
    MatterRecordModel &matter = sampleMatter("2025-00001");
    const auto view = overview(matter, fakeDialogs);
    expectPictures(*view, QStringLiteral("overview-purchase"), {1040, 640});
}

TEST_F(MatterOverviewPictureTest, TheSharedNoteReadEditedInConflictAndFailed)
{
    // The plain text and the segments describe the same note. The "@" stands only in the plain
    // text, while the mention's segment holds the bare name and the user's id.
    const SharedNoteSnapshot mentioning{
        QStringLiteral("Call @Mary Jones about the settlement figures.\nKeys are with the agent."),
        {{SharedNoteSegment::Kind::text, QStringLiteral("Call "), std::nullopt},
         {SharedNoteSegment::Kind::mention, QStringLiteral("Mary Jones"), QStringLiteral("user-1")},
         {SharedNoteSegment::Kind::text, QStringLiteral(" about the settlement figures.\nKeys are with the agent."),
          std::nullopt}},
        {}};
    // The order of these declarations matters. Locals are destroyed in reverse, so the page with
    // its cards goes first, then the view models, then the cache and the client they use.
    ScriptedNotes notes;
    SharedNoteCache cache;
    std::vector<std::unique_ptr<SharedNoteViewModel>> notesShown;
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    // Adds one card in a given state: it loads the scripted reads, shows a page, waits for the
    // first read, and then lets `then` act on the card.
    const auto addCard = [&](QList<NotionResult<SharedNoteSnapshot>> reads,
                             const std::function<void(SharedNoteCard &)> &then) {
        notes.reads = std::move(reads);
        notesShown.push_back(std::make_unique<SharedNoteViewModel>(SharedNoteViewModel::Services{notes, cache, clock}));
        auto *card = new SharedNoteCard(*notesShown.back(), context(), &page);
        // Each card gets its own page id, "page-1", "page-2" and so on, so the shared cache cannot
        // hand one card's note to another.
        card->showPage(QStringLiteral("page-") + QString::number(notesShown.size()));
        settle();
        then(*card);
        settle();
        layout->addWidget(card);
    };
    addCard({mentioning}, [](SharedNoteCard &) {});
    addCard({plainNote(QStringLiteral("Call the bank"))}, [](SharedNoteCard &card) {
        card.model().beginEditing();
        card.model().edit(QStringLiteral("Call the bank about the discharge"));
    });
    // The conflict: the edit starts from "Call the bank", and the refresh then brings "Call the
    // bank on Monday". The stored note has changed under the user's own unsaved text.
    addCard({plainNote(QStringLiteral("Call the bank")), plainNote(QStringLiteral("Call the bank on Monday"))},
            [](SharedNoteCard &card) {
                card.model().edit(QStringLiteral("Call the bank about the discharge"));
                card.model().note().refresh(true);
            });
    addCard({ScriptedNotes::failedRead()}, [](SharedNoteCard &) {});
    layout->addStretch();
    // The editor keeps the focus, as it does while the user types; its caret is drawn steadily.
    QApplication::setCursorFlashTime(0);
    // The size and time steps are repeated here because expectPictures would clear the focus,
    // which this picture needs to keep.
    page.setFixedSize({560, 720});
    page.show();
    advance(std::chrono::milliseconds(500));
    const QString name = QStringLiteral("overview-shared-note");
    EXPECT_TRUE(
        matchesReference(renderInAppearance(page, name, RenderAppearance::light), name + QStringLiteral("-light")));
    EXPECT_TRUE(
        matchesReference(renderInAppearance(page, name, RenderAppearance::dark), name + QStringLiteral("-dark")));
}
