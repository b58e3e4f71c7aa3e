/*
 * Gives each kind two separate texts: a title for people and a raw value for JSON, which is also
 * read back. superStatement, for example, is shown as "Superannuation Statement" but written as
 * "superStatement", so rewording a title leaves the JSON unchanged.
 */
#include "intake/DocumentKind.h"

QString displayName(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::deathCertificate:
        return QStringLiteral("Death Certificate");
    case DocumentKind::will:
        return QStringLiteral("Will");
    case DocumentKind::driverLicence:
        return QStringLiteral("Driver Licence");
    case DocumentKind::passport:
        return QStringLiteral("Passport");
    case DocumentKind::bankStatement:
        return QStringLiteral("Bank Statement");
    case DocumentKind::superStatement:
        return QStringLiteral("Superannuation Statement");
    case DocumentKind::shareStatement:
        return QStringLiteral("Share Holding Statement");
    case DocumentKind::insurancePolicy:
        return QStringLiteral("Insurance Policy");
    case DocumentKind::titleSearch:
        return QStringLiteral("Title Search");
    case DocumentKind::other:
        return QStringLiteral("Something Else");
    }
    // Reached only by a value outside the enumerators, such as a cast integer; the result is a
    // null string.
    return {};
}

QJsonValue toJson(DocumentKind kind)
{
    return rawValue(kind);
}

tl::expected<DocumentKind, JsonDecodeError> documentKindFromJson(const QJsonValue &value, const QStringList &path)
{
    // Checked first because toString() turns a number or null into an empty string, which would be
    // reported as corrupted data instead of a type mismatch.
    if (!value.isString())
        return tl::unexpected(JsonDecodeError::typeMismatch(path, QStringLiteral("String"),
                                                            QStringLiteral("Expected a document kind as text.")));
    if (const auto kind = fromRawValue<DocumentKind>(value.toString()))
        return *kind;
    return tl::unexpected(JsonDecodeError::dataCorrupted(
        path, QStringLiteral("Cannot initialize DocumentKind from invalid String value ") + value.toString()));
}
