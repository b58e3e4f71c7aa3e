/*
 * Holds the values the wizard's steps share and signals when they change. Plain setters hand over
 * to assignAndNotify, while the metadata, the context, the missing fields and the engine failure
 * are announced on every write. The precedents root and the resolved template change without a
 * signal, so their readers depend on another one. The remaining methods derive something from the
 * stored values, such as the cancellation notice or the templates that failed, and therefore need
 * those values set first.
 */
#include "ui/documents/model/NewDocumentState.h"

#include "engine/DocumentEngineError.h"
#include "foundation/viewmodel/AssignAndNotify.h"
#include "ui/documents/model/PrecedentPaths.h"

#include <QDir>
#include <QJsonArray>

namespace {

// The list of edited keys is kept inside the render context itself, under this entry, so it
// travels with the context wherever that is copied.
const QString kUserEditedKeys = QStringLiteral("_user_edited_keys");

// All or nothing: a stored value that is not an array, or an array with one entry that is not a
// string, reads as no edited keys at all.
QStringList userEditedKeys(const QJsonObject &context)
{
    const QJsonValue stored = context.value(kUserEditedKeys);
    if (!stored.isArray())
        return {};
    QStringList keys;
    for (const QJsonValue &key : stored.toArray()) {
        if (!key.isString())
            return {};
        keys.append(key.toString());
    }
    return keys;
}

// Removing duplicates and sorting makes the stored array depend only on which keys were edited,
// not on the order: marking "b", "a" and "b" again stores "a", "b".
void storeUserEditedKeys(QStringList keys, QJsonObject &context)
{
    keys.removeDuplicates();
    context.insert(kUserEditedKeys, QJsonArray::fromStringList(PrecedentPaths::sortedByCodePoint(keys)));
}

} // namespace

NewDocumentState::NewDocumentState(QObject *parent) : QObject(parent) { }

NewDocumentState::~NewDocumentState() = default;

// ---- Where the wizard stands ----

void NewDocumentState::setCurrentStep(WizardStep step)
{
    assignAndNotify(*this, m_currentStep, step, &NewDocumentState::currentStepChanged);
}

void NewDocumentState::setProcessingPhase(ProcessingPhase phase)
{
    assignAndNotify(*this, m_processingPhase, phase, &NewDocumentState::processingPhaseChanged);
}

void NewDocumentState::setProcessing(bool processing)
{
    assignAndNotify(*this, m_processing, processing, &NewDocumentState::processingChanged);
}

// ---- The banner ----

void NewDocumentState::setErrorMessage(const std::optional<QString> &message)
{
    assignAndNotify(*this, m_errorMessage, message, &NewDocumentState::errorMessageChanged);
}

void NewDocumentState::setEngineFailure(const std::optional<EngineFailure> &failure)
{
    // A failure has no equality: every write notifies.
    m_engineFailure = failure;
    emit engineFailureChanged();
}

// Clears the message and the failure together, as handleEngineError can set both.
// engineFailureChanged is emitted even when no failure was recorded.
void NewDocumentState::dismissError()
{
    setErrorMessage(std::nullopt);
    setEngineFailure(std::nullopt);
}

// Sets the banner for any failure, and records details and a phase to retry only when an engine
// error is behind it. `action` completes the sentence, so "render documents" gives "Failed to
// render documents: ..." followed by the reason. The message is set first, so a listener to
// errorMessageChanged still sees the previous engine failure.
void NewDocumentState::handleEngineError(const DocumentEngineFailure &failure, ProcessingPhase phase,
                                         const QString &action)
{
    const DocumentEngineError *engineError = failure.engineError();
    const QString message = engineError ? engineError->chunkFailureMessage() : failure.description();
    setErrorMessage(QStringLiteral("Failed to ") + action + QStringLiteral(": ") + message);
    if (!engineError)
        return;
    EngineFailure recorded;
    if (const std::optional<QString> suggestion = engineError->recoverySuggestion())
        recorded.recoverySuggestions.append(*suggestion);
    recorded.technicalDetails = trimmedEngineMessage(*engineError);
    recorded.retryPhase = phase;
    setEngineFailure(recorded);
}

// ---- The engine run being awaited ----

void NewDocumentState::setEngineCancellation(const std::optional<CancellationToken> &cancellation)
{
    // Read before and after the assignment because the signal is about whether cancelling is
    // possible, not about which token is held: swapping one token for another emits nothing while
    // that answer stays the same.
    const bool could = canCancelEngineWork();
    m_engineCancellation = cancellation;
    if (could != canCancelEngineWork())
        emit canCancelEngineWorkChanged();
}

// Asks the run to stop but keeps the token, so cancelling stays possible until
// setEngineCancellation replaces or clears it. Without a token this does nothing.
void NewDocumentState::cancelEngineWork()
{
    if (m_engineCancellation)
        m_engineCancellation->cancel();
}

// ---- The matter ----

void NewDocumentState::setMatterFolder(const std::optional<QString> &folder)
{
    assignAndNotify(*this, m_matterFolder, folder, &NewDocumentState::matterFolderChanged);
}

void NewDocumentState::setMatterMetadata(const std::optional<MatterMetadata> &metadata)
{
    m_matterMetadata = metadata;
    emit matterMetadataChanged();
}

// Adds the values to the metadata's custom data, replacing entries with the same key, and signals
// once for the whole batch. Without metadata the values are dropped, and an empty batch emits
// nothing.
void NewDocumentState::mergeIntoMetadata(const QHash<QString, QString> &values)
{
    if (!m_matterMetadata || values.isEmpty())
        return;
    for (auto it = values.begin(); it != values.end(); ++it)
        m_matterMetadata->customData.insert(it.key(), it.value());
    emit matterMetadataChanged();
}

// Notifies even when the context is unchanged, so a caller that may have nothing new should check
// before writing.
void NewDocumentState::setMatterContext(const QJsonObject &context)
{
    m_matterContext = context;
    emit matterContextChanged();
}

// Emits nothing. MatterStepModel sets the template before the context, so matterContextChanged is
// the signal after which a listener finds the new one.
void NewDocumentState::setResolvedTemplate(const std::optional<MatterTemplate> &matterTemplate)
{
    m_resolvedTemplate = matterTemplate;
}

// Falls back to the key itself when there is no template or the template lacks the field.
// MissingFieldsSummary::label treats a label equal to the key as none and prettifies it instead.
QString NewDocumentState::displayLabel(const QString &key) const
{
    if (!m_resolvedTemplate)
        return key;
    const std::optional<TemplateField> field = m_resolvedTemplate->field(key);
    return field ? field->label : key;
}

// Works on the caller's context, not on the state's own; to take effect in the state, the changed
// object has to go through setMatterContext.
void NewDocumentState::markUserEdited(const QString &key, QJsonObject &context)
{
    QStringList keys = userEditedKeys(context);
    keys.append(key);
    storeUserEditedKeys(keys, context);
}

// Removing the last key leaves an empty array in the context rather than removing the entry.
void NewDocumentState::unmarkUserEdited(const QString &key, QJsonObject &context)
{
    QStringList keys = userEditedKeys(context);
    keys.removeAll(key);
    storeUserEditedKeys(keys, context);
}

// ---- The selection and its scan ----

void NewDocumentState::setPrecedentsRoot(const std::optional<QString> &root)
{
    m_precedentsRoot = root;
}

void NewDocumentState::setSelectedPrecedents(const QSet<QString> &selected)
{
    assignAndNotify(*this, m_selectedPrecedents, selected, &NewDocumentState::selectedPrecedentsChanged);
}

// Checks for the URL first so that selecting a precedent twice signals once.
void NewDocumentState::insertSelected(const QString &url)
{
    if (m_selectedPrecedents.contains(url))
        return;
    m_selectedPrecedents.insert(url);
    emit selectedPrecedentsChanged();
}

void NewDocumentState::removeSelected(const QString &url)
{
    // QSet::remove says whether the URL was there, so removing an unselected one emits nothing.
    if (m_selectedPrecedents.remove(url))
        emit selectedPrecedentsChanged();
}

void NewDocumentState::setSkipPreview(bool skip)
{
    assignAndNotify(*this, m_skipPreview, skip, &NewDocumentState::skipPreviewChanged);
}

// Signals on every write, even when the new list equals the old one.
void NewDocumentState::setMissingFields(const QList<MissingField> &fields)
{
    m_missingFields = fields;
    emit missingFieldsChanged();
}

void NewDocumentState::setMissingFieldsData(const QHash<QString, QString> &data)
{
    assignAndNotify(*this, m_missingFieldsData, data, &NewDocumentState::missingFieldsDataChanged);
}

void NewDocumentState::setValidationErrors(const QHash<QString, QString> &errors)
{
    assignAndNotify(*this, m_validationErrors, errors, &NewDocumentState::validationErrorsChanged);
}

void NewDocumentState::setEmptyFields(const QStringList &fields)
{
    assignAndNotify(*this, m_emptyFields, fields, &NewDocumentState::emptyFieldsChanged);
}

// ---- What the last run wrote ----

void NewDocumentState::setRenderedDocuments(const QStringList &documents)
{
    assignAndNotify(*this, m_renderedDocuments, documents, &NewDocumentState::renderedDocumentsChanged);
}

void NewDocumentState::setRenderErrors(const QList<RenderError> &errors)
{
    assignAndNotify(*this, m_renderErrors, errors, &NewDocumentState::renderErrorsChanged);
}

void NewDocumentState::setRenderProgress(const std::optional<RenderProgress> &progress)
{
    assignAndNotify(*this, m_renderProgress, progress, &NewDocumentState::renderProgressChanged);
}

void NewDocumentState::setIncompleteDocuments(const QList<IncompleteDoc> &documents)
{
    assignAndNotify(*this, m_incompleteDocuments, documents, &NewDocumentState::incompleteDocumentsChanged);
}

void NewDocumentState::setCancellationNotice(const std::optional<QString> &notice)
{
    assignAndNotify(*this, m_cancellationNotice, notice, &NewDocumentState::cancellationNoticeChanged);
}

void NewDocumentState::noteCancellation()
{
    // The count comes from the rendered documents, so setRenderedDocuments must have been called
    // before this. With none kept, any earlier notice is cleared instead of announcing zero
    // documents.
    const qsizetype kept = m_renderedDocuments.size();
    if (kept == 0)
        setCancellationNotice(std::nullopt);
    else if (kept == 1)
        setCancellationNotice(QStringLiteral("Cancelled — 1 document already rendered was kept in Working Documents."));
    else
        setCancellationNotice(QStringLiteral("Cancelled — ") + QString::number(kept)
                              + QStringLiteral(" documents already rendered were kept in Working Documents."));
}

// Gives nullopt both for a complete document and for one that carries no completeness report, so
// the latter is not listed as incomplete. Anchors and keys are copied in the report's order,
// repeats included.
std::optional<NewDocumentState::IncompleteDoc> NewDocumentState::IncompleteDoc::from(const GeneratedDocument &document)
{
    if (!document.completeness || document.completeness->complete)
        return std::nullopt;
    NewDocumentState::IncompleteDoc record;
    record.url = document.output;
    for (const auto &dropped : document.completeness->droppedParagraphs)
        record.droppedAnchors.append(dropped.anchor);
    for (const auto &missing : document.completeness->missingFields)
        record.missingKeys.append(missing.key);
    for (const auto &malformed : document.completeness->malformedTags)
        record.malformedTags.append(malformed.key);
    return record;
}

QStringList NewDocumentState::failedTemplateURLs() const
{
    // Inside the precedents folder means below it, folder by folder: a sibling folder whose name
    // merely begins with the same letters is another folder.
    const std::optional<QString> prefix =
        m_precedentsRoot ? std::optional(QDir::cleanPath(*m_precedentsRoot) + QLatin1Char('/')) : std::nullopt;
    // Collects templates rather than errors: one that failed several times appears once, and
    // errors that name no template are left out. Without a precedents root, every named template
    // qualifies.
    QStringList failed;
    for (const RenderError &error : m_renderErrors) {
        if (!error.templateURL)
            continue;
        // Cleaning both paths makes the prefix test reliable: with the root "/docs/Precedents/",
        // "/docs/Precedents/../a.docx" becomes "/docs/a.docx" and is left out. The list keeps the
        // URL as it was recorded, not the cleaned form.
        if (prefix && !QDir::cleanPath(*error.templateURL).startsWith(*prefix))
            continue;
        if (!failed.contains(*error.templateURL))
            failed.append(*error.templateURL);
    }
    return PrecedentPaths::sortedByCodePoint(failed);
}
