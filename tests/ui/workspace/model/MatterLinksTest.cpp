/*
 * Runs two matter actions, saving a Notion link and opening the stamp duty calculator, through a
 * workspace model built on a matter folder on disk. After each run the tests read what a user or
 * another system would see: the feedback banner, the file written, the URL handed to the desktop,
 * the log or the requests received by a fake Notion server. The base fixture supplies the app, the
 * fake desktop and the fake clock. Notion write-back tests add a token, a database id and canned
 * replies before the model is created, then step the clock until the action ends.
 */
#include "ActionFixture.h"
#include "FakeNotionServer.h"
#include "HiddenInputs.h"
#include "LogCapture.h"

#include "foundation/files/AppPaths.h"
#include "foundation/security/KeychainService.h"
#include "matters/StampDutyCalculatorPage.h"
#include "ui/workspace/model/MatterActionsModel.h"
#include "ui/workspace/model/MatterFeedbackModel.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

namespace {

// Serves both as the configured database id and as part of the fake server's GET route, so the
// lookup is answered only while both use this value.
const QString kMattersDatabase = QStringLiteral("2b2b2b2b2b2b4b2b8b2b2b2b2b2b2b2b");
const QString kLinkFile = QStringLiteral("### Link to Notion Page.desktop");

using NotionLinkFileTest = ActionTest;

TEST_F(NotionLinkFileTest, TheLinkFileOpensThePageAndReplacesAnOldOne)
{
    MatterWorkspace &model = actionModel(linkedPurchase(), QStringLiteral("linked"));
    // The file already exists with other content, so the checks below pass only if the action
    // overwrites it.
    writeFile(QStringLiteral("Matters/linked/") + kLinkFile, "an old link");
    run(model, MatterAction::saveNotionLink);
    EXPECT_EQ(feedback(model), QStringLiteral("Notion link saved to matter folder"));
    const QByteArray written = readFile(QStringLiteral("Matters/linked/") + kLinkFile);
    // The newlines at both ends pin whole lines, and Name has to follow Type directly.
    EXPECT_TRUE(written.contains("\nType=Link\nName=Link to Notion Page\n"));
    EXPECT_TRUE(written.contains("\nURL=https://www.notion.so/1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6d\n"));
}

TEST_F(NotionLinkFileTest, NothingIsWrittenForABadIdOrWhereTheFileCannotGo)
{
    MatterMetadata hyphens = linkedPurchase();
    // The id is present but consists of hyphens alone, which tests the check on its form rather
    // than a missing id. Dereferencing crm relies on linkedPurchase() having filled it.
    hyphens.crm->matterPageId = QStringLiteral("----");
    MatterWorkspace &invalid = actionModel(hyphens, QStringLiteral("hyphens"));
    run(invalid, MatterAction::saveNotionLink);
    EXPECT_EQ(feedback(invalid), QStringLiteral("Invalid Notion page ID"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Matters/hyphens/") + kLinkFile)));

    // A folder standing where the file goes.
    MatterWorkspace &blocked = actionModel(linkedPurchase(), QStringLiteral("blocked"));
    QDir().mkpath(path(QStringLiteral("Matters/blocked/") + kLinkFile));
    run(blocked, MatterAction::saveNotionLink);
    EXPECT_TRUE(feedback(blocked).startsWith(QStringLiteral("Failed to save link: ")))
        << feedback(blocked).toStdString();
    // The reason after the prefix comes from the system and may vary, so the test only requires
    // that there is one.
    EXPECT_GT(feedback(blocked).size(), QStringLiteral("Failed to save link: ").size());
    EXPECT_EQ(blocked.feedback().actionFeedback()->type, ActionFeedback::FeedbackType::error);
}

// The same with Notion on: the page gets the link back to the matter.
class NotionLinkBackTest : public ActionTest
{
protected:
    QStringList arguments() const override { return {QStringLiteral("vellox")}; }
    void configure(AppServices::Setup &setup) override { setup.notionBaseUrl = notionUrl(); }
    // Virtual so that a derived fixture can change the address and still reuse the whole setup.
    virtual QUrl notionUrl() const { return server.baseUrl(); }

    void SetUp() override
    {
        // The base setup has to come first, because the lines below use app.
        ActionTest::SetUp();
        ASSERT_TRUE(await(app->keychain().storeNotionToken(QStringLiteral("secret_token"))).has_value());
        app->configuration().setNotionMattersDatabaseId(kMattersDatabase);
        QJsonObject database = FakeNotionServer::fixtureObject(QStringLiteral("retrieve-database.response.json"));
        // Replaces the properties of the canned database with a single one. Its id, "lnk", differs
        // from its name, so an update keyed by "lnk" shows that the id was looked up in this
        // reply.
        database.insert(QStringLiteral("properties"),
                        QJsonObject{{QStringLiteral("Link to Vellox"),
                                     QJsonObject{{QStringLiteral("id"), QStringLiteral("lnk")},
                                                 {QStringLiteral("type"), QStringLiteral("url")}}}});
        server.on(QStringLiteral("GET"), QStringLiteral("/databases/") + kMattersDatabase,
                  FakeNotionServer::json(database));
        server.on(QStringLiteral("PATCH"), QStringLiteral("/pages/") + kPageID,
                  FakeNotionServer::json(QJsonObject{{QStringLiteral("object"), QStringLiteral("page")},
                                                     {QStringLiteral("id"), kPageID}}));
    }

    // Runs the action, moving the fake clock on while the requests wait for their turn; gives the
    // banners shown meanwhile (a success banner goes after 3 s of that clock).
    QStringList runAdvancing(MatterWorkspace &model, MatterAction action)
    {
        QStringList shown;
        // Declared after shown and so destroyed before it. That drops the connection on return,
        // and a model that lives on cannot call the lambda with dead references.
        QObject context;
        QObject::connect(&model.feedback(), &MatterFeedbackModel::actionFeedbackChanged, &context, [&] {
            // The signal also fires when a banner is cleared, and there is no message to record
            // then.
            if (model.feedback().actionFeedback())
                shown.append(model.feedback().actionFeedback()->message);
        });
        const QFuture<void> ended = model.actions().executeAction(action);
        // The bound turns an action that never ends into a failed expectation below instead of an
        // endless loop.
        for (int i = 0; i < 10'000 && !ended.isFinished(); ++i) {
            settle();
            // Settling may have finished the action, and moving the clock after that could expire
            // its banner early.
            if (ended.isFinished())
                break;
            // Fake time moves only when a timer is waiting for it. Otherwise the action depends on
            // real network traffic, which the fake clock cannot hasten, so this waits up to five
            // real seconds for the end or for a new timer.
            if (clock.pendingCount() > 0)
                clock.advance(std::chrono::milliseconds(50));
            else
                (void)QTest::qWaitFor([&] { return ended.isFinished() || clock.pendingCount() > 0; }, 5000);
        }
        EXPECT_TRUE(ended.isFinished());
        return shown;
    }

    // The bodies of the updates the page received, compact.
    QList<QByteArray> patchBodies() const
    {
        QList<QByteArray> bodies;
        for (const auto &request : server.requests()) {
            // Other requests, such as the GET for the database, are left out. Parsing and writing
            // the JSON again removes differences in spacing and key order.
            if (request.method == QLatin1String("PATCH") && request.path == QStringLiteral("/pages/") + kPageID)
                bodies.append(QJsonDocument(request.json()).toJson(QJsonDocument::Compact));
        }
        return bodies;
    }

    FakeNotionServer server;
};

TEST_F(NotionLinkBackTest, ThePageLinksBackWithTheNumberAsAQueryValue)
{
    MatterWorkspace &model = actionModel(linkedPurchase(), QStringLiteral("linked"));
    // Comparing the whole list also rules out a second banner, such as a warning about the
    // write-back.
    EXPECT_EQ(runAdvancing(model, MatterAction::saveNotionLink),
              QStringList{QStringLiteral("Notion link saved to matter folder")});
    EXPECT_EQ(
        patchBodies(),
        QList<QByteArray>{R"({"properties":{"lnk":{"url":"https://vellox.brenquist.net/open?matter=2025-00001"}}})"});

    // A number from another machine that would change the address is sent as one query value.
    server.clearRequests();
    MatterWorkspace &odd =
        loadedWorkspace(writeMatterNumbered(linkedPurchase(), QStringLiteral("odd"), QStringLiteral("2025-1&x=2#y")));
    odd.actions().setDesktop(desk.desktop());
    runAdvancing(odd, MatterAction::saveNotionLink);
    // Here & becomes %26, = becomes %3D and # becomes %23. Left as they are, & would begin another
    // parameter and # a fragment, cutting the matter number short.
    EXPECT_EQ(patchBodies(),
              QList<QByteArray>{R"({"properties":{"lnk":{"url":)"
                                R"("https://vellox.brenquist.net/open?matter=2025-1%26x%3D2%23y"}}})"});
}

class DeadNotionLinkBackTest : public NotionLinkBackTest
{
protected:
    // Nothing is expected to listen on this loopback port. The token and database id are still
    // set, so the write-back is attempted and fails on the connection.
    QUrl notionUrl() const override { return QUrl(QStringLiteral("http://127.0.0.1:9/v1")); }
};

TEST_F(DeadNotionLinkBackTest, AnUnreachableNotionStillSavesTheFileWithOneWarning)
{
    MatterWorkspace &model = actionModel(linkedPurchase(), QStringLiteral("linked"));
    LogCapture log;
    EXPECT_EQ(runAdvancing(model, MatterAction::saveNotionLink),
              QStringList{QStringLiteral("Notion link saved to matter folder")});
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Matters/linked/") + kLinkFile)));
    // Both filters must match the same line. A count of exactly one fails if the warning is
    // missing and also if it is repeated.
    EXPECT_EQ(log.lines()
                  .filter(QStringLiteral("[WARNING] "))
                  .filter(QStringLiteral("Notion deep link write-back failed: "))
                  .size(),
              1);
}

} // namespace

namespace {

using StampDutyTest = ActionTest;

TEST_F(StampDutyTest, TheBridgePageCarriesTheWholeDollarPriceFromThePrivateFolder)
{
    // Cents are cut off, not rounded: "$950.75" gives 950. ".50" gives 0 and still counts as a
    // price, while an empty price leads to the manual message. In the last row the dots and
    // slashes drop out of "../../x/2025", leaving "x2025", so the page stays directly inside the
    // private folder.
    const struct
    {
        const char *number; // as the metadata file holds it
        const char *price;
        const char *file;
        const char *feedback;
        ActionFeedback::FeedbackType type;
    } cases[] = {
        {"2025-00001", "$950.75", "vellox-stampduty-2025-00001.html",
         "Calculator open with purchase price 950 pre-filled.", ActionFeedback::FeedbackType::success},
        {"2025-00002", "", "vellox-stampduty-2025-00002.html", "Calculator open — enter the purchase price manually.",
         ActionFeedback::FeedbackType::info},
        {"2025-00003", ".50", "vellox-stampduty-2025-00003.html", "Calculator open with purchase price 0 pre-filled.",
         ActionFeedback::FeedbackType::success},
        {"../../x/2025", "$1,250,000", "vellox-stampduty-x2025.html",
         "Calculator open with purchase price 1250000 pre-filled.", ActionFeedback::FeedbackType::success},
    };
    const QString temporary = AppPaths::privateTempDirectory();
    int i = 0;
    for (const auto &c : cases) {
        desk.opened.clear();
        // Folders are named by index because a matter number may contain slashes.
        const QString folder = QStringLiteral("case %1").arg(i++);
        MatterWorkspace &model = loadedWorkspace(writeMatterNumbered(
            linkedPurchase({{QStringLiteral("transaction.purchase_price"), QString::fromUtf8(c.price)},
                            {QStringLiteral("transaction.exchange_date"), QStringLiteral("2025-03-04")}}),
            folder, QString::fromUtf8(c.number)));
        model.actions().setDesktop(desk.desktop());
        run(model, MatterAction::stampDutyCalculator);
        EXPECT_EQ(feedback(model), QString::fromUtf8(c.feedback)) << c.number;
        EXPECT_EQ(model.feedback().actionFeedback()->type, c.type) << c.number;
        const QString page = QDir(temporary).filePath(QString::fromUtf8(c.file));
        EXPECT_EQ(desk.opened, QList<QUrl>{QUrl::fromLocalFile(page)}) << c.number;
        QFile file(page);
        // A fatal check, since without the page there is nothing to compare; the remaining rows
        // are then skipped.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.number;
        // Names, values and order must all match. The exchange date 2025-03-04 appears day first
        // as 04/03/2025, and the null QString at the end equals an empty value.
        EXPECT_EQ(hiddenInputs(QString::fromUtf8(file.readAll())),
                  (QList<QPair<QString, QString>>{
                      {QStringLiteral("js_enabled"), QStringLiteral("0")},
                      {QStringLiteral("hiddenField"), QStringLiteral("first")},
                      {QStringLiteral("executionDate"), QStringLiteral("04/03/2025")},
                      {QStringLiteral("landOrBusiness"), QStringLiteral("L")},
                      {QStringLiteral("purchasePrice"), wholeDollarPrice(QString::fromUtf8(c.price))},
                      {QStringLiteral("liableToPremiumRateYN"), QStringLiteral("N")},
                      {QStringLiteral("amountLiableAtPremiumRate"), QString()}}))
            << c.number;
    }
}

TEST_F(StampDutyTest, APageThatCannotBeWrittenOpensTheCalculatorItself)
{
    // A folder at the page's path makes the write fail without relying on file permissions. Its
    // name has to match the number of the matter that actionModel() creates.
    QDir().mkpath(QDir(AppPaths::privateTempDirectory()).filePath(QStringLiteral("vellox-stampduty-2025-00001.html")));
    // A price is set, so the manual-entry message below can only result from the failed write, not
    // from a missing price.
    MatterWorkspace &model =
        actionModel(linkedPurchase({{QStringLiteral("transaction.purchase_price"), QStringLiteral("1")}}));
    LogCapture log;
    run(model, MatterAction::stampDutyCalculator);
    // The fallback is the form's own address, opened without any values filled in.
    EXPECT_EQ(desk.opened, QList<QUrl>{QUrl(QLatin1String(StampDutyCalculatorPage::kFormAction))});
    EXPECT_EQ(feedback(model), QStringLiteral("Calculator open — enter values manually."));
    EXPECT_EQ(model.feedback().actionFeedback()->type, ActionFeedback::FeedbackType::info);
    EXPECT_EQ(log.lines().filter(QStringLiteral("Failed to write stamp duty bridge HTML: ")).size(), 1);
}

} // namespace
