#include "records/DecimalJson.h"

#include "foundation/json/JsonNumber.h"
#include "foundation/json/JsonObjectReader.h"

#include <QCborValue>
#include <QLocale>

#include <cmath>

tl::expected<Decimal, JsonDecodeError> decodeDecimal(const QJsonValue &value, const QStringList &path)
{
    const auto number = JsonObjectReader::decodeDouble(value, path);
    if (!number)
        return tl::unexpected(number.error());
    const QCborValue exact = QCborValue::fromJsonValue(value);
    const QString text = exact.isInteger() ? QString::number(exact.toInteger())
                                           : QString::number(*number, 'f', QLocale::FloatingPointShortest);
    const auto decimal = Decimal::parse(text);
    if (!decimal)
        return tl::unexpected(JsonDecodeError::dataCorrupted(
            path, QStringLiteral("Parsed JSON number <") + text + QStringLiteral("> does not fit in Decimal.")));
    return *decimal;
}

tl::expected<QJsonValue, JsonEncodeError> decimalJsonValue(const Decimal &value)
{
    const double number = value.toPlainText().toDouble();
    if (!std::isfinite(number))
        return tl::unexpected(JsonEncodeError{{}, QStringLiteral("The amount is out of range for a JSON number.")});
    return jsonNumber(number);
}
