#include "estatelib/ScheduleRef.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

tl::expected<QUrl, JsonDecodeError> decodeAbsoluteUrl(const QJsonValue &value, const QStringList &path)
{
    const auto text = JsonObjectReader::decodeString(value, path);
    if (!text)
        return tl::unexpected(text.error());
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return tl::unexpected(JsonDecodeError::dataCorrupted(path, u"Invalid URL string."_s));
    return url;
}

QJsonObject ScheduleRef::toJson() const
{
    QJsonObject object;
    object.insert("id"_L1, id);
    object.insert("title"_L1, title);
    object.insert("sourceCitation"_L1, sourceCitation);
    object.insert("sourceUrl"_L1, sourceUrl.toString(QUrl::FullyEncoded));
    object.insert("effectiveFrom"_L1, EstateJson::instantValue(effectiveFrom));
    return object;
}

tl::expected<ScheduleRef, JsonDecodeError> ScheduleRef::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    ScheduleRef ref;
    ref.id = reader.string("id"_L1);
    ref.title = reader.string("title"_L1);
    ref.sourceCitation = reader.string("sourceCitation"_L1);
    ref.sourceUrl = reader.required("sourceUrl"_L1, &decodeAbsoluteUrl);
    ref.effectiveFrom = reader.required("effectiveFrom"_L1, &EstateJson::decodeInstant);
    return reader.finish(std::move(ref));
}

size_t qHash(const ScheduleRef &value, size_t seed)
{
    return qHashMulti(seed, value.id, value.title, value.sourceCitation, value.sourceUrl, value.effectiveFrom);
}
