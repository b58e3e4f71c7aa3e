#include "ui/leads/LeadInspectorSheet.h"

#include "foundation/settings/ConfigurationService.h"
#include "foundation/time/Clock.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/LoadingStateView.h"
#include "ui/leads/LeadInspectorView.h"
#include "ui/leads/model/LeadInspectorLoader.h"
#include "ui/screen/ScreenContext.h"

#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

LeadInspectorLoader::Services loaderServices(const LeadScreenServices &services, const ScreenContext &screens)
{
    LeadInspectorLoader::Services made{*services.client, *services.matters, screens.clock};
    made.urlOpener = &screens.urlOpener;
    if (services.configuration) {
        made.mattersRoot = services.configuration->mattersRootPath();
        made.practitionerNames = services.configuration->practitionerNames();
    }
    return made;
}

} // namespace

LeadInspectorSheet::LeadInspectorSheet(const Lead &lead, const LeadScreenServices &services,
                                       const ScreenContext &screens, QWidget *parent)
    : QDialog(parent), m_services(services), m_screens(screens),
      m_loader(new LeadInspectorLoader(lead, loaderServices(services, screens), this)),
      m_pages(new QStackedWidget(this)),
      m_loading(new LoadingStateView(u"Loading lead\u2026"_s, std::nullopt, screens.motion, m_pages))
{
    setObjectName(u"lead_inspector.sheet"_s);
    setWindowTitle(lead.name.isEmpty() ? u"Lead"_s : lead.name);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(DesignTokens::sheetSize(SheetSizeToken::leadInspector));
    resize(DesignTokens::sheetSize(SheetSizeToken::leadInspectorOpening));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_loading);
    column->addWidget(m_pages);
    connect(m_loader, &LeadInspectorLoader::loaded, this, &LeadInspectorSheet::showInspector);
    connect(m_loader, &LeadInspectorLoader::leadEdited, this, &LeadInspectorSheet::leadEdited);
    connect(this, &QDialog::finished, this, &LeadInspectorSheet::finish);
}

LeadInspectorSheet::~LeadInspectorSheet()
{
    if (m_loader)
        disconnect(m_loader, nullptr, this, nullptr);
    finish();
}

void LeadInspectorSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loader)
        m_loader->load();
}

void LeadInspectorSheet::reject()
{
    // Escape asks the inspector first, which may keep an unsent log entry.
    if (m_inspector) {
        m_inspector->requestClose();
        return;
    }
    QDialog::reject();
}

void LeadInspectorSheet::showInspector()
{
    m_inspector = new LeadInspectorView(*m_loader->viewModel(), *m_loader, m_services, m_screens, m_pages);
    connect(m_inspector, &LeadInspectorView::closeAccepted, this, [this] { QDialog::reject(); });
    m_pages->addWidget(m_inspector);
    m_pages->setCurrentWidget(m_inspector);
    // The keyboard starts on the lead's first control, not on the sheet the loading view left it on.
    FocusOrder::focusFirst(m_inspector);
}

void LeadInspectorSheet::finish()
{
    if (!m_loader)
        return;
    // The push of a waiting edit outlives the sheet.
    LeadInspectorLoader *loader = std::exchange(m_loader, nullptr);
    loader->setParent(nullptr);
    connect(loader, &LeadInspectorLoader::closed, loader, &QObject::deleteLater);
    loader->close();
}
