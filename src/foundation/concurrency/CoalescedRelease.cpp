#include "foundation/concurrency/CoalescedRelease.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>

struct CoalescedRelease::State
{
    std::mutex mutex;
    std::condition_variable changed;
    bool requested = false;
    int holds = 0;
    std::uint64_t asked = 0; // requests and holds so far: a change restarts the quiet wait
    bool running = false;
    bool stopping = false;

    void request()
    {
        requested = true;
        ++asked;
        changed.notify_all();
    }
};

CoalescedRelease::Hold::Hold(std::shared_ptr<State> state) : m_state(std::move(state)) { }

CoalescedRelease::Hold::~Hold()
{
    end();
}

CoalescedRelease::Hold::Hold(Hold &&other) noexcept : m_state(std::exchange(other.m_state, nullptr)) { }

CoalescedRelease::Hold &CoalescedRelease::Hold::operator=(Hold &&other) noexcept
{
    if (this != &other) {
        end();
        m_state = std::exchange(other.m_state, nullptr);
    }
    return *this;
}

void CoalescedRelease::Hold::end()
{
    if (!m_state)
        return;
    const std::lock_guard lock(m_state->mutex);
    --m_state->holds;
    m_state->request();
    m_state = nullptr;
}

CoalescedRelease::CoalescedRelease(std::chrono::milliseconds quiet, std::function<void()> release)
    : m_state(std::make_shared<State>())
{
    // At the process's own priority, unlike the workers: the release holds locks every thread waits
    // for, and at a lowered priority on a busy machine it is put off the processor while it holds them.
    m_thread = std::thread([state = m_state, quiet, release = std::move(release)] {
        std::unique_lock lock(state->mutex);
        for (;;) {
            state->changed.wait(lock, [&state] { return state->stopping || (state->requested && state->holds == 0); });
            if (state->stopping)
                return;
            // Quiet: no request and no hold for `quiet`; anything new starts the wait again.
            const std::uint64_t seen = state->asked;
            if (state->changed.wait_for(lock, quiet, [&state, seen] {
                    return state->stopping || state->asked != seen || state->holds > 0;
                }))
                continue;
            state->requested = false;
            state->running = true;
            lock.unlock();
            release();
            lock.lock();
            state->running = false;
            state->changed.notify_all();
        }
    });
}

CoalescedRelease::~CoalescedRelease()
{
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
        m_state->changed.notify_all();
    }
    m_thread.join();
}

void CoalescedRelease::request()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->request();
}

CoalescedRelease::Hold CoalescedRelease::hold()
{
    const std::lock_guard lock(m_state->mutex);
    ++m_state->holds;
    ++m_state->asked;
    m_state->changed.notify_all();
    return Hold(m_state);
}

void CoalescedRelease::waitUntilDone()
{
    std::unique_lock lock(m_state->mutex);
    m_state->changed.wait(lock, [this] {
        return m_state->stopping || (!m_state->requested && m_state->holds == 0 && !m_state->running);
    });
}
