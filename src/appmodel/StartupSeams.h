#pragma once

#include <QFuture>

#include <functional>

// Start-up steps owned by parts of the application that plug themselves in later. Each default
// does the least: it notes the step in the debug log and goes on.

// Refreshes the parameter values the automation actions offer (matter numbers, matter types).
class ShortcutParametersUpdater
{
public:
    virtual ~ShortcutParametersUpdater() = default;
    virtual void updateAppShortcutParameters() = 0;
};

// The dashboard services refreshed once start-up has the matters root: the today card, then the
// deadline watch. Each never fails towards the caller.
class DashboardStartupRefresh
{
public:
    virtual ~DashboardStartupRefresh() = default;
    virtual QFuture<void> refreshTodayCard() = 0;
    virtual QFuture<void> refreshDeadlineWatch() = 0;
};

class DefaultShortcutParametersUpdater final : public ShortcutParametersUpdater
{
public:
    void updateAppShortcutParameters() override;
};

// Hands each refresh to a callback (the automation actions tell the desktop their matter types).
class CallbackShortcutParametersUpdater final : public ShortcutParametersUpdater
{
public:
    explicit CallbackShortcutParametersUpdater(std::function<void()> refresh) : m_refresh(std::move(refresh)) { }
    void updateAppShortcutParameters() override
    {
        if (m_refresh)
            m_refresh();
    }

private:
    std::function<void()> m_refresh;
};

class DefaultDashboardStartupRefresh final : public DashboardStartupRefresh
{
public:
    QFuture<void> refreshTodayCard() override;
    QFuture<void> refreshDeadlineWatch() override;
};
