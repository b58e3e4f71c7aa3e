#include "records/InstitutionIdentifier.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"
#include "foundation/json/RawValueTable.h"
#include "foundation/text/UuidText.h"

using namespace Qt::StringLiterals;

namespace {

constexpr RawValueTable<InstitutionIdentifier::Kind, 5> kKinds({{
    {InstitutionIdentifier::Kind::accountNumber, "accountNumber"},
    {InstitutionIdentifier::Kind::memberNumber, "memberNumber"},
    {InstitutionIdentifier::Kind::policyNumber, "policyNumber"},
    {InstitutionIdentifier::Kind::referenceNumber, "referenceNumber"},
    {InstitutionIdentifier::Kind::other, "other"},
}});

} // namespace

QString InstitutionIdentifier::rawValue(Kind kind)
{
    return kKinds.raw(kind);
}

std::optional<InstitutionIdentifier::Kind> InstitutionIdentifier::kindFromRawValue(QStringView text)
{
    return kKinds.parse(text);
}

QList<InstitutionIdentifier::Kind> InstitutionIdentifier::allKinds()
{
    return kKinds.allCases();
}

QString InstitutionIdentifier::documentText(Kind kind)
{
    switch (kind) {
    case Kind::accountNumber:
        return QStringLiteral("Account Number");
    case Kind::memberNumber:
        return QStringLiteral("Member Number");
    case Kind::policyNumber:
        return QStringLiteral("Policy Number");
    case Kind::referenceNumber:
        return QStringLiteral("Reference Number");
    case Kind::other:
        break;
    }
    return QStringLiteral("Other");
}

void InstitutionIdentifier::writeJson(JsonObjectWriter &writer) const
{
    writer.set("id"_L1, uuidText(id));
    writer.set("kind"_L1, rawValue(kind));
    writer.set("label"_L1, label);
    writer.set("value"_L1, value);
}

QJsonObject InstitutionIdentifier::toJson() const
{
    return JsonObjectWriter::writtenObject(*this);
}

tl::expected<InstitutionIdentifier, JsonDecodeError> InstitutionIdentifier::fromJson(const QJsonValue &value,
                                                                                     const QStringList &path)
{
    JsonObjectReader reader(value, path);
    InstitutionIdentifier identifier;
    identifier.id = reader.required("id"_L1, &decodeUuidText);
    identifier.kind = reader.enumeration("kind"_L1, &kindFromRawValue, QStringLiteral("InstitutionIdentifier.Kind"));
    identifier.label = reader.string("label"_L1);
    identifier.value = reader.string("value"_L1);
    return reader.finish(std::move(identifier));
}

size_t qHash(const InstitutionIdentifier &identifier, size_t seed)
{
    return qHashMulti(seed, identifier.id, InstitutionIdentifier::rawValue(identifier.kind), identifier.label,
                      identifier.value);
}
