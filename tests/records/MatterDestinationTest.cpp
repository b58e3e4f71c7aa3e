#include "records/MatterDestination.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

MatterDestination destination(const char *amount)
{
    MatterDestination d;
    d.id = QUuid::fromString(QStringLiteral("0F8E4C3A-1B2C-4D5E-8F90-A1B2C3D4E5F6"));
    d.name = QStringLiteral("Sydney Water");
    d.amount = QString::fromLatin1(amount);
    d.kind = DestinationKind::waterRates;
    return d;
}

} // namespace

TEST(MatterDestinationTest, TypedAmountsReadAsExactDecimals)
{
    const QList<std::tuple<const char *, const char *, const char *>> cases = {
        {"$1,234.50", "1234.5", "$1,234.50"},
        {"1 234", "1234", "$1,234.00"},
        {"  $ 99.999\t", "99.999", "$100.00"},
        {"12,50", "1250", "$1,250.00"},
        {"", "0", "$0.00"},
        {"TBA", "0", "$0.00"},
        {"12abc", "0", "$0.00"},
        {"-$5", "-5", "-$5.00"},
        {".5", "0.5", "$0.50"},
        {"0.10", "0.1", "$0.10"},
    };
    for (const auto &[typed, number, formatted] : cases) {
        const MatterDestination d = destination(typed);
        EXPECT_EQ(d.decimalAmount(), Decimal::parse(QString::fromLatin1(number)).value()) << typed;
        EXPECT_EQ(d.templateDictionary().value(QStringLiteral("amount_formatted")), QString::fromLatin1(formatted))
            << typed;
        EXPECT_EQ(d.templateDictionary().value(QStringLiteral("amount")), QString::fromLatin1(typed));
    }
}

TEST(MatterDestinationTest, RowAndJsonForms)
{
    MatterDestination d = destination("$1,234.50");
    const QHash<QString, QString> row = d.templateDictionary();
    EXPECT_EQ(row.size(), 5);
    EXPECT_EQ(row.value(QStringLiteral("kind")), QStringLiteral("water_rates"));
    EXPECT_EQ(row.value(QStringLiteral("note"), QStringLiteral("missing")), QString());
    EXPECT_EQ(row.value(QStringLiteral("name")), QStringLiteral("Sydney Water"));

    const QJsonObject json = d.toJson().value();
    EXPECT_FALSE(json.contains(QStringLiteral("note")));
    EXPECT_EQ(json.value(QStringLiteral("id")).toString(), QStringLiteral("0F8E4C3A-1B2C-4D5E-8F90-A1B2C3D4E5F6"));
    EXPECT_EQ(json.value(QStringLiteral("kind")).toString(), QStringLiteral("water_rates"));
    EXPECT_EQ(MatterDestination::fromJson(json).value(), d);
    d.note = QStringLiteral("Final reading");
    EXPECT_EQ(MatterDestination::fromJson(d.toJson().value()).value(), d);

    QJsonObject lowerCaseId = json;
    lowerCaseId.insert(QStringLiteral("id"), QStringLiteral("0f8e4c3a-1b2c-4d5e-8f90-a1b2c3d4e5f6"));
    EXPECT_EQ(MatterDestination::fromJson(lowerCaseId)->id, d.id);

    QJsonObject council = json;
    council.insert(QStringLiteral("kind"), QStringLiteral("council_rates"));
    EXPECT_EQ(MatterDestination::fromJson(council).error().kind, JsonDecodeError::Kind::DataCorrupted);
    QJsonObject badId = json;
    badId.insert(QStringLiteral("id"), QStringLiteral("abc"));
    EXPECT_EQ(MatterDestination::fromJson(badId).error().kind, JsonDecodeError::Kind::DataCorrupted);
    for (const char *key : {"id", "name", "amount", "kind"}) {
        QJsonObject missing = json;
        missing.remove(QString::fromLatin1(key));
        EXPECT_EQ(MatterDestination::fromJson(missing).error().key, QString::fromLatin1(key));
    }
    EXPECT_EQ(allCases<DestinationKind>().size(), 6);
}
