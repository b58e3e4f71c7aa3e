#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "records/MatterLoadFailure.h"
#include "templates/TemplateManager.h"
#include "templates/TemplateResolutionRequest.h"
#include "ui/workspace/model/CriticalDatesModel.h"
#include "ui/workspace/model/MatterEstateModel.h"
#include "ui/workspace/model/MatterRecordModel.h"

#include <QDir>
#include <QMetaObject>
#include <QStringList>

namespace {

// The stored calendar and a compiled one hold the same dates, whenever each was computed.
bool sameCalendar(MatterCalendar stored, MatterCalendar compiled)
{
    stored.lastComputedAt.reset();
    compiled.lastComputedAt.reset();
    return stored == compiled;
}

} // namespace

QFuture<void> MatterRecordModel::load(const QString &folder)
{
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    setMatterFolder(folder);
    setIsLoading(true);
    m_loadError.reset();
    setError(std::nullopt);
    m_clientAddressTouchedIndices.clear();
    m_openInterval = Perf::begin("matter.open");

    // With the record come the versions of it this computer kept, the bases of later merges.
    using Read = std::pair<tl::expected<MatterMetadata, MatterMetadataLoadError>, QList<MatterMetadata>>;
    const MatterBaseStore bases = m_bases;
    const QFuture<Read> read = m_work.run([folder, bases]() -> Read {
        auto loaded = MatterMetadata::load(folder);
        if (!loaded)
            return {std::move(loaded), {}};
        QList<MatterMetadata> versions = bases.remember(*loaded);
        return {std::move(loaded), std::move(versions)};
    });
    continueOnContext(this, read, [this, done](const Read &result) {
        const tl::expected<MatterMetadata, MatterMetadataLoadError> &loaded = result.first;
        if (!loaded) {
            m_diskRecord.reset();
            m_loadError = loaded.error();
            setError(matterLoadFailure(loaded.error()));
            Logger::shared().error(QStringLiteral("Failed to load matter: ") + loaded.error().description());
            endLoad(done);
            return;
        }
        m_diskRecord = *loaded;
        m_versions = result.second;
        applyLoadedMetadata(*loaded);
        const QFuture<void> documents = refreshGeneratedDocuments();
        const auto resolved = m_services.templates.resolveTemplate(TemplateResolutionRequest::from(*loaded));
        const MatterMetadata fromFile = *loaded;
        whenFinished(this, resolved,
                     [this, documents, done, fromFile](const QFuture<std::optional<MatterTemplate>> &f) {
                         setTemplate(f.resultCount() > 0 ? f.result() : std::nullopt);
                         whenFinished(this, documents,
                                      [this, done, fromFile](const QFuture<void> &) { completeLoad(fromFile, done); });
                     });
    });
    return done->future();
}

void MatterRecordModel::applyLoadedMetadata(const MatterMetadata &metadata)
{
    setMetadata(metadata);
    const FieldValues values = metadata.flattenedFieldValues();
    setFormData(values);
    m_originalFormData = values;
    m_estate->setInstitutions(metadata.institutions.value_or(QList<MatterInstitution>{}));
    m_originalInstitutions = m_estate->institutions();
    m_estate->setDestinations(metadata.destinations.value_or(QList<MatterDestination>{}));
    m_originalDestinations = m_estate->destinations();
    m_originalUserEditedKeys = metadata.userEditedKeys;
    m_savedChangeCount = m_changeCount;
    setHasUnsavedChanges(false);
}

void MatterRecordModel::completeLoad(const MatterMetadata &read, const std::shared_ptr<QPromise<void>> &done)
{
    // The values as stored, before the form's cascade recomputes them.
    const FieldValues stored = m_formData;
    makeFormStore();
    if (m_formStore) {
        setFormData(m_formStore->values());
        m_originalFormData = m_formData;
    }
    m_criticalDates->compileCalendarNow();
    const std::optional<MatterCalendar> &compiledCalendar = m_criticalDates->compiledCalendar();

    bool computedChanged = false;
    bool calendarStale = false;
    if (m_template) {
        m_template->forEachField([&](const TemplateField &field) {
            computedChanged = computedChanged
                || (field.computedFrom
                    && FieldValueText::valueOrEmpty(stored, field.key)
                        != FieldValueText::valueOrEmpty(m_formData, field.key));
        });
        if (m_template->calendar && compiledCalendar) {
            calendarStale = !m_metadata->calendar || !sameCalendar(*m_metadata->calendar, *compiledCalendar);
        }
    }
    if (computedChanged || calendarStale) {
        const qsizetype before = m_metadata->calendar ? m_metadata->calendar->entries.size() : 0;
        const qsizetype after = compiledCalendar ? compiledCalendar->entries.size() : 0;
        if (before != after) {
            Logger::shared().info(QStringLiteral("Reconciled ") + QString::number(qAbs(after - before))
                                  + QStringLiteral(" calendar entries on matter open after template changes"));
        }
        if (computedChanged)
            Logger::shared().info(
                QStringLiteral("Refreshed stored computed fields on matter open after template formula changes"));
        const std::optional<MatterCalendar> calendar = compiledCalendar;
        changeMetadata([&calendar](MatterMetadata &metadata) { metadata.calendar = calendar; });
        markChangedDirectly();
    }

    emit loaded(read);
    Logger::shared().info(QStringLiteral("Loaded matter: ") + read.matterTitle);
    endLoad(done);
    (void)absorbConflictCopies();
}

void MatterRecordModel::endLoad(const std::shared_ptr<QPromise<void>> &done)
{
    Perf::end("matter.open", m_openInterval);
    setIsLoading(false);
    done->finish();
}

QFuture<void> MatterRecordModel::refreshFromDisk()
{
    // A save under way compares the file for itself.
    if (!m_diskRecord || m_matterFolder.isEmpty() || m_isSaving)
        return QtFuture::makeReadyFuture();
    const QString folder = m_matterFolder;
    const QByteArray known = m_diskRecord->sourceDigest;
    using Read = std::optional<tl::expected<MatterMetadata, MatterMetadataLoadError>>;
    const QFuture<Read> read = m_work.run([folder, known]() -> Read {
        if (MatterMetadata::currentDigest(folder) == known)
            return std::nullopt;
        return MatterMetadata::load(folder);
    });
    return continueOnContext(this, read, [this](const Read &theirs) {
        // Unchanged; or unreadable now, which the next save reports.
        if (!theirs || !*theirs || m_isSaving || !m_diskRecord
            || (*theirs)->sourceDigest == m_diskRecord->sourceDigest) {
            (void)absorbConflictCopies();
            return;
        }
        noteVersion(**theirs);
        const QStringList clashes = rebaseOnto(**theirs);
        (void)absorbConflictCopies();
        if (!clashes.isEmpty()) {
            Logger::shared().warning(QStringLiteral("Matter ") + matterNumber()
                                     + QStringLiteral(" was saved elsewhere with changes to what is edited here: ")
                                     + clashes.join(QStringLiteral(", ")));
            return;
        }
        Logger::shared().info(QStringLiteral("Read matter ") + matterNumber()
                              + QStringLiteral(" again: it was saved elsewhere"));
    });
}

QFuture<void> MatterRecordModel::refreshGeneratedDocuments()
{
    if (m_matterFolder.isEmpty())
        return QtFuture::makeReadyFuture();
    const QString folder = QDir(m_matterFolder).filePath(QStringLiteral("Working Documents"));
    const QDateTime now = m_services.clock.now();
    const auto listed = m_work.run([folder, now] { return MatterDocument::listWorkingDocuments(folder, now); });
    return continueOnContext(this, listed, [this](const std::optional<QList<MatterDocument>> &documents) {
        setDocumentsLoadFailed(!documents);
        setGeneratedDocuments(documents.value_or(QList<MatterDocument>{}));
    });
}
