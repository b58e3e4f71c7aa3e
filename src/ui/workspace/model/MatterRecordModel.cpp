#include "ui/workspace/model/MatterRecordModel.h"

#include "foundation/settings/ConfigurationService.h"
#include "ui/workspace/model/CriticalDatesModel.h"
#include "ui/workspace/model/MatterEstateModel.h"
#include "ui/workspace/model/MatterFeedbackModel.h"
#include "ui/workspace/model/SyncConflictModel.h"
#include "ui/workspace/model/WorkspaceServices.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

MatterRecordModel::MatterRecordModel(const WorkspaceServices &services, MatterFeedbackModel &feedback, QObject *parent)
    : ViewModel(parent), m_services(services.matter),
      m_bases(services.matter.configuration.applicationSupportDirectory().isEmpty()
                  ? QString()
                  : QDir(services.matter.configuration.applicationSupportDirectory())
                        .filePath(QStringLiteral("Matter Versions"))),
      m_feedback(feedback)
{
    m_criticalDates = std::make_unique<CriticalDatesModel>(*this, m_feedback, services.criticalDates);
    m_estate = std::make_unique<MatterEstateModel>(*this, m_feedback, services.estate);
    m_syncConflict = std::make_unique<SyncConflictModel>();
    connect(m_syncConflict.get(), &SyncConflictModel::mergeRequested, this,
            [this](const MatterRecordMerge::Choices &choices) {
                if (m_pendingCopy)
                    mergeCopy(*m_pendingCopy, choices);
            });
}

MatterRecordModel::~MatterRecordModel()
{
    for (const ScheduledCallPtr &task : {m_autoSaveTask, m_autoSaveIdleTask}) {
        if (task)
            task->cancel();
    }
    m_work.cancelAndWait();
}

// ---- Setters ----

void MatterRecordModel::setMatterFolder(const QString &folder)
{
    assign(m_matterFolder, folder, &MatterRecordModel::matterFolderChanged);
}

void MatterRecordModel::setMetadata(const std::optional<MatterMetadata> &metadata)
{
    m_metadata = metadata;
    emit metadataChanged();
}

void MatterRecordModel::setTemplate(const std::optional<MatterTemplate> &matterTemplate)
{
    // Templates are equal by identity; a template read afresh always replaces the one held.
    m_template = matterTemplate;
    emit matterTemplateChanged();
}

void MatterRecordModel::setFormData(const FieldValues &values)
{
    assign(m_formData, values, &MatterRecordModel::formDataChanged);
}

void MatterRecordModel::setIsLoading(bool loading)
{
    if (assign(m_isLoading, loading, &MatterRecordModel::isLoadingChanged))
        setBusy(m_isLoading || m_isSaving);
}

void MatterRecordModel::setIsSaving(bool saving)
{
    if (assign(m_isSaving, saving, &MatterRecordModel::isSavingChanged))
        setBusy(m_isLoading || m_isSaving);
}

void MatterRecordModel::setSaveError(const std::optional<MatterViewError> &error, const QString &description)
{
    m_saveError = error;
    m_saveErrorDescription = error ? (description.isEmpty() ? error->description() : description) : QString();
    emit saveErrorChanged();
}

void MatterRecordModel::setPendingSaveRequested(bool pending)
{
    assign(m_pendingSaveRequested, pending, &MatterRecordModel::pendingSaveRequestedChanged);
}

void MatterRecordModel::setDocumentsLoadFailed(bool failed)
{
    assign(m_documentsLoadFailed, failed, &MatterRecordModel::documentsLoadFailedChanged);
}

void MatterRecordModel::setHasUnsavedChanges(bool unsaved)
{
    assign(m_hasUnsavedChanges, unsaved, &MatterRecordModel::hasUnsavedChangesChanged);
}

void MatterRecordModel::setSaveSucceeded(bool succeeded)
{
    assign(m_saveSucceeded, succeeded, &MatterRecordModel::saveSucceededChanged);
}

void MatterRecordModel::setAutoSaveStatus(const AutoSaveStatus &status)
{
    assign(m_autoSaveStatus, status, &MatterRecordModel::autoSaveStatusChanged);
}

void MatterRecordModel::setLastSavedDate(const QDateTime &date)
{
    assign(m_lastSavedDate, date, &MatterRecordModel::lastSavedDateChanged);
}

void MatterRecordModel::setLastEditTime(const QDateTime &time)
{
    assign(m_lastEditTime, time, &MatterRecordModel::lastEditTimeChanged);
}

void MatterRecordModel::setReadOnly(bool readOnly)
{
    // Once writable, the copies a sync service left can be merged.
    if (assign(m_isReadOnly, readOnly, &MatterRecordModel::isReadOnlyChanged) && !readOnly)
        (void)absorbConflictCopies();
}

void MatterRecordModel::setGeneratedDocuments(const QList<MatterDocument> &documents)
{
    m_generatedDocuments = documents;
    emit generatedDocumentsChanged();
}

void MatterRecordModel::changeMetadata(const std::function<void(MatterMetadata &)> &change, Counted counted)
{
    if (!m_metadata)
        return;
    change(*m_metadata);
    if (counted == Counted::yes)
        ++m_changeCount;
    emit metadataChanged();
}

QMetaObject::Connection MatterRecordModel::onChanged(OpenMatter::Change change, const QObject *context,
                                                     std::function<void()> slot)
{
    const auto signal = [change] {
        switch (change) {
        case OpenMatter::Change::matterFolder:
            return &MatterRecordModel::matterFolderChanged;
        case OpenMatter::Change::metadata:
            return &MatterRecordModel::metadataChanged;
        case OpenMatter::Change::matterTemplate:
            return &MatterRecordModel::matterTemplateChanged;
        case OpenMatter::Change::formData:
            return &MatterRecordModel::formDataChanged;
        case OpenMatter::Change::formStore:
            return &MatterRecordModel::formStoreChanged;
        case OpenMatter::Change::readOnly:
            return &MatterRecordModel::isReadOnlyChanged;
        case OpenMatter::Change::generatedDocuments:
            return &MatterRecordModel::generatedDocumentsChanged;
        case OpenMatter::Change::documentsLoadFailed:
            return &MatterRecordModel::documentsLoadFailedChanged;
        }
        Q_UNREACHABLE();
    }();
    return connect(this, signal, context, std::move(slot));
}

QMetaObject::Connection MatterRecordModel::onSaveStateChanged(MatterSaveState::Change change, const QObject *context,
                                                              std::function<void()> slot)
{
    const auto signal = [change] {
        switch (change) {
        case MatterSaveState::Change::isSaving:
            return &MatterRecordModel::isSavingChanged;
        case MatterSaveState::Change::hasUnsavedChanges:
            return &MatterRecordModel::hasUnsavedChangesChanged;
        case MatterSaveState::Change::autoSaveStatus:
            return &MatterRecordModel::autoSaveStatusChanged;
        case MatterSaveState::Change::lastSavedDate:
            return &MatterRecordModel::lastSavedDateChanged;
        }
        Q_UNREACHABLE();
    }();
    return connect(this, signal, context, std::move(slot));
}

QMetaObject::Connection MatterRecordModel::onLifecycleChanged(MatterLifecycle::Change change, const QObject *context,
                                                              std::function<void()> slot)
{
    if (change == MatterLifecycle::Change::loadFailure)
        return connect(this, &ViewModel::errorChanged, context, std::move(slot));
    const auto signal = [change] {
        switch (change) {
        case MatterLifecycle::Change::loading:
            return &MatterRecordModel::isLoadingChanged;
        case MatterLifecycle::Change::saveError:
            return &MatterRecordModel::saveErrorChanged;
        case MatterLifecycle::Change::lastEditTime:
            return &MatterRecordModel::lastEditTimeChanged;
        case MatterLifecycle::Change::loadFailure:
            break;
        }
        Q_UNREACHABLE();
    }();
    return connect(this, signal, context, std::move(slot));
}

QMetaObject::Connection MatterRecordModel::onFolderRenamed(
    const QObject *context, std::function<void(const QString &from, const QString &to)> slot)
{
    return connect(this, &MatterRecordModel::matterFolderRenamed, context, std::move(slot));
}

QMetaObject::Connection MatterRecordModel::onLoaded(const QObject *context,
                                                    std::function<void(const MatterMetadata &read)> slot)
{
    return connect(this, &MatterRecordModel::loaded, context, std::move(slot));
}

QMetaObject::Connection MatterRecordModel::onWritten(
    const QObject *context, std::function<void(const MatterMetadata &written, const QSet<int> &addressesEdited)> slot)
{
    return connect(this, &MatterRecordModel::fileWritten, context, std::move(slot));
}

void MatterRecordModel::markChangedDirectly()
{
    ++m_changeCount;
    setHasUnsavedChanges(true);
    setLastEditTime(m_services.clock.now());
    scheduleAutoSave();
}

void MatterRecordModel::recordGrantIssuedAt(const std::optional<QDateTime> &date)
{
    changeMetadata([&date](MatterMetadata &metadata) { metadata.grantIssuedAt = date; }, Counted::no);
    markChangedDirectly();
}

// ---- Derived ----

QString MatterRecordModel::matterNumber() const
{
    return m_metadata ? m_metadata->matterNumber : QString();
}

QString MatterRecordModel::matterType() const
{
    return m_metadata ? m_metadata->matterType : QString();
}

QString MatterRecordModel::clientNames() const
{
    if (!m_metadata || !m_metadata->clients)
        return {};
    QStringList names;
    for (const Client &client : *m_metadata->clients)
        names.append(client.fullName);
    return names.join(QStringLiteral(" & "));
}

QString MatterRecordModel::propertyAddress() const
{
    for (const char *key : {"property.address", "property.full_address"}) {
        const auto found = m_formData.constFind(QString::fromLatin1(key));
        if (found != m_formData.cend())
            return found.value();
    }
    return {};
}

bool MatterRecordModel::isInFinalisedFolder() const
{
    const std::optional<QString> root = m_services.configuration.finalisedMattersRootPath();
    if (m_matterFolder.isEmpty() || !root || root->isEmpty())
        return false;
    const QString standardRoot = QDir::cleanPath(QFileInfo(*root).absoluteFilePath());
    const QString standardFolder = QDir::cleanPath(QFileInfo(m_matterFolder).absoluteFilePath());
    return standardFolder.startsWith(standardRoot + QLatin1Char('/'));
}
