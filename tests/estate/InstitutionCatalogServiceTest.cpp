#include "EstateTestSupport.h"
#include "LogCapture.h"
#include "TestEnvironment.h"

#include "estate/InstitutionCatalogService.h"
#include "foundation/files/AppPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QJsonObject row(int id, const char *name, const char *type, const char *trading = nullptr, const char *abn = nullptr,
                const char *postal = nullptr)
{
    QJsonObject object{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), QString::fromUtf8(name)},
                       {QStringLiteral("type"), QString::fromLatin1(type)},
                       {QStringLiteral("requiredDocuments"), QJsonArray{}},
                       {QStringLiteral("notificationMethod"), QStringLiteral("post")},
                       {QStringLiteral("hardCopyRequired"), false},
                       {QStringLiteral("requiresWill"), true},
                       {QStringLiteral("bsbPrefixes"), QJsonArray{}},
                       {QStringLiteral("inventoryItemTypes"), QJsonArray{}}};
    if (trading)
        object.insert(QStringLiteral("tradingName"), QString::fromUtf8(trading));
    if (abn)
        object.insert(QStringLiteral("abn"), QString::fromLatin1(abn));
    if (postal)
        object.insert(QStringLiteral("postalAddress"), QString::fromUtf8(postal));
    return object;
}

QList<int> ids(const QList<InstitutionCatalogEntry> &entries)
{
    QList<int> list;
    for (const InstitutionCatalogEntry &entry : entries)
        list.append(entry.id);
    return list;
}

} // namespace

class InstitutionCatalogServiceTest : public TempFolderTest
{
protected:
    QString writeCatalog(const QJsonArray &rows)
    {
        return writeFile(QStringLiteral("institutions.json"), QJsonDocument(rows).toJson());
    }

    QJsonArray sample() const
    {
        return {
            row(1, "Northern Harbour Bank of Australia", "bank", "Harbour Bank", "12 345 678 901",
                "Level 4, 1 Example Street, Parramatta NSW 2150"),
            row(2, "harbour savings", "bank"),
            row(3, "Acme Super Fund", "super-fund", nullptr, nullptr, "PO Box 99, Harbour City"),
            row(4, "Bank of the Harbour", "bank"),
            row(5, "Zed Registry", "share-registry", "ZR"),
            row(5, "Zed Registry Services", "share-registry"),
        };
    }
};

TEST_F(InstitutionCatalogServiceTest, LoadsOnceAndIndexes)
{
    InstitutionCatalogService catalog(writeCatalog(sample()));
    EXPECT_EQ(catalog.entry(1), std::nullopt); // nothing before a load
    QSignalSpy loaded(&catalog, &InstitutionCatalogService::isLoadedChanged);
    const QFuture<void> first = catalog.loadIfNeeded();
    const QFuture<void> second = catalog.loadIfNeeded(); // joins the running load
    wait(first);
    wait(second);
    EXPECT_TRUE(catalog.isLoaded());
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(catalog.loadError(), std::nullopt);
    EXPECT_EQ(catalog.entry(5)->name, QStringLiteral("Zed Registry Services")); // the later of two ids
    EXPECT_EQ(
        catalog.availableTypes(),
        (QList<InstitutionType>{InstitutionType::bank, InstitutionType::superFund, InstitutionType::shareRegistry}));
    EXPECT_EQ(ids(catalog.entries(InstitutionType::bank)), (QList<int>{4, 2, 1}));
    EXPECT_EQ(ids(catalog.entries(InstitutionType::lender)), (QList<int>{3, 4, 2, 1, 5, 5}));
    EXPECT_TRUE(result(catalog.search(QStringLiteral("harbour"), InstitutionType::lender)).isEmpty());
}

TEST_F(InstitutionCatalogServiceTest, RanksMatches)
{
    InstitutionCatalogService catalog(writeCatalog(sample()));
    const struct
    {
        const char *query;
        QList<int> expected;
    } cases[] = {
        {"   ", {}},
        {"HARBOUR BANK", {1}},     // equal to the trading name, in any case
        {"harbour", {2, 1, 4, 3}}, // begins (3, ties by name), fourth word (8), address (20)
        {"12345678901", {1}},
        {"12 345 678 901", {1}},
        {"1234", {1}},
        {"zr", {5}},
        {"zed registry", {5, 5}}, // equal to the first's name (0), the second begins with it (3)
    };
    for (const auto &c : cases)
        EXPECT_EQ(ids(result(catalog.search(QString::fromLatin1(c.query)))), c.expected) << c.query;

    const auto firstZed = result(catalog.search(QStringLiteral("zed registry")));
    EXPECT_EQ(firstZed[0].name, QStringLiteral("Zed Registry"));
    EXPECT_EQ(ids(result(catalog.search(QStringLiteral("harbour"), InstitutionType::superFund))), QList<int>{3});
}

TEST_F(InstitutionCatalogServiceTest, ScoresTiesByNameAndCapsAtTheLimit)
{
    QList<InstitutionCatalogEntry> candidates;
    for (int i = 0; i < 60; ++i) {
        InstitutionCatalogEntry entry;
        entry.id = i;
        entry.name = QStringLiteral("Bank %1").arg(59 - i, 2, 10, QLatin1Char('0'));
        candidates.append(entry);
    }
    candidates[10].abn = QStringLiteral("51 824 753 556");
    const QList<InstitutionCatalogEntry> found =
        InstitutionCatalogService::scoreEntries(QStringLiteral("bank"), candidates, 50);
    ASSERT_EQ(found.size(), 50);
    EXPECT_EQ(found.first().name, QStringLiteral("Bank 00"));
    EXPECT_EQ(found.last().name, QStringLiteral("Bank 49"));
    EXPECT_EQ(ids(InstitutionCatalogService::scoreEntries(QStringLiteral("5182 4753 556"), candidates, 50)),
              QList<int>{10});
    // An equal ABN (1) ranks above a name beginning with the query (3) and an ABN beginning with it (5).
    candidates[20].name = QStringLiteral("51824753556 Holdings");
    candidates[30].abn = QStringLiteral("51824753556 0");
    EXPECT_EQ(ids(InstitutionCatalogService::scoreEntries(QStringLiteral("51824753556"), candidates, 50)),
              (QList<int>{10, 20, 30}));
}

TEST_F(InstitutionCatalogServiceTest, FailuresAreReportedAndRetried)
{
    LogCapture log;
    InstitutionCatalogService missing(path(QStringLiteral("absent.json")));
    wait(missing.loadIfNeeded());
    wait(missing.loadIfNeeded());
    EXPECT_EQ(missing.loadError(), QStringLiteral("institutions.json was not found in the app bundle."));
    EXPECT_EQ(log.count(QStringLiteral("ERROR"), QStringLiteral("institutions.json not found in app bundle")), 2);

    QJsonArray rows = sample();
    rows.append(row(9, "Odd", "bakery"));
    InstitutionCatalogService broken(writeCatalog(rows));
    wait(broken.loadIfNeeded());
    EXPECT_FALSE(broken.isLoaded());
    ASSERT_TRUE(broken.loadError().has_value());
    EXPECT_EQ(broken.entry(1), std::nullopt);
    EXPECT_EQ(log.count(QStringLiteral("ERROR"),
                        QStringLiteral("Failed to decode institutions.json: ") + *broken.loadError()),
              1);

    writeCatalog(sample()); // mended: the next call loads
    wait(broken.loadIfNeeded());
    EXPECT_TRUE(broken.isLoaded());
    EXPECT_EQ(broken.loadError(), std::nullopt);
}

TEST_F(InstitutionCatalogServiceTest, TheShippedCatalogLoads)
{
    InstitutionCatalogService catalog(
        QDir(AppPaths::resourcesDirectory()).filePath(QStringLiteral("institutions.json")));
    wait(catalog.loadIfNeeded());
    ASSERT_TRUE(catalog.isLoaded()) << catalog.loadErrorText().toStdString();
    EXPECT_GE(catalog.entries().size(), 30);
    const auto found = result(catalog.search(QStringLiteral("48123123124")));
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found.first().name, QStringLiteral("Commonwealth Bank of Australia"));
}
