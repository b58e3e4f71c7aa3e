#pragma once

#include <functional>
#include <utility>

// A two-way handle on one client field of an open matter, for an editor that does not know how
// client fields are stored. Made afresh whenever an editor asks and holding no state of its own;
// once the matter's model is gone it reads the empty value of its kind and writes nothing.
template <typename T>
class ClientFieldBinding final
{
public:
    ClientFieldBinding(std::function<T()> get, std::function<void(const T &)> set)
        : m_get(std::move(get)), m_set(std::move(set))
    { }

    T value() const { return m_get(); }
    void setValue(const T &value) const { m_set(value); }

private:
    std::function<T()> m_get;
    std::function<void(const T &)> m_set;
};
