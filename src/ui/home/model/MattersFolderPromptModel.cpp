/*
 * Asks for a parent folder through the dialog service and, once one is picked, hands it with the
 * preselected type to the router as a new-matter sheet; cancelling clears the presented sheet
 * instead.
 */
#include "ui/home/model/MattersFolderPromptModel.h"

#include "appmodel/AppRouter.h"
#include "platform/DialogService.h"

MattersFolderPromptModel::MattersFolderPromptModel(const Services &services, std::optional<QString> preselectedTypeID,
                                                   QObject *parent)
    : ViewModel(parent), m_router(services.router), m_dialogs(services.dialogs),
      m_preselectedTypeID(std::move(preselectedTypeID))
{ }

MattersFolderPromptModel::~MattersFolderPromptModel() = default;

void MattersFolderPromptModel::chooseFolder()
{
    FilePanelRequest request;
    request.mode = FilePanelRequest::Mode::openFolder;
    request.title = QLatin1String(kTitle);
    request.message = QLatin1String(kPanelMessage);
    request.prompt = QStringLiteral("Choose");
    // An empty path counts as no choice, just like a cancelled panel: the router is not called.
    m_dialogs.choosePath(request, this, [this](const std::optional<QString> &folder) {
        if (folder && !folder->isEmpty())
            m_router.present(AppRouter::Sheet::newMatter(*folder, m_preselectedTypeID));
    });
}

void MattersFolderPromptModel::cancel()
{
    m_router.setPresentedSheet(std::nullopt);
}
