#include "estatelib/ValidationError.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

namespace {

struct CaseText
{
    ValidationError::Kind kind;
    QLatin1StringView name;
    const char16_t *message;
};

using K = ValidationError::Kind;

constexpr CaseText kCases[] = {
    {K::netIntestateEstateNotProvided, "netIntestateEstateNotProvided"_L1, u"Provide a net intestate estate amount."},
    {K::deathDateInFuture, "deathDateInFuture"_L1, u"Date of death is in the future."},
    {K::spouseDoesNotSatisfyS105, "spouseDoesNotSatisfyS105"_L1,
     u"De facto spouse must meet s 105 (2 years or shared child)."},
    {K::deFactoSpouseMissingLiveTogetherEvidence, "deFactoSpouseMissingLiveTogetherEvidence"_L1,
     u"De facto spouse must satisfy s 21C 'live together as a couple'."},
    {K::multipleSpouseNoticeOrTimeConditionsNotMet, "multipleSpouseNoticeOrTimeConditionsNotMet"_L1,
     u"Multi-spouse s 125(2) preconditions not confirmed."},
    {K::adoptedChildMissingAdoptingParent, "adoptedChildMissingAdoptingParent"_L1,
     u"Adopted child missing adopting-parent normalisation (ss 109 / 109A)."},
    {K::survivalFactUnknown, "survivalFactUnknown"_L1,
     u"Survival status uncertain \u2014 record commorientes context."},
    {K::issueLineReferencesUnknownOtherParent, "issueLineReferencesUnknownOtherParent"_L1,
     u"An issue line references a spouse that isn't listed."},
    {K::auntUncleAliveButCousinsPopulated, "auntUncleAliveButCousinsPopulated"_L1,
     u"An aunt/uncle is marked alive but has cousins listed; cousins only substitute for predeceased aunts/uncles (s "
     u"131)."},
    {K::auntUncleNotAliveButNoCousinsAndNoOtherTaker, "auntUncleNotAliveButNoCousinsAndNoOtherTaker"_L1,
     u"A predeceased aunt/uncle has no surviving first cousins."},
    {K::commorientesPairReferencesUnknownPerson, "commorientesPairReferencesUnknownPerson"_L1,
     u"A commorientes pair references an unknown person."},
    {K::interjurisdictionalOffsetWithoutSpouse, "interjurisdictionalOffsetWithoutSpouse"_L1,
     u"s 106(3) interjurisdictional offsets only apply when there is a spouse."},
    {K::multipleErrors, "multipleErrors"_L1, u"Multiple validation errors."},
};

const CaseText &caseText(K kind)
{
    return kCases[static_cast<int>(kind)];
}

} // namespace

ValidationError ValidationError::aboutPerson(Kind kind, const PersonID &person)
{
    ValidationError error(kind);
    error.person = person;
    return error;
}

ValidationError ValidationError::multiple(const QList<ValidationError> &errors)
{
    ValidationError error(Kind::multipleErrors);
    error.errors = errors;
    return error;
}

QString ValidationError::caseName(Kind kind)
{
    return QString(caseText(kind).name);
}

QString ValidationError::message() const
{
    return QString::fromUtf16(caseText(kind).message);
}

QJsonObject ValidationError::toJson() const
{
    QJsonObject payload;
    if (kind == Kind::multipleErrors)
        payload.insert("_0"_L1, EstateJson::array(errors));
    else if (kind == Kind::survivalFactUnknown || kind == Kind::commorientesPairReferencesUnknownPerson)
        payload.insert("_0"_L1, person.value_or(PersonID(QUuid())).toJson());
    return EstateJson::caseObject(caseName(kind), payload);
}

tl::expected<ValidationError, JsonDecodeError> ValidationError::fromJson(const QJsonValue &value,
                                                                         const QStringList &path)
{
    const QJsonObject object = value.toObject();
    int count = 0;
    const CaseText *found = nullptr;
    for (const CaseText &entry : kCases) {
        if (object.contains(entry.name)) {
            ++count;
            found = &entry;
        }
    }
    if (!value.isObject() || count != 1) // the shared reader words the failure (no case names given)
        return tl::unexpected(EstateJson::singleCase(value, path, {}).error());
    const QStringList casePath = EstateJson::child(path, QString(found->name));
    JsonObjectReader reader(object.value(found->name), casePath);
    switch (found->kind) {
    case Kind::multipleErrors: {
        const QList<ValidationError> errors = reader.list("_0"_L1, &ValidationError::fromJson);
        return reader.finish(multiple(errors));
    }
    case Kind::survivalFactUnknown:
    case Kind::commorientesPairReferencesUnknownPerson: {
        const PersonID person = reader.required("_0"_L1, &PersonID::fromJson);
        return reader.finish(aboutPerson(found->kind, person));
    }
    default:
        return reader.finish(ValidationError(found->kind));
    }
}

bool ValidationError::operator==(const ValidationError &other) const
{
    return kind == other.kind && person == other.person
        && std::equal(errors.cbegin(), errors.cend(), other.errors.cbegin(), other.errors.cend());
}

size_t qHash(const ValidationError &value, size_t seed)
{
    seed = qHashMulti(seed, int(value.kind), qHashOptional(value.person), value.errors.size());
    for (const ValidationError &error : value.errors)
        seed = qHash(error, seed);
    return seed;
}
