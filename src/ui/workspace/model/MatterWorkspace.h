#pragma once

#include <QObject>

#include <memory>

class CriticalDatesModel;
class DocumentGenerationModel;
class IntakeMatter;
class InvoiceViewModel;
class MatterActionsModel;
class MatterClientPageSync;
class MatterEstateModel;
class MatterFeedbackModel;
class MatterInterview;
class MatterLifecycle;
class MatterNavigation;
class MatterNavigationModel;
class MatterRecordModel;
class MatterSaveState;
class MatterScreeningModel;
class MatterSidebarModel;
class OpenMatter;
class SharedNoteViewModel;
class SyncConflictModel;
struct WorkspaceServices;

// The models of one open matter, composed: the record model (load, edits, saves, the merge), the
// result banner every model reports to, where the window is (section, stage, scroll, interview),
// the first client's Notion page kept in step, and the neighbours beside the record, each made with
// the record's narrow interfaces and the siblings it uses. It holds no logic of its own; the window,
// its editing session and the section views take from it the interfaces and models they use, and
// never the record model itself. The neighbours go before the record model and the banner last.
// Main thread only.
class MatterWorkspace final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterWorkspace)
    Q_MOC_INCLUDE("ui/workspace/model/MatterActionsModel.h")
    // Read by the home window, which sits below this layer, to tell whether an action is running.
    Q_PROPERTY(MatterActionsModel *actions READ actionsObject CONSTANT)

public:
    explicit MatterWorkspace(const WorkspaceServices &services, QObject *parent = nullptr);
    ~MatterWorkspace() override;

    // ---- The open matter ----

    OpenMatter &matter() const;
    // The section, stage and scroll requests of the window.
    MatterNavigation &navigation() const;
    MatterSaveState &saveState() const;
    MatterInterview &interview() const;
    // Where the window is and the guided interview: the model behind navigation() and interview().
    MatterNavigationModel &navigationModel() const { return *m_navigation; }
    // Load, write permission, read again, pending saves: the editing session's.
    MatterLifecycle &lifecycle() const;
    // The open matter as document intake reads and changes it.
    IntakeMatter &intakeMatter() const;

    // ---- The models beside it ----

    // The result banner every model of the matter reports to.
    MatterFeedbackModel &feedback() const { return *m_feedback; }
    // The matter's critical dates: the compiled calendar, its ticks and overrides, the export.
    CriticalDatesModel &criticalDates() const;
    // The matter's institutions, grant, destinations and the figures they write into the form.
    MatterEstateModel &estate() const;
    // The banner of a sync service's conflict copy whose edits clash with the matter file.
    SyncConflictModel &syncConflict() const;
    // The window's actions and the link to a new Notion page.
    MatterActionsModel &actions() const { return *m_actions; }
    // The matter page's shared note, for the overview's card.
    SharedNoteViewModel &sharedNote() const { return *m_sharedNote; }
    // The bill composed on the Invoices tab.
    InvoiceViewModel &invoice() const { return *m_invoice; }
    // The screening of the matter's clients.
    MatterScreeningModel &screening() const { return *m_screening; }
    // The documents rendered and written from the matter.
    DocumentGenerationModel &generation() const { return *m_generation; }
    // The sidebar's sections, stages and blocks.
    MatterSidebarModel &sidebar() const { return *m_sidebar; }
    // The first client's Notion page, read when a linked matter opens and written back after a save.
    MatterClientPageSync &clientPage() const { return *m_clientPage; }

private:
    // The record model's own tests reach it through their fixture's peer.
    friend struct MatterWorkspaceTestPeer;

    MatterActionsModel *actionsObject() const { return m_actions.get(); }

    std::unique_ptr<MatterFeedbackModel> m_feedback;
    std::unique_ptr<MatterRecordModel> m_record;
    std::unique_ptr<MatterNavigationModel> m_navigation;
    std::unique_ptr<MatterClientPageSync> m_clientPage;
    std::unique_ptr<SharedNoteViewModel> m_sharedNote;
    std::unique_ptr<InvoiceViewModel> m_invoice;
    std::unique_ptr<MatterScreeningModel> m_screening;
    std::unique_ptr<MatterActionsModel> m_actions;
    std::unique_ptr<DocumentGenerationModel> m_generation;
    std::unique_ptr<MatterSidebarModel> m_sidebar;
};
