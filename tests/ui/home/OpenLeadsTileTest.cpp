/*
 * Checks the open leads tile at two depths. The first fixture feeds it from a fake lead client
 * whose answer each test sets, and covers counts, order, texts, clicks and orphan folders. The
 * second runs the real client, transport and configuration against a fake server, to show that
 * HTTP failures end in the same messages. In both, a leads service with a timed cache feeds a view
 * model, and the tile draws that model. Tests move a fake clock past the cache's lifetime when a
 * load has to ask again after a success.
 */
#include "ui/home/OpenLeadsTile.h"

#include "Await.h"
#include "FakeClock.h"
#include "FakeLeadClient.h"
#include "FakeNotionServer.h"
#include "NotionWorkspace.h"
#include "TestEnvironment.h"

#include "foundation/files/BuildTree.h"
#include "foundation/security/InMemorySecretStore.h"
#include "foundation/security/KeychainService.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "foundation/testcontrol/TestServerLaunchFlags.h"
#include "foundation/text/UuidText.h"
#include "foundation/time/Clock.h"
#include "leads/LeadStore.h"
#include "leads/OpenLeadsTileViewModel.h"
#include "notion/NotionCRMClient.h"
#include "notion/NotionSchemaCache.h"
#include "notion/NotionTransport.h"
#include "notion/RecentLeadsService.h"
#include "records/Lead.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Holds a tile with its model over a fake client. A test sets the client's answer, calls show() to
// build model and tile, then load(), and reads the tile's texts or presses its controls through
// the registry.
class OpenLeadsTileTest : public ::testing::Test
{
protected:
    // Day counts are relative to the fake clock. editedDaysAgo counts backwards and
    // nextActionInDays forwards, so -2 there means the next action was due two days ago; leaving
    // it out leaves the lead without a due date.
    Lead lead(const QString &name, int editedDaysAgo, std::optional<int> nextActionInDays = std::nullopt,
              const QString &practitioner = QString()) const
    {
        Lead made;
        made.id = QUuid::createUuid();
        // The name doubles as the page id, so leads in one test need different names to have
        // different page ids.
        made.notionPageId = name;
        made.name = name;
        made.lastEdited = m_clock.now().addDays(-editedDaysAgo);
        made.practitionerWithCarriage = practitioner;
        if (nextActionInDays)
            made.nextActionBy = m_clock.now().addDays(*nextActionInDays);
        return made;
    }

    // Replaces model and tile, so a reference from an earlier call is no longer valid. Without a
    // store the tile has no orphan folders to report. The actions only count or record, which lets
    // a test see what a press led to.
    OpenLeadsTile &show(std::optional<LeadStore> store = std::nullopt, bool withActions = true)
    {
        m_model = std::make_unique<OpenLeadsTileViewModel>(
            OpenLeadsTileViewModel::Services{.leadsService = m_service, .clock = m_clock}, std::move(store));
        OpenLeadsTile::Actions actions;
        if (withActions)
            actions = {.seeAll = [this] { ++m_seeAll; },
                       .openOrphans = [this] { ++m_orphans; },
                       .select = [this](const Lead &chosen) { m_selected.append(chosen.name); }};
        m_tile = std::make_unique<OpenLeadsTile>(*m_model, actions, m_clock, &m_controls);
        m_tile->resize(640, 400);
        m_tile->show();
        return *m_tile;
    }

    // Waits until the load is done, so checks may follow directly. show() has to come first, since
    // it makes the model.
    void load() { await(m_model->load()); }

    // Reads the names as drawn, in row order, so placeholder text for a nameless lead is included.
    // Every row must hold a label called name, as the result of the search is used unchecked.
    static QStringList rowNames(const OpenLeadsTile &tile)
    {
        QStringList names;
        for (const QAbstractButton *row : tile.rows())
            names.append(row->findChild<QLabel *>(u"name"_s)->text());
        return names;
    }

    // Returns false when the id is not registered or has no press action, so a test can tell a
    // missing control from a press without effect.
    bool invoke(const QString &id) const
    {
        const std::optional<TestControlEntry> entry = m_controls.entry(id);
        if (!entry || !entry->invoke)
            return false;
        entry->invoke();
        return true;
    }

    // Real time, so that folders made by a test are older than the grace window by the clock.
    FakeClock m_clock{QDateTime::currentDateTimeUtc().addSecs(3600)};
    TestControlRegistry m_controls{true, m_clock};
    FakeLeadClient m_client;
    // Refers to the client and the clock, which are declared above it and so are built earlier and
    // destroyed later.
    RecentLeadsService m_service{m_client, m_clock};
    std::unique_ptr<OpenLeadsTileViewModel> m_model;
    // Declared after the model it draws, so it is destroyed before it.
    std::unique_ptr<OpenLeadsTile> m_tile;
    int m_seeAll = 0;
    int m_orphans = 0;
    QStringList m_selected;
};

TEST(OpenLeadsTileTextTest, InitialsAndStages)
{
    // Initials come from the first and last words, in upper case: "mary jane watson" gives MW,
    // skipping the middle name. One word gives one letter, surplus spaces count for nothing, and
    // an empty name gives empty initials.
    const struct
    {
        QString practitioner;
        QString initials;
    } cases[] = {
        {u"Alex Brennan"_s, u"AB"_s}, {u"mary jane watson"_s, u"MW"_s}, {u"Priya"_s, u"P"_s},
        {u"  Jo   Lee "_s, u"JL"_s},  {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OpenLeadsTile::initials(c.practitioner), c.initials) << c.practitioner.toStdString();
    EXPECT_EQ(OpenLeadsTile::stageText(u"contacted"_s), u"Contacted"_s);
    EXPECT_EQ(OpenLeadsTile::stageText(u"new"_s), u"New"_s);
}

TEST_F(OpenLeadsTileTest, SevenOpenLeadsOfWhichTwoAreOverdue)
{
    QList<Lead> leads;
    // Next actions 3 to 7 days ahead, so none of these five is overdue.
    for (int index = 0; index < 5; ++index)
        leads.append(lead(u"Lead %1"_s.arg(index), 1, 3 + index));
    // The overdue leads are appended last, so finding them in the first rows proves that the
    // tile's order does not come from the client's.
    leads.append(lead(u"Overdue one"_s, 1, -2, u"Alex Brennan"_s));
    leads.append(lead(QString(), 1, -1));
    m_client.openLeads = NotionResult<QList<Lead>>(leads);
    OpenLeadsTile &tile = show();
    load();
    // The count covers all seven leads although only five rows are drawn; the pill counts the two
    // whose date has passed.
    EXPECT_EQ(tile.countText(), u"(7)"_s);
    EXPECT_EQ(tile.pillText(), u"2 need attention"_s);
    ASSERT_EQ(tile.rows().size(), 5);
    // The lead two days overdue stands above the one a single day overdue. The second has an empty
    // name and is drawn with a placeholder.
    EXPECT_EQ(rowNames(tile).mid(0, 2), (QStringList{u"Overdue one"_s, u"Untitled lead"_s}));
    EXPECT_EQ(tile.rows().at(0)->findChild<QLabel *>(u"initials"_s)->text(), u"AB"_s);
    EXPECT_NE(tile.rows().at(0)->findChild<QWidget *>(u"dashboard.openLeadsTile.badge.overdue"_s), nullptr);
    EXPECT_EQ(tile.rows().at(1)->findChild<QLabel *>(u"initials"_s), nullptr) << "no practitioner: no initials";
    EXPECT_EQ(tile.orphanText(), QString());

    // The first row's identifier is bare, the others carry the lead's id.
    ASSERT_TRUE(invoke(u"dashboard.open_lead_row"_s));
    const Lead &second = m_model->leads().at(1);
    ASSERT_TRUE(invoke(u"dashboard.open_lead_row."_s + uuidText(second.id)));
    // The second entry is empty because the action receives the lead itself; the placeholder
    // exists only in the row's label.
    EXPECT_EQ(m_selected, (QStringList{u"Overdue one"_s, QString()}));
    ASSERT_TRUE(invoke(u"dashboard.open_leads"_s));
    EXPECT_EQ(m_seeAll, 1);
}

TEST_F(OpenLeadsTileTest, RefreshFailuresWithAndWithoutRows)
{
    // The tile has no rows yet, so the reason for the failure takes the body, and the header stays
    // empty.
    m_client.openLeads = NotionResult<QList<Lead>>(tl::unexpected(NotionFailure(CRMError::notAuthenticated())));
    OpenLeadsTile &tile = show();
    load();
    EXPECT_EQ(tile.bodyText(), QString::fromUtf8(OpenLeadsTile::kAuthFailure));
    EXPECT_EQ(tile.statusText(), QString()) << "no rows: no header label";

    // The clock has not moved since the failed load, yet this answer must reach the tile: a
    // failure may not be cached. The successful load below relies on the same rule.
    m_client.openLeads = NotionResult<QList<Lead>>(tl::unexpected(NotionFailure::network(u"offline"_s)));
    load();
    EXPECT_EQ(tile.bodyText(), QString::fromUtf8(OpenLeadsTile::kConnectionFailure));

    m_client.openLeads = NotionResult<QList<Lead>>(QList<Lead>{lead(u"Kept"_s, 1)});
    load();
    EXPECT_EQ(rowNames(tile), QStringList{u"Kept"_s});
    // The successful answer is cached, so without this step the next load would be served from the
    // cache and the failure set below would not be met. The extra second puts the clock clearly
    // past the limit.
    m_clock.advance(std::chrono::seconds(RecentLeadsService::kCacheTTL) + std::chrono::seconds(1));
    m_client.openLeads = NotionResult<QList<Lead>>(tl::unexpected(NotionFailure(CRMError::notAuthenticated())));
    load();
    EXPECT_EQ(rowNames(tile), QStringList{u"Kept"_s}) << "the rows stay";
    // With rows to show, the failure moves to the header as a short notice and the body text stays
    // empty.
    EXPECT_EQ(tile.statusText(), QString::fromUtf8(OpenLeadsTile::kCouldNotRefresh));
    EXPECT_EQ(tile.bodyText(), QString());
}

TEST_F(OpenLeadsTileTest, NoOpenLeadsAndTheOrphanBadge)
{
    m_client.openLeads = NotionResult<QList<Lead>>(QList<Lead>());
    // One and two folders cover the singular and the plural wording.
    for (const int orphans : {1, 2}) {
        // A new folder for each pass, so the second finds exactly two orphans and none left from
        // the first.
        QTemporaryDir root;
        const QDir dir(root.path());
        // Makes empty folders named 2026-01-01 and 2026-01-02 plus the same ending; with no lead
        // inside, they are what the tile reports as orphans.
        for (int index = 0; index < orphans; ++index)
            ASSERT_TRUE(dir.mkdir(u"2026-01-0%1 - PNM - No lead"_s.arg(index + 1)));
        OpenLeadsTile &tile = show(LeadStore(root.path(), m_clock));
        load();
        // With no open leads, count and pill are empty strings rather than a zero, and the body
        // says that everything is followed up.
        EXPECT_EQ(tile.countText(), QString());
        EXPECT_EQ(tile.pillText(), QString());
        EXPECT_EQ(tile.bodyText(), QString::fromUtf8(OpenLeadsTile::kAllFollowedUp));
        EXPECT_EQ(tile.orphanText(), orphans == 1 ? u"1 orphan folder"_s : u"2 orphan folders"_s);
        ASSERT_TRUE(invoke(u"dashboard.open_orphans"_s));
        // The counter adds up presses over both passes, one each; that it equals the number of
        // folders is a coincidence of the chosen values.
        EXPECT_EQ(m_orphans, orphans == 1 ? 1 : 2);
    }
}

// The tile over a real Notion client talking to the fake server, which serves the sample
// workspace until a route answers its leads query with a failure.
class OpenLeadsTileServerTest : public TempFolderTest
{
protected:
    // Used both in the configuration and in the failing route. The two must agree, or the failure
    // would be set on a path that the client does not ask.
    static constexpr auto kLeadsDatabase = "1f0e5a3c-0000-4000-8000-0000000000d3";

    void SetUp() override
    {
        TempFolderTest::SetUp();
        QFile seed(BuildTree::sourcePath(u"examples/notion/workspace.json"));
        // A failed check here leaves SetUp early. The test body is then skipped but TearDown still
        // runs, and resetting the pointers not yet filled does nothing.
        ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
        const QJsonObject workspace = QJsonDocument::fromJson(seed.readAll()).object();
        m_server.serve(NotionWorkspace::fromSeed(workspace));
        m_keychain = std::make_unique<KeychainService>(m_secrets, u"vellox.test"_s);
        // The token is taken from the same seed the server serves, and has to be stored before the
        // first load, as the transport works from this keychain.
        m_secrets->setItem(m_keychain->service(), m_keychain->notionTokenAccount(),
                           workspace.value(u"token"_s).toString().toUtf8());
        m_configuration =
            std::make_unique<ConfigurationService>(path(u"Support"_s),
                                                   ConfigurationEnvironment{.launchFlags = TestServerLaunchFlags({}),
                                                                            .unitTestHost = false,
                                                                            .keychain = m_keychain.get(),
                                                                            .clock = &m_clock,
                                                                            .homeFolder = path()});
        m_configuration->setNotionLeadsDatabaseId(QLatin1String(kLeadsDatabase));
        // The transport paces its requests on the real clock; the leads' cache ages on the fake one.
        m_transport = std::make_unique<NotionTransport>(
            *m_keychain, Clock::shared(),
            NotionTransport::Options{.baseUrl = m_server.baseUrl(), .unitTestHost = true});
        m_crm = std::make_unique<NotionCRMClient>(*m_transport, m_schemaCache, *m_configuration);
        m_service = std::make_unique<RecentLeadsService>(*m_crm, m_clock);
        m_model = std::make_unique<OpenLeadsTileViewModel>(
            OpenLeadsTileViewModel::Services{.leadsService = *m_service, .clock = m_clock}, std::nullopt);
        // The tests on this fixture press nothing, so the tile gets default actions.
        m_tile = std::make_unique<OpenLeadsTile>(*m_model, OpenLeadsTile::Actions{}, m_clock, &m_controls);
        m_tile->show();
    }

    void TearDown() override
    {
        // Runs from the tile down to the keychain, the reverse of SetUp, so that each object goes
        // before those it was given references to.
        m_tile.reset();
        m_model.reset();
        m_service.reset();
        m_crm.reset();
        m_transport.reset();
        m_configuration.reset();
        m_keychain.reset();
        TempFolderTest::TearDown();
    }

    // Replaces the answer to the leads query alone; other routes keep serving the workspace. A
    // later call takes the place of an earlier one, as the test does with 401 and then 404.
    void failLeadsQuery(const QString &fixture, int status)
    {
        m_server.on(u"POST"_s, u"/databases/"_s + QLatin1String(kLeadsDatabase) + u"/query"_s,
                    FakeNotionServer::fixture(fixture, status));
    }

    void load() { await(m_model->load()); }

    FakeNotionServer m_server;
    FakeClock m_clock{QDateTime::currentDateTimeUtc()};
    TestControlRegistry m_controls{true, m_clock};
    std::shared_ptr<InMemorySecretStore> m_secrets = std::make_shared<InMemorySecretStore>();
    std::unique_ptr<KeychainService> m_keychain;
    std::unique_ptr<ConfigurationService> m_configuration;
    std::unique_ptr<NotionTransport> m_transport;
    NotionSchemaCache m_schemaCache;
    std::unique_ptr<NotionCRMClient> m_crm;
    std::unique_ptr<RecentLeadsService> m_service;
    std::unique_ptr<OpenLeadsTileViewModel> m_model;
    std::unique_ptr<OpenLeadsTile> m_tile;
};

TEST_F(OpenLeadsTileServerTest, AFailedRefreshKeepsTheRowsAndWithoutRowsSaysWhatFailed)
{
    load();
    ASSERT_FALSE(m_model->loadFailed()) << "the sample workspace's open leads";
    // The number is taken from the sample workspace rather than written down; it must be above
    // zero, or keeping the rows would prove nothing.
    const qsizetype rows = m_tile->rows().size();
    ASSERT_GT(rows, 0);

    // Lets the cached leads expire, so that the next load really sends the query and meets the
    // 401.
    m_clock.advance(std::chrono::seconds(RecentLeadsService::kCacheTTL) + std::chrono::seconds(1));
    failLeadsQuery(u"error-401-unauthorized.json"_s, 401);
    load();
    EXPECT_EQ(m_tile->rows().size(), rows) << "the rows of the last refresh stay";
    EXPECT_EQ(m_tile->statusText(), QString::fromUtf8(OpenLeadsTile::kCouldNotRefresh));

    // A tile that never had rows says what failed.
    m_model = std::make_unique<OpenLeadsTileViewModel>(
        OpenLeadsTileViewModel::Services{.leadsService = *m_service, .clock = m_clock}, std::nullopt);
    m_tile = std::make_unique<OpenLeadsTile>(*m_model, OpenLeadsTile::Actions{}, m_clock, &m_controls);
    load();
    EXPECT_EQ(m_tile->bodyText(), QString::fromUtf8(OpenLeadsTile::kAuthFailure));
    // No clock step is needed after a failed load. The 404 gets the general connection message;
    // the sign-in message above was the answer to the 401.
    failLeadsQuery(u"error-404-object_not_found.json"_s, 404);
    load();
    EXPECT_EQ(m_tile->bodyText(), QString::fromUtf8(OpenLeadsTile::kConnectionFailure));
}

} // namespace
