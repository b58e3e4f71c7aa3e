/*
 * Converts a pair and its optional note to and from a JSON object, and hashes it.
 */
#include "estatelib/CommorientesPair.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

QJsonObject CommorientesPair::toJson() const
{
    QJsonObject object;
    object.insert("personA"_L1, personA.toJson());
    object.insert("personB"_L1, personB.toJson());
    // Without a note the key is left out, not written as null; an empty note is still written, so
    // the two cases stay distinct in the JSON.
    if (noteForPDF)
        object.insert("noteForPDF"_L1, *noteForPDF);
    return object;
}

tl::expected<CommorientesPair, JsonDecodeError> CommorientesPair::fromJson(const QJsonValue &value,
                                                                           const QStringList &path)
{
    JsonObjectReader reader(value, path);
    CommorientesPair pair;
    pair.personA = reader.required("personA"_L1, &PersonID::fromJson);
    pair.personB = reader.required("personB"_L1, &PersonID::fromJson);
    pair.noteForPDF = reader.optionalString("noteForPDF"_L1);
    return reader.finish(std::move(pair));
}

size_t qHash(const CommorientesPair &value, size_t seed)
{
    // The people are hashed in sequence, so A-B and B-A, which are unequal, normally hash
    // differently.
    return qHashMulti(seed, value.personA, value.personB, qHashOptional(value.noteForPDF));
}
