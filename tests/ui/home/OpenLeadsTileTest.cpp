#include "ui/home/OpenLeadsTile.h"

#include "Await.h"
#include "FakeClock.h"
#include "FakeLeadClient.h"

#include "foundation/testcontrol/TestControlRegistry.h"
#include "foundation/text/UuidText.h"
#include "leads/LeadStore.h"
#include "leads/OpenLeadsTileViewModel.h"
#include "notion/RecentLeadsService.h"
#include "records/Lead.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class OpenLeadsTileTest : public ::testing::Test
{
protected:
    Lead lead(const QString &name, int editedDaysAgo, std::optional<int> nextActionInDays = std::nullopt,
              const QString &practitioner = QString()) const
    {
        Lead made;
        made.id = QUuid::createUuid();
        made.notionPageId = name;
        made.name = name;
        made.lastEdited = m_clock.now().addDays(-editedDaysAgo);
        made.practitionerWithCarriage = practitioner;
        if (nextActionInDays)
            made.nextActionBy = m_clock.now().addDays(*nextActionInDays);
        return made;
    }

    OpenLeadsTile &show(std::optional<LeadStore> store = std::nullopt, bool withActions = true)
    {
        m_model = std::make_unique<OpenLeadsTileViewModel>(m_service, std::move(store), m_clock);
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

    void load() { await(m_model->load()); }

    static QStringList rowNames(const OpenLeadsTile &tile)
    {
        QStringList names;
        for (const QAbstractButton *row : tile.rows())
            names.append(row->findChild<QLabel *>(u"name"_s)->text());
        return names;
    }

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
    RecentLeadsService m_service{m_client, m_clock};
    std::unique_ptr<OpenLeadsTileViewModel> m_model;
    std::unique_ptr<OpenLeadsTile> m_tile;
    int m_seeAll = 0;
    int m_orphans = 0;
    QStringList m_selected;
};

TEST(OpenLeadsTileTextTest, InitialsAndStages)
{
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
    for (int index = 0; index < 5; ++index)
        leads.append(lead(u"Lead %1"_s.arg(index), 1, 3 + index));
    leads.append(lead(u"Overdue one"_s, 1, -2, u"Alex Brennan"_s));
    leads.append(lead(QString(), 1, -1));
    m_client.openLeads = NotionResult<QList<Lead>>(leads);
    OpenLeadsTile &tile = show();
    load();
    EXPECT_EQ(tile.countText(), u"(7)"_s);
    EXPECT_EQ(tile.pillText(), u"2 need attention"_s);
    ASSERT_EQ(tile.rows().size(), 5);
    EXPECT_EQ(rowNames(tile).mid(0, 2), (QStringList{u"Overdue one"_s, u"Untitled lead"_s}));
    EXPECT_EQ(tile.rows().at(0)->findChild<QLabel *>(u"initials"_s)->text(), u"AB"_s);
    EXPECT_NE(tile.rows().at(0)->findChild<QWidget *>(u"dashboard.openLeadsTile.badge.overdue"_s), nullptr);
    EXPECT_EQ(tile.rows().at(1)->findChild<QLabel *>(u"initials"_s), nullptr) << "no practitioner: no initials";
    EXPECT_EQ(tile.orphanText(), QString());

    // The first row's identifier is bare, the others carry the lead's id.
    ASSERT_TRUE(invoke(u"dashboard.open_lead_row"_s));
    const Lead &second = m_model->leads().at(1);
    ASSERT_TRUE(invoke(u"dashboard.open_lead_row."_s + uuidText(second.id)));
    EXPECT_EQ(m_selected, (QStringList{u"Overdue one"_s, QString()}));
    ASSERT_TRUE(invoke(u"dashboard.open_leads"_s));
    EXPECT_EQ(m_seeAll, 1);
}

TEST_F(OpenLeadsTileTest, RefreshFailuresWithAndWithoutRows)
{
    m_client.openLeads = NotionResult<QList<Lead>>(tl::unexpected(NotionFailure(CRMError::notAuthenticated())));
    OpenLeadsTile &tile = show();
    load();
    EXPECT_EQ(tile.bodyText(), QString::fromUtf8(OpenLeadsTile::kAuthFailure));
    EXPECT_EQ(tile.statusText(), QString()) << "no rows: no header label";

    m_client.openLeads = NotionResult<QList<Lead>>(tl::unexpected(NotionFailure::network(u"offline"_s)));
    load();
    EXPECT_EQ(tile.bodyText(), QString::fromUtf8(OpenLeadsTile::kConnectionFailure));

    m_client.openLeads = NotionResult<QList<Lead>>(QList<Lead>{lead(u"Kept"_s, 1)});
    load();
    EXPECT_EQ(rowNames(tile), QStringList{u"Kept"_s});
    m_clock.advance(std::chrono::seconds(RecentLeadsService::kCacheTTL) + std::chrono::seconds(1));
    m_client.openLeads = NotionResult<QList<Lead>>(tl::unexpected(NotionFailure(CRMError::notAuthenticated())));
    load();
    EXPECT_EQ(rowNames(tile), QStringList{u"Kept"_s}) << "the rows stay";
    EXPECT_EQ(tile.statusText(), QString::fromUtf8(OpenLeadsTile::kCouldNotRefresh));
    EXPECT_EQ(tile.bodyText(), QString());
}

TEST_F(OpenLeadsTileTest, NoOpenLeadsAndTheOrphanBadge)
{
    m_client.openLeads = NotionResult<QList<Lead>>(QList<Lead>());
    for (const int orphans : {1, 2}) {
        QTemporaryDir root;
        const QDir dir(root.path());
        for (int index = 0; index < orphans; ++index)
            ASSERT_TRUE(dir.mkdir(u"2026-01-0%1 - PNM - No lead"_s.arg(index + 1)));
        OpenLeadsTile &tile = show(LeadStore(root.path(), m_clock));
        load();
        EXPECT_EQ(tile.countText(), QString());
        EXPECT_EQ(tile.pillText(), QString());
        EXPECT_EQ(tile.bodyText(), QString::fromUtf8(OpenLeadsTile::kAllFollowedUp));
        EXPECT_EQ(tile.orphanText(), orphans == 1 ? u"1 orphan folder"_s : u"2 orphan folders"_s);
        ASSERT_TRUE(invoke(u"dashboard.open_orphans"_s));
        EXPECT_EQ(m_orphans, orphans == 1 ? 1 : 2);
    }
}

} // namespace
