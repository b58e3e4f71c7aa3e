#include "ui/workspace/model/MatterWorkspace.h"

#include "estate/InvoiceScreedStore.h"
#include "ui/workspace/model/MatterClientPageSync.h"
#include "ui/workspace/model/MatterNavigationModel.h"
#include "ui/workspace/model/MatterRecordModel.h"
#include "ui/workspace/model/MatterSidebarModel.h"
#include "ui/workspace/model/WorkspaceServices.h"

MatterWorkspace::MatterWorkspace(const WorkspaceServices &services, QObject *parent)
    : QObject(parent), m_feedback(std::make_unique<MatterFeedbackModel>(services.feedback)),
      m_record(std::make_unique<MatterRecordModel>(services, *m_feedback)),
      m_navigation(std::make_unique<MatterNavigationModel>(*m_record, *m_record, services.matter.clock)),
      m_clientPage(std::make_unique<MatterClientPageSync>(*m_record, *m_record, *m_record, services.clientPage)),
      m_sharedNote(std::make_unique<SharedNoteViewModel>(services.sharedNote)),
      m_invoice(
          std::make_unique<InvoiceViewModel>(*m_record, services.invoice, InvoiceScreedStore::bundledDefaultPath())),
      m_screening(std::make_unique<MatterScreeningModel>(*m_record, *m_feedback, services.screening)),
      m_actions(std::make_unique<MatterActionsModel>(*m_record, *m_feedback, *m_screening, services.actions)),
      m_generation(std::make_unique<DocumentGenerationModel>(
          *m_record, DocumentGenerationModel::Siblings{*m_feedback, m_record->estate(), *m_actions},
          services.generation)),
      m_sidebar(
          std::make_unique<MatterSidebarModel>(*m_record, *m_navigation, m_record->estate(), services.matter.clock))
{ }

MatterWorkspace::~MatterWorkspace() = default;

OpenMatter &MatterWorkspace::matter() const
{
    return *m_record;
}

MatterNavigation &MatterWorkspace::navigation() const
{
    return *m_navigation;
}

MatterSaveState &MatterWorkspace::saveState() const
{
    return *m_record;
}

MatterInterview &MatterWorkspace::interview() const
{
    return *m_navigation;
}

MatterLifecycle &MatterWorkspace::lifecycle() const
{
    return *m_record;
}

IntakeMatter &MatterWorkspace::intakeMatter() const
{
    return *m_record;
}

CriticalDatesModel &MatterWorkspace::criticalDates() const
{
    return m_record->criticalDates();
}

MatterEstateModel &MatterWorkspace::estate() const
{
    return m_record->estate();
}

SyncConflictModel &MatterWorkspace::syncConflict() const
{
    return m_record->syncConflict();
}
