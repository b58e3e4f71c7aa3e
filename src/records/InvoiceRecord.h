#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "foundation/json/JsonEncodeError.h"
#include "foundation/numbers/Decimal.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <tl/expected.hpp>

#include <optional>

class JsonObjectWriter;

// The register entry of one generated invoice, kept in the matter metadata's `invoices`. The
// identifier is not stored: every entry read gets a new one. A matter's register compares
// entries by `number` only.
struct InvoiceRecord
{
    QUuid id = QUuid::createUuid();
    QString number;
    QDateTime generatedAt;
    Decimal totalExGst;
    Decimal gst;
    Decimal amountDue;
    std::optional<QString> accountName;
    QString fileName; // "Tax Invoice <number>.xlsx"

    void writeJson(JsonObjectWriter &writer) const;

    tl::expected<QJsonObject, JsonEncodeError> toJson() const;
    static tl::expected<InvoiceRecord, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    bool operator==(const InvoiceRecord &) const = default;
};
