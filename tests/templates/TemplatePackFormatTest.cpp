#include "TestEnvironment.h"

#include "foundation/json/JsonObjectReader.h"
#include "records/templates/MatterTemplate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {
QByteArray fixture(const QString &relative)
{
    QFile file(fixturePath(relative));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
    return file.readAll();
}

std::string compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// A template whose only block holds one field described by `fieldJson`.
QByteArray withField(const char *fieldJson)
{
    return QByteArray(R"({"name":"T","blocks":[{"name":"B","fields":[)") + fieldJson + "]}]}";
}

bool isUuidText(const QString &text)
{
    static const QRegularExpression uuid(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")));
    return uuid.match(text).hasMatch();
}
} // namespace

TEST(TemplatePackFormatTest, CanonicalPackIsWrittenBackExactlyAsRead)
{
    const QByteArray bytes = fixture(QStringLiteral("templates/estate/matter.json"));
    const auto read = MatterTemplate::fromJsonData(bytes);
    ASSERT_TRUE(read) << read.error().description().toStdString();

    const QJsonObject original = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(compact(read->toJson()), compact(original));

    // Each nested record alone reads and writes the same object, as the matter metadata file uses them.
    const QJsonObject block = original.value(QLatin1StringView("blocks")).toArray().at(0).toObject();
    EXPECT_EQ(compact(TemplateBlock::fromJson(block)->toJson()), compact(block));
    const QJsonObject card = original.value(QLatin1StringView("overview")).toArray().at(0).toObject();
    EXPECT_EQ(compact(OverviewCard::fromJson(card)->toJson()), compact(card));
    const QJsonObject scale =
        original.value(QLatin1StringView("scales")).toObject().value(QLatin1StringView("probate")).toObject();
    EXPECT_EQ(compact(ScaleDefinition::fromJson(scale)->toJson()), compact(scale));
    const QJsonObject calendar = original.value(QLatin1StringView("calendar")).toObject();
    EXPECT_EQ(compact(TemplateCalendar::fromJson(calendar)->toJson()), compact(calendar));

    // And the pretty-printed writer reads back to the same template.
    const auto again = MatterTemplate::fromJsonData(read->toJsonData());
    ASSERT_TRUE(again);
    EXPECT_EQ(compact(again->toJson()), compact(original));
    EXPECT_EQ(again->calendar, read->calendar);
    EXPECT_EQ(again->scales, read->scales);
}

TEST(TemplatePackFormatTest, ReadsEveryMember)
{
    const auto read = MatterTemplate::fromJsonData(fixture(QStringLiteral("templates/estate/matter.json")));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, QStringLiteral("Estate Administration"));
    EXPECT_EQ(read->version, QStringLiteral("2.3"));
    EXPECT_EQ(read->accentColor, QStringLiteral("#3A6EA5"));
    ASSERT_EQ(read->blocks.size(), 2);
    const TemplateBlock &block = read->blocks.at(0);
    EXPECT_EQ(block.workflowStage, QStringLiteral("Intake"));
    EXPECT_EQ(block.collapsed, false);
    EXPECT_EQ(block.personPickerEnabled, true);
    const TemplateField &name = block.fields.at(0);
    EXPECT_EQ(name.width, TemplateFieldWidth::half);
    ASSERT_TRUE(name.validation);
    EXPECT_EQ(name.validation->maxLength, 120);
    EXPECT_EQ(block.fields.at(2).type, TemplateFieldType::select);
    EXPECT_EQ(block.fields.at(2).options,
              (QStringList{QStringLiteral("Probate"), QStringLiteral("Letters of Administration")}));
    EXPECT_EQ(read->hiddenFields->at(0).referenceKey, QStringLiteral("client.full_name"));
    EXPECT_TRUE(read->overview->at(0).fields.at(0).copyable);
    const ScaleDefinition &probate = read->scales->value(QStringLiteral("probate"));
    ASSERT_EQ(probate.tiers.size(), 3);
    EXPECT_EQ(probate.tiers.at(1).perThousand, 15.5);
    EXPECT_FALSE(probate.tiers.at(2).upTo);
    const TemplateCalendarRule &grant = read->calendar->dates.at(1);
    EXPECT_EQ(grant.kind, TemplateCalendarRule::Kind::derived);
    EXPECT_EQ(grant.derive->op, TemplateCalendarDerive::Op::addBusinessDays);
    EXPECT_EQ(grant.derive->defaultDays, 20);
    EXPECT_EQ(grant.hardDeadline, true);
    EXPECT_EQ(read->calendar->notifications->at(0).offsetDays, (QList<int>{-7, -1, 0}));
    EXPECT_FALSE(read->templateDirectory);
    EXPECT_FALSE(read->loadedFromMatterJSON);
}

TEST(TemplatePackFormatTest, MinimalFileTakesDefaultsAndFreshIds)
{
    const QByteArray bytes =
        R"({"name":"Conveyancing","blocks":[],"version":null,"description":null,"unknown":{"x":1}})";
    const auto first = MatterTemplate::fromJsonData(bytes);
    auto second = MatterTemplate::fromJsonData(bytes);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->version, QStringLiteral("1.0"));
    EXPECT_FALSE(first->description);
    EXPECT_FALSE(first->workflowStages || first->hiddenFields || first->overview || first->scales || first->calendar
                 || first->features || first->folders || first->precedentsPath);
    EXPECT_TRUE(isUuidText(first->id));
    EXPECT_FALSE(*first == *second);

    // Unknown keys are dropped; the writer never writes null and always writes the version.
    EXPECT_EQ(compact(first->toJson()), R"({"blocks":[],"name":"Conveyancing","version":"1.0"})");

    second->id = first->id;
    EXPECT_TRUE(*first == *second);
    EXPECT_EQ(qHash(*first), qHash(*second));
}

TEST(TemplatePackFormatTest, FillsInFieldAndBlockDefaults)
{
    const auto read = MatterTemplate::fromJsonData(withField(
        R"({"key":"deceased.full_name","type":"text","extra":true},{"key":"x","type":"bool","validation":{"min_length":3}})"));
    ASSERT_TRUE(read) << read.error().description().toStdString();
    const TemplateBlock &block = read->blocks.at(0);
    EXPECT_TRUE(isUuidText(block.id));
    EXPECT_FALSE(block.collapsed || block.personPickerEnabled || block.settlementWorkspace);
    const TemplateField &field = block.fields.at(0);
    EXPECT_EQ(field.label, QStringLiteral("Full Name"));
    EXPECT_TRUE(isUuidText(field.id));
    EXPECT_NE(field.id, block.id);
    // Snake-case length keys are not the validation record's keys: no rule at all.
    EXPECT_EQ(block.fields.at(1).validation, TemplateFieldValidation{});

    const QJsonObject written = block.toJson();
    EXPECT_FALSE(written.contains(QLatin1StringView("collapsed")));
    const QJsonObject writtenField = written.value(QLatin1StringView("fields")).toArray().at(0).toObject();
    EXPECT_EQ(
        compact(writtenField),
        R"({"allow_other":false,"id":")" + field.id.toStdString()
            + R"(","key":"deceased.full_name","label":"Full Name","quick_entry":false,"required":false,"type":"text"})");
}

TEST(TemplatePackFormatTest, LabelFromKey)
{
    const std::pair<const char *, const char *> cases[] = {
        {"deceased.full_name", "Full Name"},    {"name", "Name"}, {"client.GIVEN_NAME", "Given Name"},
        {"a.b.date_of_BIRTH", "Date Of Birth"}, {"matter.", ""},  {"property.éTAT_civil", "État Civil"},
    };
    for (const auto &[key, label] : cases)
        EXPECT_EQ(TemplateField::labelFromKey(QString::fromUtf8(key)), QString::fromUtf8(label)) << key;
}

TEST(TemplatePackFormatTest, MalformedContentFailsTheWholeRead)
{
    using Kind = JsonDecodeError::Kind;
    struct Case
    {
        QByteArray json;
        Kind kind;
        const char *path;
    };
    const Case cases[] = {
        {"{\"name\":\"T\",\"blocks\":[", Kind::DataCorrupted, ""},
        {"[]", Kind::TypeMismatch, ""},
        {R"({"blocks":[]})", Kind::KeyNotFound, ""},
        {R"({"name":null,"blocks":[]})", Kind::ValueNotFound, "name"},
        {R"({"name":"T"})", Kind::KeyNotFound, ""},
        {R"({"name":"T","blocks":[],"description":5})", Kind::TypeMismatch, "description"},
        {R"({"name":"T","blocks":[{"fields":[]}]})", Kind::KeyNotFound, "blocks.Index 0"},
        {R"({"name":"T","blocks":[{"name":"B"}]})", Kind::KeyNotFound, "blocks.Index 0"},
        {R"({"name":"T","blocks":[{"name":"B","fields":[],"collapsed":"yes"}]})", Kind::TypeMismatch,
         "blocks.Index 0.collapsed"},
        {withField(R"({"key":"k","type":"Text"})"), Kind::DataCorrupted, "blocks.Index 0.fields.Index 0.type"},
        {withField(R"({"key":"k"})"), Kind::KeyNotFound, "blocks.Index 0.fields.Index 0"},
        {withField(R"({"key":"k","type":"text","required":"true"})"), Kind::TypeMismatch,
         "blocks.Index 0.fields.Index 0.required"},
        {withField(R"({"key":"k","type":"text","required":1})"), Kind::TypeMismatch,
         "blocks.Index 0.fields.Index 0.required"},
        {withField(R"({"key":"k","type":"text","width":"wide"})"), Kind::DataCorrupted,
         "blocks.Index 0.fields.Index 0.width"},
        {withField(R"({"key":"k","type":"radio","options":"a"})"), Kind::TypeMismatch,
         "blocks.Index 0.fields.Index 0.options"},
        {withField(R"({"key":"k","type":"text","validation":{"maxLength":2.5}})"), Kind::DataCorrupted,
         "blocks.Index 0.fields.Index 0.validation.maxLength"},
        {R"({"name":"T","blocks":[],"hidden_fields":[{"key":"k","type":"text","options":["a",3]}]})",
         Kind::TypeMismatch, "hidden_fields.Index 0.options.Index 1"},
        {R"({"name":"T","blocks":[],"overview":[{"title":"C","fields":[]}]})", Kind::KeyNotFound, "overview.Index 0"},
        {R"({"name":"T","blocks":[],"scales":{"s":{"tiers":[{"per_thousand":1,"excess_over":0}]}}})", Kind::KeyNotFound,
         "scales.s.tiers.Index 0"},
        {R"({"name":"T","blocks":[],"scales":[]})", Kind::TypeMismatch, "scales"},
        {R"({"name":"T","blocks":[],"calendar":{}})", Kind::KeyNotFound, "calendar"},
        {R"({"name":"T","blocks":[],"calendar":{"dates":[{"id":"a","title":"A","kind":"fixed"}]}})",
         Kind::DataCorrupted, "calendar.dates.Index 0.kind"},
        {R"({"name":"T","blocks":[],"calendar":{"dates":[{"id":"a","title":"A","kind":"derived","derive":{"op":"add_weeks"}}]}})",
         Kind::DataCorrupted, "calendar.dates.Index 0.derive.op"},
        {R"({"name":"T","blocks":[],"calendar":{"dates":[],"notifications":[{"id":"n","date_id":"a","offset_days":5}]}})",
         Kind::TypeMismatch, "calendar.notifications.Index 0.offset_days"},
    };
    for (const Case &c : cases) {
        const auto read = MatterTemplate::fromJsonData(c.json);
        ASSERT_FALSE(read) << c.json.constData();
        EXPECT_EQ(read.error().kind, c.kind) << c.json.constData();
        EXPECT_EQ(read.error().pathText(), QString::fromUtf8(c.path)) << c.json.constData();
    }
}

TEST(TemplatePackFormatTest, DecodeErrorsDescribeThePlaceAndTheProblem)
{
    EXPECT_EQ(MatterTemplate::fromJsonData(withField(R"({"key":"k","type":"Text"})")).error().description(),
              QStringLiteral("Corrupted data at 'blocks.Index 0.fields.Index 0.type': "
                             "Cannot initialize FieldType from invalid String value Text"));
    EXPECT_EQ(MatterTemplate::fromJsonData(R"({"name":"T","blocks":[{"fields":[]}]})").error().description(),
              QStringLiteral("Missing required key 'name' in 'blocks.Index 0'"));
    EXPECT_EQ(MatterTemplate::fromJsonData(R"({"blocks":[]})").error().description(),
              QStringLiteral("Missing required key 'name' at top level"));
    EXPECT_EQ(
        MatterTemplate::fromJsonData(withField(R"({"key":"k","type":"text","required":"true"})")).error().description(),
        QStringLiteral("Wrong type for 'blocks.Index 0.fields.Index 0.required': expected Bool but found a string"));
    EXPECT_EQ(MatterTemplate::fromJsonData(R"({"name":null,"blocks":[]})").error().description(),
              QStringLiteral("Null value for 'name' (expected String)"));
}

TEST(TemplatePackFormatTest, RecordCodersKeepGivenIdsAndFreshOnesDiffer)
{
    const QJsonObject withId{{QStringLiteral("id"), QStringLiteral("b1")},
                             {QStringLiteral("name"), QStringLiteral("B")},
                             {QStringLiteral("fields"), QJsonArray()}};
    EXPECT_EQ(TemplateBlock::fromJson(withId)->id, QStringLiteral("b1"));

    QJsonObject withoutId = withId;
    withoutId.remove(QStringLiteral("id"));
    EXPECT_NE(TemplateBlock::fromJson(withoutId)->id, TemplateBlock::fromJson(withoutId)->id);

    const QJsonObject row{{QStringLiteral("label"), QStringLiteral("L")}, {QStringLiteral("key"), QStringLiteral("k")}};
    const auto card = OverviewCardField::fromJson(row);
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->copyable);
    EXPECT_TRUE(card->toJson().value(QLatin1StringView("copyable")).isBool());
    EXPECT_FALSE(card->toJson().contains(QLatin1StringView("icon")));

    // A block read alone from a list reports the path it was given.
    const auto failed = TemplateBlock::fromJson(QJsonValue(5), {QStringLiteral("blocks"), QStringLiteral("Index 3")});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().pathText(), QStringLiteral("blocks.Index 3"));
    EXPECT_EQ(failed.error().kind, JsonDecodeError::Kind::TypeMismatch);
}
