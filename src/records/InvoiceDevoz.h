#pragma once

#include "foundation/json/EnumCoding.h"
#include "foundation/json/JsonDecodeError.h"
#include "foundation/json/JsonEncodeError.h"
#include "foundation/numbers/Decimal.h"
#include "records/InvoiceLineItem.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <tl/expected.hpp>

#include <optional>

class JsonObjectWriter;

// Whether a bill is one narrative fee or a list of itemised fees; stored by raw value.
enum class BillType {
    lumpSumNarrative,
    itemised
};

template <>
struct EnumCoding<BillType>
{
    static constexpr auto table = RawValueTable<BillType, 2>({{
        {BillType::lumpSumNarrative, "lump_sum_narrative"},
        {BillType::itemised, "itemised"},
    }});
};

// The bill being composed for a matter, kept in its metadata file under `invoiceDevoz` so that an
// unfinished bill survives closing the matter. It holds the fee lines of both bill types, so
// switching the type loses neither list.
struct InvoiceDevoz
{
    BillType billType = BillType::lumpSumNarrative;
    QList<InvoiceLineItem> narrativeFeeLines;
    QList<InvoiceLineItem> itemisedFeeLines;
    QList<InvoiceLineItem> disbursements;
    Decimal paymentReceived;
    QString invoiceNumber;
    std::optional<QString> selectedAccountId; // a firm bank account's id

    void writeJson(JsonObjectWriter &writer) const;

    tl::expected<QJsonObject, JsonEncodeError> toJson() const;
    static tl::expected<InvoiceDevoz, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    bool operator==(const InvoiceDevoz &) const = default;
};
