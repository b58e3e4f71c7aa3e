#include "estatelib/DeFactoEvidence.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

QJsonObject DeFactoEvidence::toJson() const
{
    QJsonObject object;
    object.insert("liveTogetherAsCouple"_L1, liveTogetherAsCouple);
    object.insert("twoYearsOrChildShortcutMet"_L1, twoYearsOrChildShortcutMet);
    if (circumstancesNotes)
        object.insert("circumstancesNotes"_L1, *circumstancesNotes);
    return object;
}

tl::expected<DeFactoEvidence, JsonDecodeError> DeFactoEvidence::fromJson(const QJsonValue &value,
                                                                         const QStringList &path)
{
    JsonObjectReader reader(value, path);
    DeFactoEvidence evidence;
    evidence.liveTogetherAsCouple = reader.required("liveTogetherAsCouple"_L1, &JsonObjectReader::decodeBool);
    evidence.twoYearsOrChildShortcutMet =
        reader.required("twoYearsOrChildShortcutMet"_L1, &JsonObjectReader::decodeBool);
    evidence.circumstancesNotes = reader.optionalString("circumstancesNotes"_L1);
    return reader.finish(std::move(evidence));
}

size_t qHash(const DeFactoEvidence &value, size_t seed)
{
    return qHashMulti(seed, value.liveTogetherAsCouple, value.twoYearsOrChildShortcutMet,
                      qHashOptional(value.circumstancesNotes));
}
