#include "appmodel/VelloxIntentInbox.h"

#include "appmodel/AppState.h"
#include "appmodel/AppStateServices.h"
#include "appmodel/AppWindows.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/viewmodel/AssignAndNotify.h"
#include "system/MatterEntityResolver.h"

#include <QMetaObject>
#include <QPointer>

VelloxIntentInbox::VelloxIntentInbox(AppWindows &windows, QObject *parent) : QObject(parent), m_windows(windows) { }

VelloxIntentInbox::~VelloxIntentInbox() = default;

void VelloxIntentInbox::setPending(const std::optional<PendingIntentRoute> &pending)
{
    assignAndNotify(*this, m_pending, pending, &VelloxIntentInbox::pendingChanged);
}

void VelloxIntentInbox::enqueue(const VelloxIntentRoute &route)
{
    setPending(PendingIntentRoute{.id = QUuid::createUuid(), .route = route});
    if (!m_windows.mainWindowIsOpen())
        m_windows.openMainWindow();
    activate();
}

void VelloxIntentInbox::submit(const VelloxIntentRoute &route)
{
    QMetaObject::invokeMethod(
        this, [this, route] { enqueue(route); }, Qt::AutoConnection);
}

std::optional<VelloxIntentRoute> VelloxIntentInbox::takePending(bool whenReady)
{
    if (!whenReady || !m_pending)
        return std::nullopt;
    const VelloxIntentRoute route = m_pending->route;
    setPending(std::nullopt);
    return route;
}

void VelloxIntentInbox::dispatch(const VelloxIntentRoute &route, AppState &state)
{
    switch (route.kind()) {
    case VelloxIntentRoute::Kind::openMatter:
        state.openMatter(route.matterNumber());
        return;
    case VelloxIntentRoute::Kind::newMatter:
        state.presentNewMatter(std::nullopt, route.typeID());
        return;
    case VelloxIntentRoute::Kind::newDocument:
        generateDocuments(route.matterNumber(), state);
        return;
    }
}

// The number must name exactly one local folder, as when a matter is opened: documents for a
// number two folders share could otherwise land in the other client's folder.
void VelloxIntentInbox::generateDocuments(const QString &matterNumber, AppState &state)
{
    const MatterFolderResolution resolution =
        MatterEntityResolver::resolve(matterNumber, state.services().indexedMatters());
    switch (resolution.kind) {
    case MatterFolderResolution::Kind::single:
        state.generateDocuments(resolution.folder);
        return;
    case MatterFolderResolution::Kind::duplicate:
        state.router().setMatterOpenError(AppState::duplicateMatterMessage(matterNumber));
        activate();
        return;
    case MatterFolderResolution::Kind::notFound:
        break;
    }
    QPointer<AppState> guarded(&state);
    whenFinished(this, state.services().resolveMatter(matterNumber),
                 [this, guarded, matterNumber](const QFuture<std::optional<QString>> &lookup) {
                     if (!guarded)
                         return;
                     const std::optional<QString> folder =
                         lookup.resultCount() > 0 ? lookup.result() : std::optional<QString>();
                     if (folder) {
                         guarded->generateDocuments(*folder);
                         return;
                     }
                     guarded->router().setMatterOpenError(AppState::missingMatterMessage(matterNumber));
                     activate();
                 });
}

void VelloxIntentInbox::activate()
{
    m_windows.activateApplication();
}
