#include "foundation/text/UuidText.h"

#include "foundation/json/JsonObjectReader.h"

QString newUuidText()
{
    return uuidText(QUuid::createUuid());
}

std::optional<QUuid> parseUuidText(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphenPlace ? c != u'-' : !hex)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

QString uuidText(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

tl::expected<QUuid, JsonDecodeError> decodeUuidText(const QJsonValue &value, const QStringList &path)
{
    const auto text = JsonObjectReader::decodeString(value, path);
    if (!text)
        return tl::unexpected(text.error());
    const std::optional<QUuid> uuid = parseUuidText(*text);
    if (!uuid)
        return tl::unexpected(
            JsonDecodeError::dataCorrupted(path, QStringLiteral("Attempted to decode UUID from invalid UUID string.")));
    return *uuid;
}
