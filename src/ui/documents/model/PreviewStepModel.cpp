// The preview's data: per selected precedent its missing placeholders with their values and
// issues, the statistics that follow the user's edits, and the saving of those edits.

#include "ui/documents/model/PreviewStepModel.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "ui/documents/model/NewDocumentState.h"
#include "ui/documents/model/PrecedentPaths.h"
#include "ui/documents/model/PreviewValueRules.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace {

// A hash has no fixed order, so the keys are sorted to keep log lines comparable. Only the keys
// are logged, not the values typed.
QString sortedKeyList(const QHash<QString, QString> &batch)
{
    return PrecedentPaths::sortedByCodePoint(batch.keys()).join(QStringLiteral(", "));
}

} // namespace

PreviewStepModel::PreviewStepModel(const Services &services, NewDocumentState &state, QObject *parent)
    : ViewModel(parent), m_services(services), m_state(state)
{ }

PreviewStepModel::~PreviewStepModel()
{
    // Saves already taken finish; an open window of the matter still learns what they wrote.
    m_services.saver.waitForDone();
    // The completion handler removes its entry first, so what is left here are saves whose handler
    // has not run. Their outcomes are reported now, in the order they were queued. The signal is
    // emitted on the shared state, which must therefore still exist at this point.
    for (const PendingSave &save : std::as_const(m_pendingSaves)) {
        // A future without a result has no outcome to read, and a failed write saved nothing to
        // announce.
        if (save.outcome.resultCount() == 0 || !save.outcome.result())
            continue;
        logPreviewSave(save.batch, save.kind);
        if (*save.outcome.result())
            emit m_state.previewValuesSaved(save.folder, save.batch);
    }
}

void PreviewStepModel::setDocumentPreviews(const QList<DocumentPreview> &previews)
{
    m_documentPreviews = previews;
    emit documentPreviewsChanged();
}

void PreviewStepModel::setPendingPreviewEdits(const QHash<QString, QString> &edits)
{
    assign(m_pendingPreviewEdits, edits, &PreviewStepModel::pendingPreviewEditsChanged);
}

void PreviewStepModel::setShowMissingFieldsConfirmation(bool show)
{
    assign(m_showMissingFieldsConfirmation, show, &PreviewStepModel::showMissingFieldsConfirmationChanged);
}

// ---- The records ----

void PreviewStepModel::generatePreviewData()
{
    Logger::shared().info(QStringLiteral("Generating per-template readiness data for ")
                          + QString::number(m_state.selectedPrecedents().size()) + QStringLiteral(" documents"));

    QHash<QString, QSet<QString>> keysByFile;
    QSet<QString> requiredKeys;
    QHash<QString, MissingField> fieldByKey;
    // A key may be listed more than once. One required entry is enough to make it required, while
    // fieldByKey keeps the last entry: if the first of two is required and the second is not, the
    // key stays required but takes its label, type and help text from the second.
    for (const MissingField &field : std::as_const(m_state.missingFields())) {
        // The engine names the precedents as it was given them (paths); the preview goes by file name.
        for (const QString &file : field.foundIn)
            keysByFile[QFileInfo(file).fileName()].insert(field.key);
        if (field.required)
            requiredKeys.insert(field.key);
        fieldByKey.insert(field.key, field);
    }

    QHash<QString, QString> templateLabels;
    QHash<QString, QString> blockNames;
    if (m_state.resolvedTemplate()) {
        for (const TemplateBlock &block : m_state.resolvedTemplate()->blocks) {
            for (const TemplateField &field : block.fields) {
                templateLabels.insert(field.key, field.label);
                blockNames.insert(field.key, block.name);
            }
        }
        // Inserted after the block fields, so a hidden field's label replaces a block field's
        // label for the same key. Hidden fields get no block name.
        for (const TemplateField &field : m_state.resolvedTemplate()->hiddenFields.value_or(QList<TemplateField>()))
            templateLabels.insert(field.key, field.label);
    }

    QList<DocumentPreview> previews;
    QSet<QString> blank;
    // The selection is unordered; sorting by path gives the previews the same order on each run.
    for (const QString &precedent : PrecedentPaths::sortedByCodePoint(m_state.selectedPrecedents().values())) {
        const QString name = QFileInfo(precedent).fileName();
        QList<PlaceholderMapping> placeholders;
        // Only keys that the missing fields report for this file become placeholders. A precedent
        // with none still gets a preview, with an empty list.
        for (const QString &key : PrecedentPaths::sortedByCodePoint(keysByFile.value(name).values())) {
            const auto entry = m_state.matterContext().constFind(key);
            const bool present = entry != m_state.matterContext().constEnd();
            const auto field = fieldByKey.constFind(key);
            const bool hasField = field != fieldByKey.constEnd();

            PlaceholderMapping mapping;
            mapping.placeholder = key;
            mapping.value = present ? PreviewValueRules::valueText(*entry) : QString();
            mapping.displayValue = present ? PreviewValueRules::displayText(key, *entry) : QString();
            // Judged on the plain value, not on the display text. currentDisplayValue() yields the
            // same plain value, so the statistics judge a placeholder by the same rule.
            mapping.issueType = PreviewValueRules::issue(key, mapping.value);
            mapping.isRequired = requiredKeys.contains(key);
            // The template's label wins over the one found with the missing field; with neither,
            // the label keeps its default.
            if (const auto label = templateLabels.constFind(key); label != templateLabels.constEnd())
                mapping.label = *label;
            else if (hasField)
                mapping.label = field->label;
            if (const auto block = blockNames.constFind(key); block != blockNames.constEnd())
                mapping.blockName = *block;
            if (hasField) {
                mapping.inferredType = field->inferredType;
                mapping.helpText = field->helpText;
            }
            // Collected in a set, so a key blank in three documents is listed once in the state's
            // empty fields, although it counts as three issues in the total.
            if (mapping.issueType == PlaceholderMapping::IssueType::empty)
                blank.insert(key);
            placeholders.append(mapping);
        }
        previews.append(DocumentPreview(name, placeholders));
    }

    setDocumentPreviews(previews);
    // Must follow setDocumentPreviews(), because the statistics are computed from the stored
    // previews.
    recomputePreviewStats();
    m_state.setEmptyFields(PrecedentPaths::sortedByCodePoint(blank.values()));
    Logger::shared().info(QStringLiteral("Generated per-template readiness: ") + QString::number(previews.size())
                          + QStringLiteral(" documents"));
}

QString PreviewStepModel::currentDisplayValue(const QString &key) const
{
    const auto entry = m_state.matterContext().constFind(key);
    // Returns the plain value text, not the formatted text in mapping.displayValue; a key missing
    // from the context gives an empty string.
    return entry == m_state.matterContext().constEnd() ? QString() : PreviewValueRules::valueText(*entry);
}

// Judges every placeholder by the value now in the matter context, because mapping.value stays as
// it was when the previews were generated. That is how edits reach the counts without rebuilding
// the previews. Whether a placeholder is required still comes from the mapping.
void PreviewStepModel::recomputePreviewStats()
{
    QHash<QString, PreviewDocumentStats> stats;
    int total = 0;
    for (const DocumentPreview &preview : std::as_const(m_documentPreviews)) {
        QList<PreviewValueRules::PlaceholderState> states;
        int issues = 0;
        for (const PlaceholderMapping &mapping : preview.placeholders) {
            const auto issue = PreviewValueRules::issue(mapping.placeholder, currentDisplayValue(mapping.placeholder));
            states.append({issue, mapping.isRequired});
            if (issue)
                ++issues;
        }
        stats.insert(preview.templateName, {issues, PreviewValueRules::readiness(states)});
        // Summed per document: a key with an issue in two documents adds 2.
        total += issues;
    }
    m_previewStats = stats;
    emit previewStatsChanged();
    assign(m_previewTotalIssues, total, &PreviewStepModel::previewTotalIssuesChanged);
}

void PreviewStepModel::schedulePreviewStatsRecompute()
{
    // Each edit restarts the delay, so a run of keystrokes leads to one recompute,
    // kPreviewEditDelay after the last of them.
    if (m_previewStatsCall)
        m_previewStatsCall->cancel();
    m_previewStatsCall = m_services.clock.callAfter(kPreviewEditDelay, this, [this] { recomputePreviewStats(); });
}

void PreviewStepModel::clear()
{
    // Pending edits and scheduled calls are left alone. A recompute that fires afterwards finds no
    // previews and again arrives at no issues.
    setDocumentPreviews({});
    m_previewStats.clear();
    emit previewStatsChanged();
    assign(m_previewTotalIssues, 0, &PreviewStepModel::previewTotalIssuesChanged);
}

// ---- Edits ----

void PreviewStepModel::stop()
{
    if (m_previewStatsCall) {
        m_previewStatsCall->cancel();
        m_previewStatsCall.reset();
    }
    // The flush below saves the pending edits at once, so the delayed save has nothing left to do.
    if (m_previewSaveCall)
        m_previewSaveCall->cancel();
    flushPendingPreviewEdits();
}

void PreviewStepModel::updatePreviewValue(const QString &key, const QString &value)
{
    // Worked on as a copy and set once at the end, so observers of the state see the new value
    // together with its user-edited mark.
    QJsonObject context = m_state.matterContext();
    context.insert(key, value);
    QStringList blank = m_state.emptyFields();
    if (!value.isEmpty()) {
        NewDocumentState::markUserEdited(key, context);
        blank.removeAll(key);
    } else {
        // Clearing a field also withdraws its user-edited mark and puts the key back among the
        // empty fields, at the end and no more than once.
        NewDocumentState::unmarkUserEdited(key, context);
        if (!blank.contains(key))
            blank.append(key);
    }
    m_state.setMatterContext(context);
    m_state.setEmptyFields(blank);

    QHash<QString, QString> pending = m_pendingPreviewEdits;
    // A later value for the same key replaces the earlier one: typing "A", "Ac", "Acme" within the
    // delay saves only "Acme".
    pending.insert(key, value);
    setPendingPreviewEdits(pending);

    if (m_previewSaveCall)
        m_previewSaveCall->cancel();
    m_previewSaveCall = m_services.clock.callAfter(kPreviewEditDelay, this, [this] { runPreviewSave(); });
    schedulePreviewStatsRecompute();
}

// Empties the pending edits, so whatever is typed next belongs to the next batch. The batch is
// merged into the metadata in memory before anyone queues it, because queuePreviewSave() passes
// that metadata on as the fallback, which must already contain it.
QHash<QString, QString> PreviewStepModel::takePreviewBatch()
{
    const QHash<QString, QString> batch = m_pendingPreviewEdits;
    setPendingPreviewEdits({});
    m_state.mergeIntoMetadata(batch);
    return batch;
}

void PreviewStepModel::runPreviewSave()
{
    // Checked before the batch is taken, so without a folder the edits stay pending.
    if (!m_state.matterFolder())
        return;
    const QHash<QString, QString> batch = takePreviewBatch();
    // A flush can take the edits while the delayed save is still scheduled; the save then finds
    // nothing to write.
    if (batch.isEmpty()) {
        Logger::shared().debug(QStringLiteral("Preview edits saved: "));
        return;
    }
    queuePreviewSave(batch, *m_state.matterFolder(), SaveKind::debounced);
}

void PreviewStepModel::flushPendingPreviewEdits()
{
    if (m_pendingPreviewEdits.isEmpty() || !m_state.matterFolder())
        return;
    const QHash<QString, QString> batch = takePreviewBatch();
    // Without a record in memory there is nothing to merge into should the file be unreadable,
    // and nothing was loaded to save: the values stay in the render context only.
    if (!m_state.matterMetadata())
        return;
    queuePreviewSave(batch, *m_state.matterFolder(), SaveKind::flush);
}

void PreviewStepModel::queuePreviewSave(const QHash<QString, QString> &batch, const QString &folder, SaveKind kind)
{
    const QFuture<PreviewEditSaver::Outcome> outcome = m_services.saver.save(batch, folder, m_state.matterMetadata());
    // Identifies this save when it finishes, since two saves may carry equal batches for the same
    // folder.
    const std::uint64_t id = ++m_lastSaveId;
    m_pendingSaves.append({id, outcome, batch, folder, kind});
    whenFinished(this, outcome, [this, id, batch, folder, kind](const QFuture<PreviewEditSaver::Outcome> &finished) {
        // Removed before the outcome is applied, so that the destructor cannot report the same
        // save a second time.
        m_pendingSaves.removeIf([id](const PendingSave &save) { return save.id == id; });
        if (finished.resultCount() > 0)
            applyPreviewSaveOutcome(batch, folder, kind, finished.result());
    });
}

void PreviewStepModel::logPreviewSave(const QHash<QString, QString> &batch, SaveKind kind)
{
    Logger::shared().debug((kind == SaveKind::flush ? QStringLiteral("Flushed pending preview edits: ")
                                                    : QStringLiteral("Preview edits saved: "))
                           + sortedKeyList(batch));
}

void PreviewStepModel::applyPreviewSaveOutcome(const QHash<QString, QString> &batch, const QString &folder,
                                               SaveKind kind, const PreviewEditSaver::Outcome &outcome)
{
    const bool flush = kind == SaveKind::flush;
    if (!outcome) {
        // A failed flush is only logged, whereas a failed save while editing also sets the error
        // message in the shared state.
        if (flush) {
            Logger::shared().error(QStringLiteral("Failed to flush preview edits: ") + outcome.error());
        } else {
            Logger::shared().error(QStringLiteral("Failed to save preview edit: ") + outcome.error());
            m_state.setErrorMessage(QStringLiteral("Failed to save: ") + outcome.error());
        }
        return;
    }
    // Another matter may have been loaded while the write was queued. Its metadata must not be
    // replaced by this record, so the folder is compared first; the signal below still names the
    // folder that was written.
    if (*outcome && m_state.matterFolder() == folder)
        m_state.setMatterMetadata(**outcome);
    logPreviewSave(batch, kind);
    if (*outcome)
        emit m_state.previewValuesSaved(folder, batch);
}
