#include "FakeClock.h"
#include "MattersTestSupport.h"
#include "TestEnvironment.h"

#include "foundation/events/NotificationHub.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/settings/UserDefaults.h"
#include "matters/FinderColourLabel.h"
#include "matters/FolderRevealer.h"
#include "matters/MatterLockManager.h"
#include "matters/MatterManager.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Name = MatterManager::ClientName;

const Name kPia{QStringLiteral("Ashby"), QStringLiteral("Pia")};
const Name kTom{QStringLiteral("Brook"), QStringLiteral("Tom")};
const QString kMatterNumber = QStringLiteral("2025-00042");
const QString kDuplicateText = QStringLiteral("Matter number 2025-00042 is already in use by another matter. Wait for "
                                              "Dropbox to finish syncing and try again.");

class MatterManagerTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        config = std::make_unique<ConfigurationService>(path(QStringLiteral("AppSupport")),
                                                        ConfigurationEnvironment{.unitTestHost = false});
        defaults = std::make_unique<UserDefaults>(path(QStringLiteral("defaults.ini")));
        locks = std::make_unique<MatterLockManager>(
            std::make_shared<FixedProcessIdentity>(QStringLiteral("alice"), QStringLiteral("mac-1"), 1), clock,
            NotificationHub::shared());
        manager = std::make_unique<MatterManager>(*config, *locks, *defaults, clock);
        root = makeFolder(path(QStringLiteral("Matters")));
        finalised = makeFolder(path(QStringLiteral("Finalised")));
        config->assignMattersRootPath(root);
        config->assignFinalisedMattersRootPath(finalised);
    }

    MatterManager::Result<QString> create(const QString &number, const QList<Name> &clients,
                                          const std::optional<QString> &parent = std::nullopt,
                                          const std::optional<QStringList> &subfolders = std::nullopt,
                                          const QString &matterName = QStringLiteral("Estate of late Ashby"))
    {
        return awaitResult(manager->createMatterFolder(number, clients, QStringLiteral("Estate"), parent, subfolders,
                                                       {{QStringLiteral("matter.name"), matterName}}));
    }
    QString generate()
    {
        const auto number = awaitResult(manager->generateMatterNumber());
        return number ? *number : QStringLiteral("error: ") + number.error().description();
    }
    QStringList entries(const QString &folder) const
    {
        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
    std::optional<qint64> counterNumber(const QString &folder) const
    {
        const auto counter = MatterNumberCounter::readCounterFile(folder);
        return counter ? std::optional<qint64>(counter->lastNumber) : std::nullopt;
    }

    FakeClock clock; // 2025
    std::unique_ptr<ConfigurationService> config;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<MatterLockManager> locks;
    std::unique_ptr<MatterManager> manager;
    QString root;
    QString finalised;
};

TEST_F(MatterManagerTest, CreatesNamedFolderWithSubfoldersLinkStarterFilesAndWorkbook)
{
    LogCapture log;
    const auto created = create(kMatterNumber, {kPia, kTom});
    ASSERT_TRUE(created.has_value()) << created.error().description().toStdString();
    const QString expected =
        QDir(root).filePath(QStringLiteral("2025-00042 - ASHBY Pia & BROOK Tom - Estate of late Ashby"));
    EXPECT_EQ(*created, expected);
    EXPECT_EQ(
        entries(expected),
        (QStringList{QStringLiteral("2025-00042.vellox"), QStringLiteral("Accounts"), QStringLiteral("Correspondence"),
                     QStringLiteral("Important Documents"), QStringLiteral("Working Documents")}));
    EXPECT_EQ(counterNumber(root), 42);
    EXPECT_TRUE(
        log.contains(QStringLiteral("INFO"),
                     QStringLiteral("Created matter folder: 2025-00042 - ASHBY Pia & BROOK Tom - Estate of late "
                                    "Ashby")));

    // The default starter file comes from the template's precedents folder.
    writeFile(QStringLiteral("Pack/Precedents/000 General/Office_Accounting.xlsx"), "accounts");
    ASSERT_TRUE(
        awaitResult(manager->copyStarterFiles(path(QStringLiteral("Pack/Precedents")), *created, kMatterNumber)));
    EXPECT_TRUE(
        QFileInfo::exists(QDir(expected).filePath(QStringLiteral("Accounts/2025-00042 - Office_Accounting.xlsx"))));

    writeFile(QStringLiteral("Pack/Matter Workbook.xlsx"), "workbook");
    const auto workbook =
        awaitResult(manager->createMatterWorkbook(path(QStringLiteral("Pack/Matter Workbook.xlsx")), *created));
    ASSERT_TRUE(workbook.has_value());
    EXPECT_EQ(*workbook, QDir(expected).filePath(QStringLiteral("Matter.xlsx")));
    EXPECT_TRUE(log.contains(QStringLiteral("INFO"), QStringLiteral("Created matter workbook: Matter.xlsx")));

    const auto noWorkbook = awaitResult(manager->createMatterWorkbook(std::nullopt, *created));
    ASSERT_FALSE(noWorkbook.has_value());
    EXPECT_TRUE(noWorkbook.error().is(MatterManagerError::Kind::workbookTemplateNotFound));
}

TEST_F(MatterManagerTest, StarterFilesNeedSettingsAndAPrecedentsFolder)
{
    const QString folder = makeFolder(QDir(root).filePath(kMatterNumber));
    LogCapture log;
    ASSERT_TRUE(awaitResult(manager->copyStarterFiles(std::nullopt, folder, kMatterNumber)));
    EXPECT_TRUE(log.contains(QStringLiteral("WARNING"),
                             QStringLiteral("Template has no precedents directory, skipping starter files")));
    config->setStarterFiles({});
    ASSERT_TRUE(awaitResult(manager->copyStarterFiles(path(QStringLiteral("Pack")), folder, kMatterNumber)));
    EXPECT_TRUE(log.contains(QStringLiteral("DEBUG"), QStringLiteral("No starter files configured")));
}

TEST_F(MatterManagerTest, TakenNamesAndNumbersAreRefused)
{
    struct Case
    {
        QString existingPath;
        bool isFolder;
        std::optional<MatterManagerError::Kind> expected;
    };
    const QString sameName = QStringLiteral("2025-00042 - ASHBY Pia - Estate of late Ashby");
    const Case cases[] = {
        {QStringLiteral("Finalised/2025-00042"), true, MatterManagerError::Kind::duplicateMatterNumber},
        {QStringLiteral("Matters/2025-00042 - BROOK Tom"), true, MatterManagerError::Kind::duplicateMatterNumber},
        {QStringLiteral("Matters/") + sameName, true, MatterManagerError::Kind::folderAlreadyExists},
        {QStringLiteral("Matters/") + sameName.toUpper(), true, MatterManagerError::Kind::folderAlreadyExists},
        {QStringLiteral("Matters/") + sameName, false, MatterManagerError::Kind::folderAlreadyExists},
        {QStringLiteral("Finalised/2025-000421 - Other"), true, std::nullopt},
        {QStringLiteral("Matters/2025-00042 notes.txt"), false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.existingPath.toStdString());
        QDir(root).removeRecursively();
        QDir(finalised).removeRecursively();
        makeFolder(root);
        makeFolder(finalised);
        if (c.isFolder)
            makeFolder(path(c.existingPath));
        else
            writeFile(c.existingPath, "x");

        const auto result = create(kMatterNumber, {kPia});
        if (!c.expected) {
            EXPECT_TRUE(result.has_value());
            continue;
        }
        ASSERT_FALSE(result.has_value());
        EXPECT_TRUE(result.error().is(*c.expected));
        if (*c.expected == MatterManagerError::Kind::duplicateMatterNumber) {
            EXPECT_EQ(result.error().description(), kDuplicateText);
        }
        EXPECT_FALSE(MatterNumberCounter::readCounterFile(root).has_value());
    }
}

TEST_F(MatterManagerTest, AnotherParentFolderStillChecksAndRecordsAgainstTheMattersRoot)
{
    const QString other = makeFolder(path(QStringLiteral("Elsewhere")));
    makeFolder(QDir(root).filePath(QStringLiteral("2025-00042 - BROOK Tom")));

    const auto refused = create(kMatterNumber, {kPia}, other);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().description(), kDuplicateText);

    const auto created = create(QStringLiteral("2025-00043"), {kPia}, other, QStringList{});
    ASSERT_TRUE(created.has_value());
    EXPECT_TRUE(created->startsWith(other + QLatin1Char('/')));
    EXPECT_EQ(entries(*created), QStringList{QStringLiteral("2025-00043.vellox")}); // an empty list: no subfolders
    EXPECT_EQ(counterNumber(root), 43);
    EXPECT_FALSE(counterNumber(other).has_value());
}

TEST_F(MatterManagerTest, MissingRootsAndUnsafeNamesCreateNothing)
{
    config->setFolderNamingTemplate(QStringLiteral("../{matterNumber}"));
    const auto escaping = create(kMatterNumber, {kPia});
    ASSERT_FALSE(escaping.has_value());
    EXPECT_TRUE(escaping.error().is(MatterManagerError::Kind::folderCreationFailed));
    EXPECT_FALSE(QFileInfo::exists(path(kMatterNumber)));

    config->setFolderNamingTemplate(QStringLiteral("{matterNumber} - {surname}"));
    const QString other = makeFolder(path(QStringLiteral("Elsewhere")));
    config->assignMattersRootPath(std::nullopt);
    const auto noRoot = create(kMatterNumber, {kPia});
    ASSERT_FALSE(noRoot.has_value());
    EXPECT_TRUE(noRoot.error().is(MatterManagerError::Kind::mattersRootNotConfigured));

    const auto parentOnly = create(kMatterNumber, {kPia}, other);
    ASSERT_FALSE(parentOnly.has_value());
    EXPECT_EQ(parentOnly.error().description(), QStringLiteral("Matters root path is not configured"));
    EXPECT_TRUE(entries(other).isEmpty());
}

TEST_F(MatterManagerTest, SharedNumbersComeFromTheRootsWithoutBeingConsumed)
{
    makeFolder(QDir(root).filePath(QStringLiteral("2025-00007 Purchase")));
    makeFolder(QDir(finalised).filePath(QStringLiteral("2025-00011 Sale")));
    LogCapture log;
    EXPECT_EQ(generate(), QStringLiteral("2025-00012"));
    EXPECT_EQ(generate(), QStringLiteral("2025-00012"));
    EXPECT_TRUE(
        log.contains(QStringLiteral("INFO"), QStringLiteral("Generated matter number from folder scan: 2025-00012")));

    ASSERT_TRUE(create(QStringLiteral("2025-00012"), {kPia}).has_value());
    EXPECT_EQ(generate(), QStringLiteral("2025-00013"));

    config->assignFinalisedMattersRootPath(path(QStringLiteral("Unplugged")));
    EXPECT_TRUE(generate().startsWith(QStringLiteral("error: Couldn't read \"Unplugged\"")));
}

TEST_F(MatterManagerTest, LocalNumbersAreConsumedPerYearAndSequence)
{
    config->assignMattersRootPath(std::nullopt);
    LogCapture log;
    EXPECT_EQ(generate(), QStringLiteral("2025-00001"));
    EXPECT_EQ(generate(), QStringLiteral("2025-00002"));
    EXPECT_TRUE(log.contains(QStringLiteral("INFO"),
                             QStringLiteral("Generated matter number (local): 2025-00002 (format: year_sequential)")));
    config->setMatterNumberFormat(MatterNumberFormat::yearShortSequential);
    EXPECT_EQ(generate(), QStringLiteral("25-00003"));
    clock.setWallClock(QDateTime(QDate(2026, 1, 1), QTime(0, 0, 1), Qt::UTC));
    EXPECT_EQ(generate(), QStringLiteral("26-00001"));

    config->setMatterNumberFormat(MatterNumberFormat::pureSequential);
    config->setNextSequentialNumber(500);
    EXPECT_EQ(generate(), QStringLiteral("000500"));
    EXPECT_EQ(defaults->integerValue(QStringLiteral("matterNumberSequential")), 500);
    EXPECT_EQ(config->nextSequentialNumber(), 501);
    config->setNextSequentialNumber(900);
    EXPECT_EQ(generate(), QStringLiteral("000501"));
}

TEST_F(MatterManagerTest, RenameLogsTheOldAndNewNames)
{
    const QString folder = makeFolder(QDir(root).filePath(QStringLiteral("2025-00042 - ASHBY Pia")));
    LogCapture log;
    const auto renamed =
        awaitResult(manager->renameMatterFolder(folder, QStringLiteral("2025-00042 - ASHBY Pia - Sale")));
    ASSERT_TRUE(renamed.has_value());
    EXPECT_EQ(*renamed, QDir(root).filePath(QStringLiteral("2025-00042 - ASHBY Pia - Sale")));
    EXPECT_TRUE(log.contains(QStringLiteral("INFO"),
                             QStringLiteral("Renamed matter folder: '2025-00042 - ASHBY Pia' → '2025-00042 - ASHBY Pia "
                                            "- Sale'")));
    const auto again =
        awaitResult(manager->renameMatterFolder(*renamed, QStringLiteral("2025-00042 - ASHBY Pia - Sale")));
    ASSERT_FALSE(again.has_value());
    EXPECT_TRUE(again.error().is(MatterManagerError::Kind::folderAlreadyExists));
}

TEST_F(MatterManagerTest, NumberInUseNeedsANonNumericCharacterAfterTheNumber)
{
    const std::pair<const char *, bool> cases[] = {
        {"2025-00042", true},   {"2025-00042 - Sale", true}, {"2025-00042-B", true}, {"2025-000421 - Sale", false},
        {"2025-00042½", false}, {"2025-00042٣", false},      {"2025-00042𝟘", false}, {"x2025-00042", false},
    };
    for (const auto &[name, inUse] : cases) {
        QDir(root).removeRecursively();
        makeFolder(QDir(root).filePath(QString::fromUtf8(name)));
        EXPECT_EQ(MatterManager::isMatterNumberInUse(kMatterNumber, {path(QStringLiteral("Missing")), root}), inUse)
            << name;
    }
    EXPECT_FALSE(MatterManager::isMatterNumberInUse(QString(), {root}));

    EXPECT_TRUE(MatterManager::isCloudSynchronised(QStringLiteral("/home/a/Library/Mobile Documents/x")));
    EXPECT_TRUE(MatterManager::isCloudSynchronised(QStringLiteral("/srv/CloudDocs/x")));
    EXPECT_FALSE(MatterManager::isCloudSynchronised(QStringLiteral("/srv/icloud/x")));
}

TEST_F(MatterManagerTest, ColourLabelFollowsThePractitioner)
{
    LogCapture log;
    const QString folder = makeFolder(QDir(root).filePath(QStringLiteral("2025-00042 Ashby")));
    config->setFinderColourLabels({{QStringLiteral("Ash"), 4}, {QStringLiteral("Zed"), 0}, {QStringLiteral("Ott"), 8}});

    awaitResult(manager->applyFinderColourLabel(folder, QStringLiteral("Pia ASHBY")));
    if (log.containsPrefix(QStringLiteral("WARNING"), QStringLiteral("Failed to apply Finder colour label: ")))
        GTEST_SKIP() << "extended attributes are not supported here";
    EXPECT_EQ(FinderColourLabel::readTags(folder), QStringList{QStringLiteral("Blue")});
    EXPECT_TRUE(log.contains(QStringLiteral("INFO"),
                             QStringLiteral("Applied Finder colour label 4 for Ash to 2025-00042 Ashby")));

    // The key may also contain the practitioner text; earlier tags are replaced.
    config->setFinderColourLabels({{QStringLiteral("Pia Ashby (principal)"), 6}});
    awaitResult(manager->applyFinderColourLabel(folder, QStringLiteral("pia")));
    EXPECT_EQ(FinderColourLabel::readTags(folder), QStringList{QStringLiteral("Red")});

    // Label 0, no match, no practitioner, no settings: nothing written.
    config->setFinderColourLabels({{QStringLiteral("Zed"), 0}});
    awaitResult(manager->applyFinderColourLabel(folder, QStringLiteral("Zed")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("DEBUG"), QStringLiteral("No Finder colour configured for practitioner: Zed")));
    awaitResult(manager->applyFinderColourLabel(folder, QString()));
    config->setFinderColourLabels({});
    awaitResult(manager->applyFinderColourLabel(folder, QStringLiteral("Zed")));
    EXPECT_EQ(log.count(QStringLiteral("DEBUG"), QStringLiteral("No Finder colour configured for practitioner: Zed")),
              1);
    EXPECT_EQ(FinderColourLabel::readTags(folder), QStringList{QStringLiteral("Red")});

    // A number without a colour is reported, never thrown.
    config->setFinderColourLabels({{QStringLiteral("Ott"), 8}});
    awaitResult(manager->applyFinderColourLabel(folder, QStringLiteral("Ottilie")));
    EXPECT_TRUE(log.contains(QStringLiteral("WARNING"),
                             QStringLiteral("Failed to apply Finder colour label: label number 8 has no colour")));
}

TEST_F(MatterManagerTest, RevealFallsBackToOpeningTheFolder)
{
    LogCapture log;
    QStringList shown;
    bool answer = false;
    QList<QUrl> opened;
    FolderRevealer revealer(
        [&](const QUrl &url) {
            opened.append(url);
            return true;
        },
        [&](const QStringList &uris, QObject *, std::function<void(bool)> done) {
            shown += uris;
            done(answer);
        });
    revealer.reveal(QStringLiteral("/srv/Matters/2025-00042 Ashby"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("file:///srv/Matters/2025-00042%20Ashby")});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).toLocalFile(), QStringLiteral("/srv/Matters/2025-00042 Ashby"));

    // A file is shown by opening the folder that holds it.
    const QString archive = makeFolder(QDir(root).filePath(QStringLiteral("Exports"))) + QStringLiteral("/a.zip");
    QFile(archive).open(QIODevice::WriteOnly);
    revealer.reveal(archive);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(1).toLocalFile(), QFileInfo(archive).absolutePath());

    // Several files go in one request; without an answer each folder that holds them opens once.
    const QString exports = QFileInfo(archive).absolutePath();
    const QString other = makeFolder(QDir(root).filePath(QStringLiteral("Letters"))) + QStringLiteral("/b.pdf");
    QFile(other).open(QIODevice::WriteOnly);
    QFile(exports + QStringLiteral("/c.zip")).open(QIODevice::WriteOnly);
    shown.clear();
    revealer.revealItems({archive, exports + QStringLiteral("/c.zip"), other});
    EXPECT_EQ(shown.size(), 3);
    ASSERT_EQ(opened.size(), 4);
    EXPECT_EQ(opened.at(2).toLocalFile(), exports);
    EXPECT_EQ(opened.at(3).toLocalFile(), QFileInfo(other).absolutePath());

    answer = true;
    revealer.reveal(QStringLiteral("/srv/Matters/x"));
    EXPECT_EQ(opened.size(), 4);

    manager->folderRevealer().setUrlOpener([&](const QUrl &url) {
        opened.append(url);
        return true;
    });
    manager->openInFinder(root);
    EXPECT_TRUE(log.contains(QStringLiteral("INFO"), QStringLiteral("Opened matter folder in Finder")));
}

TEST_F(MatterManagerTest, DiscoversMatterFoldersAndTheMatterOfALeadAttempt)
{
    LogCapture log;
    const QString attempt = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    QHash<QString, MatterMetadataSource::Metadata> stored;
    const auto add = [&](const QString &name, const QString &number, std::optional<QString> pageId) {
        const QString folder = makeFolder(QDir(root).filePath(name));
        QFile(QDir(folder).filePath(number + QStringLiteral("-matter.json"))).open(QIODevice::WriteOnly);
        MatterMetadataSource::Metadata metadata;
        metadata.matterNumber = number;
        metadata.crmMatterPageId = pageId;
        metadata.originalLeadAttemptId = attempt.toLower();
        stored.insert(folder, metadata);
    };
    add(QStringLiteral("2025-00010 Ten"), QStringLiteral("2025-00010"), QStringLiteral("page-10"));
    add(QStringLiteral("2025-00009 Nine"), QStringLiteral("2025-00009"), std::nullopt);
    add(QStringLiteral("2025-00011"), QStringLiteral("2025-00011"), std::nullopt);
    add(QStringLiteral("alpha"), QStringLiteral("2025-00012"), std::nullopt);
    add(QStringLiteral("Beta"), QStringLiteral("2025-00013"), std::nullopt);
    makeFolder(QDir(root).filePath(QStringLiteral("No metadata")));
    makeFolder(QDir(root).filePath(QStringLiteral(".hidden")));
    writeFile(QStringLiteral("Matters/plain.txt"), "x");

    MatterMetadataSource source;
    source.metadataFileURL = [&](const QString &folder) -> std::optional<QString> {
        return stored.contains(folder) ? std::optional<QString>(folder) : std::nullopt;
    };
    source.load = [stored](const QString &folder) -> tl::expected<MatterMetadataSource::Metadata, MatterMetadataError> {
        if (!stored.contains(folder))
            return tl::make_unexpected(MatterMetadataError::fileNotFound(folder));
        return stored.value(folder);
    };
    manager->setMetadataSource(source);

    const auto folders = manager->discoverMatters();
    ASSERT_TRUE(folders.has_value());
    QStringList names;
    for (const QString &folder : *folders)
        names.append(QFileInfo(folder).fileName());
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("2025-00009 Nine"), QStringLiteral("2025-00010 Ten"),
                           QStringLiteral("2025-00011"), QStringLiteral("Beta"), QStringLiteral("alpha")}));
    EXPECT_TRUE(log.contains(QStringLiteral("INFO"), QStringLiteral("Discovered 5 matter folders")));

    // The first folder in name order wins; without a Notion record its number is used twice.
    const auto found = awaitResult(manager->findMatter(attempt));
    ASSERT_TRUE(found.has_value() && found->has_value());
    EXPECT_EQ(**found, std::make_pair(QStringLiteral("2025-00009"), QStringLiteral("2025-00009")));
    EXPECT_EQ(*awaitResult(manager->findMatter(QUuid::createUuid().toString())), std::nullopt);

    config->assignMattersRootPath(std::nullopt);
    EXPECT_TRUE(manager->discoverMatters().error().is(MatterManagerError::Kind::mattersRootNotConfigured));
}

} // namespace
