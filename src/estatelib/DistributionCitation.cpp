#include "estatelib/DistributionCitation.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

QJsonObject DistributionCitation::toJson() const
{
    QJsonObject object;
    object.insert("sectionLabel"_L1, sectionLabel);
    if (url)
        object.insert("url"_L1, url->toString(QUrl::FullyEncoded));
    if (note)
        object.insert("note"_L1, *note);
    return object;
}

tl::expected<DistributionCitation, JsonDecodeError> DistributionCitation::fromJson(const QJsonValue &value,
                                                                                   const QStringList &path)
{
    JsonObjectReader reader(value, path);
    DistributionCitation citation;
    citation.sectionLabel = reader.string("sectionLabel"_L1);
    if (const std::optional<QString> url = reader.optionalString("url"_L1))
        citation.url = QUrl(*url, QUrl::StrictMode);
    citation.note = reader.optionalString("note"_L1);
    return reader.finish(std::move(citation));
}

size_t qHash(const DistributionCitation &value, size_t seed)
{
    return qHashMulti(seed, value.sectionLabel, qHashOptional(value.url), qHashOptional(value.note));
}
