#pragma once

#include "foundation/json/EnumCoding.h"
#include "foundation/json/JsonDecodeError.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <tl/expected.hpp>

#include <optional>

class JsonObjectWriter;

// One reference number the deceased held with an institution (an account, member, policy or
// reference number). Identified by `id`.
struct InstitutionIdentifier
{
    enum class Kind {
        accountNumber,
        memberNumber,
        policyNumber,
        referenceNumber,
        other
    };

    QUuid id;
    Kind kind = Kind::other;
    QString label; // the user's caption for the number
    QString value;

    // "Account Number", "Member Number", "Policy Number", "Reference Number", "Other".
    static QString documentText(Kind kind);

    void writeJson(JsonObjectWriter &writer) const;

    QJsonObject toJson() const;
    // All four keys are required; a kind text that is no raw value fails.
    static tl::expected<InstitutionIdentifier, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                         const QStringList &path = {});

    bool operator==(const InstitutionIdentifier &) const = default;
};

size_t qHash(const InstitutionIdentifier &identifier, size_t seed = 0);

template <>
struct EnumCoding<InstitutionIdentifier::Kind>
{
    static constexpr auto table = RawValueTable<InstitutionIdentifier::Kind, 5>({{
        {InstitutionIdentifier::Kind::accountNumber, "accountNumber"},
        {InstitutionIdentifier::Kind::memberNumber, "memberNumber"},
        {InstitutionIdentifier::Kind::policyNumber, "policyNumber"},
        {InstitutionIdentifier::Kind::referenceNumber, "referenceNumber"},
        {InstitutionIdentifier::Kind::other, "other"},
    }});
};
