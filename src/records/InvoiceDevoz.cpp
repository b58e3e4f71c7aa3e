#include "records/InvoiceDevoz.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"
#include "records/DecimalJson.h"

using namespace Qt::StringLiterals;

void InvoiceDevoz::writeJson(JsonObjectWriter &writer) const
{
    writer.set("billType"_L1, rawValue(billType));
    writer.setRecords("disbursements"_L1, disbursements);
    writer.set("invoiceNumber"_L1, invoiceNumber);
    writer.setRecords("itemisedFeeLines"_L1, itemisedFeeLines);
    writer.setRecords("narrativeFeeLines"_L1, narrativeFeeLines);
    writer.setConverted("paymentReceived"_L1, decimalJsonValue(paymentReceived));
    writer.setIfPresent("selectedAccountId"_L1, selectedAccountId);
}

tl::expected<QJsonObject, JsonEncodeError> InvoiceDevoz::toJson() const
{
    return JsonObjectWriter::written(*this);
}

tl::expected<InvoiceDevoz, JsonDecodeError> InvoiceDevoz::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    InvoiceDevoz devoz;
    devoz.billType = reader.enumeration("billType"_L1, &fromRawValue<BillType>, QStringLiteral("BillType"));
    devoz.narrativeFeeLines = reader.list("narrativeFeeLines"_L1, &InvoiceLineItem::fromJson);
    devoz.itemisedFeeLines = reader.list("itemisedFeeLines"_L1, &InvoiceLineItem::fromJson);
    devoz.disbursements = reader.list("disbursements"_L1, &InvoiceLineItem::fromJson);
    devoz.paymentReceived = reader.required("paymentReceived"_L1, &decodeDecimal);
    devoz.invoiceNumber = reader.string("invoiceNumber"_L1);
    devoz.selectedAccountId = reader.optionalString("selectedAccountId"_L1);
    return reader.finish(std::move(devoz));
}
