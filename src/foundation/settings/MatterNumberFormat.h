#pragma once

#include <QList>
#include <QString>

#include <optional>

// The matter-number scheme. Stored by its raw value ("year_sequential", "pure_sequential",
// "year_short_sequential"), parsed by exact, case-sensitive match.
class MatterNumberFormat final
{
public:
    enum Value {
        YearSequential,
        PureSequential,
        YearShortSequential
    };

    constexpr MatterNumberFormat(Value value = YearSequential) : m_value(value) { }
    constexpr operator Value() const { return m_value; }

    QString rawValue() const;
    // No format for any text other than the three raw values.
    static std::optional<MatterNumberFormat> fromRawValue(const QString &raw);
    // Every case, in declaration order.
    static QList<MatterNumberFormat> allCases();

    // A sample number for the format pickers, for the given year: 2025-00123, 013150, 25-00123.
    QString example(int year) const;
    // The same for the current year of the local calendar.
    QString example() const;

private:
    Value m_value;
};

inline size_t qHash(MatterNumberFormat format, size_t seed = 0)
{
    return ::qHash(static_cast<int>(static_cast<MatterNumberFormat::Value>(format)), seed);
}
