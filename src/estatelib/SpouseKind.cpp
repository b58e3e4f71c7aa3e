#include "estatelib/SpouseKind.h"

#include "foundation/json/JsonObjectReader.h"

QString rawValue(SpouseKind value)
{
    switch (value) {
    case SpouseKind::married:
        return QStringLiteral("married");
    case SpouseKind::deFacto:
        return QStringLiteral("deFacto");
    case SpouseKind::registered:
        return QStringLiteral("registered");
    case SpouseKind::interstateRegistered:
        return QStringLiteral("interstateRegistered");
    }
    return {};
}

std::optional<SpouseKind> spouseKindFromRawValue(QStringView text)
{
    for (const SpouseKind value : allSpouseKinds()) {
        if (text == rawValue(value))
            return value;
    }
    return std::nullopt;
}

QList<SpouseKind> allSpouseKinds()
{
    return {SpouseKind::married, SpouseKind::deFacto, SpouseKind::registered, SpouseKind::interstateRegistered};
}

QJsonValue spouseKindJson(SpouseKind value)
{
    return rawValue(value);
}

tl::expected<SpouseKind, JsonDecodeError> decodeSpouseKind(const QJsonValue &value, const QStringList &path)
{
    return JsonObjectReader::decodeEnumeration<SpouseKind>(
        value, path, [](const QString &text) { return spouseKindFromRawValue(text); }, QStringLiteral("SpouseKind"));
}
