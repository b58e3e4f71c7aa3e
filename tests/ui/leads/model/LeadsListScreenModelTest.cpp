#include "ui/leads/model/LeadsListScreenModel.h"
#include "InMemoryLeadClient.h"
#include "LogCapture.h"
#include "leads/LeadsListViewModel.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using State = LeadsListScreenModel::DisplayState;
using Tab = LeadsListViewModel::Tab;

Lead lead(const QString &page, LeadStage stage = LeadStage::new_)
{
    Lead made;
    made.notionPageId = page;
    made.name = page;
    made.stage = stage;
    return made;
}

class LeadsListScreenModelTest : public ::testing::Test
{
protected:
    void answer(NotionResult<LeadListing> result)
    {
        m_client.answerListing(int(m_client.listings.size()) - 1, std::move(result));
        QCoreApplication::processEvents();
    }

    InMemoryLeadClient m_client;
    LeadsListViewModel m_list;
    LeadsListScreenModel m_model{m_list, &m_client};
};

TEST_F(LeadsListScreenModelTest, FooterCounts)
{
    const struct
    {
        qsizetype visible, inTab;
        const char *text;
    } cases[] = {{2, 5, "2 of 5 leads"}, {1, 1, "1 lead"},  {0, 1, "0 of 1 lead"},
                 {0, 0, "0 leads"},      {5, 5, "5 leads"}, {1200, 1300, "1200 of 1300 leads"}};
    for (const auto &c : cases)
        EXPECT_EQ(LeadsListScreenModel::countText(c.visible, c.inTab), QLatin1String(c.text));

    m_list.setLeads({lead(u"a"_s), lead(u"b"_s), lead(u"c"_s, LeadStage::declined)});
    m_list.setSearchTerm(u"a"_s);
    EXPECT_EQ(m_model.countText(), u"1 of 2 leads"_s);
    m_list.setSelectedTab(Tab::closed);
    EXPECT_EQ(m_model.countText(), u"0 of 1 lead"_s);
}

// Whatever reads the footer when the list announces a change reads the rows as they now are.
TEST_F(LeadsListScreenModelTest, TheFooterIsRightWhenAChangeIsAnnounced)
{
    m_list.setLeads({lead(u"a"_s), lead(u"b"_s), lead(u"c"_s), lead(u"d"_s)});
    QStringList announced;
    QObject::connect(&m_model, &LeadsListScreenModel::contentChanged, &m_model,
                     [&] { announced.append(m_model.countText()); });
    const struct
    {
        const char *what;
        std::function<void()> change;
        const char *footer;
    } cases[] = {
        {"converted", [&] { m_list.upsert(lead(u"a"_s, LeadStage::instructed)); }, "3 leads"},
        {"declined", [&] { m_list.upsert(lead(u"b"_s, LeadStage::declined)); }, "2 leads"},
        {"closed tab", [&] { m_list.setSelectedTab(Tab::closed); }, "2 leads"},
        {"searched", [&] { m_list.setSearchTerm(u"a"_s); }, "1 of 2 leads"},
        {"reloaded", [&] { m_list.setLeads({lead(u"a"_s, LeadStage::declined)}); }, "1 lead"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        announced.clear();
        c.change();
        ASSERT_FALSE(announced.isEmpty());
        EXPECT_EQ(announced.first(), QLatin1String(c.footer));
        EXPECT_EQ(m_model.countText(), QLatin1String(c.footer));
    }
}

TEST_F(LeadsListScreenModelTest, ABlankSearchFiltersNothingYetCountsAsAFilter)
{
    m_list.setLeads({lead(u"open"_s)});
    m_list.setSelectedTab(Tab::closed);
    m_list.setSortColumn(LeadsListViewModel::SortColumn::name);
    EXPECT_EQ(m_model.emptyTitle(), u"No closed leads yet"_s);
    EXPECT_EQ(m_model.emptySymbol(), u"tray"_s);

    m_list.setSearchTerm(u"   "_s);
    m_list.setPractitionerFilter(u"Sam Brenquist"_s);
    EXPECT_EQ(m_model.displayState(), State::empty);
    EXPECT_TRUE(m_model.filtersActive());
    EXPECT_EQ(m_model.emptyTitle(), u"No leads match your filters"_s);

    m_model.clearFilters();
    EXPECT_FALSE(m_model.filtersActive());
    EXPECT_EQ(m_list.selectedTab(), Tab::closed);
    EXPECT_EQ(m_list.sortColumn(), LeadsListViewModel::SortColumn::name);
    m_list.setSelectedTab(Tab::open);
    EXPECT_EQ(m_model.displayState(), State::table);
    m_list.setSearchTerm(u"  "_s);
    EXPECT_EQ(m_model.displayState(), State::table) << "blanks filter no lead out";
}

TEST_F(LeadsListScreenModelTest, FetchingShowsLoadingOnlyWhileNoLeadIsHeld)
{
    m_model.screenShown();
    ASSERT_EQ(m_client.listings.size(), 1);
    EXPECT_EQ(m_model.displayState(), State::loading);
    m_model.screenShown();
    EXPECT_EQ(m_client.listings.size(), 1) << "one fetch at a time from showing the screen";
    answer(LeadListing{{lead(u"a"_s)}, false});
    EXPECT_FALSE(m_model.isLoading());
    EXPECT_EQ(m_model.displayState(), State::table);

    m_model.screenShown();
    EXPECT_EQ(m_client.listings.size(), 1) << "leads held: showing the screen again fetches nothing";
    (void)m_model.refresh();
    EXPECT_TRUE(m_model.isLoading());
    EXPECT_EQ(m_model.displayState(), State::table) << "the rows stay while a refresh runs";
}

TEST_F(LeadsListScreenModelTest, AFailedRefreshKeepsTheRowsAndSaysSo)
{
    LogCapture log;
    (void)m_model.refresh();
    answer(tl::unexpected(NotionFailure(CRMError::rateLimitExceeded())));
    EXPECT_EQ(m_model.displayState(), State::failed);
    EXPECT_EQ(m_model.loadError(), u"CRM rate limit exceeded. Please wait a moment and try again."_s);
    EXPECT_FALSE(m_model.staleWarningVisible());

    (void)m_model.refresh();
    EXPECT_FALSE(m_model.loadError()) << "cleared when a fetch starts";
    answer(LeadListing{{lead(u"a"_s), lead(u"b"_s)}, false});
    (void)m_model.refresh();
    answer(tl::unexpected(NotionFailure::network(u"offline"_s)));
    EXPECT_EQ(m_list.leads().size(), 2);
    EXPECT_EQ(m_model.displayState(), State::table);
    EXPECT_TRUE(m_model.staleWarningVisible());
    EXPECT_EQ(log.count(u"WARNING"_s,
                        u"LeadsListView: queryAllLeads failed: CRM rate limit exceeded. Please wait a moment and try "
                        u"again."_s),
              1);
    EXPECT_EQ(
        log.count(u"WARNING"_s,
                  u"LeadsListView: queryAllLeads failed: "_s + NotionFailure::network(u"offline"_s).description()),
        1);
}

TEST_F(LeadsListScreenModelTest, ATruncatedFetchIsSaidBesideTheCount)
{
    (void)m_model.refresh();
    answer(LeadListing{{lead(u"a"_s)}, true});
    EXPECT_TRUE(m_model.truncated());
    EXPECT_FALSE(m_model.truncationText().isEmpty());
    (void)m_model.refresh();
    answer(LeadListing{{lead(u"a"_s)}, false});
    EXPECT_FALSE(m_model.truncated());
    EXPECT_TRUE(m_model.truncationText().isEmpty());
}

TEST(LeadsListScreenModelWithoutClientTest, FetchesNothing)
{
    LeadsListViewModel list;
    LeadsListScreenModel model(list, nullptr);
    model.screenShown();
    (void)model.refresh();
    EXPECT_FALSE(model.isLoading());
    EXPECT_FALSE(model.hasClient());
    EXPECT_EQ(model.displayState(), LeadsListScreenModel::DisplayState::empty);
    EXPECT_EQ(model.emptyTitle(), u"No open leads"_s);
}

} // namespace
