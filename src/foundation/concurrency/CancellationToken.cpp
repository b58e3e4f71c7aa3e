#include "foundation/concurrency/CancellationToken.h"

#include <map>
#include <mutex>

struct CancellationToken::State
{
    // Callbacks run with the mutex held, so that unsubscribing waits for a callback under way.
    std::mutex mutex;
    bool cancelled = false;
    std::uint64_t nextID = 1;
    std::map<std::uint64_t, std::function<void()>> callbacks;
};

CancellationToken::CancellationToken() : m_state(std::make_shared<State>()) { }

void CancellationToken::cancel() const
{
    std::lock_guard lock(m_state->mutex);
    if (m_state->cancelled)
        return;
    m_state->cancelled = true;
    for (const auto &[id, callback] : m_state->callbacks)
        callback();
    m_state->callbacks.clear();
}

bool CancellationToken::isCancelled() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->cancelled;
}

CancellationToken::Subscription CancellationToken::subscribe(std::function<void()> onCancel) const
{
    std::lock_guard lock(m_state->mutex);
    if (m_state->cancelled) {
        onCancel();
        return {};
    }
    const std::uint64_t id = m_state->nextID++;
    m_state->callbacks.emplace(id, std::move(onCancel));
    return Subscription(m_state, id);
}

CancellationToken::Subscription::Subscription(std::shared_ptr<State> state, std::uint64_t id)
    : m_state(std::move(state)), m_id(id)
{ }

CancellationToken::Subscription::Subscription(Subscription &&other) noexcept
    : m_state(std::move(other.m_state)), m_id(other.m_id)
{
    other.m_id = 0;
}

CancellationToken::Subscription &CancellationToken::Subscription::operator=(Subscription &&other) noexcept
{
    if (this != &other) {
        reset();
        m_state = std::move(other.m_state);
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

CancellationToken::Subscription::~Subscription()
{
    reset();
}

void CancellationToken::Subscription::reset()
{
    if (m_state) {
        std::lock_guard lock(m_state->mutex);
        m_state->callbacks.erase(m_id);
    }
    m_state.reset();
    m_id = 0;
}
