#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/viewmodel/ViewModel.h"
#include "platform/DialogService.h"
#include "ui/settings/model/SettingField.h"
#include "ui/settings/model/SettingRow.h"

#include <QString>

#include <array>

class FolderRevealer;
class MatterSearchService;

// The Paths pane: the matters root, the optional finalised-matters root and the templates root, and
// two template switches. A folder is chosen in a folders-only panel; a new matters root is first
// confirmed. Each folder is stored in config.json as soon as it is chosen (the saver reports
// "Saved", or what failed with a warning in the log); a change of either matters root that was
// stored starts one rebuild of the matter search index, which the pane does not wait for. Clearing
// the finalised root reports only a failure, and rebuilds the index in every case (the index follows
// the roots in memory). Whether each configured folder still exists is checked off the main thread
// whenever a root changes or refresh() is called. Nothing is moved, created or validated. Main thread.
class PathsPaneModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PathsPaneModel)

public:
    struct Services
    {
        SettingField::Services fields;
        DialogService &dialogs;
        MatterSearchService &search;
        FolderRevealer &revealer;
    };

    enum class Root {
        matters,
        finalised,
        templates,
    };
    static constexpr std::array kRoots{Root::matters, Root::finalised, Root::templates};

    static const SettingRow kValidateOnStartup;
    static const SettingRow kExpandFolders;
    static constexpr auto kConfirmationId = "prefs.paths.confirm_matters_root";

    explicit PathsPaneModel(const Services &services, QObject *parent = nullptr);
    ~PathsPaneModel() override;

    SettingField &validateOnStartup() const { return *m_validateOnStartup; }
    SettingField &expandFolders() const { return *m_expandFolders; }

    // The configured folder; empty: not set.
    QString path(Root root) const;
    // Nothing exists at the configured folder (false while unknown or not set).
    bool isMissing(Root root) const { return m_missing.at(index(root)); }

    // The folders-only panel for `root`; a chosen matters root is confirmed before it is stored.
    void choose(Root root);
    // Unsets the finalised root.
    void clearFinalised();
    // Shows the configured folder in the file manager.
    void reveal(Root root);
    // Checks again, off the main thread, whether the configured folders exist.
    void refresh();

    // The panel that chooses `root`.
    static FilePanelRequest panel(Root root, const QString &current);
    // The confirmation asked before `path` becomes the matters root.
    static AlertRequest confirmation(const QString &path);

signals:
    void foldersChanged();

private:
    static int index(Root root) { return int(root); }
    void store(Root root, const QString &path);
    void rebuildIndex();

    Services m_services;
    SettingField *m_validateOnStartup;
    SettingField *m_expandFolders;
    std::array<bool, 3> m_missing{};
    int m_checks = 0;             // the latest existence check; an older one's answer is dropped
    FutureSynchronizer m_workers; // last: the checks stop before the rest goes
};
