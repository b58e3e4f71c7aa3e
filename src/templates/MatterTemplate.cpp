#include "templates/MatterTemplate.h"

#include "foundation/JsonObjectReader.h"
#include "foundation/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
std::optional<QString> joinedWithPackFolder(const std::optional<QString> &folder, const std::optional<QString> &relative)
{
    if (!folder || !relative)
        return std::nullopt;
    // The relative path is appended as path components, even when it starts with "/".
    QString tail = *relative;
    while (tail.startsWith(QLatin1Char('/')))
        tail.remove(0, 1);
    QString base = *folder;
    if (tail.isEmpty())
        return base;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return QString(base + tail);
}

template <typename T>
QJsonArray arrayOf(const QList<T> &records)
{
    QJsonArray array;
    for (const T &record : records)
        array.append(record.toJson());
    return array;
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
    result.features = reader.optionalStringList(QLatin1StringView("features"));
    if (reader.failed())
        return tl::unexpected(*reader.error());
    result.id = newUuidText();
    return result;
}

QJsonObject MatterTemplate::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1StringView("name"), name);
    if (description)
        object.insert(QLatin1StringView("description"), *description);
    object.insert(QLatin1StringView("version"), version);
    if (icon)
        object.insert(QLatin1StringView("icon"), *icon);
    if (accentColor)
        object.insert(QLatin1StringView("accent_color"), *accentColor);
    if (workflowStages)
        object.insert(QLatin1StringView("workflow_stages"), QJsonArray::fromStringList(*workflowStages));
    object.insert(QLatin1StringView("blocks"), arrayOf(blocks));
    if (hiddenFields)
        object.insert(QLatin1StringView("hidden_fields"), arrayOf(*hiddenFields));
    if (overview)
        object.insert(QLatin1StringView("overview"), arrayOf(*overview));
    if (scales) {
        QJsonObject scaleObject;
        for (auto it = scales->cbegin(); it != scales->cend(); ++it)
            scaleObject.insert(it.key(), it.value().toJson());
        object.insert(QLatin1StringView("scales"), scaleObject);
    }
    if (precedentsPath)
        object.insert(QLatin1StringView("precedents_path"), *precedentsPath);
    if (matterWorkbookPath)
        object.insert(QLatin1StringView("matter_workbook_path"), *matterWorkbookPath);
    if (folders)
        object.insert(QLatin1StringView("folders"), QJsonArray::fromStringList(*folders));
    if (calendar)
        object.insert(QLatin1StringView("calendar"), calendar->toJson());
    if (features)
        object.insert(QLatin1StringView("features"), QJsonArray::fromStringList(*features));
    return object;
}

QByteArray MatterTemplate::toJsonData() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Indented);
}

QList<TemplateField> MatterTemplate::allFields() const
{
    QList<TemplateField> fields;
    for (const TemplateBlock &block : blocks)
        fields.append(block.fields);
    if (hiddenFields)
        fields.append(*hiddenFields);
    return fields;
}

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
    for (const TemplateField &candidate : allFields()) {
        if (candidate.quickEntry)
            result.append(candidate);
    }
    return result;
}

std::optional<bool> MatterTemplate::hasFeature(const QString &name) const
{
    if (!features)
        return std::nullopt;
    const QString wanted = name.toLower();
    for (const QString &feature : *features) {
        if (feature.toLower() == wanted)
            return true;
    }
    return false;
}

std::optional<QString> MatterTemplate::precedentsURL() const
{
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
    field.type = TemplateFieldType::Text;

    TemplateBlock block;
    block.id = newUuidText();
    block.name = QStringLiteral("Details");
    block.fields = {field};

    MatterTemplate sample;
    sample.id = QStringLiteral("preview");
    sample.name = QStringLiteral("Matter Template");
    sample.description = QStringLiteral("Previewing loading state");
    sample.version = QStringLiteral("1.0");
    sample.precedentsPath = QStringLiteral("precedents");
    sample.blocks = {block};
    return sample;
}
