/*
 * Tests the invoice wording library and the store that loads it. Decoding turns JSON into a
 * library and fills in defaults, a separate validation step names the first thing that makes it
 * unusable, and lookup picks an entry by matter type. The store prefers the firm's file, falls
 * back to the built-in copy with a reason when that file can't be used, and keeps its result until
 * it is invalidated. The last test reads the wording that ships with the program.
 */
#include "EstateTestSupport.h"
#include "ScreedTestSupport.h"
#include "TestEnvironment.h"

#include "estate/InvoiceScreedStore.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// A failed decode is recorded as a test failure and an empty library is returned, so the caller
// can carry on without reading a value that isn't there.
InvoiceScreedLibrary decoded(const QJsonObject &object)
{
    const auto library = InvoiceScreedLibrary::fromJson(object);
    EXPECT_TRUE(library.has_value()) << (library ? "" : library.error().description().toStdString());
    return library.value_or(InvoiceScreedLibrary{});
}

MatterTypeScreed entry(std::initializer_list<const char *> words, const char *fee)
{
    MatterTypeScreed screed;
    for (const char *word : words)
        screed.match.append(QString::fromUtf8(word));
    screed.narrativeFee = QString::fromUtf8(fee);
    return screed;
}

} // namespace

TEST(InvoiceScreedLibraryTest, DefaultsAndValidation)
{
    const InvoiceScreedLibrary library = decoded(validScreedLibrary());
    EXPECT_EQ(library.gstRate, dec("0.1"));
    EXPECT_EQ(library.firm.dueDays, 15);
    EXPECT_EQ(library.firm.accounts[0].label, QStringLiteral("Cheque Account"));
    EXPECT_EQ(library.firm.paymentPost, std::nullopt);
    EXPECT_EQ(library.matterTypes[1].name, std::nullopt);
    EXPECT_EQ(library.validationProblem(), std::nullopt);
    // An explicit null counts as a missing key and gets the default of 15 days.
    EXPECT_EQ(decoded(withFirmValue(validScreedLibrary(), "due_days", QJsonValue::Null)).firm.dueDays, 15);

    const QJsonObject account{{QStringLiteral("id"), QStringLiteral("trust")},
                              {QStringLiteral("name"), QStringLiteral("\n")},
                              {QStringLiteral("bsb"), QStringLiteral(" ")},
                              {QStringLiteral("number"), QStringLiteral("1")}};
    QJsonObject noFallbackFee = validScreedLibrary();
    noFallbackFee.insert(QStringLiteral("fallback"),
                         QJsonObject{{QStringLiteral("narrative_fee"), QStringLiteral(" \n")},
                                     {QStringLiteral("default_disbursements"), QJsonArray{}}});
    QJsonObject rateOne = validScreedLibrary();
    rateOne.insert(QStringLiteral("gst_rate"), 1);
    QJsonObject rateZero = validScreedLibrary();
    rateZero.insert(QStringLiteral("gst_rate"), 0);
    // These files all decode; it is validation that turns them down, with a text meant for the
    // user. Values made of spaces and line breaks count as missing, the account is named by its
    // id, and both ends of the rate's range, 0 and 1, are excluded.
    const struct
    {
        const char *name;
        QJsonObject file;
        const char *problem;
    } cases[] = {
        {"notice", withFirmValue(validScreedLibrary(), "client_rights_notice", QStringLiteral("\n ")),
         "the client-rights notice is missing"},
        {"header", withFirmValue(validScreedLibrary(), "header_block", QJsonValue::Null),
         "the firm header block is missing"},
        {"accounts", withFirmValue(validScreedLibrary(), "accounts", QJsonArray{}), "no firm account is defined"},
        {"bsb", withFirmValue(validScreedLibrary(), "accounts", QJsonArray{account}),
         "account \"trust\" is missing its name, BSB or number"},
        {"rate 1", rateOne, "gst_rate must be between 0 and 1"},
        {"rate 0", rateZero, "gst_rate must be between 0 and 1"},
        {"fallback", noFallbackFee, "the fallback narrative fee is missing"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decoded(c.file).validationProblem(), QString::fromUtf8(c.problem)) << c.name;

    // Leaving the fallback out altogether already fails the decode, unlike a fallback that is
    // present with a blank fee.
    QJsonObject noFallback = validScreedLibrary();
    noFallback.remove(QStringLiteral("fallback"));
    EXPECT_FALSE(InvoiceScreedLibrary::fromJson(noFallback).has_value());
    EXPECT_FALSE(InvoiceScreedLibrary::fromBytes("{ not json").has_value());
}

TEST(InvoiceScreedLibraryTest, MatchingAndTheDefaultAccount)
{
    InvoiceScreedLibrary library;
    library.fallback.narrativeFee = QStringLiteral("General");
    // Words match inside the matter type without regard to case, and the first entry in the list
    // that matches wins: "Wholesale purchase" contains "sale". The empty word has to be skipped,
    // since it is contained in any text and would give "Lease" the estate fee in place of the
    // general one.
    library.matterTypes = {entry({"PROBATE"}, "Probate fee"), entry({"", "estate"}, "Estate fee"),
                           entry({"sale"}, "Sale fee")};
    const struct
    {
        const char *type;
        const char *fee;
    } cases[] = {{"Estate Administration (Probate)", "Probate fee"},
                 {"Probate", "Probate fee"},
                 {"Deceased estate", "Estate fee"},
                 {"Wholesale purchase", "Sale fee"},
                 {"Lease", "General"}};
    for (const auto &c : cases)
        EXPECT_EQ(library.screed(QString::fromLatin1(c.type)).narrativeFee, QString::fromLatin1(c.fee)) << c.type;
    EXPECT_TRUE(library.screed(QStringLiteral("Lease")).itemisedFeeDefaults.isEmpty());
    // "Estate Administration (Probate)" matches both entries, so swapping them changes the answer.
    // Order decides, not how well a word fits.
    std::swap(library.matterTypes[0], library.matterTypes[1]);
    EXPECT_EQ(library.screed(QStringLiteral("Estate Administration (Probate)")).narrativeFee,
              QStringLiteral("Estate fee"));

    FirmScreed firm;
    EXPECT_EQ(firm.defaultAccount(), std::nullopt);
    // No account is marked as default yet, so the first one stands in. Once two are marked, the
    // earlier of them is chosen.
    firm.accounts = {FirmAccount{QStringLiteral("a")}, FirmAccount{QStringLiteral("b")}};
    EXPECT_EQ(firm.defaultAccount()->id, QStringLiteral("a"));
    firm.accounts[1].isDefault = true;
    firm.accounts.append(FirmAccount{QStringLiteral("c"), {}, {}, {}, {}, true});
    EXPECT_EQ(firm.defaultAccount()->id, QStringLiteral("b"));
}

class InvoiceScreedStoreTest : public TempFolderTest
{
protected:
    QString builtIn()
    {
        return writeFile(QStringLiteral("bundle/invoice_screeds.default.json"), bytes(validScreedLibrary()));
    }
    void writeFirmFile(const QByteArray &contents)
    {
        writeFile(QStringLiteral("templates/_Invoicing/invoice_screeds.json"), contents);
    }
    std::optional<QString> root() { return path(QStringLiteral("templates")); }
};

TEST_F(InvoiceScreedStoreTest, TheFirmFileWinsWhenItIsValid)
{
    QJsonObject firmFile = validScreedLibrary();
    // The built-in copy has version 3, so a 9 in the result proves that the firm's file was the
    // one used.
    firmFile.insert(QStringLiteral("version"), 9);
    writeFirmFile(bytes(firmFile));
    InvoiceScreedStore store(builtIn());
    const auto loaded = result(store.load(root()));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->library.version, 9);
    EXPECT_EQ(loaded->overrideProblem, std::nullopt);

    writeFirmFile("broken");
    EXPECT_EQ(result(store.load(root()))->library.version, 9); // cached until invalidated
    // Invalidating returns a future; waiting for it makes sure the old result is gone before the
    // next load, which then sees the broken file.
    store.invalidate().waitForFinished();
    EXPECT_EQ(result(store.load(root()))->overrideProblem, QStringLiteral("the file isn't valid JSON"));
}

TEST_F(InvoiceScreedStoreTest, FallsBackToTheBuiltInWordingAndSaysWhy)
{
    const struct
    {
        const char *name;
        // Nullopt means no file is written, which is a normal state and reports no problem.
        std::optional<QByteArray> firmFile;
        std::optional<QString> problem;
    } cases[] = {
        {"no firm file", std::nullopt, std::nullopt},
        {"empty header", bytes(withFirmValue(validScreedLibrary(), "header_block", QString())),
         QStringLiteral("the firm header block is missing")},
        {"missing fallback",
         [] {
             QJsonObject object = validScreedLibrary();
             object.remove(QStringLiteral("fallback"));
             return bytes(object);
         }(),
         QStringLiteral("the file isn't valid JSON")},
    };
    for (const auto &c : cases) {
        // The cases share one folder, so the file from the case before has to go. A new store is
        // made for each as well, since an old one would answer from its cache.
        QFile::remove(path(QStringLiteral("templates/_Invoicing/invoice_screeds.json")));
        if (c.firmFile)
            writeFirmFile(*c.firmFile);
        InvoiceScreedStore store(builtIn());
        const auto loaded = result(store.load(root()));
        ASSERT_TRUE(loaded.has_value()) << c.name;
        EXPECT_EQ(loaded->library.version, 3) << c.name;
        EXPECT_EQ(loaded->overrideProblem, c.problem) << c.name;
    }
    EXPECT_EQ(InvoiceScreedStore::overrideProblemMessage(QStringLiteral("the firm header block is missing")),
              QStringLiteral(
                  "The firm invoice wording file (_Invoicing/invoice_screeds.json) couldn't be used — the firm header "
                  "block is missing. Bills will use the built-in wording until it's fixed."));

    // Having no templates folder is treated like having no firm file: the built-in wording is used
    // without a complaint.
    InvoiceScreedStore noRoot(builtIn());
    EXPECT_EQ(result(noRoot.load(std::nullopt))->overrideProblem, std::nullopt);
    // With neither source available there is nothing to fall back on, and this is where the load
    // itself fails.
    InvoiceScreedStore nothing(path(QStringLiteral("bundle/absent.json")));
    const auto missing = result(nothing.load(std::nullopt));
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().description,
              QStringLiteral(
                  "The invoice screed library could not be found (neither the Dropbox copy nor the bundled default)."));
}

TEST(InvoiceScreedLibraryShippedTest, TheBuiltInWordingIsValid)
{
    // Reads the real bundled file, not a sample, so an edit to the shipped wording that breaks a
    // rule or changes the default account fails here.
    QFile file(InvoiceScreedStore::bundledDefaultPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto library = InvoiceScreedLibrary::fromBytes(file.readAll());
    ASSERT_TRUE(library.has_value());
    EXPECT_EQ(library->validationProblem(), std::nullopt);
    EXPECT_EQ(library->firm.defaultAccount()->id, QStringLiteral("office"));
}
