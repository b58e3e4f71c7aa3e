#include "estatelib/SpouseKind.h"

#include "foundation/json/JsonObjectReader.h"

QJsonValue spouseKindJson(SpouseKind value)
{
    return rawValue(value);
}

tl::expected<SpouseKind, JsonDecodeError> decodeSpouseKind(const QJsonValue &value, const QStringList &path)
{
    return JsonObjectReader::decodeEnumeration<SpouseKind>(
        value, path, [](const QString &text) { return fromRawValue<SpouseKind>(text); }, QStringLiteral("SpouseKind"));
}
