/*
 * Runs the Notion link and the shared note against a local fake server. The fixture stores a
 * token, sets both database ids and serves the matters database's schema, and each test then
 * queues the page answers it needs before it opens a matter. Network replies arrive in real time
 * while saves and delays run on the test clock, so waiting has to move both. The link tests follow
 * the result into the matter's file; the note tests follow the text into the body of the PATCH
 * request.
 */
#include "FakeNotionServer.h"
#include "LogCapture.h"
#include "WorkspaceFixture.h"

#include "foundation/security/KeychainService.h"
#include "notion/NotionPropertyValues.h"
#include "ui/workspace/model/MatterActionsModel.h"
#include "ui/workspace/model/SharedNoteViewModel.h"

#include <QJsonArray>

namespace {

const QString kLinkedMattersDatabase = QStringLiteral("2a3b4c5d-6e7f-4a8b-9c0d-1e2f3a4b5c6d");
const QString kClientsDatabase = QStringLiteral("3a3b4c5d-6e7f-4a8b-9c0d-1e2f3a4b5c6d");
const QString kNewPage = QStringLiteral("9f5c2a1e-1111-4222-8333-444455556666");

// A matters database holding the properties a new matter page and its shared note are written to.
FakeNotionServer::Response mattersSchema()
{
    QJsonObject properties;
    for (const auto &[name, type] : {std::pair{"Matter Name", "title"},
                                     {"No.", "number"},
                                     {"Client", "relation"},
                                     {"Date of Instructions", "date"},
                                     {"Status", "status"},
                                     {"Type", "select"},
                                     {"Shared Note", "rich_text"}}) {
        // The id is the first four letters of the name in lower case, so "Shared Note" becomes
        // "shar" and "No." stays "no.". The seven ids are distinct, and a change to the list must
        // keep them so.
        properties.insert(QString::fromLatin1(name),
                          QJsonObject{{QStringLiteral("id"), QString::fromLatin1(name).left(4).toLower()},
                                      {QStringLiteral("type"), QString::fromLatin1(type)}});
    }
    // Starts from the recorded response and replaces only its properties, so the rest of the
    // database object keeps the shape of a real answer.
    QJsonObject database = FakeNotionServer::fixtureObject(QStringLiteral("retrieve-database.response.json"));
    database.insert(QStringLiteral("properties"), properties);
    return FakeNotionServer::json(database);
}

// Builds the page both for creating a link and for reading or writing the note. The edit time
// matters only to the note tests; the link tests pass an empty one.
QJsonObject pageWithNote(const QString &id, const QString &note, const QString &edited)
{
    return QJsonObject{{QStringLiteral("object"), QStringLiteral("page")},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("last_edited_time"), edited},
                       {QStringLiteral("properties"),
                        QJsonObject{{QStringLiteral("Shared Note"), NotionPropertyValues::richTextValue(note)}}}};
}

class NotionLinkTest : public WorkspaceTest
{
protected:
    QStringList arguments() const override { return {QStringLiteral("vellox")}; }
    // Sends Notion requests to the fake server, and has to be in place before the services are
    // built from this set-up.
    void configure(AppServices::Setup &setup) override { setup.notionBaseUrl = server.baseUrl(); }

    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, so no test goes on without the
        // stored token.
        ASSERT_TRUE(await(app->keychain().storeNotionToken(QStringLiteral("secret_token"))).has_value());
        app->configuration().setNotionMattersDatabaseId(kLinkedMattersDatabase);
        app->configuration().setNotionClientsDatabaseId(kClientsDatabase);
        server.on(QStringLiteral("GET"), QStringLiteral("/databases/") + kLinkedMattersDatabase, mattersSchema());
    }

    // A model whose settings say whether Notion is configured (a test host never is).
    MatterWorkspace &openMatter(const MatterMetadata &metadata, bool notionConfigured = true)
    {
        // The replacement has to be made before the workspace is built from these services. The
        // lambda copies the flag because it is called after this function has returned.
        WorkspaceServices made = services();
        made.actions.isNotionConfigured = [notionConfigured] { return QtFuture::makeReadyFuture(notionConfigured); };
        MatterWorkspace &model = newWorkspace(made);
        await(model.lifecycle().load(writeMatter(metadata)));
        return model;
    }

    MatterMetadata unlinked() const { return matterRecord(QStringLiteral("2025-00081"), QStringLiteral("Misc")); }

    // Lets the event loop run for up to 20 ms of real time, then moves the test clock by 100 ms,
    // until the future is finished. At the limit of 2,000 rounds that is about 40 real seconds and
    // 200 on the clock. The final assertion leaves only this helper, so the calling test carries
    // on after a failure.
    template <typename T>
    void waitAdvancing(const QFuture<T> &future)
    {
        for (int i = 0; i < 2'000 && !future.isFinished(); ++i) {
            (void)QTest::qWaitFor([&] { return future.isFinished(); }, 20);
            if (!future.isFinished())
                advance(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(future.isFinished());
    }

    // Method and path must both match exactly, so reading a page is not counted as writing it.
    int requestsFor(const QString &method, const QString &path) const
    {
        int count = 0;
        for (const FakeNotionServer::Request &request : server.requests())
            count += request.method == method && request.path == path ? 1 : 0;
        return count;
    }

    FakeNotionServer server;
};

TEST_F(NotionLinkTest, NothingIsAskedOfNotionWhenTheLinkCannotBeMade)
{
    MatterMetadata linked = unlinked();
    // A number of its own, so that the two cases don't share one matter.
    linked.matterNumber = QStringLiteral("2025-00082");
    // The link names Notion but leaves the ids empty. The presence of the record alone counts as
    // linked, so the request ends without an error and without a new page.
    linked.crm = MatterMetadata::CRMMetadata{QStringLiteral("notion"), QString(), QString(), QString(), QString()};
    const struct
    {
        const char *name;
        MatterMetadata metadata;
        bool configured;
        std::optional<QString> error;
    } cases[] = {
        {"linked, even without a page id", linked, true, std::nullopt},
        {"Notion not configured", unlinked(), false, QStringLiteral("Notion isn't configured in Preferences.")},
    };
    for (const auto &c : cases) {
        MatterWorkspace &model = openMatter(c.metadata, c.configured);
        waitAdvancing(model.actions().linkMatterToNotion());
        EXPECT_EQ(model.actions().notionLinkError(), c.error) << c.name;
        EXPECT_FALSE(model.actions().isLinkingToNotion()) << c.name;
        EXPECT_EQ(onDisk(model.matter().matterFolder()).crm, c.metadata.crm) << c.name;
    }
    // Checked once after the loop, so it covers both cases together.
    EXPECT_EQ(requestsFor(QStringLiteral("POST"), QStringLiteral("/pages")), 0);
}

TEST_F(NotionLinkTest, AFailedLinkCanBeRetriedAndASuccessIsSaved)
{
    // The answers are used in order: the first attempt is refused with 400 and the second creates
    // the page.
    server.on(QStringLiteral("POST"), QStringLiteral("/pages"),
              QList{FakeNotionServer::error(400), FakeNotionServer::json(pageWithNote(kNewPage, QString(), {}))});
    LogCapture log;
    MatterWorkspace &model = openMatter(unlinked());
    waitAdvancing(model.actions().linkMatterToNotion());
    EXPECT_EQ(model.actions().notionLinkError(),
              QStringLiteral("Couldn't link to Notion. Check your connection and try again."));
    EXPECT_EQ(log.lines()
                  .filter(QStringLiteral("[ERROR]"))
                  .filter(QStringLiteral("Link-to-Notion failed for 2025-00081: "))
                  .size(),
              1);
    EXPECT_FALSE(model.matter().metadata()->crm.has_value());

    // The call is not awaited, so that the state in between can be seen: the linking flag is
    // already set and the previous error already cleared when it returns.
    const QFuture<void> linking = model.actions().linkMatterToNotion();
    EXPECT_TRUE(model.actions().isLinkingToNotion());
    EXPECT_EQ(model.actions().notionLinkError(), std::nullopt);
    waitAdvancing(model.actions().linkMatterToNotion()); // a second tap while linking does nothing
    EXPECT_FALSE(linking.isFinished());
    waitAdvancing(linking);
    // One request from the failed attempt and one from the retry. A third would mean that the
    // second tap had also reached the server, which could leave two pages for one matter.
    EXPECT_EQ(requestsFor(QStringLiteral("POST"), QStringLiteral("/pages")), 2);
    EXPECT_FALSE(model.actions().isLinkingToNotion());
    const MatterMetadata saved = onDisk(model.matter().matterFolder());
    ASSERT_TRUE(saved.crm.has_value());
    // The second value, the client's page, stays empty; the new page's id goes in the third. The
    // two database ids are the configured ones, clients before matters.
    EXPECT_EQ(*saved.crm,
              (MatterMetadata::CRMMetadata{QStringLiteral("notion"), QString(), kNewPage, kClientsDatabase,
                                           kLinkedMattersDatabase}));
    EXPECT_FALSE(model.saveState().hasUnsavedChanges());
}

TEST_F(NotionLinkTest, ALinkMadeWhileASaveWritesIsKeptAndWritten)
{
    server.on(QStringLiteral("POST"), QStringLiteral("/pages"),
              FakeNotionServer::json(pageWithNote(kNewPage, QString(), {})));
    MatterWorkspace &model = openMatter(unlinked());
    // The write takes five seconds of the test clock, which holds the save open while the link is
    // made.
    writer.delay = std::chrono::milliseconds(5000);
    model.matter().updateField(QStringLiteral("matter.notes"), QStringLiteral("typed"), MutationSource::userInput);
    const QFuture<bool> saving = model.matter().save(false);
    ASSERT_TRUE(model.saveState().isSaving());
    const QFuture<void> linking = model.actions().linkMatterToNotion();
    // Notion answers within the write's five seconds.
    for (int i = 0; i < 40 && !model.matter().metadata()->crm; ++i) {
        (void)QTest::qWaitFor([&] { return model.matter().metadata()->crm.has_value(); }, 20);
        advance(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(model.matter().metadata()->crm.has_value());
    ASSERT_TRUE(model.saveState().isSaving());
    waitAdvancing(saving);
    // The save that was writing did not hold the link: the model keeps it, and writes it next.
    ASSERT_TRUE(model.matter().metadata()->crm.has_value());
    // The link's future ends only after its own write, so the file can be read straight
    // afterwards.
    waitAdvancing(linking);
    EXPECT_EQ(onDisk(model.matter().matterFolder()).crm->matterPageId, kNewPage);
    EXPECT_FALSE(model.saveState().hasUnsavedChanges());
}

TEST_F(NotionLinkTest, TheSharedNoteIsReadAndWrittenOnTheMatterPage)
{
    const QString path = QStringLiteral("/pages/") + kNewPage;
    // Two identical reads are queued, one for loading the note and one for the check before the
    // write. Text and edit time agree between them, so the save finds no change in Notion and goes
    // ahead.
    server.on(QStringLiteral("GET"), path,
              QList{FakeNotionServer::json(pageWithNote(kNewPage, QStringLiteral("Call the bank"),
                                                        QStringLiteral("2025-03-04T01:00:00.000Z"))),
                    FakeNotionServer::json(pageWithNote(kNewPage, QStringLiteral("Call the bank"),
                                                        QStringLiteral("2025-03-04T01:00:00.000Z")))});
    server.on(QStringLiteral("PATCH"), path,
              FakeNotionServer::json(pageWithNote(kNewPage, QStringLiteral("Call the bank today"),
                                                  QStringLiteral("2025-03-04T02:00:00.000Z"))));
    MatterWorkspace &model = openMatter(unlinked());
    SharedNoteViewModel &note = model.sharedNote();
    waitAdvancing(note.loadNote(kNewPage));
    EXPECT_EQ(note.devoz(), QStringLiteral("Call the bank"));
    note.updateDevoz(QStringLiteral("Call the bank today"));
    waitAdvancing(note.saveImmediately());
    EXPECT_EQ(note.phase(), SharedNoteViewModel::Phase::of(SharedNoteViewModel::Phase::Kind::saved));
    // Two o'clock is the time in the PATCH answer, not the one o'clock of the reads: the model
    // takes the edit time from its own write.
    EXPECT_EQ(note.lastNotionEdit(), QDateTime(QDate(2025, 3, 4), QTime(2, 0), Qt::UTC));
    ASSERT_EQ(requestsFor(QStringLiteral("PATCH"), path), 1);
    // The note's one property, under whichever key the database gives it.
    const QJsonObject properties = server.requests().last().json().value(QStringLiteral("properties")).toObject();
    // Exactly one property is sent, so saving a note can't overwrite the page's other values.
    ASSERT_EQ(properties.size(), 1);
    const QJsonArray runs = properties.begin()->toObject().value(QStringLiteral("rich_text")).toArray();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].toObject().value(QStringLiteral("text")).toObject().value(QStringLiteral("content")),
              QStringLiteral("Call the bank today"));
}

TEST_F(NotionLinkTest, ASaveWithoutAnEarlierReadNeverWritesOverTextFoundInNotion)
{
    const QString path = QStringLiteral("/pages/") + kNewPage;
    // The first read fails; the read before the save finds a colleague's note.
    server.on(QStringLiteral("GET"), path,
              QList{FakeNotionServer::error(500),
                    FakeNotionServer::json(pageWithNote(kNewPage, QStringLiteral("Settlement moved to Friday"),
                                                        QStringLiteral("2025-03-04T01:00:00.000Z")))});
    server.on(QStringLiteral("PATCH"), path,
              FakeNotionServer::json(pageWithNote(kNewPage, QStringLiteral("Call the bank, then the agent"),
                                                  QStringLiteral("2025-03-04T02:00:00.000Z"))));
    MatterWorkspace &model = openMatter(unlinked());
    SharedNoteViewModel &note = model.sharedNote();
    waitAdvancing(note.loadNote(kNewPage));
    // The precondition for the rest: the model has no text from Notion to compare with when the
    // user starts typing.
    ASSERT_EQ(note.phase().kind, SharedNoteViewModel::Phase::Kind::failed);

    note.updateDevoz(QStringLiteral("Call the bank"));
    const QFuture<void> saving = note.saveImmediately();
    // Typed while the read before the write is still out.
    note.updateDevoz(QStringLiteral("Call the bank, then the agent"));
    waitAdvancing(saving);
    // Moves the clock on so that a save still waiting after the last keystrokes would have run.
    // Even then no PATCH may go out while the conflict is open.
    advance(std::chrono::seconds(2));
    EXPECT_EQ(note.phase(), SharedNoteViewModel::Phase::of(SharedNoteViewModel::Phase::Kind::conflict));
    EXPECT_EQ(note.conflictingNotionText(), QStringLiteral("Settlement moved to Friday"));
    // The conflict keeps both versions apart: the colleague's text is offered separately, and the
    // user's own stays in the editor with what was typed during the save.
    EXPECT_EQ(note.devoz(), QStringLiteral("Call the bank, then the agent"));
    EXPECT_EQ(requestsFor(QStringLiteral("PATCH"), path), 0);

    // Keeping ours writes what the user sees, with the last keystrokes.
    waitAdvancing(note.keepMine());
    // The count was 0 before keepMine, so this is the first write of the test, made only once the
    // user has chosen.
    ASSERT_EQ(requestsFor(QStringLiteral("PATCH"), path), 1);
    const QJsonObject properties = server.requests().last().json().value(QStringLiteral("properties")).toObject();
    const QJsonArray runs = properties.begin()->toObject().value(QStringLiteral("rich_text")).toArray();
    EXPECT_EQ(runs[0].toObject().value(QStringLiteral("text")).toObject().value(QStringLiteral("content")),
              QStringLiteral("Call the bank, then the agent"));
    EXPECT_EQ(note.phase(), SharedNoteViewModel::Phase::of(SharedNoteViewModel::Phase::Kind::saved));
}

} // namespace
