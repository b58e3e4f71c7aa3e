#include "estatelib/Jurisdiction.h"

#include "foundation/json/JsonObjectReader.h"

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
        value, path, [](const QString &text) { return fromRawValue<Jurisdiction>(text); },
        QStringLiteral("Jurisdiction"));
}
