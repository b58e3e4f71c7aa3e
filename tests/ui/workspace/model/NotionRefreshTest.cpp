/*
 * Checks the exchange between a matter's first client and that client's Notion page, in both
 * directions. Most tests queue one page answer, open a matter, run the refresh by hand and compare
 * the form data with what the page held. Values from Notion must not count as unsaved edits, and
 * unsaved edits or a verified address must hold against them. The last two tests look at saving:
 * an edited client is pushed once, or not at all under --no-notion.
 */
#include "FakeNotionServer.h"
#include "LogCapture.h"
#include "RecordFixture.h"

#include "foundation/security/KeychainService.h"
#include "notion/NotionClientSyncCoordinator.h"
#include "ui/workspace/model/MatterClientPageSync.h"

#include <QJsonArray>
#include <QSignalSpy>

namespace {

const QString kClientPage = QStringLiteral("0f5c2a1e-1111-4222-8333-444455556666");

// Carries only the plain_text of a single run, which is as much of a rich text value as these
// tests supply.
QJsonObject text(const QString &value)
{
    return QJsonObject{{QStringLiteral("rich_text"), QJsonArray{QJsonObject{{QStringLiteral("plain_text"), value}}}}};
}

// The client's Notion page: "LEE, Ann" with a telephone number and a street.
QJsonObject clientPage(const QString &title, const QString &phone, const QString &street)
{
    // Only name, phone and street are given. A test changes one or two of them against
    // linkedMatter and so knows which fields can differ.
    return QJsonObject{
        {QStringLiteral("object"), QStringLiteral("page")},
        {QStringLiteral("id"), kClientPage},
        {QStringLiteral("properties"),
         QJsonObject{
             {QStringLiteral("Client Full Name"),
              QJsonObject{{QStringLiteral("title"), QJsonArray{QJsonObject{{QStringLiteral("plain_text"), title}}}}}},
             {QStringLiteral("Phone"), QJsonObject{{QStringLiteral("phone_number"), phone}}},
             {QStringLiteral("Street"), text(street)},
         }},
    };
}

class NotionRefreshTest : public RecordTest
{
protected:
    QStringList arguments() const override { return {QStringLiteral("vellox")}; }
    void configure(AppServices::Setup &setup) override { setup.notionBaseUrl = server.baseUrl(); }

    void SetUp() override
    {
        RecordTest::SetUp();
        ASSERT_TRUE(await(app->keychain().storeNotionToken(QStringLiteral("secret_token"))).has_value());
    }

    // A matter linked to a matter page whose first client is Ann Lee of 1 Main St.
    MatterMetadata linkedMatter(bool addressVerified = false)
    {
        // Name, telephone number and address are the local side of the comparison. With
        // addressVerified false the page may replace the address; with true it may not.
        MatterMetadata metadata = matterRecord(QStringLiteral("2025-00070"), QStringLiteral("Misc"));
        Client client;
        client.givenName = QStringLiteral("Ann");
        client.surname = QStringLiteral("Lee");
        client.fullName = QStringLiteral("Ann Lee");
        client.phone = QStringLiteral("02 9000 0000");
        client.address = QStringLiteral("1 Main St");
        client.streetAddress = QStringLiteral("1 Main St");
        client.addressVerified = addressVerified;
        metadata.clients = QList<Client>{client};
        metadata.crm = MatterMetadata::CRMMetadata{QStringLiteral("notion"), kClientPage, QStringLiteral("matter-page"),
                                                   QStringLiteral("clients-db"), QStringLiteral("matters-db")};
        return metadata;
    }

    // Opens the matter without its own refresh, then refreshes, moving the clock while it waits.
    MatterRecordModel &openAndRefresh(const MatterMetadata &metadata,
                                      const std::function<void(MatterRecordModel &)> &meanwhile = {})
    {
        // The file names no matter page, so that the load starts no refresh of its own.
        MatterMetadata unlinked = metadata;
        // Only the copy that goes to disk is changed, while the refresh below receives the full
        // link. The metadata passed in must have a crm record, since it is dereferenced without a
        // check.
        unlinked.crm->matterPageId.clear();
        MatterRecordModel &model = loadedModel(writeMatter(unlinked));
        const QFuture<void> refreshed = workspaceOf(model).clientPage().refresh(metadata);
        // Runs after the refresh has started but before anything waits for the answer, so edits
        // made here come between the request and its reply.
        if (meanwhile)
            meanwhile(model);
        waitAdvancing(refreshed);
        return model;
    }

    template <typename T>
    void waitAdvancing(const QFuture<T> &future)
    {
        // The clock moves by 50 ms only when a timer is pending or the real wait of up to 5
        // seconds has run out. While a reply is on its way and no timer is set, the clock stands
        // still, so simulated timeouts don't overtake the network.
        for (int i = 0; i < 10'000 && !future.isFinished(); ++i) {
            (void)QTest::qWaitFor([&] { return future.isFinished() || clock.pendingCount() > 0; }, 5000);
            if (!future.isFinished())
                clock.advance(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(future.isFinished());
    }

    int requestsFor(const QString &method) const
    {
        int count = 0;
        for (int i = 0; i < server.requestCount(); ++i)
            count += server.request(i).method == method ? 1 : 0;
        return count;
    }

    FakeNotionServer server;
};

TEST_F(NotionRefreshTest, ANewTelephoneNumberIsTakenAndCountsAsSaved)
{
    server.on(QStringLiteral("GET"), QStringLiteral("/pages/") + kClientPage,
              FakeNotionServer::json(
                  clientPage(QStringLiteral("Lee, Ann"), QStringLiteral("0400 111 222"), QStringLiteral("1 Main St"))));
    LogCapture log;
    MatterRecordModel &model = openAndRefresh(linkedMatter());
    // A page's one number is the client's mobile.
    EXPECT_EQ(openMatterOf(model).formData().value(QStringLiteral("client.mobile")), QStringLiteral("0400 111 222"));
    // The first client's values are held under both "client." and "client1.", and the refresh has
    // to update the two together. The log still reports one field.
    EXPECT_EQ(openMatterOf(model).formData().value(QStringLiteral("client1.mobile")), QStringLiteral("0400 111 222"));
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Refreshed 1 client field(s) from Notion")), 1);
    // Refreshed values leave the matter clean and the auto-save idle, so merely opening a matter
    // does not lead to a write.
    EXPECT_FALSE(saveStateOf(model).hasUnsavedChanges());
    EXPECT_EQ(saveStateOf(model).autoSaveStatus(), AutoSaveStatus::idle());
}

TEST_F(NotionRefreshTest, LocalEditsMadeBeforeTheAnswerWin)
{
    server.on(QStringLiteral("GET"), QStringLiteral("/pages/") + kClientPage,
              FakeNotionServer::json(
                  clientPage(QStringLiteral("Lee, Ann"), QStringLiteral("0400 111 222"), QStringLiteral("1 Main St"))));
    LogCapture log;
    MatterRecordModel &model = openAndRefresh(linkedMatter(), [](MatterRecordModel &m) {
        openMatterOf(m).updateField(QStringLiteral("client.mobile"), QStringLiteral("0400 999 999"),
                                    MutationSource::userInput);
        // Without this, moving the clock during the wait could run the auto-save, and the edit
        // would no longer be unsaved when the page arrives.
        lifecycleOf(m).cancelPendingAutoSave(); // still unsaved when the answer comes
    });
    EXPECT_EQ(openMatterOf(model).formData().value(QStringLiteral("client.mobile")), QStringLiteral("0400 999 999"));
    // The refresh is dropped as a whole; it does not merge the fields that were left alone.
    EXPECT_EQ(log.count(QStringLiteral("INFO"),
                        QStringLiteral("Skipping Notion client refresh \u2014 unsaved local edits present")),
              1);
}

TEST_F(NotionRefreshTest, AVerifiedAddressStaysAndAnEmptyValueNeverClears)
{
    server.on(QStringLiteral("GET"), QStringLiteral("/pages/") + kClientPage,
              FakeNotionServer::json(clientPage(QStringLiteral("Lowe, Ann"), QString(), QStringLiteral("9 Far Rd"))));
    MatterRecordModel &model = openAndRefresh(linkedMatter(true));
    // The new surname shows that the refresh was applied, so the unchanged address and phone below
    // were kept by rule and not because nothing happened.
    EXPECT_EQ(openMatterOf(model).formData().value(QStringLiteral("client.surname")), QStringLiteral("Lowe"));
    EXPECT_EQ(openMatterOf(model).formData().value(QStringLiteral("client.address")), QStringLiteral("1 Main St"));
    EXPECT_EQ(openMatterOf(model).formData().value(QStringLiteral("client.phone")), QStringLiteral("02 9000 0000"));
    EXPECT_FALSE(saveStateOf(model).hasUnsavedChanges());
}

TEST_F(NotionRefreshTest, AFailedFetchLeavesTheMatterAsLoaded)
{
    server.on(QStringLiteral("GET"), QStringLiteral("/pages/") + kClientPage, FakeNotionServer::error(404));
    const MatterMetadata metadata = linkedMatter();
    MatterRecordModel &model = openAndRefresh(metadata);
    // The comparison is with a fresh load of the same matter, which covers the entire form and not
    // just the client's fields.
    EXPECT_EQ(openMatterOf(model).formData(), openMatterOf(loadedModel(writeMatter(metadata))).formData());
    EXPECT_FALSE(saveStateOf(model).hasUnsavedChanges());
}

TEST_F(NotionRefreshTest, ASavedLinkedMatterHandsItsFirstClientToTheWriteBackOnce)
{
    server.on(QStringLiteral("GET"), QStringLiteral("/pages/") + kClientPage,
              FakeNotionServer::json(clientPage(QStringLiteral("Lee, Ann"), QString(), QStringLiteral("1 Main St"))));
    MatterRecordModel &model = openAndRefresh(linkedMatter());
    QSignalSpy pushes(&app->notionClientSync(), &NotionClientSyncCoordinator::pushTaskEnded);
    // The address is set under both names for the first client, and the edit is noted for client
    // 1. All three describe the same person and must lead to a single push.
    openMatterOf(model).updateField(QStringLiteral("client.address"), QStringLiteral("2 Side St"),
                                    MutationSource::userInput);
    openMatterOf(model).updateField(QStringLiteral("client1.address"), QStringLiteral("2 Side St"),
                                    MutationSource::userInput);
    openMatterOf(model).noteClientAddressEdited(1);
    EXPECT_TRUE(await(openMatterOf(model).save(true)));
    // Waits in real time for the push to end. Settling afterwards gives a second push the chance
    // to appear before the count is checked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pushes.count() > 0; }, 30'000));
    settle();
    ASSERT_EQ(pushes.count(), 1);
    // The signal's first argument is the page id, which shows that the push went to the client's
    // page and not to the matter's.
    EXPECT_EQ(pushes.first().first().toString(), kClientPage);
    EXPECT_TRUE(model.clientAddressTouchedIndices().isEmpty());
}

// Keeps the stored token, the server and the linked matter of its base, so the command-line flag
// is the only difference.
class NoNotionRefreshTest : public NotionRefreshTest
{
protected:
    QStringList arguments() const override { return {QStringLiteral("vellox"), QStringLiteral("--no-notion")}; }
};

TEST_F(NoNotionRefreshTest, NothingIsSentUnderNoNotion)
{
    LogCapture log;
    const MatterMetadata metadata = linkedMatter();
    // Loads the matter with its full link, unlike openAndRefresh, so the load itself asks for the
    // refresh that must be skipped.
    MatterRecordModel &model = loadedModel(writeMatter(metadata));
    settle();
    openMatterOf(model).updateField(QStringLiteral("client.phone"), QStringLiteral("02 9333 3333"),
                                    MutationSource::userInput);
    EXPECT_TRUE(await(openMatterOf(model).save(true)));
    // Ten seconds on the clock give a delayed push time to start. The server must still have
    // received no request of any kind, for the refresh or the save.
    advance(std::chrono::seconds(10));
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Skipping Notion client refresh (--no-notion)")), 1);
}

} // namespace
