#pragma once

#include <QObject>

#include <functional>
#include <type_traits>

// Stores `value` in `member` and, only when it differs, emits `changed` from `owner`: with no
// argument, or with the new value when the signal takes one. Returns whether the value changed.
// ViewModel::assign() is this for view models; an item model, which cannot derive from ViewModel,
// calls it directly:
//
//     void LeadsListViewModel::setSearchTerm(const QString &term)
//     {
//         if (assignAndNotify(*this, m_searchTerm, term, &LeadsListViewModel::searchTermChanged))
//             refreshRows();
//     }
template <typename Owner, typename T, typename... SignalArguments>
bool assignAndNotify(std::type_identity_t<Owner> &owner, T &member, const std::type_identity_t<T> &value,
                     void (Owner::*changed)(SignalArguments...))
{
    static_assert(sizeof...(SignalArguments) <= 1, "the signal takes nothing or the new value");
    if (member == value)
        return false;
    member = value;
    if constexpr (sizeof...(SignalArguments) == 0)
        emit std::invoke(changed, owner);
    else
        emit std::invoke(changed, owner, member);
    return true;
}
