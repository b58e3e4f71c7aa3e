#include "leads/OpenLeadsTileViewModel.h"

#include "Await.h"
#include "FakeClock.h"
#include "FakeLeadClient.h"
#include "LogCapture.h"
#include "notion/RecentLeadsService.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Reason = OpenLeadsTileViewModel::AttentionReason;

QDateTime local(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime);
}

TEST(OpenLeadsTileAttentionTest, Reasons)
{
    const QDateTime now = local(20, 10, 0);
    const struct
    {
        LeadStage stage;
        std::optional<QDateTime> nextAction;
        QDateTime edited;
        std::optional<Reason> expected;
        const char *what;
    } cases[] = {
        {LeadStage::new_, local(19, 23, 0), local(20, 9, 0), Reason::overdue, "next action yesterday"},
        {LeadStage::declined, local(19, 23, 0), local(20, 9, 0), std::nullopt, "declined"},
        {LeadStage::instructed, std::nullopt, local(1, 9, 0), std::nullopt, "instructed"},
        {LeadStage::new_, local(20, 0, 0), local(20, 9, 0), std::nullopt, "due today is not overdue"},
        {LeadStage::quoted, local(10, 0, 0), local(1, 9, 0), Reason::overdue, "overdue outranks idleness"},
        {LeadStage::new_, std::nullopt, local(12, 9, 0), Reason::idle7d, "new, 8 days"},
        {LeadStage::contacted, std::nullopt, local(7, 9, 0), Reason::idle7d, "contacted, 13 days"},
        {LeadStage::quoted, std::nullopt, local(12, 9, 0), std::nullopt, "quoted, 8 days"},
        {LeadStage::quoted, std::nullopt, local(5, 9, 0), Reason::idle14d, "quoted, 15 days"},
        {LeadStage::new_, std::nullopt, local(6, 23, 59), Reason::idle14d, "14 days"},
        {LeadStage::contacted, std::nullopt, local(1, 9, 0), Reason::idle14d, "20 days"},
        {LeadStage::quoted, std::nullopt, local(13, 23, 59), std::nullopt, "7 days, quoted"},
        {LeadStage::new_, std::nullopt, local(13, 23, 59), Reason::idle7d, "7 calendar days, under 7 x 24 hours"},
        {LeadStage::new_, std::nullopt, local(14, 9, 0), std::nullopt, "6 days"},
        {LeadStage::new_, std::nullopt, local(27, 9, 0), std::nullopt, "edited in the future"},
        {LeadStage::quoted, std::nullopt, QDateTime(QDate(2026, 2, 27), QTime(10, 0), Qt::LocalTime), Reason::coldRisk,
         "21 days"},
    };
    for (const auto &c : cases) {
        Lead lead;
        lead.stage = c.stage;
        lead.nextActionBy = c.nextAction;
        lead.lastEdited = c.edited;
        EXPECT_EQ(OpenLeadsTileViewModel::attentionReason(lead, now), c.expected) << c.what;
    }
    // Whole calendar days: 23:59 yesterday is a day old at 00:01.
    Lead lateEdit;
    lateEdit.lastEdited = local(12, 23, 59);
    EXPECT_EQ(OpenLeadsTileViewModel::attentionReason(lateEdit, local(19, 0, 1)), Reason::idle7d);
    EXPECT_EQ(OpenLeadsTileViewModel::attentionReason(lateEdit, local(19, 23, 58)), Reason::idle7d);
    EXPECT_EQ(OpenLeadsTileViewModel::attentionReason(lateEdit, local(18, 23, 59)), std::nullopt);

    EXPECT_EQ(OpenLeadsTileViewModel::badgeText(Reason::overdue), u"overdue"_s);
    EXPECT_EQ(OpenLeadsTileViewModel::badgeText(Reason::idle7d), u"idle-7d"_s);
    EXPECT_EQ(OpenLeadsTileViewModel::badgeText(Reason::idle14d), u"idle-14d"_s);
    EXPECT_EQ(OpenLeadsTileViewModel::badgeText(Reason::coldRisk), u"cold-risk"_s);
}

class OpenLeadsTileViewModelTest : public ::testing::Test
{
protected:
    // A lead named `name`, edited `editedDaysAgo`, with a next action `nextActionInDays` from now.
    Lead lead(const QString &name, int editedDaysAgo, std::optional<int> nextActionInDays = std::nullopt,
              LeadStage stage = LeadStage::new_) const
    {
        Lead made;
        made.notionPageId = name;
        made.name = name;
        made.stage = stage;
        made.lastEdited = m_clock.now().addDays(-editedDaysAgo);
        if (nextActionInDays)
            made.nextActionBy = m_clock.now().addDays(*nextActionInDays);
        return made;
    }

    std::unique_ptr<OpenLeadsTileViewModel> tile(std::optional<LeadStore> store = std::nullopt)
    {
        auto model = std::make_unique<OpenLeadsTileViewModel>(
            OpenLeadsTileViewModel::Services{.leadsService = m_service, .clock = m_clock}, std::move(store));
        new QAbstractItemModelTester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal, model.get());
        return model;
    }

    static QStringList names(const OpenLeadsTileViewModel &model)
    {
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown.append(model.data(model.index(row)).toString());
        return shown;
    }
    static QStringList badges(const OpenLeadsTileViewModel &model)
    {
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown.append(model.data(model.index(row), OpenLeadsTileViewModel::BadgeRole).toString());
        return shown;
    }

    // Real time, so that the folders made by a test are older than the grace window by the clock.
    FakeClock m_clock{QDateTime::currentDateTimeUtc().addSecs(3600)};
    FakeLeadClient m_client;
    RecentLeadsService m_service{m_client, m_clock};
};

TEST_F(OpenLeadsTileViewModelTest, NoOpenLeads)
{
    m_client.openLeads = QList<Lead>();
    auto model = tile();
    QSignalSpy loading(model.get(), &OpenLeadsTileViewModel::isLoadingChanged);
    QSignalSpy total(model.get(), &OpenLeadsTileViewModel::totalOpenCountChanged);
    await(model->load());
    EXPECT_EQ(model->totalOpenCount(), 0);
    EXPECT_EQ(model->needsAttentionCount(), 0);
    EXPECT_TRUE(model->leads().isEmpty());
    EXPECT_EQ(model->emptyMessage(), u"All leads followed up"_s);
    EXPECT_EQ(model->orphanCount(), 0);
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(loading.count(), 2);
    EXPECT_EQ(total.count(), 0); // 0 again is no change
}

TEST_F(OpenLeadsTileViewModelTest, AttentionFirstThenNextActionDate)
{
    const struct
    {
        QList<Lead> fetched;
        int needsAttention;
        QStringList shown;
        QStringList badges;
    } cases[] = {
        // Nothing needs attention: the first five by next-action date, then the oldest edit.
        {{lead(u"e"_s, 1), lead(u"c"_s, 2, 3), lead(u"a"_s, 1, 1), lead(u"d-old"_s, 3), lead(u"b"_s, 0, 2),
          lead(u"f"_s, 0)},
         0,
         {u"a"_s, u"b"_s, u"c"_s, u"d-old"_s, u"e"_s},
         {{}, {}, {}, {}, {}}},
        // idle-7d carries its badge but stays with the leads that need none.
        {{lead(u"fresh"_s, 0, 1), lead(u"idle8"_s, 8), lead(u"cold"_s, 30), lead(u"late"_s, 0, -1),
          lead(u"quoted15"_s, 15, std::nullopt, LeadStage::quoted)},
         3,
         {u"late"_s, u"cold"_s, u"quoted15"_s, u"fresh"_s, u"idle8"_s},
         {u"overdue"_s, u"cold-risk"_s, u"idle-14d"_s, {}, u"idle-7d"_s}},
        // Seven needing attention: the first five of them, no unflagged lead.
        {{lead(u"ok"_s, 0, 1), lead(u"o1"_s, 0, -1), lead(u"o2"_s, 0, -2), lead(u"o3"_s, 0, -3), lead(u"o4"_s, 0, -4),
          lead(u"c1"_s, 22), lead(u"c2"_s, 40), lead(u"c3"_s, 14), lead(u"ok2"_s, 1)},
         7,
         {u"o4"_s, u"o3"_s, u"o2"_s, u"o1"_s, u"c2"_s},
         {u"overdue"_s, u"overdue"_s, u"overdue"_s, u"overdue"_s, u"cold-risk"_s}},
    };
    for (const auto &c : cases) {
        m_client.openLeads = c.fetched;
        RecentLeadsService service(m_client, m_clock); // nothing cached between cases
        OpenLeadsTileViewModel model(OpenLeadsTileViewModel::Services{.leadsService = service, .clock = m_clock},
                                     std::nullopt);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        await(model.load());
        EXPECT_EQ(model.totalOpenCount(), int(c.fetched.size()));
        EXPECT_EQ(model.needsAttentionCount(), c.needsAttention);
        EXPECT_EQ(names(model), c.shown);
        EXPECT_EQ(badges(model), c.badges);
        EXPECT_EQ(model.emptyMessage(), std::nullopt);
        EXPECT_EQ(model.leads().size(), c.shown.size());
    }
}

TEST_F(OpenLeadsTileViewModelTest, AFailedFetchKeepsTheLastRows)
{
    const struct
    {
        NotionFailure failure;
        bool authError;
    } cases[] = {
        {CRMError::notAuthenticated(), true},
        {CRMError::notConfigured(), true},
        {NotionFailure::network(u"The network connection was lost."_s), false},
        {CRMError::rateLimitExceeded(), false},
    };
    for (const auto &c : cases) {
        m_client.openLeads = QList<Lead>{lead(u"kept"_s, 30)};
        RecentLeadsService service(m_client, m_clock);
        OpenLeadsTileViewModel model(OpenLeadsTileViewModel::Services{.leadsService = service, .clock = m_clock},
                                     std::nullopt);
        await(model.load());
        m_clock.advance(std::chrono::minutes(6)); // past the service's cache
        m_client.openLeads = NotionResult<QList<Lead>>(tl::unexpected(c.failure));
        LogCapture log;
        await(model.load());
        EXPECT_TRUE(model.loadFailed());
        EXPECT_EQ(model.loadFailedIsAuthError(), c.authError) << c.failure.description().toStdString();
        EXPECT_EQ(names(model), QStringList{u"kept"_s});
        EXPECT_EQ(model.totalOpenCount(), 1);
        EXPECT_EQ(model.needsAttentionCount(), 1);
        EXPECT_EQ(model.emptyMessage(), std::nullopt);
        EXPECT_EQ(log.count(u"WARNING"_s, u"OpenLeadsTile: failed to load open leads: "_s + c.failure.description()),
                  1);

        // The next good fetch clears the failure.
        m_client.openLeads = QList<Lead>();
        await(model.load());
        EXPECT_FALSE(model.loadFailed());
        EXPECT_FALSE(model.loadFailedIsAuthError());
        EXPECT_EQ(model.emptyMessage(), u"All leads followed up"_s);
    }
}

TEST_F(OpenLeadsTileViewModelTest, OrphanCount)
{
    QTemporaryDir root;
    const QDir dir(root.path());
    for (const char *name : {"2026-01-05 - PNM - No lead", "2026-01-06 - PNM - Also none",
                             "2026-01-07 - PNM - Has lead", "2026-01-08 - PNM - Ignored", "Not dated"})
        ASSERT_TRUE(dir.mkdir(QString::fromUtf8(name)));
    for (const char *file : {"2026-01-07 - PNM - Has lead/lead.json", "2026-01-08 - PNM - Ignored/.lead-ignored"}) {
        QFile made(dir.filePath(QString::fromUtf8(file)));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }

    m_client.openLeads = NotionResult<QList<Lead>>(tl::unexpected(NotionFailure(CRMError::notAuthenticated())));
    auto model = tile(LeadStore(root.path(), m_clock));
    await(model->load());
    EXPECT_EQ(model->orphanCount(), 2); // counted after a failed fetch too
    EXPECT_TRUE(model->loadFailed());

    // A scan that fails keeps the last count.
    ASSERT_TRUE(root.remove());
    LogCapture log;
    m_client.openLeads = QList<Lead>();
    await(model->load());
    EXPECT_EQ(model->orphanCount(), 2);
    EXPECT_TRUE(log.contains(u"OpenLeadsTile: failed to scan orphans: "_s));
    EXPECT_FALSE(model->isLoading());
}

} // namespace
