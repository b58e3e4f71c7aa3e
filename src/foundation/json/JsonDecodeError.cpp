#include "foundation/json/JsonDecodeError.h"

JsonDecodeError JsonDecodeError::typeMismatch(const QStringList &path, const QString &expected, const QString &detail)
{
    return {Kind::TypeMismatch, path, expected, {}, detail};
}

JsonDecodeError JsonDecodeError::valueNotFound(const QStringList &path, const QString &expected)
{
    return {Kind::ValueNotFound,
            path,
            expected,
            {},
            QStringLiteral("Expected ") + expected + QStringLiteral(" but found null")};
}

JsonDecodeError JsonDecodeError::keyNotFound(const QStringList &path, const QString &key)
{
    return {
        Kind::KeyNotFound, path, {}, key, QStringLiteral("No value associated with key '") + key + QLatin1Char('\'')};
}

JsonDecodeError JsonDecodeError::dataCorrupted(const QStringList &path, const QString &detail)
{
    return {Kind::DataCorrupted, path, {}, {}, detail};
}

QString JsonDecodeError::pathText() const
{
    return codingPath.join(QLatin1Char('.'));
}

QString JsonDecodeError::description() const
{
    const QString where = pathText();
    switch (kind) {
    case Kind::TypeMismatch:
        return QStringLiteral("Wrong type for ")
            + (where.isEmpty() ? QStringLiteral("root") : QLatin1Char('\'') + where + QLatin1Char('\''))
            + QStringLiteral(": expected ") + expectedType + QStringLiteral(" but found ") + detail;
    case Kind::ValueNotFound:
        return QStringLiteral("Null value for '") + where + QStringLiteral("' (expected ") + expectedType
            + QLatin1Char(')');
    case Kind::KeyNotFound:
        return QStringLiteral("Missing required key '") + key + QStringLiteral("' ")
            + (where.isEmpty() ? QStringLiteral("at top level") : QStringLiteral("in '") + where + QLatin1Char('\''));
    case Kind::DataCorrupted:
        return QStringLiteral("Corrupted data")
            + (where.isEmpty() ? QString() : QStringLiteral(" at '") + where + QLatin1Char('\'')) + QStringLiteral(": ")
            + detail;
    }
    return detail;
}
