#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "matters/MatterConflictCopies.h"
#include "records/MatterLoadFailure.h"
#include "templates/TemplateManager.h"
#include "templates/TemplateResolutionRequest.h"
#include "ui/workspace/model/CriticalDatesModel.h"
#include "ui/workspace/model/MatterEstateModel.h"
#include "ui/workspace/model/MatterRecordModel.h"
#include "ui/workspace/model/SyncConflictModel.h"

#include <QDir>
#include <QStringList>

namespace {

// The stored calendar and a compiled one hold the same dates, whenever each was computed.
bool sameCalendar(MatterCalendar stored, MatterCalendar compiled)
{
    stored.lastComputedAt.reset();
    compiled.lastComputedAt.reset();
    return stored == compiled;
}

// What a look beside the matter file found: the file as it is now and the first copy that reads;
// the copies that do not read, with why.
struct FoundCopies
{
    std::optional<MatterMetadata> file;
    QString copyName;
    std::optional<MatterMetadata> copy;
    QStringList unreadable;
};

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

// ---- Sync conflict copies ----

QString MatterRecordModel::fieldLabel(const QString &key) const
{
    QString label;
    const auto find = [&key, &label](const TemplateField &field) {
        if (label.isEmpty() && field.key == key && !field.label.isEmpty())
            label = field.label;
    };
    if (m_template)
        m_template->forEachField(find);
    if (label.isEmpty() && m_metadata) {
        for (const TemplateBlock &block : m_metadata->blocks.value_or(QList<TemplateBlock>{}))
            std::for_each(block.fields.cbegin(), block.fields.cend(), find);
        for (const TemplateField &field : m_metadata->hiddenFields.value_or(QList<TemplateField>{}))
            find(field);
    }
    return label.isEmpty() ? MatterRecordMerge::wordsOf(key) : label;
}

QStringList MatterRecordModel::conflictLabels(const QList<MatterRecordMerge::Conflict> &conflicts) const
{
    QStringList labels;
    for (const MatterRecordMerge::Conflict &conflict : conflicts) {
        const QString label =
            MatterRecordMerge::label(conflict, [this](const QString &key) { return fieldLabel(key); });
        if (!labels.contains(label))
            labels.append(label);
    }
    return labels;
}

void MatterRecordModel::noteVersion(const MatterMetadata &version)
{
    if (version.sourceDigest.isEmpty())
        return;
    m_versions = MatterBaseStore::with(m_versions, version);
    const MatterBaseStore bases = m_bases;
    (void)m_work.run([bases, version] { bases.remember(version); });
}

QFuture<void> MatterRecordModel::absorbConflictCopies()
{
    if (m_absorbing || m_isReadOnly || m_isSaving || m_isLoading || !m_diskRecord || m_matterFolder.isEmpty())
        return QtFuture::makeReadyFuture();
    m_absorbing = true;
    const QString folder = m_matterFolder;
    const QString fileName = m_diskRecord->sourceFileName.isEmpty()
        ? MatterMetadata::fileName(m_diskRecord->matterNumber)
        : m_diskRecord->sourceFileName;
    const QFuture<FoundCopies> look = m_work.run([folder, fileName] {
        FoundCopies found;
        const QStringList copies = MatterConflictCopies::beside(folder, fileName);
        if (copies.isEmpty())
            return found;
        for (const QString &name : copies) {
            auto copy = MatterMetadata::loadFile(QDir(folder).filePath(name));
            if (!copy) {
                found.unreadable.append(name + QStringLiteral(": ") + copy.error().description());
                continue;
            }
            found.copyName = name;
            found.copy = std::move(*copy);
            break;
        }
        if (found.copy) {
            auto file = MatterMetadata::loadFile(QDir(folder).filePath(fileName));
            if (file)
                found.file = std::move(*file);
        }
        return found;
    });
    return continueOnContext(this, look, [this](const FoundCopies &found) {
        m_absorbing = false;
        for (const QString &unreadable : found.unreadable)
            Logger::shared().warning(QStringLiteral("Cannot merge the sync service's copy of matter ") + matterNumber()
                                     + QStringLiteral(" ") + unreadable);
        if (!found.copy || !found.file) {
            m_pendingCopy.reset();
            m_syncConflict->clear();
            return;
        }
        if (found.file->matterNumber != found.copy->matterNumber) {
            Logger::shared().warning(QStringLiteral("Not merging ") + found.copyName + QStringLiteral(" into matter ")
                                     + matterNumber() + QStringLiteral(": it holds matter ")
                                     + found.copy->matterNumber);
            return;
        }
        mergeCopy(PendingCopy{found.copyName, *found.copy, *found.file}, {});
    });
}

void MatterRecordModel::mergeCopy(const PendingCopy &pending, const MatterRecordMerge::Choices &choices)
{
    // The copy's edits laid over the file's, against the version both started from.
    const std::optional<MatterMetadata> base =
        MatterBaseStore::baseFor(m_versions, pending.file.sourceDigest, pending.copy.sourceDigest);
    const MatterRecordMerge::Outcome outcome = MatterRecordMerge::merge(base, pending.copy, pending.file, choices);
    if (!outcome.merged) {
        m_pendingCopy = pending;
        QList<SyncConflictModel::Field> fields;
        for (const MatterRecordMerge::Conflict &conflict : outcome.conflicts) {
            fields.append({conflict.key(),
                           MatterRecordMerge::label(conflict, [this](const QString &key) { return fieldLabel(key); }),
                           MatterRecordMerge::valueText(conflict.theirs), MatterRecordMerge::valueText(conflict.mine),
                           std::nullopt});
        }
        if (!m_syncConflict->isShown())
            Logger::shared().warning(QStringLiteral("The sync service's copy ") + pending.name
                                     + QStringLiteral(" of matter ") + matterNumber()
                                     + QStringLiteral(" changes what the matter file changes too: ")
                                     + conflictLabels(outcome.conflicts).join(QStringLiteral(", ")));
        m_syncConflict->show(pending.name, fields);
        return;
    }
    writeMergedCopy(pending, *outcome.merged);
}

void MatterRecordModel::writeMergedCopy(const PendingCopy &pending, const MatterMetadata &merged)
{
    if (m_isReadOnly)
        return;
    // Nothing in the copy that the file lacks: only the copy goes.
    if (merged.toJson() == pending.file.toJson()) {
        fileCopyAway(pending, pending.file);
        return;
    }
    const auto write = [this, pending, merged] {
        const QString folder = m_matterFolder;
        const auto written = m_work.track(m_services.writeMetadata(merged, folder, pending.file.sourceDigest));
        whenFinished(this, written, [this, pending, merged](const QFuture<Services::WriteResult> &finished) {
            if (finished.resultCount() == 0 || !finished.result()) {
                Logger::shared().warning(QStringLiteral("Could not write matter ") + matterNumber()
                                         + QStringLiteral(" merged with the sync service's copy ") + pending.name
                                         + QStringLiteral(": ")
                                         + (finished.resultCount() == 0 ? QStringLiteral("the write did not finish")
                                                                        : finished.result().error().description()));
                return;
            }
            // The file changed meanwhile: the next read merges the copy over what it now holds.
            if (!finished.result()->written)
                return;
            MatterMetadata stored = merged;
            stored.sourceFileName = MatterMetadata::fileName(merged.matterNumber);
            stored.sourceDigest = finished.result()->digest;
            fileCopyAway(pending, stored);
        });
    };
    if (!m_writePermission) {
        write();
        return;
    }
    whenFinished(this, m_writePermission(), [write](const QFuture<bool> &allowed) {
        if (allowed.resultCount() > 0 && allowed.result())
            write();
    });
}

void MatterRecordModel::fileCopyAway(const PendingCopy &pending, const MatterMetadata &written)
{
    noteVersion(written);
    // This model takes the merged file, its own unsaved edits laid over it.
    if (m_diskRecord && m_diskRecord->sourceDigest != written.sourceDigest && !m_isSaving)
        (void)rebaseOnto(written);
    const QString folder = m_matterFolder;
    const QString name = pending.name;
    const auto moved = m_work.run([folder, name] { return MatterConflictCopies::fileAway(folder, name); });
    continueOnContext(this, moved, [this, name](const tl::expected<QString, QString> &to) {
        m_pendingCopy.reset();
        m_syncConflict->clear();
        if (!to) {
            Logger::shared().warning(
                QStringLiteral("Merged the sync service's copy ") + name + QStringLiteral(" into matter ")
                + matterNumber() + QStringLiteral(" but could not move it to ")
                + QLatin1String(MatterConflictCopies::kFolderName) + QStringLiteral(": ") + to.error());
            return;
        }
        Logger::shared().info(QStringLiteral("Merged the sync service's copy ") + name + QStringLiteral(" into matter ")
                              + matterNumber() + QStringLiteral(" and moved it to ")
                              + QLatin1String(MatterConflictCopies::kFolderName));
        // The next copy, if the service left more than one.
        (void)absorbConflictCopies();
    });
}
