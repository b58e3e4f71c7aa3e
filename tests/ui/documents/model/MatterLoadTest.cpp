/*
 * Tests how a matter folder becomes the context held in the model's state. SetUp prepares a pack
 * and a matter on disk, and a load merges the matter's metadata, an optional workbook, the pack's
 * computed fields and calendar dates into one JSON object. The cases cover which source wins for a
 * key, a missing workbook, a folder without metadata, a load refused while another runs, and
 * choosing the folder in a panel. A failed or refused load has to leave the matter of the earlier
 * one in place.
 */
#include "NewDocumentTestSupport.h"

#include "LogCapture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

using Step = NewDocumentState::WizardStep;

namespace {

// A matter of the sample purchase pack whose pack also computes the settlement date, with a
// workbook that offers a value for keys of every source.
class MatterLoadTest : public NewDocumentTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        // The pack is edited on disk before a model exists, so the load reads the changed file.
        m_pack = copySamplePack(QStringLiteral("Conveyancing Purchase"));
        computeField(QStringLiteral("transaction.settlement_date"),
                     QStringLiteral("date_add( transaction.exchange_date, transaction.settlement_period )"));
        addHiddenFields({
            QJsonObject{{QStringLiteral("key"), QStringLiteral("property.is_not_strata")},
                        {QStringLiteral("label"), QStringLiteral("Not Strata")},
                        {QStringLiteral("type"), QStringLiteral("text")},
                        {QStringLiteral("computed_from"), QStringLiteral("!property.is_strata")}},
        });

        MatterMetadata metadata = matterOfType(QStringLiteral("Conveyancing Purchase"));
        metadata.clients = QList<Client>{annExample()};
        // The vendor's names are present but empty, which lets the workbook fill them; the address
        // has text and withstands it. The exchange date and the period feed the computed
        // settlement date.
        metadata.customData = {
            {QStringLiteral("property.address"), QStringLiteral("7 Wattle Street, Glebe NSW 2037")},
            {QStringLiteral("vendor.names"), QString()},
            {QStringLiteral("transaction.exchange_date"), QStringLiteral("2026-11-14")},
            {QStringLiteral("transaction.settlement_period"), QStringLiteral("42")},
            {QStringLiteral("settlement.date"), QStringLiteral("2026-12-29")},
            {QStringLiteral("property.is_strata"), QStringLiteral("true")},
            {QStringLiteral("property.is_not_strata"), QStringLiteral("typed by hand")},
        };
        // Marked as edited by hand, yet the computed value still wins: with is_strata "true" the
        // context gets "false". The mark itself is carried over in the context's list of edited
        // keys.
        metadata.userEditedKeys = {QStringLiteral("property.is_not_strata")};
        m_folder = writeMatter(QStringLiteral("2025-00042 Example - Purchase"), metadata);
    }

    // The pack's own field `key` computed by `expression`.
    void computeField(const QString &key, const QString &expression) const
    {
        QFile file(QDir(m_pack).filePath(QStringLiteral("matter.json")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject pack = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        QJsonArray blocks = pack.value(QStringLiteral("blocks")).toArray();
        for (qsizetype b = 0; b < blocks.size(); ++b) {
            // Qt's JSON values are copies, so a change has to be put back level by level: field
            // into fields, fields into block, block into blocks and blocks into the pack. Without
            // one of these steps the expression would not reach the file.
            QJsonObject block = blocks.at(b).toObject();
            QJsonArray fields = block.value(QStringLiteral("fields")).toArray();
            for (qsizetype f = 0; f < fields.size(); ++f) {
                QJsonObject field = fields.at(f).toObject();
                // The search goes on after a match, so the key is changed in every block that has
                // it; a key found nowhere leaves the pack's content as it was.
                if (field.value(QStringLiteral("key")).toString() != key)
                    continue;
                field.insert(QStringLiteral("computed_from"), expression);
                fields.replace(f, field);
            }
            block.insert(QStringLiteral("fields"), fields);
            blocks.replace(b, block);
        }
        pack.insert(QStringLiteral("blocks"), blocks);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(pack).toJson());
    }

    void addHiddenFields(const QJsonArray &fields) const
    {
        QFile file(QDir(m_pack).filePath(QStringLiteral("matter.json")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject pack = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        // Replaces the pack's whole list of hidden fields if it has one; nothing is appended.
        pack.insert(QStringLiteral("hidden_fields"), fields);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is closed when it goes out of scope, so the text is on disk before a load reads
        // it.
        file.write(QJsonDocument(pack).toJson());
    }

    QString m_pack;
    QString m_folder;
};

} // namespace

TEST_F(MatterLoadTest, TheContextTakesEachSourceByItsOwnRule)
{
    writeWorkbook(m_pack, m_folder,
                  QJsonObject{
                      // The metadata's non-empty text stays; its empty text takes the workbook's value.
                      {QStringLiteral("property.address"), QStringLiteral("from the workbook")},
                      {QStringLiteral("vendor.names"), QStringLiteral("Bea Vendor")},
                      {QStringLiteral("client.given_name"), QStringLiteral("Workbook Ann")},
                      // New keys keep the kind the engine read.
                      {QStringLiteral("finance.lender"), QStringLiteral("Harbour Bank")},
                      {QStringLiteral("property.price"), 950000},
                      // Computed fields and calendar dates replace what the workbook gave.
                      {QStringLiteral("transaction.settlement_date"), QStringLiteral("2026-12-26")},
                      {QStringLiteral("dates.settlement"), QStringLiteral("stale")},
                  });
    LogCapture log;
    auto model = makeModel();
    // Attached after the model is made, so it counts the writes of the load and not those of
    // construction.
    QSignalSpy contextWrites(&model->state(), &NewDocumentState::matterContextChanged);

    load(*model, m_folder);

    ASSERT_FALSE(model->state().errorMessage()) << model->state().errorMessage()->toStdString();
    EXPECT_EQ(model->state().currentStep(), Step::selectPrecedents);
    EXPECT_FALSE(model->isProcessing());
    EXPECT_EQ(model->state().matterFolder(), m_folder);
    ASSERT_TRUE(model->state().resolvedTemplate());
    EXPECT_EQ(model->state().resolvedTemplate()->name, QStringLiteral("Conveyancing Purchase"));
    EXPECT_EQ(contextWrites.count(), 1); // written whole, once

    const QJsonObject context = model->state().matterContext();
    // Adding 42 days to 14 November 2026 gives Saturday 26 December, which is also what the
    // workbook holds; the expected 29 December therefore shows that the workbook's value did not
    // stay.
    const struct
    {
        const char *key;
        // A JSON value, so the kind is compared too: the price has to be the number 950000, not
        // text.
        QJsonValue value;
    } expected[] = {
        {"matter.number", QStringLiteral("2025-00042")},
        {"client.given_name", QStringLiteral("Ann")},
        {"property.address", QStringLiteral("7 Wattle Street, Glebe NSW 2037")},
        {"vendor.names", QStringLiteral("Bea Vendor")},
        {"finance.lender", QStringLiteral("Harbour Bank")},
        {"property.price", 950000},
        {"transaction.settlement_date", QStringLiteral("2026-12-29")},
        {"property.is_not_strata", QStringLiteral("false")},
        {"dates.settlement", QStringLiteral("2026-12-29")},
        {"dates.settlement_long", QStringLiteral("Tuesday, 29 December 2026")},
        {"_user_edited_keys", QJsonArray{QStringLiteral("property.is_not_strata")}},
    };
    for (const auto &e : expected)
        EXPECT_EQ(context.value(QLatin1String(e.key)), e.value) << e.key;

    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Loading matter data from: ") + m_folder), 1);
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Found Matter.xlsx, attempting to load context")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral(" fields from Matter.xlsx")));
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Matter data loaded successfully")), 1);
}

TEST_F(MatterLoadTest, AMatterWithoutWorkbookLoadsWithoutAWordAboutIt)
{
    LogCapture log;
    auto model = makeModel();
    load(*model, m_folder);
    EXPECT_EQ(model->state().currentStep(), Step::selectPrecedents);
    // The first test gets this key from its workbook, so it is absent here. The log does not
    // mention the file at all, not even to say that it is missing.
    EXPECT_FALSE(model->state().matterContext().contains(QStringLiteral("finance.lender")));
    EXPECT_FALSE(log.contains(QStringLiteral("Matter.xlsx")));
}

TEST_F(MatterLoadTest, AFolderWithoutMetadataFailsAndKeepsTheMatterBefore)
{
    auto model = makeModel();
    load(*model, m_folder);
    const QJsonObject context = model->state().matterContext();
    const QString empty = path(QStringLiteral("Matters/empty"));
    // The folder exists, so the load fails on the metadata and not on the path.
    QDir().mkpath(empty);

    LogCapture log;
    load(*model, empty);

    const QString description = QStringLiteral("Matter metadata not found in: ") + empty;
    // The message and the log line share the description but open differently: "matter" in the
    // state, "matter data" in the log.
    EXPECT_EQ(model->state().errorMessage(), QStringLiteral("Failed to load matter: ") + description);
    EXPECT_EQ(log.count(QStringLiteral("ERROR"), QStringLiteral("Failed to load matter data: ") + description), 1);
    EXPECT_FALSE(model->isProcessing());
    EXPECT_EQ(model->state().matterFolder(), m_folder);
    EXPECT_EQ(model->state().matterContext(), context);
    EXPECT_EQ(model->state().currentStep(), Step::selectPrecedents);
}

TEST_F(MatterLoadTest, ALoadWhileOneRunsChangesNothing)
{
    auto model = makeModel();
    // Held rather than awaited: the model is busy as soon as the call returns, and the second call
    // has to fall inside that time.
    const QFuture<void> first = model->loadMatterData(m_folder);
    ASSERT_TRUE(model->isProcessing());
    LogCapture log;
    // A different type, so a mix-up of the two loads would show in the metadata below.
    const QString other = writeMatter(QStringLiteral("other"), matterOfType(QStringLiteral("Wills")));

    const QFuture<void> second = model->loadMatterData(other);

    // A refused call gives back a finished future at once and does not log the folder, which an
    // accepted load does.
    EXPECT_TRUE(second.isFinished());
    EXPECT_FALSE(log.contains(other));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isFinished(); }, 60'000));
    EXPECT_EQ(model->state().matterFolder(), m_folder);
    EXPECT_EQ(model->state().matterMetadata()->matterType, QStringLiteral("Conveyancing Purchase"));
}

TEST_F(MatterLoadTest, AChosenFolderIsLoadedAndACancelledPanelChangesNothing)
{
    auto model = makeModel();
    // The call returns with the panel still pending; the load starts from the answer, and an empty
    // answer means the user cancelled.
    model->selectMatterFolder();
    ASSERT_EQ(m_dialogs.filePanels().size(), 1);
    EXPECT_EQ(m_dialogs.filePanels().first().mode, FilePanelRequest::Mode::openFolder);
    EXPECT_EQ(m_dialogs.filePanels().first().title, QStringLiteral("Select Matter Folder"));
    EXPECT_EQ(m_dialogs.filePanels().first().message, QStringLiteral("Select a matter folder created by Vellox Devoz"));
    m_dialogs.answerFilePanel({});
    EXPECT_FALSE(model->isProcessing());
    EXPECT_FALSE(model->state().matterFolder());

    model->selectMatterFolder();
    m_dialogs.answerFilePanel({m_folder});
    // The answer starts the load before it returns, so the busy flag can be read at once.
    EXPECT_TRUE(model->isProcessing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->isProcessing(); }, 60'000));
    EXPECT_EQ(model->state().matterFolder(), m_folder);
    EXPECT_EQ(model->state().currentStep(), Step::selectPrecedents);
}
