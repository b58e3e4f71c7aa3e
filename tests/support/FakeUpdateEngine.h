#pragma once

#include "system/UpdateEngine.h"

// An update engine a test drives: it records what it is asked and hands the test its delegate to
// report events through.
struct FakeUpdateEngine final : UpdateEngine
{
    UpdateEngineDelegate *delegate = nullptr;
    bool started = false;
    int checks = 0;
    int resets = 0;
    std::optional<bool> automaticInstall;
    Observers observers;

    void start(UpdateEngineDelegate &given, bool startUpdater) override
    {
        delegate = &given;
        started = startUpdater;
    }
    void checkForUpdates() override { ++checks; }
    void observe(Observers given) override
    {
        observers = std::move(given);
        observers.canCheckForUpdates(false);
        observers.automaticallyChecks(true);
        observers.automaticallyDownloads(automaticInstall.value_or(true));
    }
    void setAutomaticallyChecks(bool on) override { observers.automaticallyChecks(on); }
    void setAutomaticallyDownloads(bool on) override
    {
        automaticInstall = on;
        observers.automaticallyDownloads(on);
    }
    void resetUpdateCycleAfterShortDelay() override { ++resets; }
    std::optional<bool> automaticInstallSetting() const override { return automaticInstall; }
};
