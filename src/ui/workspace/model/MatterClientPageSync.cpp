#include "ui/workspace/model/MatterClientPageSync.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "foundation/text/ClientNameKeys.h"
#include "notion/NotionClientStore.h"
#include "notion/NotionClientSyncCoordinator.h"
#include "records/Client.h"
#include "records/MatterMetadata.h"
#include "templates/FormStore.h"
#include "ui/workspace/model/MatterLifecycle.h"
#include "ui/workspace/model/MatterSaveState.h"
#include "ui/workspace/model/OpenMatter.h"

#include <QMetaObject>

MatterClientPageSync::MatterClientPageSync(OpenMatter &matter, MatterSaveState &saveState, MatterLifecycle &lifecycle,
                                           const Services &services, QObject *parent)
    : QObject(parent), m_matter(matter), m_saveState(saveState), m_lifecycle(lifecycle), m_services(services)
{
    lifecycle.onLoaded(this, [this](const MatterMetadata &read) {
        if (!read.crm || read.crm->matterPageId.isEmpty())
            return;
        // Not awaited: the load ends while the page is read.
        QMetaObject::invokeMethod(
            this, [this, read] { refresh(read); }, Qt::QueuedConnection);
    });
    lifecycle.onWritten(this, [this](const MatterMetadata &written, const QSet<int> &addressesEdited) {
        queueWriteBack(written, addressesEdited);
    });
}

QFuture<void> MatterClientPageSync::refresh(const MatterMetadata &read)
{
    if (!read.crm || read.crm->clientPageId.isEmpty())
        return QtFuture::makeReadyFuture();
    if (m_services.noNotion) {
        Logger::shared().info(QStringLiteral("Skipping Notion client refresh (--no-notion)"));
        return QtFuture::makeReadyFuture();
    }
    const QString pageID = read.crm->clientPageId;
    const bool verified = read.clients && !read.clients->isEmpty() && read.clients->first().addressVerified;
    return continueOnContext(
        this, m_services.notionClients.fetchClient(pageID),
        [this, pageID, verified](const NotionResult<Client> &fetched) {
            if (!fetched) {
                Logger::shared().debug(QStringLiteral("Could not refresh client data from Notion: ")
                                       + fetched.error().description());
                return;
            }
            const FormStore *form = m_matter.formStore();
            if (m_saveState.hasUnsavedChanges() || (form && form->hasUnsavedChanges())) {
                Logger::shared().info(
                    QStringLiteral("Skipping Notion client refresh \u2014 unsaved local edits present"));
                return;
            }
            take(pageID, *fetched, verified);
        });
}

void MatterClientPageSync::take(const QString &pageID, const Client &client, bool addressVerified)
{
    const NotionClientStore::MergeResult merged = NotionClientStore::mergeNotionClientFields(
        m_matter.formData(), client.fieldValues(QStringLiteral("client")), addressVerified);
    if (merged.changedCount > 0) {
        Logger::shared().info(QStringLiteral("Refreshed ") + QString::number(merged.changedCount)
                              + QStringLiteral(" client field(s) from Notion"));
    }
    FieldValues named = merged.values;
    addClientNameKeys(named);
    // What was read counts as saved: it reaches the file with the next save of anything else.
    m_lifecycle.takeValuesAsSaved(named);

    const FieldValues &values = m_matter.formData();
    Client baseline;
    baseline.id = pageID;
    baseline.surname = values.value(QStringLiteral("client.surname"));
    baseline.givenName = values.value(QStringLiteral("client.given_name"));
    baseline.address = values.value(QStringLiteral("client.address"));
    const auto fullName = values.constFind(QStringLiteral("client.full_name"));
    baseline.fullName = fullName != values.cend()
        ? fullName.value()
        : QString(baseline.givenName + QLatin1Char(' ') + baseline.surname).trimmed();
    m_services.clientSync.recordBaseline(baseline);
}

void MatterClientPageSync::queueWriteBack(const MatterMetadata &written, const QSet<int> &addressesEdited)
{
    if (m_services.noNotion || !written.crm || written.crm->clientPageId.isEmpty() || !written.clients
        || written.clients->isEmpty())
        return;
    Client first = written.clients->first();
    first.id = written.crm->clientPageId;
    first.addressFieldTouchedThisSession = addressesEdited.contains(1);
    m_services.clientSync.schedulePush(first);
}
