/*
 * Computes a field's text from a small expression language over a map of field values; nullopt
 * stands for "no value". evaluate() starts evaluateAt(), which recognises a negation or one named
 * function form and otherwise replaces "{key}" references. Forms that take nested expressions call
 * evaluateAt() again one level deeper, while the others read their keys straight from the map. One
 * Evaluation object accompanies the recursion, carrying the values, the scales and a flag that
 * ends the whole evaluation once it is nested too deeply.
 */
#include "templates/ComputedFieldEvaluator.h"

#include "foundation/logging/Logger.h"
#include "foundation/text/NumberWords.h"
#include "foundation/time/DateFormatter.h"
#include "records/BusinessDayCalculator.h"
#include "records/PlainDate.h"
#include "records/templates/NumberText.h"

#include <QLocale>
#include <QTimeZone>

#include <array>
#include <cmath>
#include <limits>

using namespace FieldValueText;

namespace {

using Values = FieldValues;
using Result = std::optional<QString>;

constexpr std::array<const char16_t *, 12> kMonthNames = {u"January",   u"February", u"March",    u"April",
                                                          u"May",       u"June",     u"July",     u"August",
                                                          u"September", u"October",  u"November", u"December"};
// Both date formatters use this zone, so a day read by one is written as the same day by the
// other. The system zone steps in when the time zone data has no Sydney entry.
QTimeZone australianZone()
{
    const QTimeZone sydney("Australia/Sydney");
    return sydney.isValid() ? sydney : QTimeZone::systemTimeZone();
}

// Keeps a missing key (nullopt) apart from a key with empty text (an empty string).
std::optional<QString> valueOf(const Values &values, const QString &key)
{
    const auto it = values.constFind(key);
    if (it == values.cend())
        return std::nullopt;
    return it.value();
}

// "Comma split": cut at every comma regardless of quotes and parentheses, empty pieces dropped,
// each piece trimmed.
QStringList commaSplit(QStringView text)
{
    QStringList pieces;
    // Empty pieces are dropped before trimming: "a,,b" gives two pieces, but "a, ,b" gives three,
    // the middle one empty. Callers that require two pieces refuse the latter.
    for (const QStringView piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        pieces.append(trimmedBlanks(piece).toString());
    return pieces;
}

// An optional "+" or "-" and decimal digits, within the signed 64-bit range.
std::optional<qint64> wholeNumber(QStringView text)
{
    QStringView digits = text;
    if (!digits.isEmpty() && (digits.front() == QLatin1Char('+') || digits.front() == QLatin1Char('-')))
        digits = digits.sliced(1);
    if (digits.isEmpty())
        return std::nullopt;
    // Checked by hand because toLongLong() alone would accept more, such as blanks around the
    // number.
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    // The sign is still part of the text here. Conversion fails on overflow, so
    // "9223372036854775808" gives no number.
    const qint64 number = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return number;
}

// A decimal floating-point number in C syntax (sign, digits, fraction, exponent) and nothing else.
// Hexadecimal, infinity and not-a-number spellings are not plain numbers.
std::optional<double> plainNumber(QStringView text)
{
    // Only filters characters, which keeps out "inf", "nan" and "0x1F"; whether the rest forms a
    // number is left to the parser. A thousands comma is refused too, so "1,000" is no number
    // here.
    for (const QChar c : text) {
        const bool allowed = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')
            || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('e') || c == QLatin1Char('E');
        if (!allowed)
            return std::nullopt;
    }
    const std::optional<double> value = parseCLocaleDouble(text.toString());
    // Permitted characters can still spell a value beyond the range of a double, such as "1e999".
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::optional<QString> twoDecimals(double value)
{
    // Needed after arithmetic: two finite factors such as 1e200 and 1e200 multiply to infinity.
    if (!std::isfinite(value))
        return std::nullopt;
    return QString::asprintf("%.2f", value);
}

std::optional<PlainDate> isoDateOf(const Values &values, const QString &key)
{
    const auto value = valueOf(values, key);
    if (!value)
        return std::nullopt;
    return PlainDate::fromIsoText(*value);
}

bool isCoveredYear(long year)
{
    return year >= BusinessDayCalculator::firstCoveredYear() && year <= BusinessDayCalculator::lastCoveredYear;
}

// Expects 0 to 999. Zero gives empty text, so numberWords() leaves out groups that are zero. 342
// gives "three hundred and forty-two".
QString threeDigitWords(qint64 group)
{
    QStringList words;
    if (group >= 100) {
        words.append(QString::fromUtf16(kSmallNumberWords[group / 100]) + QStringLiteral(" hundred"));
        if (group % 100 != 0)
            words.append(QStringLiteral("and"));
    }
    const qint64 rest = group % 100;
    if (rest >= 1 && rest <= 19) {
        words.append(QString::fromUtf16(kSmallNumberWords[rest]));
    } else if (rest >= 20) {
        // The index is 2 to 9 here, since 1 to 19 are taken by the branch above.
        QString tens = QString::fromUtf16(kTensWords[rest / 10]);
        if (rest % 10 != 0)
            tens += QLatin1Char('-') + QString::fromUtf16(kSmallNumberWords[rest % 10]);
        words.append(tens);
    }
    return words.join(QLatin1Char(' '));
}

// ---- The function forms -------------------------------------------------------------------------

// Nesting deeper than any real template goes gives no value: the evaluation recurses once per
// level and would otherwise run out of stack on a pathological expression.
constexpr int kMaxNestingDepth = 256;

// One evaluation: the values and scales it reads and whether it went too deep. The expression is
// read through views of the one text, never copied level by level.
struct Evaluation
{
    // References, not copies: the maps given to evaluate() must live until it returns.
    const Values &values;
    const ComputedFieldEvaluator::Scales &scales;
    bool tooDeep = false;
};

// Declared ahead because the forms below and evaluateAt() call each other.
Result evaluateAt(QStringView text, Evaluation &evaluation, int depth);

// The arguments of a function form as views of its text, split as splitArguments() says.
QList<QStringView> argumentViews(QStringView text)
{
    QList<QStringView> arguments;
    qsizetype start = 0;
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) {
            // Inside quotes neither commas nor parentheses count, so a quoted ")" cannot upset the
            // depth.
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            // Empty pieces between commas are kept so that later arguments hold their position;
            // only an empty last one is dropped. "a,,b" gives three arguments, "a," gives one. The
            // views point into the caller's text.
            arguments.append(trimmedBlanks(text.sliced(start, i - start)));
            start = i + 1;
        }
    }
    const QStringView last = trimmedBlanks(text.sliced(start));
    if (!last.isEmpty())
        arguments.append(last);
    return arguments;
}

Result evaluateNextBusinessDay(QStringView argument, Evaluation &evaluation, int depth)
{
    const QStringView x = trimmedBlanks(argument);
    if (x.isEmpty())
        return std::nullopt;
    QString dateText;
    // A parenthesis or brace marks a nested expression; anything else is a key or a literal date.
    if (x.contains(QLatin1Char('(')) || x.contains(QLatin1Char('{'))) {
        const Result evaluated = evaluateAt(x, evaluation, depth + 1);
        if (!evaluated)
            return std::nullopt;
        dateText = *evaluated;
    } else {
        // The literal reading applies only when the key is absent. A key present with empty text
        // keeps that empty text.
        dateText = valueOf(evaluation.values, x.toString()).value_or(x.toString());
    }
    const std::optional<PlainDate> date = PlainDate::fromIsoText(trimmedBlanks(dateText));
    if (!date || !isCoveredYear(date->year))
        return std::nullopt;
    const PlainDate next = BusinessDayCalculator::nextBusinessDay(*date);
    // The year is tested again because the next business day after a late December date can fall
    // in the following year, past the covered range.
    if (!isCoveredYear(next.year))
        return std::nullopt;
    return next.toString();
}

Result evaluateDateAdd(QStringView argument, const Values &values)
{
    const QStringList pieces = commaSplit(argument);
    if (pieces.size() != 2)
        return std::nullopt;
    // Both pieces are keys. A literal count as in date_add(start,14) is looked up as the key "14"
    // and gives no value when there is none.
    const auto start = valueOf(values, pieces[0]);
    const auto days = valueOf(values, pieces[1]);
    if (!start || start->isEmpty() || !days || days->isEmpty())
        return std::nullopt;
    const std::optional<qint64> dayCount = wholeNumber(*days);
    const std::optional<PlainDate> date = PlainDate::fromIsoText(*start);
    if (!dayCount || !date)
        return std::nullopt;
    // Past the range of stored dates there is no date to give (not the start date, not a year
    // that no date reader takes).
    const std::optional<PlainDate> moved = date->addingWithinStoredRange(*dayCount);
    if (!moved)
        return std::nullopt;
    return moved->toString();
}

Result evaluateUserOverrideElse(QStringView argument, Evaluation &evaluation, int depth)
{
    const QList<QStringView> arguments = argumentViews(argument);
    if (arguments.size() != 2)
        return std::nullopt;
    const QString value = valueOrEmpty(evaluation.values, arguments[0].toString());
    const QStringView entered = trimmedBlanks(value);
    // A blank entry does not count as an override; any other is returned trimmed.
    if (!entered.isEmpty())
        return entered.toString();
    // Evaluated only when nothing was entered, so a fallback that has no value does no harm while
    // an override exists.
    return evaluateAt(arguments[1], evaluation, depth + 1);
}

Result evaluateFormatLongAU(QStringView argument, const Values &values)
{
    const auto value = valueOf(values, trimmedBlanks(argument).toString());
    if (!value)
        return std::nullopt;
    const QStringView trimmed = trimmedBlanks(*value);
    if (trimmed.isEmpty())
        return std::nullopt;
    // Only the first ten characters are read, so "2025-03-07T10:00" is taken by its day. qMin()
    // keeps first() within shorter texts.
    const auto instant =
        ComputedFieldEvaluator::isoDateFormatter().date(trimmed.first(qMin<qsizetype>(10, trimmed.size())).toString());
    if (!instant)
        return std::nullopt;
    return ComputedFieldEvaluator::longAustralianDateFormatter().string(*instant);
}

Result evaluateScale(QStringView argument, const Values &values, const ComputedFieldEvaluator::Scales &scales)
{
    const QStringList pieces = commaSplit(argument);
    if (pieces.size() != 2)
        return std::nullopt;
    // The first piece is the key of the amount, the second the name of the scale itself.
    const auto text = valueOf(values, pieces[0]);
    const std::optional<double> amount = text ? plainNumber(*text) : std::nullopt;
    if (!amount || *amount < 0 || !scales)
        return std::nullopt;
    const auto scale = scales->constFind(pieces[1]);
    if (scale == scales->cend())
        return std::nullopt;
    // The first tier in list order that reaches the amount wins, so the tiers must be listed by
    // rising limit. A limit belongs to its own tier: with limits 1000 and 5000, an amount of 1000
    // takes the first. A tier without a limit takes whatever gets to it.
    for (const ScaleTier &tier : scale->tiers) {
        // The excess is charged in proportion, not per started thousand: base 50, perThousand 20
        // and excessOver 1000 turn 2500 into 50 + 20 * 1.5, that is "80.00".
        if (!tier.upTo || !(*tier.upTo < *amount))
            return twoDecimals(tier.base + tier.perThousand * ((*amount - tier.excessOver) / 1000.0));
    }
    // The amount lies above every limit, or the scale has no tiers.
    return std::nullopt;
}

Result evaluateYearsBetween(QStringView argument, const Values &values)
{
    const QStringList pieces = commaSplit(argument);
    if (pieces.size() != 2)
        return std::nullopt;
    const std::optional<PlainDate> from = isoDateOf(values, pieces[0]);
    const std::optional<PlainDate> to = isoDateOf(values, pieces[1]);
    if (!from || !to || *to < *from)
        return std::nullopt;
    long years = to->year - from->year;
    // Counts completed years: 2000-06-15 to 2024-06-14 is 24 less one, 23, and a day later 24.
    // Starting from 29 February, a year is complete on 1 March when the end year has no such day.
    if (to->month < from->month || (to->month == from->month && to->day < from->day))
        --years;
    return QString::number(years);
}

Result evaluateMonthName(QStringView argument, const Values &values)
{
    const std::optional<PlainDate> date = isoDateOf(values, trimmedBlanks(argument).toString());
    if (!date)
        return std::nullopt;
    // Months count from 1 and the table from 0, so March reads index 2.
    return QString::fromUtf16(kMonthNames[std::size_t(date->month - 1)]);
}

Result evaluateNumberWords(QStringView argument, const Values &values)
{
    QString text = valueOrEmpty(values, trimmedBlanks(argument).toString());
    // Lets "1,250" and "1 250" pass as 1250. A decimal point remains, so "1,250.00" is no whole
    // number and gives no value.
    text.remove(QLatin1Char(','));
    text.remove(QLatin1Char(' '));
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<qint64> number = wholeNumber(text);
    if (!number)
        return std::nullopt;
    return ComputedFieldEvaluator::numberWords(*number);
}

Result evaluateMultiply(QStringView argument, const Values &values)
{
    const QStringList pieces = commaSplit(argument);
    if (pieces.size() != 2)
        return std::nullopt;
    const auto text = valueOf(values, pieces[0]);
    const std::optional<double> amount = text ? plainNumber(*text) : std::nullopt;
    // Unlike the first piece, the factor is a literal and not a key: multiply(fee,1.1) with fee
    // "200" gives "220.00".
    const std::optional<double> factor = plainNumber(pieces[1]);
    if (!amount || !factor)
        return std::nullopt;
    return twoDecimals(*amount * *factor);
}

Result evaluateChoose(QStringView argument, const Values &values)
{
    const QList<QStringView> arguments = argumentViews(argument);
    if (arguments.size() < 2 || arguments.size() > 4)
        return std::nullopt;
    // The key may be written bare or in braces; "{role}" and "role" read the same value.
    const QString key = trimmedCharacters(arguments[0], u"{}").toString();
    const QString lowered = valueOrEmpty(values, key).toLower();
    QString result;
    // With four arguments the value is compared with the second, ignoring case, and picks the
    // third or fourth. With three, a truth word picks the second and anything else the third. With
    // two there is no alternative, so a value that is no truth word gives nothing.
    if (arguments.size() == 4) {
        const bool matches = lowered == unquoted(arguments[1]).toString().toLower();
        result = unquoted(matches ? arguments[2] : arguments[3]).toString();
    } else if (arguments.size() == 3) {
        result = unquoted(isTruthWord(lowered) ? arguments[1] : arguments[2]).toString();
    } else if (isTruthWord(lowered)) {
        result = unquoted(arguments[1]).toString();
    }
    // An empty branch counts as no value, so choosing "" gives nullopt and not empty text.
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

Result evaluateJoinNonEmpty(QStringView argument, Evaluation &evaluation, int depth)
{
    const Values &values = evaluation.values;
    QList<QStringView> items = argumentViews(argument);
    if (items.isEmpty())
        return std::nullopt;
    QString separator = QStringLiteral(", ");
    if (items.size() >= 2) {
        const QStringView last = trimmedBlanks(items.last());
        // A quoted last argument is the separator, not an item: join_non_empty({a},{b}," / ")
        // joins two values with " / ". With a single argument this is not tried, so a quoted text
        // alone stays an item.
        if (last.startsWith(QLatin1Char('"')) && last.endsWith(QLatin1Char('"'))) {
            separator = unquoted(last).toString();
            items.removeLast();
        }
    }
    QStringList texts;
    for (const QStringView item : std::as_const(items)) {
        QString text;
        if (item.contains(QLatin1Char('('))) {
            // A nested form without a value becomes empty text and is skipped below, so one
            // missing part does not void the join.
            text = evaluateAt(item, evaluation, depth + 1).value_or(QString());
        } else if (item.startsWith(QLatin1Char('{')) && item.endsWith(QLatin1Char('}'))) {
            text = valueOrEmpty(values, trimmedCharacters(item, u"{}").toString());
        } else if (item.startsWith(QLatin1Char('"')) && item.endsWith(QLatin1Char('"'))) {
            text = unquoted(item).toString();
        } else {
            // A bare word is literal text here, whereas date_add and choose would look it up as a
            // key.
            text = item.toString();
        }
        // Blank items are left out so that no separator stands alone; the others go in untrimmed.
        if (!trimmedBlanks(text).isEmpty())
            texts.append(text);
    }
    const QString joined = texts.join(separator);
    if (joined.isEmpty())
        return std::nullopt;
    return joined;
}

// Every "{key}" (one or more characters other than "}" between the braces) replaced by the key's
// value, or by nothing when the map has no such key.
Result substitute(QStringView expression, const Values &values)
{
    if (!expression.contains(QLatin1Char('{')))
        return expression.toString();
    QString result;
    result.reserve(expression.size());
    qsizetype i = 0;
    while (i < expression.size()) {
        const qsizetype open = expression.indexOf(QLatin1Char('{'), i);
        if (open < 0)
            break;
        const qsizetype close = expression.indexOf(QLatin1Char('}'), open + 1);
        if (close < 0)
            break;
        if (close == open + 1) {
            // "{}" is no reference; a later "{" may still open one.
            result += expression.sliced(i, close - i);
            // Stops at the "}", which is copied with the next stretch: "{}{a}" with a = "x" gives
            // "{}x".
            i = close;
            continue;
        }
        result += expression.sliced(i, open - i);
        result += valueOrEmpty(values, expression.sliced(open + 1, close - open - 1).toString());
        i = close + 1;
    }
    // Copies what follows the last reference, including a "{" that is never closed.
    result += expression.sliced(i);
    // References that all turn out empty leave nothing, which counts as no value.
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

// The argument text of `name(...)` when the whole expression is that form.
std::optional<QStringView> formArgument(QStringView expression, QStringView name)
{
    // The 2 stands for the two parentheses; testing the size first keeps at() within the text.
    // Requiring "(" right after the name stops "scale" from matching a longer name that begins
    // with it.
    if (expression.size() < name.size() + 2 || !expression.startsWith(name)
        || expression.at(name.size()) != QLatin1Char('(') || !expression.endsWith(QLatin1Char(')')))
        return std::nullopt;
    return expression.sliced(name.size() + 1, expression.size() - name.size() - 2);
}

bool isAsciiLetterOrUnderscore(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || c == QLatin1Char('_');
}

// "!" followed by a key: [A-Za-z_][A-Za-z0-9_.]*.
bool isNegationForm(QStringView expression)
{
    if (expression.size() < 2 || expression.front() != QLatin1Char('!') || !isAsciiLetterOrUnderscore(expression[1]))
        return false;
    // A parenthesis is no key character, so "!" in front of a function form is not a negation;
    // evaluateAt() then treats the whole as plain text with references.
    for (const QChar c : expression.sliced(2)) {
        if (!isAsciiLetterOrUnderscore(c) && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

Result evaluateAt(QStringView text, Evaluation &evaluation, int depth)
{
    // Once the limit has been hit, arguments still waiting at outer levels are not evaluated
    // either.
    if (evaluation.tooDeep)
        return std::nullopt;
    // Counting starts at 0, so depth 256 is still evaluated and 257 sets the flag.
    if (depth > kMaxNestingDepth) {
        evaluation.tooDeep = true;
        return std::nullopt;
    }
    if (text.isEmpty())
        return std::nullopt;
    const Values &values = evaluation.values;
    const ComputedFieldEvaluator::Scales &scales = evaluation.scales;

    if (isNegationForm(text)) {
        const QString raw = valueOrEmpty(values, text.sliced(1).toString());
        const QStringView value = trimmedBlanks(raw);
        // Empty text is a result, unlike nullopt: negating a missing or blank value gives a blank.
        if (value.isEmpty())
            return QString();
        // The comparison is exact, so any other text that is not blank, "True" included, gives
        // "true".
        return value == u"true" ? QStringLiteral("false") : QStringLiteral("true");
    }

    // Each form is matched by its exact name, so no two can match the same text and the order of
    // these tests is free. The argument is itself an expression: uppercase({name}) raises the
    // value of name, uppercase(name) the word itself.
    if (const auto argument = formArgument(text, u"uppercase")) {
        const Result inner = evaluateAt(*argument, evaluation, depth + 1);
        return inner ? std::optional<QString>(inner->toUpper()) : std::nullopt;
    }
    if (const auto argument = formArgument(text, u"lowercase")) {
        const Result inner = evaluateAt(*argument, evaluation, depth + 1);
        return inner ? std::optional<QString>(inner->toLower()) : std::nullopt;
    }
    if (const auto argument = formArgument(text, u"next_business_day"))
        return evaluateNextBusinessDay(*argument, evaluation, depth);
    if (const auto argument = formArgument(text, u"date_add"))
        return evaluateDateAdd(*argument, values);
    if (const auto argument = formArgument(text, u"user_override_else"))
        return evaluateUserOverrideElse(*argument, evaluation, depth);
    if (const auto argument = formArgument(text, u"format_long_au"))
        return evaluateFormatLongAU(*argument, values);
    if (const auto argument = formArgument(text, u"scale"))
        return evaluateScale(*argument, values, scales);
    if (const auto argument = formArgument(text, u"years_between"))
        return evaluateYearsBetween(*argument, values);
    if (const auto argument = formArgument(text, u"month_name"))
        return evaluateMonthName(*argument, values);
    if (const auto argument = formArgument(text, u"number_words"))
        return evaluateNumberWords(*argument, values);
    if (const auto argument = formArgument(text, u"multiply"))
        return evaluateMultiply(*argument, values);
    if (const auto argument = formArgument(text, u"choose"))
        return evaluateChoose(*argument, values);
    if (const auto argument = formArgument(text, u"join_non_empty"))
        return evaluateJoinNonEmpty(*argument, evaluation, depth);

    // A function name that matches no form also ends here: its text stays and the references in it
    // are replaced.
    return substitute(text, values);
}

} // namespace

std::optional<QString> ComputedFieldEvaluator::evaluate(const std::optional<QString> &expression,
                                                        const FieldValues &values, const Scales &scales)
{
    if (!expression || expression->isEmpty())
        return std::nullopt;
    Evaluation evaluation{values, scales};
    // The whole recursion works on views into this expression's text, which outlives the call.
    Result result = evaluateAt(*expression, evaluation, 0);
    // Tested apart from the result, because join_non_empty replaces a missing item by nothing and
    // could return a partial join.
    if (evaluation.tooDeep) {
        Logger::shared().warning(
            QStringLiteral("Computed field expression nested deeper than %1 levels; it gives no value")
                .arg(kMaxNestingDepth));
        return std::nullopt;
    }
    return result;
}

QStringList ComputedFieldEvaluator::splitArguments(QStringView text)
{
    QStringList arguments;
    // Copied into strings of their own, so the result does not depend on how long the text lives.
    for (const QStringView argument : argumentViews(text))
        arguments.append(argument.toString());
    return arguments;
}

const DateFormatter &ComputedFieldEvaluator::isoDateFormatter()
{
    // Built on the first call and then shared, so the zone is looked up once for this formatter.
    static const DateFormatter formatter(QStringLiteral("yyyy-MM-dd"), QLocale(QLocale::English, QLocale::Australia),
                                         australianZone());
    return formatter;
}

const DateFormatter &ComputedFieldEvaluator::longAustralianDateFormatter()
{
    // The pattern puts the weekday in front, as in "Friday, 7 March 2025".
    static const DateFormatter formatter(QStringLiteral("dddd, d MMMM yyyy"),
                                         QLocale(QLocale::English, QLocale::Australia), australianZone());
    return formatter;
}

std::optional<QString> ComputedFieldEvaluator::numberWords(qint64 number)
{
    // Limits the number to nine digits, so that each of the three groups below stays under 1000,
    // as threeDigitWords() needs.
    if (number < 0 || number >= 1'000'000'000)
        return std::nullopt;
    if (number == 0)
        return QStringLiteral("zero");
    // 1,250,007 splits into 1, 250 and 7 and reads "one million two hundred and fifty thousand and
    // seven".
    const qint64 millions = number / 1'000'000;
    const qint64 thousands = (number / 1000) % 1000;
    const qint64 rest = number % 1000;
    QStringList phrases;
    if (millions != 0)
        phrases.append(threeDigitWords(millions) + QStringLiteral(" million"));
    if (thousands != 0)
        phrases.append(threeDigitWords(thousands) + QStringLiteral(" thousand"));
    // A last group below 100 has no "and" of its own, so one is added when a larger group precedes
    // it: 1005 is "one thousand and five", 5 alone is "five". In 1150 the "and" comes from
    // threeDigitWords().
    if (rest != 0)
        phrases.append((rest < 100 && !phrases.isEmpty() ? QStringLiteral("and ") : QString()) + threeDigitWords(rest));
    return phrases.join(QLatin1Char(' '));
}
