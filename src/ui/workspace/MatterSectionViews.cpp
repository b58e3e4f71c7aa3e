#include "ui/workspace/MatterSectionViews.h"

#include "foundation/settings/ConfigurationService.h"
#include "platform/UserAccount.h"
#include "ui/design/DesignTokens.h"
#include "ui/estate/model/EstateSectionModel.h"
#include "ui/estate/reference/MatterEstateSection.h"
#include "ui/screen/DesktopClipboard.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/InterviewView.h"
#include "ui/workspace/MatterDetailsTab.h"
#include "ui/workspace/MatterOverviewSection.h"
#include "ui/workspace/documents/MatterDocumentsSection.h"
#include "ui/workspace/institutions/MatterInstitutionsSection.h"
#include "ui/workspace/invoices/MatterInvoicesSection.h"
#include "ui/workspace/model/DocumentGenerationModel.h"
#include "ui/workspace/model/MatterActionsModel.h"
#include "ui/workspace/model/MatterEstateModel.h"
#include "ui/workspace/model/MatterWorkspace.h"
#include "ui/workspace/model/OpenMatter.h"
#include "ui/workspace/model/SettlementTabViewModel.h"
#include "ui/workspace/settlement/MatterSettlementSection.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QWidget *emptyPane(MatterSection section, QWidget *parent)
{
    auto *pane = new QWidget(parent);
    pane->setObjectName(QStringLiteral("matter.section.") + matterSectionName(section));
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(DesignTokens::margins(SpaceToken::space300));
    auto *title = new QLabel(MatterSectionViews::title(section), pane);
    title->setObjectName(QStringLiteral("matter.section.title"));
    title->setFont(DesignTokens::font(TypeToken::title2, pane->font(), QFont::DemiBold));
    layout->addWidget(title);
    layout->addStretch();
    return pane;
}

// Holds nothing of its own: every window copies through the desktop's one clipboard.
Clipboard &desktopClipboard()
{
    static DesktopClipboard clipboard;
    return clipboard;
}

} // namespace

MatterSectionViews MatterSectionViews::standard()
{
    MatterSectionViews views;
    views.add(MatterSection::overview, [](const Context &context, QWidget *parent) -> QWidget * {
        if (!context.defaults)
            return nullptr;
        ConfigurationService *configuration = context.configuration;
        MatterOverviewViewModel::Services services{
            .matter = context.workspace.matter(),
            .navigation = context.workspace.navigation(),
            .criticalDates = context.workspace.criticalDates(),
            .estate = context.workspace.estate(),
            .actions = context.workspace.actions(),
            .sharedNote = context.workspace.sharedNote(),
            .defaults = *context.defaults,
            .dialogs = context.screen.dialogs,
            .clipboard = desktopClipboard(),
            .clock = context.screen.clock,
            .isNotionConfigured =
                [configuration] {
                    return configuration ? configuration->isNotionConfigured() : QtFuture::makeReadyFuture(false);
                },
            .showCriticalDates = context.showCriticalDates,
            .linkToNotion = [&actions = context.workspace.actions()] { actions.linkMatterToNotion(); },
        };
        return new MatterOverviewSection(services, context.screen, parent);
    });
    views.add(MatterSection::documents, [](const Context &context, QWidget *parent) -> QWidget * {
        if (!context.documents)
            return nullptr;
        const Documents &documents = *context.documents;
        MatterDocumentsViewModel::Services services{
            .matter = context.workspace.matter(),
            .generation = context.workspace.generation(),
            .actions = context.workspace.actions(),
            .email = documents.email,
            .urls = context.screen.urlOpener,
            .folders = documents.folders,
            .regenerate = documents.regenerate,
            .generateMirrorWills = [&generation = context.workspace.generation()] {
                return generation.generateMirrorWills();
            }};
        return new MatterDocumentsSection(services, documents.thumbnails, context.screen, parent);
    });
    views.add(MatterSection::invoices, [](const Context &context, QWidget *parent) -> QWidget * {
        if (!context.invoicing || !context.configuration)
            return nullptr;
        const Invoicing &invoicing = *context.invoicing;
        return new MatterInvoicesSection({.matter = context.workspace.matter(),
                                          .bill = context.workspace.invoice(),
                                          .engine = invoicing.engine,
                                          .folders = invoicing.folders,
                                          .hub = invoicing.hub,
                                          .templatesRoot = context.configuration->templatesRootPath()},
                                         context.screen, parent);
    });
    views.add(MatterSection::details, [](const Context &context, QWidget *parent) -> QWidget * {
        return new MatterDetailsTab({context.workspace.matter(), context.workspace.navigation()}, context.screen,
                                    context.undoStack, context.defaults, parent);
    });
    views.add(MatterSection::settlement, [](const Context &context, QWidget *parent) -> QWidget * {
        MatterWorkspace &workspace = context.workspace;
        auto *model = new SettlementTabViewModel({workspace.matter(), workspace.estate(), workspace.generation(),
                                                  context.screen.clock, &UserAccount::fullName});
        return new MatterSettlementSection(model, context.screen, parent, context.buildsInSteps);
    });
    views.add(MatterSection::institutions, [](const Context &context, QWidget *parent) -> QWidget * {
        if (!context.institutions)
            return nullptr;
        const Institutions &institutions = *context.institutions;
        return new MatterInstitutionsSection(
            {institutions.catalog, desktopClipboard(), &institutions.brandLogos, &institutions.logos},
            context.workspace.matter(), context.workspace.estate(), context.workspace.generation(), context.screen,
            parent);
    });
    views.add(MatterSection::estate, [](const Context &context, QWidget *parent) -> QWidget * {
        // The tab renews its figures as it goes, which may be after the matter's models have gone:
        // the estate's model lives exactly as long as the open matter.
        OpenMatter *open = &context.workspace.matter();
        MatterEstateModel *estate = &context.workspace.estate();
        const QPointer<const QObject> alive(&open->lifetime());
        auto *model = new EstateSectionModel(
            {.formData = [alive, open] { return alive ? open->formData() : FieldValues(); },
             .institutions = [alive, estate] { return alive ? estate->institutions() : QList<MatterInstitution>(); },
             .hasEstateDistribution = [alive, estate] { return alive && estate->hasEstateDistribution(); },
             .syncEntitlements =
                 [alive, estate] {
                     if (alive)
                         estate->syncEstateEntitlements();
                 },
             .updateField =
                 [alive, open](const QString &key, const QString &value) {
                     if (alive)
                         open->updateField(key, value, MutationSource::userInput);
                 }},
            context.screen.clock);
        auto *view = new MatterEstateSection(*model, context.screen, parent);
        model->setParent(view);
        // The figures follow the matter's values (the form store's revisions) and its institutions.
        open->onChanged(OpenMatter::Change::formData, model, [model] { model->recompute(); });
        QObject::connect(estate, &MatterEstateModel::institutionsChanged, model, &EstateSectionModel::recompute);
        return view;
    });
    views.setInterview([](const Context &context, QWidget *parent) -> QWidget * {
        MatterWorkspace &workspace = context.workspace;
        return new InterviewView({workspace.matter(), workspace.navigation(), workspace.interview()}, context.screen,
                                 parent);
    });
    return views;
}

void MatterSectionViews::add(MatterSection section, Factory factory)
{
    m_factories.insert(section, std::move(factory));
}

void MatterSectionViews::setInterview(Factory factory)
{
    m_interview = std::move(factory);
}

QWidget *MatterSectionViews::create(MatterSection section, const Context &context, QWidget *parent) const
{
    if (const Factory factory = m_factories.value(section)) {
        if (QWidget *view = factory(context, parent))
            return view;
    }
    return emptyPane(section, parent);
}

QWidget *MatterSectionViews::createInterview(const Context &context, QWidget *parent) const
{
    return m_interview ? m_interview(context, parent) : nullptr;
}

QString MatterSectionViews::title(MatterSection section)
{
    switch (section) {
    case MatterSection::overview:
        return QStringLiteral("Overview");
    case MatterSection::details:
        return QStringLiteral("Details");
    case MatterSection::settlement:
        return QStringLiteral("Settlement");
    case MatterSection::institutions:
        return QStringLiteral("Institutions");
    case MatterSection::estate:
        return QStringLiteral("Estate");
    case MatterSection::documents:
        return QStringLiteral("Documents");
    case MatterSection::invoices:
        return QStringLiteral("Invoices");
    }
    return {};
}
