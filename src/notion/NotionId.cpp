#include "notion/NotionId.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace {
constexpr qsizetype kDigits = 32;

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool isBareId(QStringView text)
{
    return text.size() == kDigits && std::all_of(text.begin(), text.end(), isHexDigit);
}

// The id a link's path part names: the part itself without hyphens, or the id after its title.
std::optional<QString> idOfPathPart(const QString &part)
{
    QString plain = part;
    plain.remove(QLatin1Char('-'));
    if (isBareId(plain))
        return plain;
    if (part.size() > kDigits && part.at(part.size() - kDigits - 1) == QLatin1Char('-')
        && isBareId(QStringView(part).right(kDigits)))
        return part.right(kDigits);
    return std::nullopt;
}
} // namespace

bool NotionId::isValid(QStringView id)
{
    int digits = 0;
    for (const QChar c : id) {
        if (c == QLatin1Char('-'))
            continue;
        if (!isHexDigit(c))
            return false;
        ++digits;
    }
    return digits == kDigits;
}

tl::expected<QString, CRMError> NotionId::checked(const QString &id)
{
    if (!isValid(id))
        return tl::unexpected(CRMError::invalidData(QStringLiteral("Not a Notion ID: \"") + id + QLatin1Char('"')));
    return id;
}

QString NotionId::extractDatabaseId(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    QString plain = trimmed;
    plain.remove(QLatin1Char('-'));
    if (isBareId(plain))
        return plain;
    const QUrl link(trimmed, QUrl::StrictMode);
    if (link.isValid() && link.host().contains(QLatin1String("notion"), Qt::CaseInsensitive)) {
        const QStringList parts = link.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (auto part = parts.crbegin(); part != parts.crend(); ++part) {
            if (std::optional<QString> id = idOfPathPart(*part))
                return *id;
        }
    }
    return trimmed;
}
