#include "engine/InvoiceLineItem.h"

#include "foundation/JsonNumber.h"
#include "foundation/JsonObjectReader.h"
#include "foundation/UuidText.h"

#include <QLocale>

namespace {

JsonObjectReader::Result<Decimal> decodeDecimal(const QJsonValue &value, const QStringList &path)
{
    return JsonObjectReader::decodeDouble(value, path).and_then([&](double number) -> JsonObjectReader::Result<Decimal> {
        const auto decimal = Decimal::parse(QString::number(number, 'f', QLocale::FloatingPointShortest));
        if (!decimal)
            return tl::unexpected(JsonDecodeError::dataCorrupted(path, decimal.error().message));
        return *decimal;
    });
}

} // namespace

QJsonValue decimalJsonNumber(const Decimal &value)
{
    // The shortest text of a double reads back as the same digits for amounts of money, so the
    // engine's decimal reader sees exactly this value.
    return jsonNumber(value.toPlainText().toDouble());
}

tl::expected<InvoiceLineItem, JsonDecodeError> InvoiceLineItem::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    InvoiceLineItem line;
    line.id = newUuidText();
    line.description = reader.string(QLatin1StringView("description"));
    line.amount = reader.required(QLatin1StringView("amount"), &decodeDecimal);
    line.gstApplicable = reader.required(QLatin1StringView("gst"), &JsonObjectReader::decodeBool);
    return reader.finish(std::move(line));
}

QJsonObject InvoiceLineItem::toJson() const
{
    return QJsonObject{{QStringLiteral("description"), description},
                       {QStringLiteral("amount"), decimalJsonNumber(amount)},
                       {QStringLiteral("gst"), gstApplicable}};
}
