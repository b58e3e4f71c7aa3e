#include "notion/NotionId.h"

bool NotionId::isValid(QStringView id)
{
    int digits = 0;
    for (const QChar c : id) {
        if (c == QLatin1Char('-'))
            continue;
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!hex)
            return false;
        ++digits;
    }
    return digits == 32;
}

tl::expected<QString, CRMError> NotionId::checked(const QString &id)
{
    if (!isValid(id))
        return tl::unexpected(CRMError::invalidData(QStringLiteral("Not a Notion ID: \"") + id + QLatin1Char('"')));
    return id;
}
