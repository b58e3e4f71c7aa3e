#pragma once

#include "foundation/json/RawValueTable.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <type_traits>

// How an enumeration stored by text is coded: one specialisation beside the enumeration, holding
// its raw values in declared order,
//
//     template <> struct EnumCoding<PaidStatus>
//     {
//         static constexpr auto table = RawValueTable<PaidStatus, 2>({ {
//             { PaidStatus::paid, "paid" },
//             { PaidStatus::unpaidAtSettlement, "unpaid_at_settlement" },
//         } });
//     };
//
// and rawValue(), fromRawValue<E>() and allCases<E>() below instead of functions of its own.
// Enumerators are lowerCamelCase; the raw values are what files and peers hold, so one is never
// changed once stored.
template <typename E>
struct EnumCoding;

template <typename E>
concept CodedEnum = std::is_enum_v<E> && requires
{
    EnumCoding<E>::table.allCases();
};

// The raw text of `value`.
template <CodedEnum E>
QString rawValue(E value)
{
    return EnumCoding<E>::table.raw(value);
}

// The case whose raw text is exactly `text` (case-sensitive, whole text); none for any other text.
template <CodedEnum E>
std::optional<E> fromRawValue(QStringView text)
{
    return EnumCoding<E>::table.parse(text);
}

// Every case, in declared order.
template <CodedEnum E>
QList<E> allCases()
{
    return EnumCoding<E>::table.allCases();
}
