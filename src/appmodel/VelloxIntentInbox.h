#pragma once

#include "appmodel/VelloxIntentRoute.h"

#include <QObject>

#include <optional>

class AppState;
class AppWindows;

// The one-slot inbox of requests from outside the application's windows (URLs, matter-link files,
// desktop search, notification taps, automation actions, the lead inspector). It holds the latest
// request until the application can act on it, brings the main window forward, and carries the
// request out on the application state when a drain finds the application ready. Main thread,
// except submit().
class VelloxIntentInbox final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VelloxIntentInbox)
    Q_PROPERTY(std::optional<PendingIntentRoute> pending READ pending NOTIFY pendingChanged)

public:
    // Brings the main window forward through `windows`.
    explicit VelloxIntentInbox(AppWindows &windows, QObject *parent = nullptr);
    ~VelloxIntentInbox() override;

    std::optional<PendingIntentRoute> pending() const { return m_pending; }

    // Holds the route (replacing one still pending), opens the main window when it is closed and
    // activates the application. Never carries the route out.
    void enqueue(const VelloxIntentRoute &route);
    // enqueue() from any thread: the route reaches the inbox on its own thread.
    void submit(const VelloxIntentRoute &route);
    // The pending route, taken out of the slot, when `whenReady` is true and one is pending.
    std::optional<VelloxIntentRoute> takePending(bool whenReady);
    // Carries the route out on the application state.
    void dispatch(const VelloxIntentRoute &route, AppState &state);

signals:
    void pendingChanged();

private:
    void setPending(const std::optional<PendingIntentRoute> &pending);
    void generateDocuments(const QString &matterNumber, AppState &state);
    void activate();

    std::optional<PendingIntentRoute> m_pending;
    AppWindows &m_windows;
};
