#include "ui/design/MoneyEntryFieldModel.h"

#include "foundation/text/TextTrimming.h"
#include "foundation/viewmodel/AssignAndNotify.h"
#include "ui/design/MoneyText.h"

MoneyEntryFieldModel::MoneyEntryFieldModel(const Decimal &amount, QObject *parent)
    : QObject(parent), m_amount(amount), m_text(format(amount))
{ }

QString MoneyEntryFieldModel::accessibleValue() const
{
    return formatMoney(m_amount);
}

void MoneyEntryFieldModel::setText(const QString &text)
{
    assignAndNotify(*this, m_text, text, &MoneyEntryFieldModel::textChanged);
    const std::optional<Decimal> value = read(m_text);
    setValid(value.has_value());
    if (!value || *value == m_amount)
        return;
    m_amount = *value;
    emit amountEdited(m_amount);
}

void MoneyEntryFieldModel::setFocused(bool focused)
{
    if (!assignAndNotify(*this, m_focused, focused, &MoneyEntryFieldModel::focusedChanged) || focused)
        return;
    // Read back, so that an amount typed with more places is stored as shown.
    setText(format(m_amount));
}

void MoneyEntryFieldModel::setAmount(const Decimal &amount)
{
    if (amount == m_amount)
        return;
    m_amount = amount;
    if (!m_focused) {
        assignAndNotify(*this, m_text, format(m_amount), &MoneyEntryFieldModel::textChanged);
        setValid(true);
    }
}

std::optional<Decimal> MoneyEntryFieldModel::read(QStringView text)
{
    QString plain = text.toString();
    plain.remove(QLatin1Char('$'));
    plain.remove(QLatin1Char(','));
    const QStringView rest = trimmedSpacesAndTabs(plain);
    if (rest.isEmpty())
        return Decimal();
    const auto parsed = Decimal::parse(rest);
    return parsed ? std::optional(*parsed) : std::nullopt;
}

QString MoneyEntryFieldModel::format(const Decimal &amount)
{
    return amount.toFixedText(2, Decimal::Rounding::HalfEven);
}

void MoneyEntryFieldModel::setValid(bool valid)
{
    assignAndNotify(*this, m_valid, valid, &MoneyEntryFieldModel::validChanged);
}
