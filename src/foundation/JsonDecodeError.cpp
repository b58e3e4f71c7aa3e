#include "foundation/JsonDecodeError.h"

JsonDecodeError JsonDecodeError::typeMismatch(const JsonPath &path, const QString &expectedType, const QString &found)
{
    return { Kind::TypeMismatch, path, {}, expectedType,
        QStringLiteral("Expected to decode %1 but found %2 instead.").arg(expectedType, found) };
}

JsonDecodeError JsonDecodeError::valueNotFound(const JsonPath &path, const QString &expectedType)
{
    return { Kind::ValueNotFound, path, {}, expectedType,
        QStringLiteral("Expected %1 value but found null instead.").arg(expectedType) };
}

JsonDecodeError JsonDecodeError::keyNotFound(const JsonPath &enclosingPath, const QString &key)
{
    return { Kind::KeyNotFound, enclosingPath, key, {}, QStringLiteral("No value associated with key '%1'.").arg(key) };
}

JsonDecodeError JsonDecodeError::dataCorrupted(const JsonPath &path, const QString &description)
{
    return { Kind::DataCorrupted, path, {}, {}, description };
}

QString JsonDecodeError::pathText() const
{
    return codingPath.join(QLatin1Char('.'));
}

QString JsonDecodeError::localizedDescription() const
{
    switch (kind) {
    case Kind::KeyNotFound:
    case Kind::ValueNotFound:
        return QStringLiteral("The data couldn't be read because it is missing.");
    case Kind::TypeMismatch:
    case Kind::DataCorrupted:
        break;
    }
    return QStringLiteral("The data couldn't be read because it isn't in the correct format.");
}

QString JsonDecodeError::detailedDescription() const
{
    const QString where
        = codingPath.isEmpty() ? QStringLiteral("at top level") : QStringLiteral("at '%1'").arg(pathText());
    switch (kind) {
    case Kind::KeyNotFound:
        return QStringLiteral("Missing key '%1' %2").arg(key, where);
    case Kind::ValueNotFound:
        return QStringLiteral("Null value %1 (expected %2)").arg(where, expectedType);
    case Kind::TypeMismatch:
        return QStringLiteral("Wrong type %1: %2").arg(where, debugDescription);
    case Kind::DataCorrupted:
        break;
    }
    return QStringLiteral("Corrupted data %1: %2").arg(where, debugDescription);
}

QString JsonEncodeError::detailedDescription() const
{
    if (codingPath.isEmpty())
        return description;
    return QStringLiteral("At '%1': %2").arg(codingPath.join(QLatin1Char('.')), description);
}
