#include "Await.h"
#include "MatterFixtureWriter.h"
#include "MattersTestSupport.h"
#include "TestEnvironment.h"

#include "foundation/concurrency/WorkerPool.h"
#include "foundation/settings/ConfigurationService.h"
#include "matters/MatterDashboardFacts.h"
#include "matters/MatterFileSupport.h"
#include "matters/MatterSearchService.h"
#include "matters/MatterSpotlightIndexer.h"
#include "matters/PaletteSearch.h"
#include "records/MatterCalendar.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSemaphore>

#include <QSignalSpy>
#include <atomic>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Metadata = MatterMetadataSource::Metadata;

class RecordingIndexer final : public MatterSpotlightIndexer
{
public:
    void refresh(const QList<MatterSearchResult> &matters) override { calls.append(matters); }
    QList<QList<MatterSearchResult>> calls;
};

Client client(const char *given, const char *surname)
{
    Client c;
    c.givenName = QString::fromUtf8(given);
    c.surname = QString::fromUtf8(surname);
    c.fullName = QString(c.givenName + QLatin1Char(' ') + c.surname).trimmed();
    return c;
}

CalendarEntry calendarEntry(CalendarEntry::Status status, std::optional<PlainDate> date)
{
    CalendarEntry entry;
    entry.id = QStringLiteral("rule");
    entry.status = status;
    entry.date = date;
    return entry;
}

class MatterSearchTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        config = std::make_unique<ConfigurationService>(path(QStringLiteral("AppSupport")),
                                                        ConfigurationEnvironment{.unitTestHost = false});
        root = makeFolder(path(QStringLiteral("Matters")));
        finalisedRoot = makeFolder(path(QStringLiteral("Finalised")));
        config->assignMattersRootPath(root);
        service = std::make_unique<MatterSearchService>(*config, source(), indexer);
    }

    MatterMetadataSource source()
    {
        MatterMetadataSource s;
        s.metadataFileURL = [](const QString &folder) -> std::optional<QString> {
            const QStringList files = QDir(folder).entryList({QStringLiteral("*-matter.json")}, QDir::Files);
            if (files.isEmpty())
                return std::nullopt;
            return QDir(folder).filePath(files.first());
        };
        s.load = [this](const QString &folder) -> tl::expected<Metadata, MatterMetadataError> {
            if (holdScans)
                gate.acquire();
            QMutexLocker lock(&mutex);
            const auto found = stored.constFind(MatterFileSupportName(folder));
            if (found == stored.constEnd())
                return tl::make_unexpected(MatterMetadataError::fileNotFound(folder));
            return *found;
        };
        return s;
    }
    static QString MatterFileSupportName(const QString &folder) { return QFileInfo(folder).fileName(); }

    // A matter folder with a metadata file.
    QString addMatter(const QString &parent, const QString &name, Metadata metadata)
    {
        const QString folder = makeFolder(QDir(parent).filePath(name));
        QFile file(QDir(folder).filePath(metadata.matterNumber + QStringLiteral("-matter.json")));
        file.open(QIODevice::WriteOnly);
        QMutexLocker lock(&mutex);
        stored.insert(name, std::move(metadata));
        return folder;
    }
    void addBroken(const QString &parent, const QString &name)
    {
        makeFolder(QDir(parent).filePath(name));
        QMutexLocker lock(&mutex);
        stored.insert(name, tl::make_unexpected(MatterMetadataError::invalidFormat(QStringLiteral("not JSON"))));
    }
    static Metadata metadata(const char *number, const char *title, QList<Client> clients = {})
    {
        Metadata m;
        m.matterNumber = QString::fromUtf8(number);
        m.matterTitle = QString::fromUtf8(title);
        m.matterType = QStringLiteral("Conveyancing");
        m.clients = std::move(clients);
        return m;
    }
    QStringList numbers() const
    {
        QStringList out;
        for (const auto &entry : service->indexedMatters())
            out.append(entry.matterNumber + (entry.isFinalised ? QStringLiteral("/F") : QString()));
        out.sort();
        return out;
    }
    // Every number's positions as a pass over the index finds them.
    void expectPositionsFollowTheIndex() const
    {
        const QList<MatterSearchResult> indexed = service->indexedMatters();
        for (const MatterSearchResult &entry : indexed) {
            QList<qsizetype> expected;
            for (qsizetype i = 0; i < indexed.size(); ++i) {
                if (indexed.at(i).matterNumber == entry.matterNumber)
                    expected.append(i);
            }
            EXPECT_EQ(service->indexedPositions(entry.matterNumber), expected) << qPrintable(entry.matterNumber);
        }
        EXPECT_TRUE(service->indexedPositions(QStringLiteral("none")).isEmpty());
    }

    QMutex mutex;
    std::atomic<bool> holdScans{false}; // each metadata read then waits for a permit of `gate`
    QSemaphore gate;
    QHash<QString, tl::expected<Metadata, MatterMetadataError>> stored;
    std::unique_ptr<ConfigurationService> config;
    RecordingIndexer indexer;
    std::unique_ptr<MatterSearchService> service;
    QString root;
    QString finalisedRoot;
};

TEST_F(MatterSearchTest, BuildsEntriesFromMetadataAndLegacyFolders)
{
    LogCapture log;
    Metadata full =
        metadata("2025-00001", "Purchase of 1 Main St", {client("Pia", "Ashby"), client("", ""), client("Tom", "")});
    full.customData = {{QStringLiteral("property.address"), QString()},
                       {QStringLiteral("property.address_single_line"), QStringLiteral("1 Main St, Bowral")}};
    MatterCalendar calendar;
    calendar.entries = {calendarEntry(CalendarEntry::Status::completed, PlainDate{2020, 1, 1}),
                        calendarEntry(CalendarEntry::Status::active, PlainDate{2024, 6, 30}),
                        calendarEntry(CalendarEntry::Status::active, std::nullopt),
                        calendarEntry(CalendarEntry::Status::active, PlainDate{2026, 1, 2})};
    full.calendar = calendar;
    const QString fullFolder = addMatter(root, QStringLiteral("2025-00001 - ASHBY Pia - Purchase"), full);
    addMatter(root, QStringLiteral("_2025-00002 Underscore"), metadata("2025-00002", "Underscore"));
    makeFolder(path(QStringLiteral("Matters/2019-0042 - Smith")));
    makeFolder(path(QStringLiteral("Matters/_2019-0043 Smith")));
    makeFolder(path(QStringLiteral("Matters/#2019-0044 Smith")));
    makeFolder(path(QStringLiteral("Matters/.2019-0045 Hidden")));
    makeFolder(path(QStringLiteral("Matters/Misc")));
    writeFile(QStringLiteral("Matters/2019-0046 file.txt"), "x");
    addBroken(root, QStringLiteral("2025-00003 Broken"));

    awaitResult(service->buildIndex());

    EXPECT_EQ(numbers(),
              (QStringList{QStringLiteral("2019-0042"), QStringLiteral("2025-00001"), QStringLiteral("2025-00002"),
                           QStringLiteral("2025-00003")}));
    const QList<MatterSearchResult> index = service->indexedMatters();
    const auto findEntry = [&](const QString &number) {
        const auto found = std::find_if(index.begin(), index.end(),
                                        [&](const MatterSearchResult &e) { return e.matterNumber == number; });
        return found == index.end() ? MatterSearchResult() : *found;
    };
    const MatterSearchResult entry = findEntry(QStringLiteral("2025-00001"));
    EXPECT_EQ(entry.folderURL, fullFolder);
    EXPECT_EQ(entry.clientNames, QStringLiteral("Pia Ashby, , Tom"));
    EXPECT_EQ(entry.firstSurname, QStringLiteral("Ashby"));
    EXPECT_EQ(entry.propertyAddress, QStringLiteral("1 Main St, Bowral"));
    // Midnight in Sydney of the earliest active date, past dates included.
    EXPECT_EQ(entry.nextDate, QDateTime(QDate(2024, 6, 29), QTime(14, 0), Qt::UTC));
    EXPECT_TRUE(entry.lastActivity.has_value());
    EXPECT_FALSE(entry.isFinalised);

    const MatterSearchResult legacy = findEntry(QStringLiteral("2019-0042"));
    EXPECT_EQ(legacy.matterType, QStringLiteral("Legacy"));
    EXPECT_EQ(legacy.matterTitle, QStringLiteral("2019-0042 - Smith"));
    EXPECT_EQ(legacy.clientNames, QStringLiteral("Smith"));
    EXPECT_EQ(legacy.lastActivity, std::nullopt);

    // A metadata file that cannot be read: listed, saying so and why, under the folder's name.
    const MatterSearchResult broken = findEntry(QStringLiteral("2025-00003"));
    EXPECT_EQ(broken.matterTitle, QStringLiteral("2025-00003 Broken"));
    EXPECT_EQ(broken.clientNames, QStringLiteral("Cannot be read \u2014 Invalid metadata format: not JSON"));
    EXPECT_TRUE(broken.matterType.isEmpty());

    EXPECT_TRUE(service->hasFinishedInitialIndex());
    EXPECT_FALSE(service->isIndexing());
    EXPECT_FALSE(service->mattersRootUnreachable());
    EXPECT_TRUE(log.contains(QStringLiteral("INFO"), QStringLiteral("Matter search index built: 4 active matters")));
    EXPECT_TRUE(log.contains(QStringLiteral("WARNING"),
                             QStringLiteral("MatterSearchService: cannot read 2025-00003 "
                                            "Broken: Invalid metadata format: not JSON")));
    ASSERT_EQ(indexer.calls.size(), 1);
    EXPECT_EQ(indexer.calls.at(0).size(), 4);

    // A rebuild makes new identifiers for the same folders.
    const QUuid before = service->indexedMatters().at(0).id;
    awaitResult(service->buildIndex());
    EXPECT_NE(service->indexedMatters().at(0).id, before);
}

TEST(MatterSearchLegacyTest, NumberTokens)
{
    const struct
    {
        const char *name;
        const char *number;
    } cases[] = {
        {"2019-0042 - Smith", "2019-0042"},
        {"20190- Smith", "20190"},
        {"ABCDE Smith", nullptr},
        {"2019 Smith", nullptr},
        {"12345678901234567 Smith", nullptr},
        {"1234567890123456 Smith", "1234567890123456"},
        {"2019_0042 Smith", nullptr},
        {"٢٠١٩-٠٠٤٢ Smith", "٢٠١٩-٠٠٤٢"},
    };
    for (const auto &c : cases) {
        const auto entry =
            MatterSearchService::legacyResult(QStringLiteral("/Matters/") + QString::fromUtf8(c.name), std::nullopt);
        if (!c.number) {
            EXPECT_FALSE(entry.has_value()) << c.name;
        } else {
            ASSERT_TRUE(entry.has_value()) << c.name;
            EXPECT_EQ(entry->matterNumber, QString::fromUtf8(c.number));
        }
    }
}

TEST_F(MatterSearchTest, RootsMissingOrUnreachable)
{
    LogCapture log;
    addMatter(finalisedRoot, QStringLiteral("2024-00007 Done"), metadata("2024-00007", "Done"));
    makeFolder(path(QStringLiteral("Finalised/2019-0042 Legacy")));

    // No matters root: nothing scanned, the previous index stays.
    service->upsert(MatterSearchResult{QUuid::createUuid(), QStringLiteral("/x"), QStringLiteral("1")});
    config->assignMattersRootPath(std::nullopt);
    service->setMattersRootUnreachable(true);
    awaitResult(service->buildIndex());
    EXPECT_EQ(service->indexedMatters().size(), 1);
    EXPECT_TRUE(service->hasFinishedInitialIndex());
    EXPECT_FALSE(service->mattersRootUnreachable());
    EXPECT_TRUE(indexer.calls.isEmpty());

    // Unreachable matters root, reachable finalised root.
    const QString missing = path(QStringLiteral("Unplugged"));
    config->assignMattersRootPath(missing);
    config->assignFinalisedMattersRootPath(finalisedRoot);
    awaitResult(service->buildIndex());
    EXPECT_EQ(numbers(), (QStringList{QStringLiteral("2019-0042/F"), QStringLiteral("2024-00007/F")}));
    EXPECT_TRUE(service->mattersRootUnreachable());
    EXPECT_TRUE(log.contains(QStringLiteral("WARNING"),
                             QStringLiteral("Matter search index: matters root unreachable at ") + missing));
    EXPECT_TRUE(log.contains(QStringLiteral("INFO"), QStringLiteral("Matter search index: +2 finalised matters")));
    ASSERT_EQ(indexer.calls.size(), 2);
    EXPECT_TRUE(indexer.calls.at(0).isEmpty());
    EXPECT_EQ(indexer.calls.at(1).size(), 2);

    // The same folder as both roots: every matter twice.
    config->assignMattersRootPath(finalisedRoot);
    awaitResult(service->buildIndex());
    EXPECT_EQ(numbers(),
              (QStringList{QStringLiteral("2019-0042"), QStringLiteral("2019-0042/F"), QStringLiteral("2024-00007"),
                           QStringLiteral("2024-00007/F")}));
}

TEST_F(MatterSearchTest, NewerBuildsAndUpsertsOvertakeRunningBuilds)
{
    addMatter(root, QStringLiteral("2025-00001 A"), metadata("2025-00001", "A"));
    QSignalSpy published(service.get(), &MatterSearchService::indexedMattersChanged);

    holdScans = true; // the scans wait until both builds have started
    QFuture<void> first = service->buildIndex();
    QFuture<void> second = service->buildIndex();
    gate.release(2);
    awaitResult(first);
    awaitResult(second);
    EXPECT_EQ(service->indexGeneration(), 2);
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(indexer.calls.size(), 1);

    // An upsert while a build runs: the build publishes nothing.
    const MatterSearchResult created{QUuid::createUuid(), path(QStringLiteral("Matters/2025-00002 B")),
                                     QStringLiteral("2025-00002")};
    QFuture<void> overtaken = service->buildIndex();
    service->upsert(created);
    gate.release(1);
    awaitResult(overtaken);
    EXPECT_EQ(service->indexedMatters().size(), 2);
    EXPECT_EQ(service->indexedMatters().constLast(), created);
    EXPECT_EQ(indexer.calls.size(), 1);
    holdScans = false;
    expectPositionsFollowTheIndex();

    // Upserting the same folder again replaces it at the end.
    MatterSearchResult renamed = service->indexedMatters().at(0);
    renamed.matterTitle = QStringLiteral("Renamed");
    service->upsert(renamed);
    EXPECT_EQ(service->indexedMatters().size(), 2);
    EXPECT_EQ(service->indexedMatters().constLast().matterTitle, QStringLiteral("Renamed"));
    expectPositionsFollowTheIndex();
}

TEST_F(MatterSearchTest, ARenamedFolderTakesItsNewPathAndTitleInPlace)
{
    // The last entry: the new folder read by a refresh that came before the rename.
    for (const char *name : {"2025-00001 Ashby", "2025-00002 Brook", "2025-00001 Cole"})
        service->upsert(MatterSearchResult{QUuid::createUuid(), path(QStringLiteral("Matters/") + QLatin1String(name)),
                                           QString::fromLatin1(name).left(10), QString::fromLatin1(name)});
    QSignalSpy published(service.get(), &MatterSearchService::indexedMattersChanged);
    QSignalSpy generations(service.get(), &MatterSearchService::indexGenerationChanged);

    service->folderRenamed(path(QStringLiteral("Matters/2025-00001 Ashby/")),
                           path(QStringLiteral("Matters/2025-00001 Cole")), QStringLiteral("2025-00001 Cole"));
    ASSERT_EQ(service->indexedMatters().size(), 2);
    EXPECT_EQ(service->indexedMatters().at(0).folderURL, path(QStringLiteral("Matters/2025-00001 Cole")));
    EXPECT_EQ(service->indexedFolderURL(QStringLiteral("2025-00001")), path(QStringLiteral("Matters/2025-00001 Cole")));
    service->search(QStringLiteral("cole"));
    ASSERT_EQ(service->searchResults().size(), 1);
    EXPECT_EQ(service->searchResults().at(0).matterNumber, QStringLiteral("2025-00001"));
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(generations.count(), 1); // a running build's older scan no longer publishes
    expectPositionsFollowTheIndex();

    service->folderRenamed(path(QStringLiteral("Matters/Elsewhere")), path(QStringLiteral("Matters/X")), {});
    EXPECT_EQ(published.count(), 1);
}

TEST_F(MatterSearchTest, SearchIgnoresCaseAndDiacriticsAndKeepsTenInIndexOrder)
{
    for (int i = 0; i < 25; ++i) {
        service->upsert(MatterSearchResult{QUuid::createUuid(), QStringLiteral("/m/%1").arg(i),
                                           QStringLiteral("2025-%1").arg(i, 5, 10, QLatin1Char('0')),
                                           QStringLiteral("Estate"), QStringLiteral("Probate"),
                                           i == 3 ? QStringLiteral("Zoë Müller") : QStringLiteral("Pia Ashby")});
    }
    MatterSearchResult withAddress{QUuid::createUuid(), QStringLiteral("/m/x"), QStringLiteral("X1")};
    withAddress.propertyAddress = QStringLiteral("12 Crème Street");
    service->upsert(withAddress);

    service->search(QStringLiteral("zoe muller"));
    ASSERT_EQ(service->searchResults().size(), 1);
    EXPECT_EQ(service->searchResults().at(0).folderURL, QStringLiteral("/m/3"));
    service->search(QStringLiteral("CREME"));
    ASSERT_EQ(service->searchResults().size(), 1);
    EXPECT_EQ(service->searchResults().at(0).matterNumber, QStringLiteral("X1"));

    service->search(QStringLiteral("probate"));
    ASSERT_EQ(service->searchResults().size(), 10);
    EXPECT_EQ(service->searchResults().at(9).folderURL, QStringLiteral("/m/9"));

    service->search(QStringLiteral(" ")); // not trimmed: entries with a space in a field
    EXPECT_EQ(service->searchResults().size(), 10);
    service->search(QString());
    EXPECT_TRUE(service->searchResults().isEmpty());
}

TEST_F(MatterSearchTest, ASearchOnTheWorkersPublishesOnlyWhenNoOtherSearchCameAfterIt)
{
    for (const char *client : {"Adams", "Adamson", "Brown"})
        service->upsert(MatterSearchResult{QUuid::createUuid(),
                                           QStringLiteral("/m/") + QLatin1String(client),
                                           QStringLiteral("2025-") + QLatin1String(client),
                                           {},
                                           QStringLiteral("Wills"),
                                           QLatin1String(client)});
    QSignalSpy published(service.get(), &MatterSearchService::searchResultsChanged);

    const QFuture<void> overtaken = service->searchOnWorker(QStringLiteral("adam"));
    await(service->searchOnWorker(QStringLiteral("adamson")));
    await(overtaken);
    ASSERT_EQ(published.count(), 1);
    ASSERT_EQ(service->searchResults().size(), 1);
    EXPECT_EQ(service->searchResults().at(0).clientNames, QStringLiteral("Adamson"));

    const QFuture<void> cleared = service->searchOnWorker(QStringLiteral("brown"));
    service->search(QString()); // the field emptied before the search ended
    await(cleared);
    EXPECT_TRUE(service->searchResults().isEmpty());
}

TEST_F(MatterSearchTest, ThePaletteTakesTheIndexWithTheFieldsItKeepsFolded)
{
    const char *const clients[] = {"Zoë Müller", "Pia Ashby", "", "Café Holdings"};
    for (int i = 0; i < 4; ++i) {
        service->upsert(MatterSearchResult{QUuid::createUuid(), QStringLiteral("/m/%1").arg(i),
                                           QStringLiteral("2025-%1").arg(i, 5, 10, QLatin1Char('0')),
                                           i == 2 ? QStringLiteral("Müller Estate") : QStringLiteral("Sale"),
                                           QStringLiteral("Conveyancing"), QString::fromUtf8(clients[i])});
    }
    const QList<PaletteMatterInput> matters = service->paletteMatters();
    ASSERT_EQ(matters.size(), 4);
    EXPECT_EQ(matters.at(0).matterNumber, QStringLiteral("2025-00000"));
    EXPECT_EQ(matters.at(0).clientNames, QStringLiteral("Zoë Müller"));
    EXPECT_EQ(matters.at(0).folderURL, QStringLiteral("/m/0"));
    EXPECT_EQ(matters.at(0).recentActivityDate, std::nullopt);
    EXPECT_EQ(matters.at(0).foldedFields.field(3), u"zoe muller");

    QList<PaletteMatterInput> unfolded = matters;
    for (PaletteMatterInput &matter : unfolded)
        matter.foldedFields = FoldedTextFields();
    const auto rows = [](const QString &query, const QList<PaletteMatterInput> &offered) {
        QStringList ids;
        for (const PaletteResult &row : PaletteSearch::search(query, offered, {}, 8, QDateTime::currentDateTimeUtc()))
            ids.append(row.id());
        return ids;
    };
    EXPECT_EQ(rows(QStringLiteral("muller"), matters),
              (QStringList{QStringLiteral("matter:/m/2"), QStringLiteral("matter:/m/0")})); // title, then clients
    for (const char *query : {"muller", "CAFE", "2025-0000", "sale", "convey", "none"}) {
        const QString text = QString::fromUtf8(query);
        EXPECT_EQ(rows(text, matters), rows(text, unfolded)) << query;
    }
}

TEST_F(MatterSearchTest, LookupsByNumberInTheIndexAndOnDisk)
{
    addMatter(root, QStringLiteral("2025-00001 First"), metadata("2025-00001", "First", {client("Pia", "Ashby")}));
    config->assignFinalisedMattersRootPath(finalisedRoot);
    addMatter(finalisedRoot, QStringLiteral("2025-00001 Again"),
              metadata("2025-00001", "Again", {client("Tom", "Brook")}));
    addMatter(finalisedRoot, QStringLiteral("2025-00009"), metadata("2025-00009", "Nine"));
    awaitResult(service->buildIndex());

    // Duplicates: the first in index order (active before finalised) answers; the indexer hears of both.
    EXPECT_EQ(service->clientNames(QStringLiteral("2025-00001")), QStringLiteral("Pia Ashby"));
    EXPECT_EQ(service->indexedFolderURL(QStringLiteral("2025-00001")),
              path(QStringLiteral("Matters/2025-00001 First")));
    EXPECT_EQ(service->clientNames(QStringLiteral("2025-00009")), std::nullopt);
    EXPECT_EQ(service->indexedFolderURL(QStringLiteral("2025-0000")), std::nullopt);
    EXPECT_EQ(MatterSpotlightIndexer::duplicateNumbers(indexer.calls.constLast()),
              QStringList{QStringLiteral("2025-00001")});
    EXPECT_EQ(service->indexedPositions(QStringLiteral("2025-00001")), (QList<qsizetype>{0, 1}));
    expectPositionsFollowTheIndex();

    // On disk: the number alone or followed by a space; the finalised root second.
    makeFolder(path(QStringLiteral("Matters/2025-000010 Longer")));
    makeFolder(path(QStringLiteral("Matters/2025-00002-x")));
    EXPECT_EQ(service->matterFolderURL(QStringLiteral("2025-00001")), path(QStringLiteral("Matters/2025-00001 First")));
    EXPECT_EQ(service->matterFolderURL(QStringLiteral("2025-00009")), path(QStringLiteral("Finalised/2025-00009")));
    EXPECT_EQ(service->matterFolderURL(QStringLiteral("2025-00002")), std::nullopt);
    EXPECT_EQ(awaitResult(service->resolveMatter(QStringLiteral("2025-00009"))),
              path(QStringLiteral("Finalised/2025-00009")));
}

TEST_F(MatterSearchTest, LinkedFoldersAreNeitherIndexedNorOpened)
{
    LogCapture log;
    addMatter(root, QStringLiteral("2025-00001 Real"), metadata("2025-00001", "Real"));
    const QString outside = addMatter(path(), QStringLiteral("2025-00002 Outside"), metadata("2025-00002", "Outside"));
    ASSERT_TRUE(QFile::link(outside, QDir(root).filePath(QStringLiteral("2025-00002 Linked"))));
    {
        QMutexLocker lock(&mutex);
        stored.insert(QStringLiteral("2025-00002 Linked"), metadata("2025-00002", "Outside"));
    }
    awaitResult(service->buildIndex());

    EXPECT_EQ(numbers(), QStringList{QStringLiteral("2025-00001")});
    EXPECT_TRUE(log.contains(QStringLiteral("WARNING"),
                             QStringLiteral("MatterSearchService: skipping 2025-00002 "
                                            "Linked: it is a symbolic link, not a matter "
                                            "folder")));
    EXPECT_EQ(service->matterFolderURL(QStringLiteral("2025-00002")), std::nullopt);
    EXPECT_EQ(awaitResult(service->resolveMatter(QStringLiteral("2025-00002"))), std::nullopt);
}

// A root larger than one reader's share is read by several readers at once, and the index still
// lists its folders once each in the listing's order: matters, unreadable ones and folders that are
// no matter at all spread over every reader's share.
TEST_F(MatterSearchTest, AManyFoldersRootIsIndexedOnceEachInListingOrder)
{
    QStringList expected;
    for (int i = 1; i <= 1100; ++i) {
        const QString number = QStringLiteral("2025-%1").arg(i, 5, 10, QLatin1Char('0'));
        const QString name = number + QStringLiteral(" Matter");
        if (i % 97 == 0) {
            addBroken(root, name);
        } else if (i % 89 == 0) {
            makeFolder(QDir(root).filePath(QStringLiteral("_Archive %1").arg(i)));
            continue;
        } else {
            addMatter(root, name, metadata(qPrintable(number), "Matter"));
        }
        expected.append(number);
    }
    const QStringList listed = *MatterFileSupport::listDirectory(root, false);
    QStringList inListingOrder;
    for (const QString &name : listed) {
        if (!name.startsWith(QLatin1Char('_')))
            inListingOrder.append(name.section(QLatin1Char(' '), 0, 0));
    }
    const auto scanned = MatterSearchService::scanMattersRoot(root, source());
    ASSERT_TRUE(scanned);
    QStringList numbers;
    for (const MatterSearchResult &entry : scanned->entries)
        numbers.append(entry.matterNumber);
    EXPECT_EQ(numbers, inListingOrder);
    EXPECT_EQ(scanned->facts.size(), scanned->entries.size());
    numbers.sort();
    EXPECT_EQ(numbers, expected);
}

// A matter file another machine replaced with a link to /dev/zero, a FIFO or 10 MB of anything is
// refused at once: the scan lists the folder as unreadable with the reason and reads every other
// matter, rather than reading without end or waiting for a writer that never comes.
TEST_F(MatterSearchTest, SpecialAndOversizedMatterFilesAreListedAsUnreadableBesideTheOthers)
{
    MatterFixtureWriter(root).write(QStringLiteral("2025-00001 Good"),
                                    MatterFixtureWriter::matter(QStringLiteral("2025-00001"),
                                                                QStringLiteral("Conveyancing"),
                                                                QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC)));
    const auto matterFile = [this](const char *number) {
        const QString folder =
            makeFolder(QDir(root).filePath(QString::fromLatin1(number) + QStringLiteral(" Planted")));
        return QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(number) + QStringLiteral("-matter.json")));
    };
    ASSERT_EQ(::symlink("/dev/zero", matterFile("2025-00002").constData()), 0);
    ASSERT_EQ(::mkfifo(matterFile("2025-00003").constData(), 0600), 0);
    QFile large(QFile::decodeName(matterFile("2025-00004")));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(10 * 1000 * 1000));
    large.close();

    const auto scanned = MatterSearchService::scanMattersRoot(root, MatterMetadataSource::metadataFile());
    ASSERT_TRUE(scanned);
    QHash<QString, QString> clients;
    for (const MatterSearchResult &entry : scanned->entries)
        clients.insert(entry.matterNumber, entry.clientNames);
    ASSERT_EQ(clients.size(), 4);
    EXPECT_EQ(clients.value(QStringLiteral("2025-00001")), QString());
    const struct
    {
        const char *number;
        const char *reason;
    } refused[] = {
        {"2025-00002", "not a regular file (a symbolic link)"},
        {"2025-00003", "not a regular file"},
        {"2025-00004", "larger than 8388608 bytes"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.number);
        const QString text = clients.value(QString::fromLatin1(c.number));
        EXPECT_TRUE(text.startsWith(QStringLiteral("Cannot be read \u2014 "))) << text.toStdString();
        // The reason, then the file it concerns.
        EXPECT_TRUE(text.contains(QStringLiteral(": ") + QLatin1String(c.reason) + QStringLiteral(". Could not read ")))
            << text.toStdString();
    }
}

TEST(MatterDashboardFactsTest, EqualCalendarTextsOfManyRecordsShareOneCopy)
{
    const auto dated = [](const char *id, const char *title, std::optional<QString> stage, PlainDate date,
                          std::optional<bool> hard = std::nullopt) {
        CalendarEntry entry = calendarEntry(CalendarEntry::Status::active, date);
        entry.id = QString::fromUtf8(id);
        entry.title = QString::fromUtf8(title);
        entry.stage = std::move(stage);
        entry.hardDeadline = hard;
        return entry;
    };
    const PlainDate march{2026, 3, 2};
    const PlainDate april{2026, 4, 9};
    MatterCalendar first;
    first.entries = {dated("settlement", "Settlement", QStringLiteral("pre"), march, true),
                     calendarEntry(CalendarEntry::Status::active, std::nullopt),
                     calendarEntry(CalendarEntry::Status::hidden, april),
                     dated("cooling", "Cooling off", std::nullopt, april)};
    MatterCalendar second;
    second.entries = {dated("settlement", "Settlement", QStringLiteral("pre"), april, false),
                      dated("cooling", "Cooling off", QString(), march),
                      dated("cooling", "Cooling off", std::nullopt, march)};

    MatterDashboardFacts::Pool pool;
    const auto facts = [&](const MatterCalendar &calendar, MatterDashboardFacts::Pool *through) {
        return MatterDashboardFacts::of(QDateTime(), calendar, std::nullopt, std::nullopt, through);
    };
    const MatterDashboardFacts one = facts(first, &pool);
    const MatterDashboardFacts other = facts(second, &pool);
    // Only active dated entries, in calendar order, each with its own date and deadline.
    ASSERT_EQ(one.dates.size(), 2u);
    ASSERT_EQ(other.dates.size(), 3u);
    EXPECT_EQ(one.dates[0].id(), QStringLiteral("settlement"));
    EXPECT_EQ(one.dates[0].stage(), QStringLiteral("pre"));
    EXPECT_EQ(one.dates[0].date(), march);
    EXPECT_TRUE(one.dates[0].hardDeadline());
    EXPECT_EQ(other.dates[0].date(), april);
    EXPECT_FALSE(other.dates[0].hardDeadline());
    EXPECT_EQ(one.dates[1].title(), QStringLiteral("Cooling off"));
    EXPECT_EQ(one.dates[1].stage(), std::nullopt);
    EXPECT_EQ(other.dates[1].stage(), QString());

    // The same texts are one copy; an empty stage is not an absent one.
    EXPECT_EQ(&one.dates[0].title(), &other.dates[0].title());
    EXPECT_EQ(&one.dates[1].id(), &other.dates[2].id());
    EXPECT_NE(&one.dates[1].id(), &other.dates[1].id());
    EXPECT_EQ(other.dates[1].id().constData(), other.dates[2].id().constData());

    // Without a pool the facts are the same, each with texts of its own.
    const MatterDashboardFacts alone = facts(first, nullptr);
    EXPECT_EQ(alone, one);
    EXPECT_NE(&alone.dates[0].title(), &one.dates[0].title());
}

TEST(MatterSpotlightIndexerTest, DuplicateNumbersAreReported)
{
    LogCapture log;
    const QList<MatterSearchResult> matters{{{}, QStringLiteral("/a"), QStringLiteral("1")},
                                            {{}, QStringLiteral("/b"), QStringLiteral("2")},
                                            {{}, QStringLiteral("/c"), QStringLiteral("1")}};
    DuplicateReportingSpotlightIndexer indexer(TestServerLaunchFlags({QStringLiteral("vellox")}));
    indexer.refresh(matters);
    workerPool().waitForDone();
    EXPECT_TRUE(log.contains(QStringLiteral("WARNING"),
                             QStringLiteral("Spotlight: matter number 1 is used by more than one matter; left out of "
                                            "the index")));
    EXPECT_EQ(log.count(QStringLiteral("WARNING"),
                        QStringLiteral("Spotlight: matter number 2 is used by more than one matter; left out of the "
                                       "index")),
              0);
}

} // namespace
