#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// An explicit cancellation signal shared between whoever asks for work and the work itself.
// Copies share one state: cancelling any copy cancels them all. The work checks isCancelled() at
// its own pace, or subscribes to be woken the moment cancel() is called.
class CancellationToken final
{
    struct State;

public:
    CancellationToken();

    // Marks the token cancelled and runs every subscribed callback once, on the calling thread.
    void cancel() const;
    bool isCancelled() const;

    // Keeps a callback subscribed for its own lifetime. Once the destructor has returned the
    // callback is not running and never will.
    class Subscription final
    {
    public:
        Subscription() = default;
        Subscription(Subscription &&other) noexcept;
        Subscription &operator=(Subscription &&other) noexcept;
        ~Subscription();
        Subscription(const Subscription &) = delete;
        Subscription &operator=(const Subscription &) = delete;

    private:
        friend class CancellationToken;
        Subscription(std::shared_ptr<State> state, std::uint64_t id);
        void reset();
        std::shared_ptr<State> m_state;
        std::uint64_t m_id = 0;
    };

    // Subscribes `onCancel` (brief, and it must not touch the token); when the token is already
    // cancelled it runs at once, before subscribe() returns.
    [[nodiscard]] Subscription subscribe(std::function<void()> onCancel) const;

private:
    std::shared_ptr<State> m_state;
};
