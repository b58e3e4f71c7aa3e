#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "foundation/json/JsonEncodeError.h"
#include "foundation/numbers/Decimal.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <tl/expected.hpp>

class JsonObjectWriter;

// One fee or disbursement line of a bill. The identifier lives in memory only: every line read
// gets a new one, so two lines read at different times are never equal.
struct InvoiceLineItem
{
    QUuid id = QUuid::createUuid();
    QString description;
    Decimal amount;
    bool gstApplicable = false; // JSON key "gst"

    // {"description", "amount", "gst"}; the same object in the matter file and the engine request.
    void writeJson(JsonObjectWriter &writer) const;
    tl::expected<QJsonObject, JsonEncodeError> toJson() const;
    static tl::expected<InvoiceLineItem, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                   const QStringList &path = {});

    bool operator==(const InvoiceLineItem &) const = default;
};
