/*
 * Turns a render-context value into text, picks the form the preview shows, and judges text for
 * issues. displayText() builds on valueText() and then tries its rules in a fixed order, passing a
 * value on to the next rule when a formatter cannot read it. issue() works on text rather than
 * JSON, and readiness() condenses the issues of several placeholders into one status. Nothing is
 * kept between calls.
 */
#include "ui/documents/model/PreviewValueRules.h"

#include "foundation/text/TextTrimming.h"
#include "foundation/time/SharedFormatters.h"
#include "templates/FieldValueValidation.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTextBoundaryFinder>
#include <QTime>

#include <cmath>
#include <initializer_list>

namespace {

bool keyHasAny(const QString &key, std::initializer_list<QLatin1StringView> words)
{
    for (const QLatin1StringView word : words) {
        if (key.contains(word))
            return true;
    }
    return false;
}

qsizetype graphemeCount(const QString &text, qsizetype atMost)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Counting stops at atMost + 1, enough to tell that the text is too long: with a limit of 500,
    // a text of 10,000 characters is walked only as far as the 501st.
    while (count <= atMost && finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// The day a date text names, when it is written "yyyy-MM-dd" or "dd/MM/yyyy".
std::optional<QDate> parsedDay(const QString &text)
{
    if (const std::optional<QDateTime> iso = SharedFormatters::isoDateUTC().date(text))
        return iso->date();
    if (const std::optional<QDateTime> slashed = SharedFormatters::dayMonthYear().date(text))
        return slashed->date();
    return std::nullopt;
}

QString longDate(const QDate &day)
{
    // Midday of the day itself, so that no time zone moves it to a neighbouring day.
    return SharedFormatters::longDate().string(QDateTime(day, QTime(12, 0)));
}

bool isTruthText(const QString &raw)
{
    const QString folded = raw.toLower();
    return folded == QLatin1String("true") || folded == QLatin1String("yes") || folded == QLatin1String("1");
}

} // namespace

QString PreviewValueRules::valueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        constexpr double kExactIntegers = 9007199254740992.0; // 2^53
        // The range test has to come before the cast, because casting a non-finite or out-of-range
        // double to qint64 is undefined. 450000.0 becomes "450000", while 0.5 goes to the
        // shortest-form line below.
        if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < kExactIntegers)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    }
    return {};
}

QString PreviewValueRules::displayText(const QString &key, const QJsonValue &value)
{
    const QString raw = valueText(value);
    // Money is tried before dates, so a "loan_date" key holding "2024-03-05" gets past this rule
    // when formatAUD() yields nothing and is then shown as a long date.
    if (keyHasAny(key, {QLatin1StringView("price"), QLatin1StringView("amount"), QLatin1StringView("loan")})) {
        if (const std::optional<QString> money = SharedFormatters::formatAUD(raw))
            return *money;
    }
    if (key.contains(QLatin1StringView("date")) && value.isString() && !raw.isEmpty()) {
        if (const std::optional<QDate> day = parsedDay(raw))
            return longDate(*day);
    }
    // This rule has no fallback: an empty or null value under an "is_" key shows "No", and the
    // number 1 shows "Yes" because valueText() has made it "1".
    if (keyHasAny(key, {QLatin1StringView("bool"), QLatin1StringView("is_")}) || raw == QLatin1String("true")
        || raw == QLatin1String("false"))
        return isTruthText(raw) ? QStringLiteral("Yes") : QStringLiteral("No");
    return raw;
}

std::optional<PlaceholderMapping::IssueType> PreviewValueRules::issue(const QString &key, const QString &value)
{
    using IssueType = PlaceholderMapping::IssueType;
    // Blank comes first, otherwise an empty phone value would be reported as malformed instead of
    // empty, and readiness() counts only empty ones.
    if (trimmedSpacesAndTabs(value).isEmpty())
        return IssueType::empty;
    if (graphemeCount(value, kMaxValueLength) > kMaxValueLength)
        return IssueType::tooLong;
    if (key.contains(QLatin1StringView("email")) && !validateFieldValue(value, QStringLiteral("email"), false).isValid)
        return IssueType::invalidFormat;
    if (keyHasAny(key, {QLatin1StringView("phone"), QLatin1StringView("mobile")}) && !hasAtLeastTenDigits(value))
        return IssueType::invalidFormat;
    return std::nullopt;
}

ReadinessStatus PreviewValueRules::readiness(const QList<PlaceholderState> &placeholders)
{
    bool optionalBlank = false;
    for (const PlaceholderState &placeholder : placeholders) {
        if (placeholder.issue != PlaceholderMapping::IssueType::empty)
            continue;
        if (placeholder.isRequired)
            return ReadinessStatus::requiredMissing;
        // Only remembered, since a later placeholder may still be a required blank: an optional
        // blank followed by a required one gives requiredMissing.
        optionalBlank = true;
    }
    return optionalBlank ? ReadinessStatus::optionalMissing : ReadinessStatus::ready;
}
