#include "ui/estate/model/LegacyInterestModel.h"

#include "estate/LegacyInterest.h"
#include "foundation/time/Clock.h"

#include <QDate>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// Spaces and tabs trimmed from both ends, nothing else.
QString trimBlanks(QString text)
{
    while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
    return text;
}

// "10 March 2025"; "%04d-%02d-%02d" for a day that does not exist.
QString longDate(const PlainDate &date)
{
    if (!PlainDate::isValid(date.year, date.month, date.day))
        return date.toString();
    static const QLocale australian(QLocale::English, QLocale::Australia);
    return australian.toString(QDate(int(date.year), int(date.month), int(date.day)), u"d MMMM yyyy"_s);
}

std::optional<Decimal> readDecimal(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QString unsigned_ = text.startsWith(u'+') ? text.mid(1) : text;
    if (auto value = Decimal::parse(unsigned_))
        return *value;
    return std::nullopt;
}

} // namespace

LegacyInterestModel::LegacyInterestModel(Clock &clock, QObject *parent)
    : ViewModel(parent), m_paymentDate(PlainDate::fromDate(clock.now(), PlainDate::sydneyTimeZone()))
{ }

void LegacyInterestModel::setAmountText(const QString &text)
{
    assign(m_amountText, text, &LegacyInterestModel::changed);
}

void LegacyInterestModel::setDateOfDeath(const std::optional<PlainDate> &date)
{
    assign(m_dateOfDeath, date, &LegacyInterestModel::changed);
}

void LegacyInterestModel::setPaymentDate(const PlainDate &date)
{
    assign(m_paymentDate, date, &LegacyInterestModel::changed);
}

void LegacyInterestModel::setManualRateText(const QString &text)
{
    assign(m_manualRateText, text, &LegacyInterestModel::changed);
}

std::optional<Decimal> LegacyInterestModel::parseAmount(const QString &text)
{
    QString cleaned = text;
    cleaned.remove(u'$').remove(u',');
    const auto value = readDecimal(trimBlanks(cleaned));
    if (!value || value->isNegative() || value->isZero())
        return std::nullopt;
    return value;
}

std::optional<Decimal> LegacyInterestModel::parseRate(const QString &text)
{
    QString cleaned = text;
    cleaned.remove(u'%');
    const auto value = readDecimal(trimBlanks(cleaned));
    if (!value || value->isNegative())
        return std::nullopt;
    return value;
}

std::optional<LegacyInterestModel::Outcome> LegacyInterestModel::outcome() const
{
    const auto amount = parseAmount(m_amountText);
    if (!amount || !m_dateOfDeath)
        return std::nullopt;
    const auto rateOverride = parseRate(m_manualRateText);
    const LegacyInterestResult result = computeLegacyInterest(*amount, *m_dateOfDeath, m_paymentDate, rateOverride);
    const QString from = longDate(result.interestStart);

    Outcome outcome;
    if (result.days == 0) {
        outcome.kind = Outcome::Kind::paidWithinExecutorsYear;
        outcome.message =
            u"Paid within the executor's year (interest would run from "_s + from + u") — no interest under s 84A."_s;
        return outcome;
    }
    if (!result.rate || !result.interest) {
        outcome.kind = Outcome::Kind::rateMissing;
        outcome.message = u"Interest runs from "_s + from + u" ("_s + QString::number(result.days)
            + u" days), but no statutory rate is bundled for "_s + QString::number(result.interestStart.year)
            + u" — enter the applicable rate above."_s;
        return outcome;
    }
    QString rateText = result.rate->toPlainText();
    if (result.rateYear)
        rateText += u"% p.a. (s 84A rate for interest commencing "_s + QString::number(*result.rateYear) + u')';
    else
        rateText += u"% p.a. (will/Court rate)"_s;
    outcome.kind = Outcome::Kind::interest;
    outcome.interest = *result.interest;
    outcome.total = amount->add(*result.interest).value_or(*amount);
    outcome.citation = QString::number(result.days) + u" days from "_s + from + u" at "_s + rateText;
    return outcome;
}
