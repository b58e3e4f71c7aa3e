#pragma once

#include "foundation/Decimal.h"
#include "foundation/JsonDecodeError.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

// One fee or disbursement line of a bill. Its JSON form is {"description", "amount", "gst"}; the
// identifier is never written, so every line read gets a new one.
struct InvoiceLineItem final
{
    QString id;
    QString description;
    Decimal amount;
    bool gstApplicable = false;

    static tl::expected<InvoiceLineItem, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});
    QJsonObject toJson() const;

    // Every member, the identifier included.
    bool operator==(const InvoiceLineItem &) const = default;
};

// A decimal as a JSON number ("1234.56"); amounts of money keep every digit.
QJsonValue decimalJsonNumber(const Decimal &value);
