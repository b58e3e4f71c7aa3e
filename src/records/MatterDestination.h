#pragma once

#include "foundation/json/EnumCoding.h"
#include "foundation/json/JsonDecodeError.h"
#include "foundation/json/JsonEncodeError.h"
#include "foundation/numbers/Decimal.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <tl/expected.hpp>

#include <optional>

class JsonObjectWriter;

// What a settlement payment is; stored by raw value.
enum class DestinationKind {
    pexaFee,
    waterRates,
    mortgageDischarge,
    professionalFees,
    creditor,
    other
};

template <>
struct EnumCoding<DestinationKind>
{
    static constexpr auto table = RawValueTable<DestinationKind, 6>({{
        {DestinationKind::pexaFee, "pexa_fee"},
        {DestinationKind::waterRates, "water_rates"},
        {DestinationKind::mortgageDischarge, "mortgage_discharge"},
        {DestinationKind::professionalFees, "professional_fees"},
        {DestinationKind::creditor, "creditor"},
        {DestinationKind::other, "other"},
    }});
};

// One destination of the funds at a conveyancing settlement, kept in the metadata file's
// `destinations` in the order entered.
struct MatterDestination
{
    QUuid id;
    QString name;   // the payee as printed
    QString amount; // exactly as typed ("$1,234.50", "TBA"...)
    DestinationKind kind = DestinationKind::other;
    std::optional<QString> note;

    // The amount as a number: "$", "," and spaces removed, then read as a decimal; 0 when nothing
    // is left or the rest is not a number (so "12,50" is 1250 and "TBA" is 0).
    Decimal decimalAmount() const;
    // The document row: name, amount (as typed), amount_formatted ("$1,234.50"), kind, note.
    QHash<QString, QString> templateDictionary() const;

    void writeJson(JsonObjectWriter &writer) const;

    tl::expected<QJsonObject, JsonEncodeError> toJson() const;
    static tl::expected<MatterDestination, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                     const QStringList &path = {});

    bool operator==(const MatterDestination &) const = default;
};

size_t qHash(const MatterDestination &destination, size_t seed = 0);
