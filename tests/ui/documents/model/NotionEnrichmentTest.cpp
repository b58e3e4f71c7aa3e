#include "NewDocumentTestSupport.h"

#include "BusyThreadPool.h"
#include "LogCapture.h"

using namespace std::chrono_literals;

namespace {

MatterMetadata::CRMMetadata crm(const QString &clientPageId, const QString &matterPageId)
{
    return MatterMetadata::CRMMetadata{QStringLiteral("notion"), clientPageId, matterPageId,
                                       QStringLiteral("clients-db"), QStringLiteral("matters-db")};
}

class NotionEnrichmentTest : public NewDocumentTest
{
protected:
    static constexpr auto kClientA = "11111111-2cf9-4fdf-8782-e53db20768a5";
    static constexpr auto kClientB = "22222222-2cf9-4fdf-8782-e53db20768a5";
    static constexpr auto kMatterPage = "33333333-2cf9-4fdf-8782-e53db20768a5";

    void SetUp() override
    {
        NewDocumentTest::SetUp();
        copySamplePack(QStringLiteral("Conveyancing Purchase"));
    }

    QString matterWithCRM(const QString &folderName, const MatterMetadata::CRMMetadata &link)
    {
        MatterMetadata metadata = matterOfType(QStringLiteral("Conveyancing Purchase"));
        metadata.crm = link;
        metadata.customData = {{QStringLiteral("client.email"), QStringLiteral("typed@example.com")}};
        return writeMatter(folderName, metadata);
    }

    void serveClient(const char *id, const QString &title)
    {
        m_notion.on(QStringLiteral("GET"), QStringLiteral("/pages/") + QLatin1String(id),
                    FakeNotionServer::json(FakeNotionServer::clientPage(QString::fromLatin1(id), title)));
    }

    // Waits for the enrichment, moving the fake clock on while its requests wait on the pacer.
    void awaitEnrichment(const NewDocumentViewModel &model)
    {
        const QFuture<void> enrichment = model.matter().notionEnrichment();
        for (int i = 0; i < 1000 && !enrichment.isFinished(); ++i) {
            (void)QTest::qWaitFor([&] { return enrichment.isFinished() || m_clock.pendingCount() > 0; }, 5000);
            if (!enrichment.isFinished())
                m_clock.advance(50ms);
        }
        ASSERT_TRUE(enrichment.isFinished());
    }
};

} // namespace

TEST_F(NotionEnrichmentTest, AFailedHalfLeavesTheOtherToMerge)
{
    serveClient(kClientA, QStringLiteral("OAKES, Tamsin"));
    m_notion.on(QStringLiteral("GET"), QStringLiteral("/pages/") + QLatin1String(kMatterPage),
                FakeNotionServer::error(404));
    const QString folder =
        matterWithCRM(QStringLiteral("a"), crm(QString::fromLatin1(kClientA), QString::fromLatin1(kMatterPage)));
    auto model = makeModel();
    LogCapture log;

    load(*model, folder);
    awaitEnrichment(*model);

    const QJsonObject context = model->state().matterContext();
    EXPECT_EQ(context.value(QStringLiteral("client.surname")).toString(), QStringLiteral("OAKES"));
    EXPECT_EQ(context.value(QStringLiteral("client.given_name")).toString(), QStringLiteral("Tamsin"));
    // Text already in the context stays.
    EXPECT_EQ(context.value(QStringLiteral("client.email")).toString(), QStringLiteral("typed@example.com"));
    EXPECT_FALSE(context.contains(QStringLiteral("matter.status")));
    EXPECT_TRUE(log.contains(QStringLiteral("[INFO] "))
                && log.contains(QStringLiteral("Fetched client data from Notion: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("Notion matter enrichment skipped: ")));
    EXPECT_EQ(m_notion.requestCount(), 2);
}

TEST_F(NotionEnrichmentTest, AnEarlierMattersDetailsNeverReachTheNextMatter)
{
    serveClient(kClientA, QStringLiteral("ALPHA, Anna"));
    serveClient(kClientB, QStringLiteral("BRAVO, Ben"));
    const QString first =
        matterWithCRM(QStringLiteral("first"), crm(QString::fromLatin1(kClientA), QString::fromLatin1(kMatterPage)));
    const QString second = matterWithCRM(QStringLiteral("second"), crm(QString::fromLatin1(kClientB), QString()));
    m_notion.on(QStringLiteral("GET"), QStringLiteral("/pages/") + QLatin1String(kMatterPage),
                FakeNotionServer::error(404));
    auto model = makeModel();

    // The first matter's client page is still waiting on the request pacer when the second load
    // starts. It arrives once the second matter's context is built, while its precedents are still
    // being read (the thread pool is held at that moment).
    LogCapture log;
    load(*model, first);
    ASSERT_FALSE(model->matter().notionEnrichment().isFinished());
    std::unique_ptr<BusyThreadPool> pool;
    QObject::connect(&model->state(), &NewDocumentState::matterContextChanged, model.get(), [&] {
        if (!pool && model->state().matterFolder() == second)
            pool = std::make_unique<BusyThreadPool>();
    });
    const QFuture<void> loading = model->loadMatterData(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pool != nullptr; }, 60'000));
    for (int i = 0; i < 40; ++i) {
        m_clock.advance(50ms);
        QTest::qWait(5);
    }
    pool->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loading.isFinished(); }, 60'000));
    awaitEnrichment(*model);

    EXPECT_EQ(model->state().matterFolder(), second);
    EXPECT_EQ(model->state().matterContext().value(QStringLiteral("client.given_name")).toString(),
              QStringLiteral("Ben"));
    EXPECT_EQ(model->state().matterContext().value(QStringLiteral("client.surname")).toString(),
              QStringLiteral("BRAVO"));
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Fetched client data from Notion: Ben BRAVO")), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("Anna")));
}

TEST_F(NotionEnrichmentTest, NothingIsAskedOfNotionWithoutALinkOrWhenNotionIsNotUsable)
{
    serveClient(kClientA, QStringLiteral("OAKES, Tamsin"));
    auto model = makeModel();
    load(*model, writeMatter(QStringLiteral("unlinked"), matterOfType(QStringLiteral("Conveyancing Purchase"))));
    awaitEnrichment(*model);

    m_config->setNotionClientsDatabaseId(std::nullopt);
    load(*model, matterWithCRM(QStringLiteral("linked"), crm(QString::fromLatin1(kClientA), QString())));
    awaitEnrichment(*model);

    EXPECT_EQ(m_notion.requestCount(), 0);
    EXPECT_FALSE(model->state().matterContext().contains(QStringLiteral("client.surname")));
}
