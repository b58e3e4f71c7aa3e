#include "screening/ScreeningJson.h"

#include "foundation/json/JsonObjectReader.h"

#include <cmath>

namespace ScreeningJson {

tl::expected<qint64, JsonDecodeError> decodeInteger(const QJsonValue &value, const QStringList &path)
{
    if (!value.isDouble())
        return tl::unexpected(
            JsonDecodeError::typeMismatch(path, QStringLiteral("Int64"), JsonObjectReader::foundText(value)));
    const double number = value.toDouble();
    if (std::trunc(number) != number)
        return tl::unexpected(JsonDecodeError::dataCorrupted(path,
                                                             QStringLiteral("Parsed JSON number <")
                                                                 + QString::number(number)
                                                                 + QStringLiteral("> does not fit in Int64.")));
    return value.toInteger();
}

} // namespace ScreeningJson
