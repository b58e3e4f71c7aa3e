#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/viewmodel/ViewModel.h"

#include <QString>

#include <optional>

class ConfigurationService;

// The completion step of the onboarding: whether document generation has what it needs (a
// templates folder holding at least one matter type, counted off the main thread each time the
// step shows) and, when not, the one thing left. It informs; it never holds completion back.
// Main thread.
class CompleteStepModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompleteStepModel)

public:
    static constexpr auto kNoTemplatesFolder = "One thing left: choose your templates folder in Settings \u2192 Paths.";
    static constexpr auto kNoMatterTypes =
        "One thing left: your templates folder has no matter types yet \u2014 add a matter pack (a folder containing "
        "matter.json) before generating documents.";
    static constexpr auto kReady = "Vellox Devoz is ready to use";

    explicit CompleteStepModel(ConfigurationService &configuration, QObject *parent = nullptr);
    // Waits for a count still running.
    ~CompleteStepModel() override;

    const std::optional<int> &packCount() const { return m_packCount; }
    // No templates folder, or one counted with no matter type.
    bool needsAttention() const;
    QString title() const;
    QString subtitle() const;

    // The step came on screen: counts the templates folder when one is set.
    void appear();

signals:
    void stateChanged();

private:
    ConfigurationService &m_configuration;
    std::optional<int> m_packCount;
    FutureSynchronizer m_work;
};
