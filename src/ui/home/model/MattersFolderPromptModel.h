#pragma once

#include "foundation/viewmodel/ViewModel.h"

#include <QString>

#include <optional>

class AppRouter;
class DialogService;

// The prompt a new matter starts from when there is no folder to create it in: it asks for the
// parent folder of this one matter, then presents the new-matter sheet again with that folder and
// the same matter type. It saves nothing: the next request without a folder asks again. Main
// thread.
class MattersFolderPromptModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MattersFolderPromptModel)

public:
    static constexpr auto kTitle = "Select Matters Folder";
    static constexpr auto kExplanation = "Choose the parent directory where new matter folders will be created";
    static constexpr auto kPanelMessage = "Choose or create a folder where new matter folders will be created";
    static constexpr auto kTipTitle = "Tip:";
    static constexpr auto kTip = "You can set a default matters folder in Preferences to skip this step in the future";

    struct Services
    {
        AppRouter &router;      // presents the new-matter sheet again
        DialogService &dialogs; // the folders-only panel
    };

    MattersFolderPromptModel(const Services &services, std::optional<QString> preselectedTypeID,
                             QObject *parent = nullptr);
    ~MattersFolderPromptModel() override;

    std::optional<QString> preselectedTypeID() const { return m_preselectedTypeID; }

    // Asks for the folder in a folders-only panel; a cancelled panel leaves the prompt as it is.
    void chooseFolder();
    // Closes the sheet; no matter is made.
    void cancel();

private:
    AppRouter &m_router;
    DialogService &m_dialogs;
    std::optional<QString> m_preselectedTypeID;
};
