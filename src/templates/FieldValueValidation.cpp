#include "templates/FieldValueValidation.h"

#include "foundation/text/TextTrimming.h"
#include "records/templates/NumberText.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

namespace {

bool matches(const QRegularExpression &expression, const QString &value)
{
    return expression.match(value).hasMatch();
}

bool isCurrencyAmount(const QString &value)
{
    if (const std::optional<double> number = parseCLocaleDouble(value))
        return !std::isnan(*number) && *number >= 0;
    // Amounts as the application itself writes them: an optional dollar sign and thousands
    // separators in groups of three ("$1,250.50").
    static const QRegularExpression written(QStringLiteral("^\\$?([0-9]{1,3}(,[0-9]{3})+|[0-9]+)(\\.[0-9]+)?$"));
    return matches(written, value);
}

FieldValueCheck invalid(const QString &message)
{
    return {false, message};
}

} // namespace

FieldValueCheck validateFieldValue(const QString &value, const QString &type, bool isRequired)
{
    if (trimmedSpacesAndTabs(value).isEmpty()) {
        if (isRequired)
            return invalid(QStringLiteral("This field is required"));
        return {};
    }

    static const QRegularExpression email(QStringLiteral("^[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,}$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression url(QStringLiteral("^https?://[^\\s/$.?#].[^\\s]*$"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression postcode(QStringLiteral("^\\d{4}$"));

    const QString name = type.toLower();
    if (name == QLatin1String("email")) {
        if (!matches(email, value))
            return invalid(QStringLiteral("Invalid email format"));
    } else if (name == QLatin1String("phone") || name == QLatin1String("mobile")) {
        if (!hasAtLeastTenDigits(value))
            return invalid(QStringLiteral("Phone number must have at least 10 digits"));
    } else if (name == QLatin1String("url")) {
        if (!matches(url, value))
            return invalid(QStringLiteral("Invalid URL format"));
    } else if (name == QLatin1String("postalcode") || name == QLatin1String("postcode")) {
        if (!matches(postcode, value))
            return invalid(QStringLiteral("Invalid postal code (must be 4 digits)"));
    } else if (name == QLatin1String("number")) {
        if (!parseCLocaleDouble(value))
            return invalid(QStringLiteral("Must be a valid number"));
    } else if (name == QLatin1String("currency")) {
        if (!isCurrencyAmount(value))
            return invalid(QStringLiteral("Must be a valid currency amount"));
    } else if (name == QLatin1String("date")) {
        if (!isValidDateString(value))
            return invalid(QStringLiteral("Invalid date format"));
    }
    return {};
}

bool hasAtLeastTenDigits(const QString &text)
{
    int digits = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Digits outside the basic plane come as surrogate pairs.
        char32_t code = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (QChar::category(code) == QChar::Number_DecimalDigit)
            ++digits;
    }
    return digits > 9;
}

bool isValidDateString(const QString &text)
{
    static const QString formats[] = {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/MM/yyyy"),
                                      QStringLiteral("dd-MM-yyyy")};
    for (const QString &format : formats) {
        if (QDate::fromString(text, format).isValid())
            return true;
    }
    return false;
}
