/*
 * Turns the JSON of a matter type into a MatterTemplate and back, and answers questions about its
 * fields, features and pack paths. One reader goes through the keys and hands blocks, fields,
 * cards, scales and the calendar to their own fromJson; failure is looked at once, after the last
 * key. Field queries walk the blocks first and the hidden fields after them, which decides the
 * winner among equal keys. The pack paths give none until templateDirectory has been filled in
 * from outside.
 */
#include "records/templates/MatterTemplate.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"
#include "foundation/text/UuidText.h"

#include <QJsonDocument>

namespace {
// Joins by text alone, without looking at the disk or resolving ".." parts: "/packs/a" and
// "/precedents" give "/packs/a/precedents".
std::optional<QString> joinedWithPackFolder(const std::optional<QString> &folder,
                                            const std::optional<QString> &relative)
{
    if (!folder || !relative)
        return std::nullopt;
    // The relative path is appended as path components, even when it starts with "/".
    QString tail = *relative;
    while (tail.startsWith(QLatin1Char('/')))
        tail.remove(0, 1);
    QString base = *folder;
    // An empty relative path, or one made only of slashes, means the folder itself, returned as it
    // was given.
    if (tail.isEmpty())
        return base;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return QString(base + tail);
}
} // namespace

tl::expected<MatterTemplate, JsonDecodeError> MatterTemplate::fromJsonData(const QByteArray &data)
{
    const auto document = JsonObjectReader::parse(data);
    if (!document)
        return tl::unexpected(document.error());
    return fromJson(*document);
}

tl::expected<MatterTemplate, JsonDecodeError> MatterTemplate::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    MatterTemplate result;
    result.name = reader.string(QLatin1StringView("name"));
    result.description = reader.optionalString(QLatin1StringView("description"));
    // A template without a version reads as "1.0", and toJson() then writes that, so reading and
    // writing back can add the key.
    result.version = reader.optionalString(QLatin1StringView("version")).value_or(QStringLiteral("1.0"));
    result.icon = reader.optionalString(QLatin1StringView("icon"));
    result.accentColor = reader.optionalString(QLatin1StringView("accent_color"));
    result.workflowStages = reader.optionalStringList(QLatin1StringView("workflow_stages"));
    result.blocks = reader.list(QLatin1StringView("blocks"), &TemplateBlock::fromJson);
    result.hiddenFields = reader.optionalList(QLatin1StringView("hidden_fields"), &TemplateField::fromJson);
    result.overview = reader.optionalList(QLatin1StringView("overview"), &OverviewCard::fromJson);
    result.scales = reader.optionalMap(QLatin1StringView("scales"), &ScaleDefinition::fromJson);
    result.precedentsPath = reader.optionalString(QLatin1StringView("precedents_path"));
    result.matterWorkbookPath = reader.optionalString(QLatin1StringView("matter_workbook_path"));
    result.folders = reader.optionalStringList(QLatin1StringView("folders"));
    result.calendar = reader.optional(QLatin1StringView("calendar"), &TemplateCalendar::fromJson);
    // Kept optional so that an absent list stays apart from an empty one: hasFeature() answers
    // none for the first and false for the second.
    result.features = reader.optionalStringList(QLatin1StringView("features"));
    // The reads above go on without a check of their own, so `result` may hold placeholder values
    // until this test has passed.
    if (reader.failed())
        return tl::unexpected(*reader.error());
    // An "id" key in the JSON is not read. Since equality and qHash use only the id, two reads of
    // the same bytes compare unequal until their ids are replaced.
    result.id = newUuidText();
    return result;
}

QJsonObject MatterTemplate::toJson() const
{
    JsonObjectWriter writer;
    writer.set(QLatin1StringView("name"), name);
    writer.setIfPresent(QLatin1StringView("description"), description);
    writer.set(QLatin1StringView("version"), version);
    writer.setIfPresent(QLatin1StringView("icon"), icon);
    writer.setIfPresent(QLatin1StringView("accent_color"), accentColor);
    writer.setIfPresent(QLatin1StringView("workflow_stages"), workflowStages);
    writer.setRecords(QLatin1StringView("blocks"), blocks);
    writer.setRecordsIfPresent(QLatin1StringView("hidden_fields"), hiddenFields);
    writer.setRecordsIfPresent(QLatin1StringView("overview"), overview);
    // Scales are an object keyed by scale name, not a list of records, so the object is built
    // here. A present but empty map still hands over an empty object, unlike an absent one.
    if (scales) {
        QJsonObject scaleObject;
        for (auto it = scales->cbegin(); it != scales->cend(); ++it)
            scaleObject.insert(it.key(), it.value().toJson());
        writer.set(QLatin1StringView("scales"), scaleObject);
    }
    writer.setIfPresent(QLatin1StringView("precedents_path"), precedentsPath);
    writer.setIfPresent(QLatin1StringView("matter_workbook_path"), matterWorkbookPath);
    writer.setIfPresent(QLatin1StringView("folders"), folders);
    writer.setRecordIfPresent(QLatin1StringView("calendar"), calendar);
    writer.setIfPresent(QLatin1StringView("features"), features);
    return writer.object();
}

QByteArray MatterTemplate::toJsonData() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Indented);
}

QList<TemplateField> MatterTemplate::allFields() const
{
    // Counted first: hundreds of fields appended block by block would be moved again at each growth.
    qsizetype count = hiddenFields ? hiddenFields->size() : 0;
    for (const TemplateBlock &block : blocks)
        count += block.fields.size();
    QList<TemplateField> fields;
    fields.reserve(count);
    for (const TemplateBlock &block : blocks)
        fields.append(block.fields);
    if (hiddenFields)
        fields.append(*hiddenFields);
    return fields;
}

// Searches in place and copies only the match, where going through allFields() would copy every
// field. The order must stay that of allFields(): a hidden field is not reached while a block
// holds the same key.
std::optional<TemplateField> MatterTemplate::field(const QString &key) const
{
    for (const TemplateBlock &block : blocks) {
        for (const TemplateField &candidate : block.fields) {
            if (candidate.key == key)
                return candidate;
        }
    }
    if (hiddenFields) {
        for (const TemplateField &candidate : *hiddenFields) {
            if (candidate.key == key)
                return candidate;
        }
    }
    return std::nullopt;
}

QList<TemplateField> MatterTemplate::quickEntryFields() const
{
    QList<TemplateField> result;
    // The list from allFields() is a temporary that lives until the loop ends; the result holds
    // copies, so nothing refers to it afterwards.
    for (const TemplateField &candidate : allFields()) {
        if (candidate.quickEntry)
            result.append(candidate);
    }
    return result;
}

std::optional<bool> MatterTemplate::hasFeature(const QString &featureName) const
{
    if (!features)
        return std::nullopt;
    // Lowered once, ahead of the loop, as it is the same for each entry.
    const QString wanted = featureName.toLower();
    for (const QString &feature : *features) {
        if (feature.toLower() == wanted)
            return true;
    }
    return false;
}

std::optional<QString> MatterTemplate::precedentsURL() const
{
    // The result is plain path text; no scheme such as "file:" is put before it.
    return joinedWithPackFolder(templateDirectory, precedentsPath);
}

std::optional<QString> MatterTemplate::matterWorkbookURL() const
{
    return joinedWithPackFolder(templateDirectory, matterWorkbookPath);
}

MatterTemplate MatterTemplate::previewSample()
{
    TemplateField field;
    field.id = newUuidText();
    field.key = QStringLiteral("preview.field");
    field.label = QStringLiteral("Preview Field");
    field.type = TemplateFieldType::text;

    TemplateBlock block;
    block.id = newUuidText();
    block.name = QStringLiteral("Details");
    block.fields = {field};

    MatterTemplate sample;
    // A fixed id makes all samples compare equal, although their block and field ids differ. With
    // templateDirectory left unset, precedentsURL() gives none even though precedentsPath is
    // filled in.
    sample.id = QStringLiteral("preview");
    sample.name = QStringLiteral("Matter Template");
    sample.description = QStringLiteral("Previewing loading state");
    sample.version = QStringLiteral("1.0");
    sample.precedentsPath = QStringLiteral("precedents");
    sample.blocks = {block};
    return sample;
}
