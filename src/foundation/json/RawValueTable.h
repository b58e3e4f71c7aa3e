#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <utility>

// The raw values of an enumeration stored by text: the cases in their listed order, each with its
// exact raw value. Parsing is exact (case-sensitive, whole text).
template <typename E, std::size_t N>
class RawValueTable final
{
public:
    constexpr explicit RawValueTable(std::array<std::pair<E, const char *>, N> entries) : m_entries(entries) { }

    QString raw(E value) const
    {
        for (const auto &entry : m_entries) {
            if (entry.first == value)
                return QString::fromLatin1(entry.second);
        }
        return {};
    }

    std::optional<E> parse(QStringView text) const
    {
        for (const auto &entry : m_entries) {
            if (text == QLatin1String(entry.second))
                return entry.first;
        }
        return std::nullopt;
    }

    QList<E> allCases() const
    {
        QList<E> cases;
        for (const auto &entry : m_entries)
            cases.append(entry.first);
        return cases;
    }

private:
    std::array<std::pair<E, const char *>, N> m_entries;
};
