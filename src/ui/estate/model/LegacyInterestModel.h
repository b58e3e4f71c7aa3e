#pragma once

#include "foundation/numbers/Decimal.h"
#include "foundation/viewmodel/ViewModel.h"
#include "records/PlainDate.h"

#include <QString>

#include <optional>

class Clock;

// The Reference page's s 84A legacy interest calculator: the legacy as typed, the date of death, the
// payment date (today in Sydney at first) and an optional will or Court rate. The outcome is worked
// out afresh from the inputs whenever it is read. Main thread only.
class LegacyInterestModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LegacyInterestModel)

public:
    struct Outcome
    {
        enum class Kind {
            paidWithinExecutorsYear, // no interest: `message` says from when it would run
            rateMissing,             // no statutory rate for the year interest begins: `message` says which
            interest                 // `interest`, `total` and `citation`
        };
        Kind kind = Kind::interest;
        QString message;
        Decimal interest;
        Decimal total;
        QString citation; // "60 days from 10 March 2025 at 6.35% p.a. (s 84A rate for interest commencing 2025)"
    };

    explicit LegacyInterestModel(Clock &clock, QObject *parent = nullptr);

    const QString &amountText() const { return m_amountText; }
    void setAmountText(const QString &text);
    const std::optional<PlainDate> &dateOfDeath() const { return m_dateOfDeath; }
    void setDateOfDeath(const std::optional<PlainDate> &date);
    const PlainDate &paymentDate() const { return m_paymentDate; }
    void setPaymentDate(const PlainDate &date);
    const QString &manualRateText() const { return m_manualRateText; }
    void setManualRateText(const QString &text);

    // "$" and "," dropped, blanks trimmed, "." as the point; only an amount above zero.
    static std::optional<Decimal> parseAmount(const QString &text);
    // "%" dropped, blanks trimmed; zero or more.
    static std::optional<Decimal> parseRate(const QString &text);

    // None until there is an amount and a date of death.
    std::optional<Outcome> outcome() const;

signals:
    void changed();

private:
    QString m_amountText;
    std::optional<PlainDate> m_dateOfDeath;
    PlainDate m_paymentDate;
    QString m_manualRateText;
};
