#pragma once

#include "foundation/viewmodel/ViewModel.h"
#include "records/PlainDate.h"

#include <QList>
#include <QString>

class Clock;

// The Reference page's date calculator: a start date moved by a signed number of business or calendar
// days, and the calendar and business days between two dates. Business days are NSW's, known for the
// years of the holiday table; results reaching outside it are flagged as estimates. The count is held
// within ±kCountLimit days. Every date starts as today in Sydney. Main thread only.
class DateCalculatorModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DateCalculatorModel)

public:
    enum class DayMode {
        business,
        calendar
    };

    // Ten years of days either way: the furthest a time limit is ever counted.
    static constexpr long kCountLimit = 3650;
    static constexpr long kInitialCount = 14;

    struct Shift
    {
        PlainDate date;
        bool estimate = false;
        bool operator==(const Shift &) const = default;
    };

    explicit DateCalculatorModel(Clock &clock, QObject *parent = nullptr);

    // The preset counts 5, 14, 21 and 28.
    static const QList<long> &presets();
    // "Business days", "Calendar days".
    static QString modeTitle(DayMode mode);

    const PlainDate &addBase() const { return m_addBase; }
    void setAddBase(const PlainDate &date);
    long addCount() const { return m_addCount; }
    // Held within ±kCountLimit.
    void setAddCount(long count);
    DayMode addMode() const { return m_addMode; }
    void setAddMode(DayMode mode);
    const PlainDate &fromDate() const { return m_fromDate; }
    void setFromDate(const PlainDate &date);
    const PlainDate &toDate() const { return m_toDate; }
    void setToDate(const PlainDate &date);

    // Adding turns to subtracting and back (0 stays 0).
    void toggleDirection();
    // The preset's count in the present direction.
    void choosePreset(long preset);
    bool isPresetSelected(long preset) const;

    Shift shift() const { return shiftedDate(m_addCount, m_addBase, m_addMode == DayMode::business); }
    QString resultText() const { return longDateText(shift().date); }
    // "14 calendar days · 10 business days"
    QString spanText() const;
    bool spanIsEstimate() const;

    static long clampedCount(long count);
    static Shift shiftedDate(long count, const PlainDate &from, bool businessDays);
    // "Friday, 19 June 2026"; "%04d-%02d-%02d" when the day has no instant.
    static QString longDateText(const PlainDate &date);
    // "−3 calendar days", "1 business day" (U+2212 for a negative number).
    static QString dayPhrase(long count, const QString &unit);
    static QString addEstimateText();
    static QString spanEstimateText();

signals:
    void changed();

private:
    template <typename T>
    void store(T &member, const T &value);

    PlainDate m_addBase;
    long m_addCount = kInitialCount;
    DayMode m_addMode = DayMode::business;
    PlainDate m_fromDate;
    PlainDate m_toDate;
};
