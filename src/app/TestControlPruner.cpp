/*
 * Compares what the router shows now with what it showed at the last change, and unregisters
 * controls by id prefix when something has gone. The four flags hold that earlier state, and each
 * handler updates its flags even while the registry is disabled.
 */
#include "app/TestControlPruner.h"

#include "appmodel/AppRouter.h"
#include "foundation/testcontrol/TestControlRegistry.h"

namespace {

bool shows(const AppRouter &router, AppRouter::Sheet::Kind kind)
{
    return router.presentedSheet() && router.presentedSheet()->kind() == kind;
}

} // namespace

TestControlPruner::TestControlPruner(AppRouter &router, TestControlRegistry &registry, QObject *parent)
    : QObject(parent), m_router(router), m_registry(registry)
{
    // Read from the router, so a sheet already open at construction is noticed when it closes.
    m_newMatter = shows(router, AppRouter::Sheet::Kind::newMatter);
    m_newDocument = shows(router, AppRouter::Sheet::Kind::newDocument);
    m_onboarding = shows(router, AppRouter::Sheet::Kind::onboarding);
    m_workspace = router.hasWorkspace();
    connect(&router, &AppRouter::presentedSheetChanged, this, &TestControlPruner::sheetChanged);
    connect(&router, &AppRouter::workspaceChanged, this, &TestControlPruner::workspaceChanged);
}

TestControlPruner::~TestControlPruner() = default;

void TestControlPruner::sheetChanged()
{
    struct Watched
    {
        // A reference to the member, so the new state lasts until the next call.
        bool &was;
        AppRouter::Sheet::Kind kind;
        const char *prefix;
    };
    Watched watched[] = {{m_newMatter, AppRouter::Sheet::Kind::newMatter, "new_matter."},
                         {m_newDocument, AppRouter::Sheet::Kind::newDocument, "new_document."},
                         {m_onboarding, AppRouter::Sheet::Kind::onboarding, "onboarding."}};
    for (Watched &entry : watched) {
        const bool now = shows(m_router, entry.kind);
        // If onboarding directly replaces the new-matter sheet, only "new_matter." is dropped
        // here.
        if (entry.was && !now && m_registry.enabled())
            m_registry.unregisterAll(QLatin1String(entry.prefix));
        entry.was = now;
    }
}

void TestControlPruner::workspaceChanged()
{
    const bool now = m_router.hasWorkspace();
    if (m_workspace && !now && m_registry.enabled()) {
        for (const char *prefix : {"matter.sidebar.", "matter.header.", "matter.settlement.", "settlement.override."})
            m_registry.unregisterAll(QLatin1String(prefix));
    }
    m_workspace = now;
}
