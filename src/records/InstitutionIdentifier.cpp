#include "records/InstitutionIdentifier.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"
#include "foundation/text/UuidText.h"

using namespace Qt::StringLiterals;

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
    identifier.kind = reader.enumeration("kind"_L1, &fromRawValue<InstitutionIdentifier::Kind>,
                                         QStringLiteral("InstitutionIdentifier.Kind"));
    identifier.label = reader.string("label"_L1);
    identifier.value = reader.string("value"_L1);
    return reader.finish(std::move(identifier));
}

size_t qHash(const InstitutionIdentifier &identifier, size_t seed)
{
    return qHashMulti(seed, identifier.id, rawValue(identifier.kind), identifier.label, identifier.value);
}
