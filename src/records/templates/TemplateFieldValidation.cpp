#include "records/templates/TemplateFieldValidation.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"
#include "records/templates/NumberText.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace {
qsizetype graphemeCount(const QString &value)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, value);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}
} // namespace

bool TemplateFieldValidation::isValid(const QString &value) const
{
    if (pattern) {
        const QRegularExpression expression(*pattern, QRegularExpression::UseUnicodePropertiesOption);
        if (!expression.isValid() || !expression.match(value).hasMatch())
            return false;
    }
    if (minLength || maxLength) {
        const qsizetype length = graphemeCount(value);
        if (minLength && length < *minLength)
            return false;
        if (maxLength && length > *maxLength)
            return false;
    }
    if (min || max) {
        if (const std::optional<double> number = parseCLocaleDouble(value)) {
            // NaN compares false both ways and so passes both rules.
            if (min && *number < *min)
                return false;
            if (max && *number > *max)
                return false;
        }
    }
    return true;
}

std::optional<QString> TemplateFieldValidation::summary() const
{
    QStringList parts;
    if (minLength && maxLength)
        parts << QStringLiteral("Must be ") + QString::number(*minLength) + QLatin1Char('-')
                + QString::number(*maxLength) + QStringLiteral(" characters");
    else if (minLength)
        parts << QStringLiteral("Minimum ") + QString::number(*minLength) + QStringLiteral(" characters");
    else if (maxLength)
        parts << QStringLiteral("Maximum ") + QString::number(*maxLength) + QStringLiteral(" characters");

    if (min && max)
        parts << QStringLiteral("Must be between ") + shortestDoubleText(*min) + QStringLiteral(" and ")
                + shortestDoubleText(*max);
    else if (min)
        parts << QStringLiteral("Must be at least ") + shortestDoubleText(*min);
    else if (max)
        parts << QStringLiteral("Must be at most ") + shortestDoubleText(*max);

    if (pattern)
        parts << QStringLiteral("Must match pattern: ") + *pattern;

    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral("; "));
}

tl::expected<TemplateFieldValidation, JsonDecodeError> TemplateFieldValidation::fromJson(const QJsonValue &value,
                                                                                         const QStringList &path)
{
    JsonObjectReader reader(value, path);
    TemplateFieldValidation validation;
    validation.pattern = reader.optionalString(QLatin1StringView("pattern"));
    validation.minLength = reader.optionalInt(QLatin1StringView("minLength"));
    validation.maxLength = reader.optionalInt(QLatin1StringView("maxLength"));
    validation.min = reader.optionalNumber(QLatin1StringView("min"));
    validation.max = reader.optionalNumber(QLatin1StringView("max"));
    return reader.finish(std::move(validation));
}

void TemplateFieldValidation::writeJson(JsonObjectWriter &writer) const
{
    writer.setIfPresent(QLatin1StringView("max"), max);
    writer.setIfPresent(QLatin1StringView("maxLength"), maxLength);
    writer.setIfPresent(QLatin1StringView("min"), min);
    writer.setIfPresent(QLatin1StringView("minLength"), minLength);
    writer.setIfPresent(QLatin1StringView("pattern"), pattern);
}

QJsonObject TemplateFieldValidation::toJson() const
{
    return JsonObjectWriter::writtenObject(*this);
}
