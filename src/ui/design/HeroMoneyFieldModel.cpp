#include "ui/design/HeroMoneyFieldModel.h"

#include "ui/design/MoneyText.h"

HeroMoneyFieldModel::HeroMoneyFieldModel(QString title, QString text, bool focusOnAppear, Clock &clock, QObject *parent)
    : QObject(parent), m_title(std::move(title)), m_text(std::move(text)), m_focusOnAppear(focusOnAppear),
      m_clock(clock)
{ }

void HeroMoneyFieldModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged(m_text);
    if (!m_shown)
        return;
    const QString grouped = groupThousands(m_text);
    if (grouped != m_text) {
        setText(grouped); // the regrouped text is itself a change, and settles at once
        return;
    }
    emit edited();
}

void HeroMoneyFieldModel::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    emit focusedChanged(m_focused);
}

void HeroMoneyFieldModel::appeared()
{
    if (m_shown)
        return;
    m_shown = true;
    if (m_focusOnAppear)
        m_focusCall = m_clock.callAfter(kFocusDelay, this, [this] { setFocused(true); });
}
