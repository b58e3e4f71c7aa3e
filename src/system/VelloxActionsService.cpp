/*
 * Lets other programs on the session bus send commands to the application and query its matters
 * and matter types. A bus call lands in a slot of the adaptor, which passes it on to the service.
 * The three commands go through admit() and then to a route, the matter queries return what the
 * resolver finds, and the type queries send their reply by hand from answerMatterTypes(). m_bus
 * ties these together: it is set only while serveOn() holds both name and object, and every reply
 * sent by hand goes through it.
 */
#include "system/VelloxActionsService.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "platform/SessionLock.h"
#include "system/MatterEntityResolver.h"
#include "templates/TemplateManager.h"

#include <QPointer>

VelloxActionsService::VelloxActionsService(MatterEntityResolver &matters, TemplateManager &templates,
                                           const SessionLock &lock, Routes routes, QObject *parent)
    : QObject(parent), m_matters(matters), m_templates(templates), m_lock(lock), m_routes(std::move(routes))
{
    // Comes before any serving because Qt can marshal custom types such as MatterEntity over D-Bus
    // only once they are registered.
    registerDesktopEntityTypes();
    // The adaptor hands the service to its base class as parent, so Qt deletes it with the
    // service, and registerObject() finds it there as a child and exports its slots.
    new VelloxActionsAdaptor(*this);
}

VelloxActionsService::~VelloxActionsService()
{
    stopServing();
}

bool VelloxActionsService::serveOn(QDBusConnection bus)
{
    // Gives up an earlier registration first, since m_bus remembers one connection only and would
    // lose track of the old one.
    stopServing();
    if (!bus.isConnected()) {
        Logger::shared().info(QStringLiteral("No session bus: the automation actions are not offered"));
        return false;
    }
    // The object goes up before the name, so a client that calls as soon as the name appears finds
    // something there.
    if (!bus.registerObject(QLatin1String(kObjectPath), this)) {
        Logger::shared().warning(QStringLiteral("Could not offer the automation actions at ")
                                 + QLatin1String(kObjectPath));
        return false;
    }
    if (!bus.registerService(QLatin1String(kServiceName))) {
        Logger::shared().warning(QStringLiteral("Could not take the bus name %1: %2")
                                     .arg(QLatin1String(kServiceName), bus.lastError().message()));
        // Without this the object would stay reachable through the connection's unique name
        // although false is returned.
        bus.unregisterObject(QLatin1String(kObjectPath));
        return false;
    }
    m_bus = bus;
    Logger::shared().info(QStringLiteral("Automation actions offered as ") + QLatin1String(kServiceName));
    return true;
}

void VelloxActionsService::stopServing()
{
    if (!m_bus)
        return;
    m_bus->unregisterService(QLatin1String(kServiceName));
    m_bus->unregisterObject(QLatin1String(kObjectPath));
    m_bus.reset();
}

void VelloxActionsService::announceMatterTypesChanged()
{
    emit matterTypesChanged();
}

bool VelloxActionsService::admit(const QDBusMessage &message, const char *action)
{
    if (!m_lock.isLocked())
        return true;
    Logger::shared().warning(
        QStringLiteral("Automation action %1 refused: the session is locked").arg(QLatin1String(action)));
    // Stops Qt from sending its own empty success reply when the slot returns; the error below is
    // the answer instead.
    message.setDelayedReply(true);
    if (m_bus) {
        m_bus->send(message.createErrorReply(QLatin1String(kSessionLockedError),
                                             QStringLiteral("Unlock the computer to use Vellox's actions.")));
    }
    return false;
}

void VelloxActionsService::openMatter(const QString &matterNumber, const QDBusMessage &message)
{
    if (!admit(message, "OpenMatter"))
        return;
    Logger::shared().info(QStringLiteral("Automation: open matter ") + matterNumber);
    // Calling an empty std::function throws, hence the test. Qt's automatic reply follows on
    // return, so it means "handed on", not "matter opened".
    if (m_routes.openMatter)
        m_routes.openMatter(matterNumber);
}

void VelloxActionsService::newMatter(const QString &typeID, const QDBusMessage &message)
{
    if (!admit(message, "NewMatter"))
        return;
    Logger::shared().info(QStringLiteral("Automation: new matter"));
    // D-Bus strings cannot be null, so an empty type ID stands for "no type given".
    if (m_routes.newMatter)
        m_routes.newMatter(typeID.isEmpty() ? std::nullopt : std::optional<QString>(typeID));
}

void VelloxActionsService::generateDocument(const QString &matterNumber, const QDBusMessage &message)
{
    if (!admit(message, "GenerateDocument"))
        return;
    Logger::shared().info(QStringLiteral("Automation: generate documents for matter ") + matterNumber);
    if (m_routes.generateDocument)
        m_routes.generateDocument(matterNumber);
}

// Unknown numbers are left out, so the result may be shorter than the request; the request's order
// is kept.
QList<MatterEntity> VelloxActionsService::matters(const QStringList &matterNumbers)
{
    QList<MatterEntity> found;
    for (const QString &number : matterNumbers) {
        if (const std::optional<MatterEntity> entity = m_matters.entity(number))
            found.append(*entity);
    }
    return found;
}

QList<MatterEntity> VelloxActionsService::searchMatters(const QString &text)
{
    return m_matters.entities(text);
}

QList<MatterEntity> VelloxActionsService::suggestedMatters()
{
    return m_matters.suggestedEntities(MatterEntityResolver::kSuggestionLimit);
}

void VelloxActionsService::matterTypes(const QStringList &identifiers, const QDBusMessage &message)
{
    // Captured by value, as the selection may run after this call has returned.
    answerMatterTypes(message, [identifiers](const QList<MatterTemplate> &templates) {
        return MatterTypeEntities::forIdentifiers(templates, identifiers);
    });
}

void VelloxActionsService::searchMatterTypes(const QString &text, const QDBusMessage &message)
{
    answerMatterTypes(message, [text](const QList<MatterTemplate> &templates) {
        return MatterTypeEntities::matching(templates, text);
    });
}

void VelloxActionsService::suggestedMatterTypes(const QDBusMessage &message)
{
    answerMatterTypes(message,
                      [](const QList<MatterTemplate> &templates) { return MatterTypeEntities::all(templates); });
}

void VelloxActionsService::answerMatterTypes(const QDBusMessage &message, TypeSelection select)
{
    message.setDelayedReply(true);
    const auto answer = [this, message, select = std::move(select)] {
        // Tested when the answer is ready, not when it was asked for: stopServing() may have run
        // during the load, and then nothing is sent.
        if (m_bus)
            m_bus->send(message.createReply(QVariant::fromValue(select(m_templates.availableTemplates()))));
    };
    if (!m_templates.availableTemplates().isEmpty()) {
        answer();
        return;
    }
    // Whatever the load's outcome, the list is read again: it may still be empty.
    QFuture<void> load = m_templates.loadTemplates();
    whenFinished(this, load, [answer](const QFuture<void> &) { answer(); });
}

VelloxActionsAdaptor::VelloxActionsAdaptor(VelloxActionsService &service)
    : QDBusAbstractAdaptor(&service), m_service(service)
{
    // Qt relays the adaptor's signals to the bus, so the service's signal is passed on to the
    // adaptor's own.
    connect(&service, &VelloxActionsService::matterTypesChanged, this, &VelloxActionsAdaptor::MatterTypesChanged);
}

void VelloxActionsAdaptor::OpenMatter(const QString &matterNumber, const QDBusMessage &message)
{
    m_service.openMatter(matterNumber, message);
}

void VelloxActionsAdaptor::NewMatter(const QString &typeId, const QDBusMessage &message)
{
    m_service.newMatter(typeId, message);
}

void VelloxActionsAdaptor::GenerateDocument(const QString &matterNumber, const QDBusMessage &message)
{
    m_service.generateDocument(matterNumber, message);
}

QList<MatterEntity> VelloxActionsAdaptor::Matters(const QStringList &matterNumbers)
{
    return m_service.matters(matterNumbers);
}

QList<MatterEntity> VelloxActionsAdaptor::SearchMatters(const QString &text)
{
    return m_service.searchMatters(text);
}

QList<MatterEntity> VelloxActionsAdaptor::SuggestedMatters()
{
    return m_service.suggestedMatters();
}

// Returns void although the introspection lists an out argument: the reply is sent by hand once
// the types are there. The message parameter is filled in by Qt and is not part of the bus
// signature.
void VelloxActionsAdaptor::MatterTypes(const QStringList &typeIds, const QDBusMessage &message)
{
    m_service.matterTypes(typeIds, message);
}

void VelloxActionsAdaptor::SearchMatterTypes(const QString &text, const QDBusMessage &message)
{
    m_service.searchMatterTypes(text, message);
}

void VelloxActionsAdaptor::SuggestedMatterTypes(const QDBusMessage &message)
{
    m_service.suggestedMatterTypes(message);
}
