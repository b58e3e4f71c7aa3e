#include "ui/workspace/model/MatterRecordModel.h"

#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/text/TextTrimming.h"
#include "records/Client.h"
#include "templates/ComputedFieldsEngine.h"
#include "ui/workspace/model/ClientPeople.h"
#include "ui/workspace/model/CriticalDatesModel.h"
#include "ui/workspace/model/MatterEstateModel.h"
#include "ui/workspace/model/MatterFeedbackModel.h"
#include "ui/workspace/model/MatterFieldKeys.h"
#include "ui/workspace/model/SyncConflictModel.h"
#include "ui/workspace/model/WorkspaceServices.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <optional>
#include <utility>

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

namespace {

bool marksUserEdited(MutationSource source)
{
    return source == MutationSource::userInput || source == MutationSource::programmaticUser
        || source == MutationSource::testHarness;
}

} // namespace

namespace {

// The first client's fields are held twice, numbered ("client1.surname") and not ("client.surname"),
// and a save reads the numbered one first: the other key of the pair, for a client field.
std::optional<QString> firstClientTwin(const QString &key)
{
    static const QString unnumbered = QStringLiteral("client.");
    static const QString numbered = QStringLiteral("client1.");
    for (const auto &[from, to] : {std::pair{unnumbered, numbered}, std::pair{numbered, unnumbered}}) {
        if (key.startsWith(from) && Client::fieldNames().contains(key.mid(from.size())))
            return to + key.mid(from.size());
    }
    return std::nullopt;
}

} // namespace

void MatterRecordModel::updateField(const QString &key, const QString &value, MutationSource source)
{
    if (m_isReadOnly)
        return;
    applyFieldEdit(key, value, source);
    // An edit of one key of the first client's pair is an edit of both.
    if (const auto twin = firstClientTwin(key); twin && m_formData.contains(*twin))
        applyFieldEdit(*twin, value, source);
}

void MatterRecordModel::applyFieldEdit(const QString &key, const QString &value, MutationSource source)
{
    if (m_formStore) {
        // The store applies the blank and matter-type rules and reports back through syncFromFormStore().
        m_formStore->updateValue(value, key, source);
        return;
    }
    const QString previous = FieldValueText::valueOrEmpty(m_formData, key);
    if (previous == value)
        return;
    FieldValues values = withFormValue(key, value);
    if (key == MatterFieldKeys::kMatterType) {
        const QString name = FieldValueText::valueOrEmpty(values, MatterFieldKeys::kMatterName);
        if (name.isEmpty() || name == previous)
            values.insert(MatterFieldKeys::kMatterName, value);
    }
    setFormData(values);
    if (marksUserEdited(source))
        markUserEditedInMetadata(key, !holdsOnlySpacesAndTabs(value));
    recomputeUnsavedChanges();
}

void MatterRecordModel::takeValuesSavedElsewhere(const QHash<QString, QString> &values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        updateField(it.key(), it.value(), MutationSource::programmaticUser);
}

void MatterRecordModel::markUserEditedInMetadata(const QString &key, bool edited)
{
    if (!m_metadata || m_metadata->userEditedKeys.contains(key) == edited)
        return;
    // The dirty test compares the keys with their baseline: not a change to count.
    changeMetadata(
        [&key, edited](MatterMetadata &metadata) {
            if (edited)
                metadata.userEditedKeys.insert(key);
            else
                metadata.userEditedKeys.remove(key);
        },
        Counted::no);
}

FieldValues MatterRecordModel::withFormValue(const QString &key, const QString &value) const
{
    FieldValues values = m_formData;
    values.insert(key, value);
    return values;
}

void MatterRecordModel::recomputeUnsavedChanges()
{
    if (m_isReadOnly)
        return;
    const QSet<QString> userEditedKeys = m_metadata ? m_metadata->userEditedKeys : QSet<QString>{};
    const bool fieldsDiffer = m_formStore ? m_formStore->hasUnsavedChanges() : m_formData != m_originalFormData;
    const bool dirty = fieldsDiffer || m_estate->institutions() != m_originalInstitutions
        || m_estate->destinations() != m_originalDestinations || userEditedKeys != m_originalUserEditedKeys
        || m_changeCount != m_savedChangeCount;
    setHasUnsavedChanges(dirty);
    if (!dirty)
        return;
    setLastEditTime(m_services.clock.now());
    scheduleAutoSave();
    m_criticalDates->scheduleCalendarRecompile();
}

void MatterRecordModel::setUserEdited(bool edited, const QString &key)
{
    if (m_isReadOnly || !m_metadata)
        return;
    if (m_metadata->userEditedKeys.contains(key) == edited)
        return;
    markUserEditedInMetadata(key, edited);
    if (m_formStore)
        m_formStore->setUserEdited(edited, key);
    recomputeUnsavedChanges();
}

bool MatterRecordModel::isUserEdited(const QString &key) const
{
    return m_metadata && m_metadata->userEditedKeys.contains(key);
}

void MatterRecordModel::writeIntakeValue(const QString &key, const QString &value)
{
    updateField(key, value, MutationSource::programmaticUser);
}

const QList<MatterInstitution> &MatterRecordModel::institutions() const
{
    return m_estate->institutions();
}

void MatterRecordModel::addInstitution(const MatterInstitution &institution)
{
    m_estate->addInstitution(institution);
}

void MatterRecordModel::updateInstitution(const MatterInstitution &institution)
{
    m_estate->updateInstitution(institution);
}

void MatterRecordModel::removeInstitution(const QUuid &id)
{
    m_estate->removeInstitution(id);
}

void MatterRecordModel::restoreFieldForUndo(const QString &key, const QString &value, bool wasUserEdited)
{
    if (m_isReadOnly)
        return;
    if (!m_formStore) {
        updateField(key, value, MutationSource::undo);
        setUserEdited(wasUserEdited, key);
        return;
    }
    m_formStore->setValue(value, key, wasUserEdited);
    const QSet<QString> keys = m_formStore->userEditedKeys();
    changeMetadata([&keys](MatterMetadata &metadata) { metadata.userEditedKeys = keys; }, Counted::no);
    recomputeUnsavedChanges();
}

void MatterRecordModel::makeFormStore()
{
    if (!m_template) {
        if (m_formStore) {
            m_formStore.reset();
            emit formStoreChanged();
        }
        return;
    }
    auto store = std::make_unique<FormStore>(
        *m_template, m_formData, m_metadata ? m_metadata->userEditedKeys : QSet<QString>{}, m_services.clock);
    FormStore *raw = store.get();
    connect(raw, &FormStore::changesApplied, this,
            [this, raw](const FormStore::Values &changes) { syncFromFormStore(changes, raw->userEditedKeys()); });
    m_formStore = std::move(store);
    emit formStoreChanged();
}

void MatterRecordModel::syncFromFormStore(const FieldValues &values, const QSet<QString> &userEditedKeys)
{
    if (m_isReadOnly)
        return;
    FieldValues merged = m_formData;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        merged.insert(it.key(), it.value());
    setFormData(merged);
    if (m_metadata && m_metadata->userEditedKeys != userEditedKeys)
        changeMetadata([&userEditedKeys](MatterMetadata &metadata) { metadata.userEditedKeys = userEditedKeys; },
                       Counted::no);
    recomputeUnsavedChanges();
}

void MatterRecordModel::copyPerson(int clientNumber, const QString &role, const QString &prefix)
{
    ClientPeople(*this).copy(clientNumber, role, prefix);
}

void MatterRecordModel::noteClientAddressEdited(int clientNumber)
{
    m_clientAddressTouchedIndices.insert(clientNumber);
    if (m_formStore)
        m_formStore->runCascade(true);
    else
        updateComputedFields();
}

void MatterRecordModel::takeValuesAsSaved(const FieldValues &values)
{
    setFormData(values);
    m_originalFormData = m_formData;
    m_originalUserEditedKeys = m_metadata ? m_metadata->userEditedKeys : QSet<QString>{};
    if (m_formStore) {
        setFormData(m_formStore->replaceValues(m_formData, m_originalUserEditedKeys));
        m_originalFormData = m_formData;
    }
}

bool MatterRecordModel::isWillsMatter() const
{
    const QString text = (m_metadata ? m_metadata->matterType : (m_template ? m_template->name : QString())).toLower();
    static const QRegularExpression kNotLetters(QStringLiteral("[^\\p{L}]+"));
    const QStringList words = text.split(kNotLetters, Qt::SkipEmptyParts);
    if (!words.contains(QLatin1String("will")) && !words.contains(QLatin1String("wills")))
        return false;
    for (const char *word : {"poa", "poas", "eg", "egs"}) {
        if (words.contains(QLatin1String(word)))
            return true;
    }
    return text.contains(QLatin1String("estate planning")) || words.contains(QLatin1String("wills"));
}

bool MatterRecordModel::canGenerateMirrorWills() const
{
    return m_metadata && m_metadata->clients.value_or(QList<Client>{}).size() == 2 && isWillsMatter();
}

// ---- Computed values ----

void MatterRecordModel::updateComputedFields()
{
    if (!m_template || m_isUpdatingComputedFields)
        return;
    m_isUpdatingComputedFields = true;
    const Perf::IntervalState interval = Perf::begin("computed_fields.update");
    const ComputedFieldsEngine::Result result = ComputedFieldsEngine::compute(
        *m_template, m_formData, m_metadata ? m_metadata->userEditedKeys : QSet<QString>{},
        ComputedFieldsEngine::defaultMaxPasses);
    if (!result.converged) {
        Logger::shared().warning(
            QStringLiteral("Computed fields did not converge in ") + QString::number(result.passes)
            + QStringLiteral(" passes \u2014 check template for cyclic computed_from expressions."));
        if (!result.unsettledKeys.isEmpty())
            Logger::shared().warning(QStringLiteral("Computed fields left at their previous values: ")
                                     + result.unsettledKeys.join(QStringLiteral(", ")));
    }
    for (auto it = result.changes.cbegin(); it != result.changes.cend(); ++it)
        updateField(it.key(), it.value(), MutationSource::engineRecompute);
    Perf::end("computed_fields.update", interval);
    m_isUpdatingComputedFields = false;
}
