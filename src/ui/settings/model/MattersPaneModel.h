#pragma once

#include "foundation/viewmodel/ViewModel.h"
#include "ui/settings/model/MatterNumberingModel.h"

#include <QString>

class ColourLabelsModel;
class DefaultFoldersModel;
class StarterFilesModel;

// The Matters pane: matter numbering, the folder-name template with its preview, the subfolders
// and starter files of new matters and the practitioners' colour labels. Pickers, toggles and
// committed numbers save at once; the template, the two lists and the labels save half a second
// after their last change, each on its own, through the window's saver (so a save still pending
// when the pane goes is written). Main thread.
class MattersPaneModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MattersPaneModel)

public:
    using Services = MatterNumberingModel::Services;

    static constexpr auto kResetFoldersId = "prefs.matters.confirm_reset_folders";
    static constexpr auto kResetStarterFilesId = "prefs.matters.confirm_reset_starter_files";

    explicit MattersPaneModel(const Services &services, QObject *parent = nullptr);
    ~MattersPaneModel() override;

    MatterNumberingModel &numbering() const { return *m_numbering; }
    DefaultFoldersModel &folders() const { return *m_folders; }
    StarterFilesModel &starterFiles() const { return *m_starterFiles; }
    ColourLabelsModel &colourLabels() const { return *m_colourLabels; }

    bool restartsYearly() const;
    void setRestartsYearly(bool restarts);

    QString folderNamingTemplate() const;
    void setFolderNamingTemplate(const QString &folderTemplate);
    // Appends `token` to the template, wherever the cursor is.
    void insertPlaceholder(const QString &token);
    // The template filled with sample values and the configured format's example number.
    QString folderNamePreview() const;

    // "Reset to Defaults": ask first, then reset.
    void requestResetFolders();
    void requestResetStarterFiles();

signals:
    void settingsChanged();

private:
    void confirmReset(const char *identifier, const QString &title, const QString &message,
                      std::function<void()> reset);

    Services m_services;
    MatterNumberingModel *m_numbering;
    DefaultFoldersModel *m_folders;
    StarterFilesModel *m_starterFiles;
    ColourLabelsModel *m_colourLabels;
};
