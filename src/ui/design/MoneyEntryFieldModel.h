#pragma once

#include "foundation/numbers/Decimal.h"

#include <QObject>
#include <QString>
#include <QStringView>

#include <optional>

// What an amount field does with its text: every text that reads as a number ("$" and thousands
// commas allowed, blanks around it ignored, nothing for 0) becomes the amount as it is typed; any
// other text marks the field invalid and leaves the amount alone. Leaving the field shows the amount
// at two places again, and an amount changed elsewhere shows at once unless the field has the focus.
// Main thread.
class MoneyEntryFieldModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MoneyEntryFieldModel)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool valid READ isValid NOTIFY validChanged)
    Q_PROPERTY(bool focused READ isFocused WRITE setFocused NOTIFY focusedChanged)

public:
    explicit MoneyEntryFieldModel(const Decimal &amount = {}, QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    bool isValid() const { return m_valid; }
    bool isFocused() const { return m_focused; }
    const Decimal &amount() const { return m_amount; }
    // What assistive technology reads for the field: "$1,234.50", whatever the field shows.
    QString accessibleValue() const;

    // The text as typed, or as the field sets it.
    void setText(const QString &text);
    void setFocused(bool focused);
    // The amount changed by its owner; no amountEdited().
    void setAmount(const Decimal &amount);

    // The amount the text stands for: "$", "," and surrounding spaces and tabs dropped, nothing left
    // is 0, otherwise the whole rest must be a plain number ("-", digits, "." and digits).
    static std::optional<Decimal> read(QStringView text);
    // The amount at two places, halves to even, without grouping ("1234.50", "-20.00").
    static QString format(const Decimal &amount);

signals:
    void textChanged(const QString &text);
    void validChanged(bool valid);
    void focusedChanged(bool focused);
    // The field wrote a new amount, for its owner to store.
    void amountEdited(const Decimal &amount);

private:
    void setValid(bool valid);

    Decimal m_amount;
    QString m_text;
    bool m_valid = true;
    bool m_focused = false;
};
