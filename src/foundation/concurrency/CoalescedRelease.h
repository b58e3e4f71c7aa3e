#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

// Runs an expensive release (returning freed memory to the system) once per burst of requests, on
// a thread of its own at the process's priority: the release runs once `quiet` has passed
// since the last request with no hold open. A request made while a release runs brings one more
// after it. Requests and holds come from any thread and return at once; the release's thread
// touches only the shared state and the action it was given, never the owner.
class CoalescedRelease final
{
    struct State;

public:
    // While a hold lives no release starts; when it goes it requests one. For freeing handed to
    // a worker: the release waits for the values queued for it, not only for those already freed.
    class Hold final
    {
    public:
        Hold() = default;
        ~Hold();
        Hold(Hold &&other) noexcept;
        Hold &operator=(Hold &&other) noexcept;
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        friend class CoalescedRelease;
        explicit Hold(std::shared_ptr<State> state);
        void end();

        std::shared_ptr<State> m_state;
    };

    CoalescedRelease(std::chrono::milliseconds quiet, std::function<void()> release);
    // Drops a pending release, waits for a running one and stops the thread.
    ~CoalescedRelease();
    CoalescedRelease(const CoalescedRelease &) = delete;
    CoalescedRelease &operator=(const CoalescedRelease &) = delete;

    void request();
    Hold hold();
    // Returns once no release is requested, held or running (benches reading the resident size,
    // tests). Never call it while holding one.
    void waitUntilDone();

private:
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};
