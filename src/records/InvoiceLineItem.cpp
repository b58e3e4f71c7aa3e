#include "records/InvoiceLineItem.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"
#include "records/DecimalJson.h"

using namespace Qt::StringLiterals;

void InvoiceLineItem::writeJson(JsonObjectWriter &writer) const
{
    writer.setConverted("amount"_L1, decimalJsonValue(amount));
    writer.set("description"_L1, description);
    writer.set("gst"_L1, gstApplicable);
}

tl::expected<QJsonObject, JsonEncodeError> InvoiceLineItem::toJson() const
{
    return JsonObjectWriter::written(*this);
}

tl::expected<InvoiceLineItem, JsonDecodeError> InvoiceLineItem::fromJson(const QJsonValue &value,
                                                                         const QStringList &path)
{
    JsonObjectReader reader(value, path);
    InvoiceLineItem line;
    line.description = reader.string("description"_L1);
    line.amount = reader.required("amount"_L1, &decodeDecimal);
    line.gstApplicable = reader.required("gst"_L1, &JsonObjectReader::decodeBool);
    return reader.finish(std::move(line));
}
