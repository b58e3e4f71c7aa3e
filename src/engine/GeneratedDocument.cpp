#include "engine/GeneratedDocument.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"

#include <QJsonArray>

namespace {

using Completeness = GeneratedDocument::Completeness;

tl::expected<Completeness::Dropped, JsonDecodeError> decodeDropped(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    Completeness::Dropped dropped;
    dropped.paragraphIdx = reader.required(QLatin1StringView("paragraph_idx"), &JsonObjectReader::decodeInt);
    dropped.anchor = reader.string(QLatin1StringView("anchor"));
    return reader.finish(std::move(dropped));
}

template <typename Keyed>
tl::expected<Keyed, JsonDecodeError> decodeKeyed(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    Keyed keyed;
    keyed.key = reader.string(QLatin1StringView("key"));
    return reader.finish(std::move(keyed));
}

template <typename Keyed>
QJsonArray keyedArray(const QList<Keyed> &items)
{
    QJsonArray array;
    for (const Keyed &item : items)
        array.append(QJsonObject{{QStringLiteral("key"), item.key}});
    return array;
}

} // namespace

tl::expected<Completeness, JsonDecodeError> Completeness::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    Completeness completeness;
    completeness.complete = reader.required(QLatin1StringView("complete"), &JsonObjectReader::decodeBool);
    completeness.droppedParagraphs = reader.list(QLatin1StringView("dropped_paragraphs"), &decodeDropped);
    completeness.missingFields = reader.list(QLatin1StringView("missing_fields"), &decodeKeyed<MissingField>);
    completeness.malformedTags = reader.list(QLatin1StringView("malformed_tags"), &decodeKeyed<MalformedTag>);
    return reader.finish(std::move(completeness));
}

QJsonObject Completeness::toJson() const
{
    QJsonArray dropped;
    for (const Dropped &paragraph : droppedParagraphs) {
        dropped.append(QJsonObject{{QStringLiteral("paragraph_idx"), paragraph.paragraphIdx},
                                   {QStringLiteral("anchor"), paragraph.anchor}});
    }
    JsonObjectWriter writer;
    writer.set(QLatin1StringView("complete"), complete);
    writer.set(QLatin1StringView("dropped_paragraphs"), QJsonValue(dropped));
    writer.set(QLatin1StringView("missing_fields"), QJsonValue(keyedArray(missingFields)));
    writer.set(QLatin1StringView("malformed_tags"), QJsonValue(keyedArray(malformedTags)));
    return writer.object();
}

tl::expected<GeneratedDocument, JsonDecodeError> GeneratedDocument::fromJson(const QJsonValue &value,
                                                                             const QStringList &path)
{
    JsonObjectReader reader(value, path);
    GeneratedDocument document;
    document.templatePath = reader.string(QLatin1StringView("template"));
    document.output = reader.string(QLatin1StringView("output"));
    document.success = reader.required(QLatin1StringView("success"), &JsonObjectReader::decodeBool);
    document.error = reader.optionalString(QLatin1StringView("error"));
    document.completeness = reader.optional(QLatin1StringView("completeness"), &Completeness::fromJson);
    return reader.finish(std::move(document));
}

QJsonObject GeneratedDocument::toJson() const
{
    JsonObjectWriter writer;
    writer.set(QLatin1StringView("template"), templatePath);
    writer.set(QLatin1StringView("output"), output);
    writer.set(QLatin1StringView("success"), success);
    writer.setIfPresent(QLatin1StringView("error"), error);
    writer.setRecordIfPresent(QLatin1StringView("completeness"), completeness);
    return writer.object();
}
