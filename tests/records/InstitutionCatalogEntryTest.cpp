#include "records/InstitutionCatalogEntry.h"
#include "records/InstitutionIdentifier.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

const QByteArray kRow = R"({
    "id": 7, "name": "Harbour Banking Corporation Ltd", "type": "bank", "email": "estates@harbour.example",
    "phone": "1300 000 000", "requiredDocuments": [], "notificationMethod": "Post", "hardCopyRequired": false,
    "requiresWill": true, "bsbPrefixes": ["06"], "inventoryItemTypes": []
})";

QJsonObject row(std::initializer_list<std::pair<const char *, QJsonValue>> changes = {})
{
    QJsonObject object = QJsonDocument::fromJson(kRow).object();
    for (const auto &[key, value] : changes) {
        if (value.isUndefined())
            object.remove(QString::fromLatin1(key));
        else
            object.insert(QString::fromLatin1(key), value);
    }
    return object;
}

} // namespace

TEST(InstitutionCatalogEntryTest, RowsReadStrictly)
{
    const auto entry = InstitutionCatalogEntry::fromJson(row());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->estatesEmail, QStringLiteral("estates@harbour.example"));
    EXPECT_EQ(entry->estatesPhone, QStringLiteral("1300 000 000"));
    EXPECT_EQ(entry->toJson(), row()); // the same keys, "email" and "phone" included

    const auto renamed = InstitutionCatalogEntry::fromJson(
        row({{"email", QJsonValue::Undefined}, {"estatesEmail", QStringLiteral("x@example.com")}}));
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->estatesEmail, std::nullopt);

    const std::pair<const char *, QJsonObject> failures[] = {
        {"unknown type", row({{"type", QStringLiteral("bank-account")}})},
        {"capitalised type", row({{"type", QStringLiteral("Bank")}})},
        {"no BSB prefixes", row({{"bsbPrefixes", QJsonValue::Undefined}})},
        {"no inventory types", row({{"inventoryItemTypes", QJsonValue::Undefined}})},
        {"weeks as text", row({{"processingWeeks", QStringLiteral("6")}})},
        {"no notification method", row({{"notificationMethod", QJsonValue::Undefined}})},
    };
    for (const auto &[label, json] : failures)
        EXPECT_FALSE(InstitutionCatalogEntry::fromJson(json)) << label;
}

TEST(InstitutionEnumerationsTest, RawValuesAndPresentation)
{
    EXPECT_EQ(fromRawValue<InstitutionType>(u"super-fund"), InstitutionType::superFund);
    for (const char16_t *text : {u"Super-Fund", u"super_fund", u"superFund"})
        EXPECT_EQ(fromRawValue<InstitutionType>(text), std::nullopt);
    EXPECT_EQ(allCases<InstitutionType>().size(), 19);
    EXPECT_EQ(allCases<InstitutionType>().last(), InstitutionType::other);
    for (const InstitutionType type : allCases<InstitutionType>())
        EXPECT_EQ(fromRawValue<InstitutionType>(rawValue(type)), type);
    EXPECT_EQ(symbolName(InstitutionType::other), QStringLiteral("building"));
    EXPECT_EQ(symbolName(InstitutionType::taxAuthority), QStringLiteral("building.2"));
    EXPECT_EQ(tintColorName(InstitutionType::governmentAgency), QStringLiteral("red"));
    EXPECT_EQ(displayName(InstitutionType::cryptocurrencyExchange), QStringLiteral("Cryptocurrency Exchange"));
    EXPECT_EQ(documentText(NotificationKind::followUp), QStringLiteral("Follow-up"));
    EXPECT_EQ(InstitutionIdentifier::documentText(InstitutionIdentifier::Kind::policyNumber),
              QStringLiteral("Policy Number"));
}
