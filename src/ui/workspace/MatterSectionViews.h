#pragma once

#include "records/MatterSection.h"

#include <QMap>

#include <functional>
#include <optional>

class BrandLogoService;
class ConfigurationService;
class DocumentEngine;
class EmailService;
class FolderRevealer;
class InstitutionCatalogService;
class InstitutionLogoService;
class MatterWorkspace;
class NotificationHub;
class ThumbnailService;
class QUndoStack;
class QWidget;
class UserDefaults;
struct ScreenContext;

// The views the section pane of a matter window shows, by section, registered by the areas that
// build them. A section without a view shows an empty pane titled with the section. The guided
// interview, once registered, replaces the sidebar and pane while the model asks for it.
class MatterSectionViews final
{
public:
    // What the documents tab reaches beyond the matter's model, made once by the application: the
    // mail service, the file manager, the shared thumbnails, and the new-document sheet that
    // generates a document again (for the folder with the name to preselect; without a folder,
    // after the choice of a matter).
    struct Documents
    {
        EmailService &email;
        FolderRevealer &folders;
        ThumbnailService &thumbnails;
        std::function<void(const std::optional<QString> &matterFolder, const QString &name)> regenerate;
    };

    // What the institutions tab reaches beyond the matter's model: the catalog it adds from and the
    // logos of its rows.
    struct Institutions
    {
        InstitutionCatalogService &catalog;
        BrandLogoService &brandLogos;
        InstitutionLogoService &logos;
    };

    // What the Invoices tab reaches beyond the matter's model: the engine that writes the workbook,
    // the file manager that shows it, and the hub the wording editor tells of a saved wording.
    struct Invoicing
    {
        DocumentEngine &engine;
        FolderRevealer &folders;
        NotificationHub &hub;
    };

    // What a section view is made with: the matter's workspace, whose models the view takes, its
    // screen context, its undo stack, the per-user defaults, the settings (whether Notion is usable)
    // and the action that opens the critical-dates inspector (none for a matter without a
    // calendar). The view is parented to `parent`.
    struct Context
    {
        MatterWorkspace &workspace;
        const ScreenContext &screen;
        QUndoStack *undoStack = nullptr;
        UserDefaults *defaults = nullptr;
        ConfigurationService *configuration = nullptr;
        std::function<void()> showCriticalDates;
        // None: the documents tab shows the empty pane.
        const Documents *documents = nullptr;
        // None: the institutions tab shows the empty pane.
        const Institutions *institutions = nullptr;
        // None: the Invoices tab shows the empty pane.
        const Invoicing *invoicing = nullptr;
        // The view may be made in steps (SteppedBuild): its host makes the rest of its parts before
        // it shows it. Otherwise the view is made whole.
        bool buildsInSteps = false;
    };
    using Factory = std::function<QWidget *(const Context &context, QWidget *parent)>;

    // The views built so far: Overview, Details, Settlement, Documents, Institutions, Estate, Invoices and the guided
    // interview.
    static MatterSectionViews standard();

    void add(MatterSection section, Factory factory);
    void setInterview(Factory factory);
    bool hasView(MatterSection section) const { return m_factories.contains(section); }
    bool hasInterview() const { return bool(m_interview); }

    // The section's view, or the empty pane titled with the section.
    QWidget *create(MatterSection section, const Context &context, QWidget *parent) const;
    // The interview's view; null without one.
    QWidget *createInterview(const Context &context, QWidget *parent) const;

    // "Overview", "Details", ...
    static QString title(MatterSection section);

private:
    QMap<MatterSection, Factory> m_factories;
    Factory m_interview;
};
