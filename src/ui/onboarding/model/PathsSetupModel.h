#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/viewmodel/ViewModel.h"

#include <QString>

#include <optional>

class ConfigurationService;
class DialogService;

// The file-locations step of the onboarding: the matters and templates folders, each chosen with a
// folder panel and saved at once (kept in memory for this run when the save fails, with a line that
// says so), and the number of matter types in the templates folder, counted off the main thread
// when a folder is chosen or the step shows with one set. Only the count of the folder chosen last
// is kept. Main thread.
class PathsSetupModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PathsSetupModel)

public:
    struct Services
    {
        ConfigurationService &configuration;
        DialogService &dialogs;
    };

    static constexpr auto kNotSaved = "This folder will be used for now, but the setting couldn't be saved and "
                                      "will be lost when you quit: ";
    static constexpr auto kNoMatterTypes = "No matter types found \u2014 document generation needs at least one "
                                           "matter pack (a folder containing matter.json)";

    explicit PathsSetupModel(const Services &services, QObject *parent = nullptr);
    // Waits for a count still running.
    ~PathsSetupModel() override;

    std::optional<QString> mattersRoot() const;
    std::optional<QString> templatesRoot() const;
    const std::optional<QString> &mattersSaveError() const { return m_mattersSaveError; }
    const std::optional<QString> &templatesSaveError() const { return m_templatesSaveError; }
    const std::optional<int> &packCount() const { return m_packCount; }
    bool isScanningPacks() const { return m_isScanning; }

    // The step came on screen: counts the configured templates folder once.
    void appear();
    // "Choose Folder..." of each row.
    void selectMattersRoot();
    void selectTemplatesRoot();
    // What the panel's answer does.
    void useMattersRoot(const QString &folder);
    void useTemplatesRoot(const QString &folder);

signals:
    void stateChanged();

private:
    void scan(const QString &folder);

    Services m_services;
    std::optional<QString> m_mattersSaveError;
    std::optional<QString> m_templatesSaveError;
    std::optional<int> m_packCount;
    bool m_isScanning = false;
    int m_scanGeneration = 0;
    FutureSynchronizer m_work;
};
