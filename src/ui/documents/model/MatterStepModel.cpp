// Loading a matter into the render context, and the later enrichment from Notion.

#include "ui/documents/model/MatterStepModel.h"

#include "engine/RenderContext.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "notion/NotionClientStore.h"
#include "notion/NotionMatterStore.h"
#include "notion/NotionResult.h"
#include "records/Client.h"
#include "records/Matter.h"
#include "templates/TemplateManager.h"
#include "templates/TemplateResolutionRequest.h"
#include "ui/documents/model/MatterRenderContext.h"
#include "ui/documents/model/NewDocumentState.h"

#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QJsonObject>

namespace {

const QString kWorkbookName = QStringLiteral("Matter.xlsx");

} // namespace

// Starting from a finished future means notionEnrichment() can be awaited before the first start.
MatterStepModel::MatterStepModel(const Services &services, NewDocumentState &state, QObject *parent)
    : ViewModel(parent), m_services(services), m_state(state), m_notionEnrichment(QtFuture::makeReadyFuture())
{ }

MatterStepModel::~MatterStepModel() = default;

// The read captures only the folder, by value, so it touches neither the model nor the shared
// state while it runs. Everything that writes the state happens in the continuation bound to this
// object.
QFuture<bool> MatterStepModel::load(const QString &folder)
{
    const QFuture<tl::expected<MatterMetadata, MatterMetadataLoadError>> read =
        m_work.run([folder] { return MatterMetadata::load(folder); });
    return chainOnContext(this, read,
                          [this, folder](const tl::expected<MatterMetadata, MatterMetadataLoadError> &loaded) {
                              // Nothing in the state has been written up to here, which is what
                              // keeps the earlier matter intact when the read fails. Moving a
                              // setter ahead of this check would break that.
                              if (loaded)
                                  return continueLoad(*loaded, folder);
                              const QString description = loaded.error().description();
                              Logger::shared().error(QStringLiteral("Failed to load matter data: ") + description);
                              m_state.setErrorMessage(QStringLiteral("Failed to load matter: ") + description);
                              return QtFuture::makeReadyFuture(false);
                          });
}

// Runs the load in a fixed order: metadata and folder, template, workbook values, computed fields,
// calendar dates, and the finished context last. While the asynchronous steps are pending, the
// state pairs the new metadata with the earlier matter's context, so matterMetadataChanged does
// not mean the load is done. Once the metadata has been read, neither an unresolved template nor
// an unreadable workbook makes the result false.
QFuture<bool> MatterStepModel::continueLoad(const MatterMetadata &metadata, const QString &folder)
{
    m_state.setMatterMetadata(metadata);
    m_state.setMatterFolder(folder);
    const QFuture<std::optional<MatterTemplate>> resolved =
        m_services.templates.resolveTemplate(TemplateResolutionRequest::from(metadata));
    return chainOnContext(this, resolved, [this, folder](const std::optional<MatterTemplate> &matterTemplate) {
        // Stored even when nothing was resolved, so that a template from the earlier matter does
        // not linger. The setter emits no signal; listeners learn of it through the context
        // written at the end.
        m_state.setResolvedTemplate(matterTemplate);
        // The metadata is read back from the state rather than captured, so it must still be set
        // when the template arrives.
        const QJsonObject base = makeFullRenderContext(FullRenderContextSource::from(*m_state.matterMetadata()), {});
        return continueOnContext(this, mergeWorkbookContext(base, folder), [this](const QJsonObject &context) {
            // The continuation receives the context as const, so the steps below work on a copy.
            QJsonObject finished = context;
            // Without a template there are no computed fields or dates to add, and the metadata
            // and workbook values alone make up the context.
            if (m_state.resolvedTemplate()) {
                MatterRenderContext::applyComputedFields(finished, *m_state.resolvedTemplate(),
                                                         m_state.matterMetadata()->userEditedKeys);
                // Has to follow the computed fields: the calendar is compiled from the context's
                // text, so a date that a computed field supplies must already be there.
                if (m_state.resolvedTemplate()->calendar)
                    MatterRenderContext::applyCalendarDates(finished, *m_state.resolvedTemplate(),
                                                            m_state.matterMetadata()->calendar, m_services.clock);
            }
            // Written once, after the last step, so a listener to matterContextChanged never sees
            // a half-built context from this load and finds the matching template and metadata
            // already in the state.
            m_state.setMatterContext(finished);
            return true;
        });
    });
}

// Takes the context by value and gives it back with the workbook's values merged in. A folder
// without a workbook is a normal case and returns the context unchanged in a finished future.
QFuture<QJsonObject> MatterStepModel::mergeWorkbookContext(QJsonObject context, const QString &folder)
{
    const QString workbook = QDir(folder).filePath(kWorkbookName);
    if (!QFileInfo::exists(workbook))
        return QtFuture::makeReadyFuture(context);
    Logger::shared().info(QStringLiteral("Found Matter.xlsx, attempting to load context"));
    // The model going away stops the engine run.
    return continueOnContext(this, m_services.engine.readMatterWorkbook(workbook, m_work.token()),
                             [context](const DocumentEngine::Result<QJsonObject> &read) mutable {
                                 // An unreadable workbook costs only its own values: it is logged,
                                 // the context goes on as it came and no error message is set.
                                 if (!read) {
                                     Logger::shared().warning(QStringLiteral("Could not read Matter.xlsx: ")
                                                              + read.error().description());
                                     return context;
                                 }
                                 Logger::shared().info(QStringLiteral("Loaded ") + QString::number(read->size())
                                                       + QStringLiteral(" fields from Matter.xlsx"));
                                 // `context` is the lambda's own captured copy, which is why the
                                 // lambda is mutable.
                                 mergeMissingValues(*read, context);
                                 return context;
                             });
}

// ---- Notion ----

void MatterStepModel::stopNotionEnrichment()
{
    // Results of a stopped run are recognised by their run number and dropped.
    ++m_enrichmentRun;
    // This only makes notionEnrichment() report that nothing is running; it does not cancel
    // requests already sent.
    m_notionEnrichment = QtFuture::makeReadyFuture();
}

// Stopping first raises the run number, and the new run carries that number. From 0, the first
// start runs as 1 and a second as 2, so late results tagged 1 no longer match. Without a matter
// folder the earlier run is still stopped and no new one begins.
void MatterStepModel::startNotionEnrichment()
{
    stopNotionEnrichment();
    if (!m_state.matterFolder())
        return;
    m_notionEnrichment = enrichContextFromNotion(m_enrichmentRun, *m_state.matterFolder());
}

// The run number catches a stop or restart; the folder catches a matter that was switched without
// either. An unset folder matches nothing.
bool MatterStepModel::isCurrentEnrichment(std::uint64_t run, const QString &folder) const
{
    return run == m_enrichmentRun && m_state.matterFolder() == folder;
}

// Goes through three waits: the configuration check, then the client's page, then the matter's.
// The state can change during each of them, so the run is checked again before its results are
// used. A matter without CRM metadata finishes at once.
QFuture<void> MatterStepModel::enrichContextFromNotion(std::uint64_t run, const QString &folder)
{
    if (!m_state.matterMetadata() || !m_state.matterMetadata()->crm)
        return QtFuture::makeReadyFuture();
    // Copied because the state's metadata may be replaced while the configuration check is
    // pending.
    const MatterMetadata::CRMMetadata crm = *m_state.matterMetadata()->crm;
    return chainOnContext(this, m_services.configuration.isNotionConfigured(), [this, crm, run, folder](bool usable) {
        if (!usable || !isCurrentEnrichment(run, folder))
            return QtFuture::makeReadyFuture();
        // Both pages are requested at once; the client's values merge first.
        const QFuture<QJsonObject> matter = fetchNotionMatterContext(crm.matterPageId, run, folder);
        const QFuture<QJsonObject> client = fetchNotionClientContext(crm.clientPageId, run, folder);
        // The nested waits do not make the requests sequential, since the matter's future is
        // already running when it is captured. Merging only after both have arrived means the
        // context is written at most once per run.
        return chainOnContext(this, client, [this, matter, run, folder](const QJsonObject &clientValues) {
            return continueOnContext(this, matter, [this, clientValues, run, folder](const QJsonObject &matterValues) {
                if (!isCurrentEnrichment(run, folder))
                    return;
                // Read now rather than before the fetch, so text that reached the context in the
                // meantime is seen by the merge and kept.
                QJsonObject context = m_state.matterContext();
                // Two separate results, because joining the calls with || would skip the matter's
                // merge whenever the client's changed something. If both pages give non-empty text
                // for a key the context lacks, the client's text stays.
                const bool clientChanged = MatterRenderContext::mergeNotionValues(clientValues, context);
                const bool matterChanged = MatterRenderContext::mergeNotionValues(matterValues, context);
                // setMatterContext notifies on every write, so a merge that added nothing must not
                // reach it.
                if (clientChanged || matterChanged)
                    m_state.setMatterContext(context);
            });
        });
    });
}

// A missing page id, a stopped run and a failed fetch all give an empty object rather than an
// error. Merging that adds nothing, so the matter's half of the enrichment still goes through.
QFuture<QJsonObject> MatterStepModel::fetchNotionClientContext(const QString &clientPageId, std::uint64_t run,
                                                               const QString &folder)
{
    if (clientPageId.isEmpty())
        return QtFuture::makeReadyFuture(QJsonObject());
    return continueOnContext(this, m_services.notionClients.fetchClient(clientPageId),
                             [this, run, folder](const NotionResult<Client> &fetched) {
                                 // Checked before the error, so a run that was stopped does not
                                 // log a warning for a fetch nobody awaits.
                                 if (!isCurrentEnrichment(run, folder))
                                     return QJsonObject();
                                 if (!fetched) {
                                     Logger::shared().warning(QStringLiteral("Notion client enrichment skipped: ")
                                                              + fetched.error().description());
                                     return QJsonObject();
                                 }
                                 Logger::shared().info(QStringLiteral("Fetched client data from Notion: ")
                                                       + fetched->fullName);
                                 return QJsonObject::fromVariantHash(fetched->fieldValues(QStringLiteral("client")));
                             });
}

// Mirrors fetchNotionClientContext: any outcome without usable data becomes an empty object,
// leaving the client's values to merge alone.
QFuture<QJsonObject> MatterStepModel::fetchNotionMatterContext(const QString &matterPageId, std::uint64_t run,
                                                               const QString &folder)
{
    if (matterPageId.isEmpty())
        return QtFuture::makeReadyFuture(QJsonObject());
    return continueOnContext(this, m_services.notionMatters.fetchMatter(matterPageId),
                             [this, run, folder](const NotionResult<Matter> &fetched) {
                                 if (!isCurrentEnrichment(run, folder))
                                     return QJsonObject();
                                 if (!fetched) {
                                     Logger::shared().warning(QStringLiteral("Notion matter enrichment skipped: ")
                                                              + fetched.error().description());
                                     return QJsonObject();
                                 }
                                 Logger::shared().info(QStringLiteral("Fetched matter data from Notion"));
                                 // Copied entry by entry because QJsonObject::fromVariantHash
                                 // takes a hash of QVariant, not one of QString.
                                 QJsonObject values;
                                 const QHash<QString, QString> fields = fetched->templateFieldValues();
                                 for (auto it = fields.begin(); it != fields.end(); ++it)
                                     values.insert(it.key(), it.value());
                                 return values;
                             });
}
