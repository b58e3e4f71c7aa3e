#include "estatelib/Jurisdiction.h"

#include "foundation/json/JsonObjectReader.h"

QString rawValue(Jurisdiction)
{
    return QStringLiteral("NSW");
}

std::optional<Jurisdiction> jurisdictionFromRawValue(QStringView text)
{
    if (text == u"NSW")
        return Jurisdiction::nsw;
    return std::nullopt;
}

QList<Jurisdiction> allJurisdictions()
{
    return {Jurisdiction::nsw};
}

QString displayName(Jurisdiction)
{
    return QStringLiteral("New South Wales");
}

QTimeZone timeZone(Jurisdiction)
{
    return QTimeZone(QByteArrayLiteral("Australia/Sydney"));
}

QJsonValue jurisdictionJson(Jurisdiction jurisdiction)
{
    return rawValue(jurisdiction);
}

tl::expected<Jurisdiction, JsonDecodeError> decodeJurisdiction(const QJsonValue &value, const QStringList &path)
{
    return JsonObjectReader::decodeEnumeration<Jurisdiction>(
        value, path, [](const QString &text) { return jurisdictionFromRawValue(text); },
        QStringLiteral("Jurisdiction"));
}
