#include "engine/RenderContext.h"
#include "records/MatterMetadata.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(RenderContextTest, BaseContextAliasesTheMatterNumberAndSortsEditedKeys)
{
    struct Case
    {
        const char *name;
        QHash<QString, QString> values;
        std::optional<QString> expectedNumber;
    };
    const std::vector<Case> cases{
        {"number only under matter_number", {{s("matter.matter_number"), s("2025-00012")}}, s("2025-00012")},
        {"empty matter.number kept",
         {{s("matter.number"), QString()}, {s("matter.matter_number"), s("2025-00012")}},
         QString()},
        {"empty matter_number adds nothing", {{s("matter.matter_number"), QString()}}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject context = makeBaseRenderContext(c.values, {});
        EXPECT_EQ(context.contains(s("matter.number")), c.expectedNumber.has_value());
        if (c.expectedNumber) {
            EXPECT_EQ(context.value(s("matter.number")).toString(), *c.expectedNumber);
        }
        EXPECT_FALSE(context.contains(s("_user_edited_keys")));
    }

    const QJsonObject edited = makeBaseRenderContext({{s("b.key"), s("x")}}, {s("z.key"), s("a.key")});
    EXPECT_EQ(edited.value(s("_user_edited_keys")).toArray(), (QJsonArray{s("a.key"), s("z.key")}));
    EXPECT_EQ(edited.value(s("b.key")).toString(), s("x"));
}

TEST(RenderContextTest, GeneralContextAddsDestinationsAndSettlementFiguresExceptEditedOnes)
{
    const QHash<QString, QString> values{{s("settlement.balance"), s("typed")},
                                         {s("settlement.adjustment"), s("typed")}};
    const QHash<QString, QString> settlement{{s("settlement.balance"), s("1000.00")},
                                             {s("settlement.adjustment"), s("12.50")}};
    MatterDestination bank;
    bank.name = s("Example Bank");
    bank.amount = s("1234.5");
    bank.kind = DestinationKind::mortgageDischarge;

    const QJsonObject context = makeRenderContext(values, {bank}, settlement, {s("settlement.adjustment")});
    EXPECT_EQ(context.value(s("settlement.balance")).toString(), s("1000.00"));
    EXPECT_EQ(context.value(s("settlement.adjustment")).toString(), s("typed"));
    ASSERT_EQ(context.value(s("destinations")).toArray().size(), 1);
    const QJsonObject row = context.value(s("destinations")).toArray()[0].toObject();
    EXPECT_EQ(row.value(s("kind")).toString(), s("mortgage_discharge"));
    EXPECT_EQ(row.value(s("amount_formatted")).toString(), s("$1,234.50"));
    EXPECT_EQ(row.value(s("note")).toString(), QString());

    const QJsonObject noSettlement = makeRenderContext({{s("a"), s("1")}}, {}, std::nullopt, {});
    EXPECT_EQ(noSettlement.value(s("destinations")), QJsonValue(QJsonArray()));
    EXPECT_EQ(noSettlement.keys(), (QStringList{s("a"), s("destinations")}));
}

TEST(RenderContextTest, InstitutionLetterCarriesItsValuesAndFileNameButNoEditedKeys)
{
    const QJsonObject context =
        makeRenderContext({{s("institution.name"), s("typed")}, {s("matter.matter_number"), s("7")}},
                          {{s("institution.name"), s("Example Bank")}}, s("Letter to Example Bank"));
    EXPECT_EQ(context.value(s("institution.name")).toString(), s("Example Bank"));
    EXPECT_EQ(context.value(s("_output_filename")).toString(), s("Letter to Example Bank"));
    EXPECT_EQ(context.value(s("matter.number")).toString(), s("7"));
    EXPECT_FALSE(context.contains(s("_user_edited_keys")));
}

TEST(RenderContextTest, FullContextLayersMetadataClientAndValues)
{
    FullRenderContextSource source;
    source.flattenedFieldValues = {
        {s("matter.number"), s("old")}, {s("matter.type"), s("old")}, {s("custom.x"), s("1")}};
    source.matterNumber = s("2025-00012");
    source.matterTitle = s("Estate of Strauß");
    source.matterType = s("Probate");
    Client client;
    client.givenName = s("Jörg");
    client.surname = s("Strauß");
    client.fullName = s("Jörg Strauß");
    client.suburb = s("Exampleton");
    source.firstClient = client;

    const QJsonObject context = makeFullRenderContext(source, {{s("client.surname_caps"), s("TYPED")}});
    EXPECT_EQ(context.value(s("matter.number")).toString(), s("2025-00012"));
    EXPECT_EQ(context.value(s("matter.type")).toString(), s("Probate"));
    EXPECT_EQ(context.value(s("custom.x")).toString(), s("1"));
    EXPECT_EQ(context.value(s("client.full_name_caps")).toString(), s("JÖRG STRAUSS"));
    EXPECT_EQ(context.value(s("client.surname_caps")).toString(), s("TYPED"));
    EXPECT_EQ(context.value(s("client.givenName")).toString(), s("Jörg"));
    EXPECT_EQ(context.value(s("client.fullName")).toString(), s("Jörg Strauß"));
    EXPECT_EQ(context.value(s("client.full_name")).toString(), s("Jörg Strauß"));
    EXPECT_EQ(context.value(s("client.suburb")).toString(), s("Exampleton"));
    // Every key of the values counts as edited, even with none in the metadata.
    EXPECT_EQ(context.value(s("_user_edited_keys")).toArray(), QJsonArray{s("client.surname_caps")});

    source.firstClient.reset();
    const QJsonObject noClient = makeFullRenderContext(source, {});
    EXPECT_FALSE(noClient.contains(s("client.full_name_caps")));
    EXPECT_FALSE(noClient.contains(s("client.fullName")));
    EXPECT_FALSE(noClient.contains(s("_user_edited_keys")));
}

TEST(RenderContextTest, FullContextFromAMetadataRecord)
{
    MatterMetadata metadata;
    metadata.matterNumber = s("2025-00012");
    metadata.matterTitle = s("Estate of Lee");
    metadata.matterType = s("Probate");
    Client client;
    client.givenName = s("Ann");
    client.surname = s("Lee");
    metadata.clients = QList<Client>{client};
    metadata.customData.insert(s("estate.net_estate"), s("100.00"));
    metadata.userEditedKeys = {s("estate.net_estate")};

    const FullRenderContextSource source = FullRenderContextSource::from(metadata);
    EXPECT_EQ(source.flattenedFieldValues, metadata.flattenedFieldValues());
    ASSERT_TRUE(source.firstClient);
    EXPECT_EQ(source.firstClient->surname, s("Lee"));
    const QJsonObject context = makeFullRenderContext(source, {});
    EXPECT_EQ(context.value(s("estate.net_estate")).toString(), s("100.00"));
    EXPECT_EQ(context.value(s("matter.number")).toString(), s("2025-00012"));
    EXPECT_EQ(context.value(s("_user_edited_keys")).toArray(), QJsonArray{s("estate.net_estate")});
}

TEST(RenderContextTest, MergingFillsOnlyMissingOrEmptyText)
{
    QJsonObject context{{s("kept"), s("context")}, {s("empty"), QString()}, {s("number"), 0}};
    mergeMissingValues({{s("kept"), s("workbook")}, {s("empty"), 12.5}, {s("number"), 5}, {s("added"), true}}, context);
    EXPECT_EQ(context.value(s("kept")).toString(), s("context"));
    EXPECT_EQ(context.value(s("empty")), QJsonValue(12.5));
    EXPECT_EQ(context.value(s("number")), QJsonValue(0));
    EXPECT_EQ(context.value(s("added")), QJsonValue(true));
}
