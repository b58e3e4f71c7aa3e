#include "records/templates/MatterTemplate.h"

#include <gtest/gtest.h>

namespace {
TemplateField field(const QString &key, const QString &id, bool quickEntry = false)
{
    TemplateField result;
    result.id = id;
    result.key = key;
    result.label = TemplateField::labelFromKey(key);
    result.quickEntry = quickEntry;
    return result;
}

QStringList keysOf(const QList<TemplateField> &fields)
{
    QStringList keys;
    for (const TemplateField &f : fields)
        keys << f.key;
    return keys;
}

MatterTemplate sampleTemplate()
{
    MatterTemplate t;
    t.id = QStringLiteral("pack");
    t.name = QStringLiteral("Pack");
    TemplateBlock first;
    first.name = QStringLiteral("One");
    first.fields = {field(QStringLiteral("a"), QStringLiteral("a1"), true),
                    field(QStringLiteral("b"), QStringLiteral("b1"))};
    TemplateBlock second;
    second.name = QStringLiteral("Two");
    second.fields = {field(QStringLiteral("c"), QStringLiteral("c1")),
                     field(QStringLiteral("a"), QStringLiteral("a2"))};
    t.blocks = {first, second};
    t.hiddenFields = QList<TemplateField>{field(QStringLiteral("h"), QStringLiteral("h1"), true),
                                          field(QStringLiteral("b"), QStringLiteral("b2"))};
    return t;
}
} // namespace

TEST(MatterTemplateDerivationsTest, AllFieldsAndLookUp)
{
    const MatterTemplate t = sampleTemplate();
    EXPECT_EQ(keysOf(t.allFields()),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a"),
                           QStringLiteral("h"), QStringLiteral("b")}));
    // The first field met wins: the earlier block, and any block field over a hidden one.
    EXPECT_EQ(t.field(QStringLiteral("a"))->id, QStringLiteral("a1"));
    EXPECT_EQ(t.field(QStringLiteral("b"))->id, QStringLiteral("b1"));
    EXPECT_EQ(t.field(QStringLiteral("h"))->id, QStringLiteral("h1"));
    EXPECT_FALSE(t.field(QStringLiteral("A")));
    EXPECT_EQ(keysOf(t.quickEntryFields()), (QStringList{QStringLiteral("a"), QStringLiteral("h")}));

    MatterTemplate noHidden = t;
    noHidden.hiddenFields.reset();
    EXPECT_EQ(noHidden.allFields().size(), 4);
}

TEST(MatterTemplateDerivationsTest, RequiredFieldsOfABlock)
{
    TemplateBlock block;
    block.fields = {field(QStringLiteral("x"), QStringLiteral("1")), field(QStringLiteral("y"), QStringLiteral("2")),
                    field(QStringLiteral("z"), QStringLiteral("3"))};
    block.fields[0].required = true;
    block.fields[2].required = true;
    EXPECT_EQ(keysOf(block.requiredFields()), (QStringList{QStringLiteral("x"), QStringLiteral("z")}));

    // A required field whose own condition fails for the values is left out; a blank one holds.
    block.fields[0].visibleWhen = QStringLiteral("matter.kind == sale");
    block.fields[2].visibleWhen = QStringLiteral("  ");
    const QHash<QString, QString> purchase{{QStringLiteral("matter.kind"), QStringLiteral("purchase")}};
    const QHash<QString, QString> sale{{QStringLiteral("matter.kind"), QStringLiteral("sale")}};
    EXPECT_EQ(keysOf(block.visibleRequiredFields(purchase)), QStringList{QStringLiteral("z")});
    EXPECT_EQ(keysOf(block.visibleRequiredFields(sale)), (QStringList{QStringLiteral("x"), QStringLiteral("z")}));
}

TEST(MatterTemplateDerivationsTest, FeatureSwitchesAreThreeValued)
{
    MatterTemplate t = sampleTemplate();
    EXPECT_EQ(t.hasFeature(QStringLiteral("settlement")), std::nullopt);
    t.features = QStringList();
    EXPECT_EQ(t.hasFeature(QStringLiteral("settlement")), false);
    t.features = QStringList{QStringLiteral("Settlement"), QStringLiteral("institutions "), QStringLiteral("STRASSE")};
    EXPECT_EQ(t.hasFeature(QStringLiteral("settlement")), true);
    EXPECT_EQ(t.hasFeature(QStringLiteral("SETTLEMENT")), true);
    EXPECT_EQ(t.hasFeature(QStringLiteral("institutions")), false);
    EXPECT_EQ(t.hasFeature(QStringLiteral("strasse")), true);
}

TEST(MatterTemplateDerivationsTest, PackLocations)
{
    MatterTemplate t = sampleTemplate();
    t.precedentsPath = QStringLiteral("precedents");
    t.matterWorkbookPath = QStringLiteral("Workbooks/Matter.xlsx");
    EXPECT_FALSE(t.precedentsURL());
    EXPECT_FALSE(t.matterWorkbookURL());

    t.templateDirectory = QStringLiteral("/packs/Estate");
    EXPECT_EQ(t.precedentsURL(), QStringLiteral("/packs/Estate/precedents"));
    EXPECT_EQ(t.matterWorkbookURL(), QStringLiteral("/packs/Estate/Workbooks/Matter.xlsx"));
    t.precedentsPath = QStringLiteral(".");
    EXPECT_EQ(t.precedentsURL(), QStringLiteral("/packs/Estate/."));
    t.templateDirectory = QStringLiteral("/packs/Estate/");
    t.precedentsPath = QStringLiteral("/docs");
    EXPECT_EQ(t.precedentsURL(), QStringLiteral("/packs/Estate/docs"));
    t.matterWorkbookPath.reset();
    EXPECT_FALSE(t.matterWorkbookURL());
}

TEST(MatterTemplateDerivationsTest, PreviewSample)
{
    const MatterTemplate first = MatterTemplate::previewSample();
    const MatterTemplate second = MatterTemplate::previewSample();
    EXPECT_EQ(first.id, QStringLiteral("preview"));
    EXPECT_EQ(first.name, QStringLiteral("Matter Template"));
    EXPECT_EQ(first.description, QStringLiteral("Previewing loading state"));
    EXPECT_EQ(first.precedentsPath, QStringLiteral("precedents"));
    ASSERT_EQ(first.blocks.size(), 1);
    EXPECT_EQ(first.blocks.at(0).name, QStringLiteral("Details"));
    const TemplateField &f = first.blocks.at(0).fields.at(0);
    EXPECT_EQ(f.key, QStringLiteral("preview.field"));
    EXPECT_EQ(f.label, QStringLiteral("Preview Field"));
    EXPECT_EQ(f.type, TemplateFieldType::text);
    EXPECT_NE(first.blocks.at(0).id, second.blocks.at(0).id);
    EXPECT_NE(f.id, second.blocks.at(0).fields.at(0).id);
    EXPECT_TRUE(first == second);
    EXPECT_FALSE(first.loadedFromMatterJSON || first.templateDirectory || first.hiddenFields || first.features);
}
