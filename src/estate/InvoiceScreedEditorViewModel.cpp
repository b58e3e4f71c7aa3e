/*
 * Runs the editor as a cycle of load, edit and save over two lists: the entries being edited and
 * those last loaded or saved, whose difference means unsaved changes. Edits go through
 * updateEntries, which brings rows, lint results and the save state up to date together. load and
 * save hand file work to m_work and apply the result in a continuation on the model, while the
 * busy flag turns away a second request. startSave is reached through save, which compares file
 * times first unless overwriting was confirmed.
 */
#include "estate/InvoiceScreedEditorViewModel.h"

#include "foundation/concurrency/FutureContinuation.h"

#include "foundation/events/NotificationHub.h"
#include "foundation/time/Clock.h"
#include "foundation/viewmodel/AssignAndNotify.h"
#include "matters/FolderRevealer.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QString kBrokenNotice = QStringLiteral(
    "The firm's wording file couldn't be read, so bills are using the built-in wording. Saving here will replace it "
    "with a fresh file based on the built-in wording plus your changes.");

using LoadResult = tl::expected<ScreedEditorLoad, ScreedEditorError>;

} // namespace

// The hub and the clock are kept by reference, so both must outlive the model.
InvoiceScreedEditorViewModel::InvoiceScreedEditorViewModel(const Services &services,
                                                           std::optional<QString> templatesRoot,
                                                           std::optional<QString> builtInPath, QObject *parent)
    : QAbstractListModel(parent), m_templatesRoot(std::move(templatesRoot)), m_builtInPath(std::move(builtInPath)),
      m_hub(services.hub), m_clock(services.clock)
{ }

InvoiceScreedEditorViewModel::~InvoiceScreedEditorViewModel()
{
    m_work.waitForFinished();
}

void InvoiceScreedEditorViewModel::setEntries(const QList<EditableScreed> &entries)
{
    // The saved list stays as it is, so editing an entry back to its old content also clears
    // hasChanges.
    updateEntries(entries, m_savedEntries);
}

void InvoiceScreedEditorViewModel::updateEntries(const QList<EditableScreed> &entries,
                                                 const QList<EditableScreed> &saved)
{
    // Read before the lists are replaced, to tell below whether the answer changed.
    const bool hadChanges = hasChanges();
    const bool entriesDiffer = entries != m_entries;
    // The same ids in the same order mean that only contents changed, so views can keep their rows
    // and get dataChanged. An added, removed or moved entry resets the model instead, and that
    // reset must begin before m_entries is replaced.
    const bool sameRows = entries.size() == m_entries.size()
        && std::equal(entries.cbegin(), entries.cend(), m_entries.cbegin(),
                      [](const EditableScreed &a, const EditableScreed &b) { return a.id == b.id; });
    if (entriesDiffer && !sameRows)
        beginResetModel();
    m_entries = entries;
    m_savedEntries = saved;
    if (entriesDiffer) {
        // Worked out before the rows are announced, because data() answers two roles from these
        // tables.
        m_validationIssues = EditableScreed::validationIssues(m_entries);
        m_shadowingWarnings = EditableScreed::shadowingWarnings(m_entries);
        // An edit of one entry can change the warnings of the others: every row is refreshed.
        if (!sameRows)
            endResetModel();
        else if (!m_entries.isEmpty())
            emit dataChanged(index(0), index(int(m_entries.size()) - 1));
        emit entriesChanged();
    }
    // Tested even when the entries are equal: after a save only the saved list is new, and that
    // alone can end the changes.
    if (hadChanges != hasChanges())
        emit hasChangesChanged();
    updateCanSave();
}

bool InvoiceScreedEditorViewModel::canSave() const
{
    return hasChanges() && m_validationIssues.isEmpty() && !m_busy && m_baseData.has_value();
}

void InvoiceScreedEditorViewModel::updateCanSave()
{
    // canSave() is computed afresh from several members, and m_canSave holds the answer last
    // worked out here. Code that changes one of those members has to end up here, as setBusy and
    // updateEntries do.
    assignAndNotify(*this, m_canSave, canSave(), &InvoiceScreedEditorViewModel::canSaveChanged);
}

QFuture<void> InvoiceScreedEditorViewModel::load()
{
    // A call during other file work is not queued: it gets a future that is already finished.
    if (m_loaded || m_busy)
        return QtFuture::makeReadyFuture();
    if (!m_templatesRoot || m_templatesRoot->isEmpty()) {
        setTemplatesRootMissing(true);
        return QtFuture::makeReadyFuture();
    }
    setTemplatesRootMissing(false);
    setBusy(true);
    // The paths are captured by value, so the worker touches no member of the model.
    QFuture<LoadResult> work =
        m_work.run([root = m_templatesRoot, builtIn = m_builtInPath] { return ScreedEditorLoad::load(root, builtIn); });
    return continueOnContext(this, work, [this](const LoadResult &result) {
        setBusy(false);
        // On failure m_loaded stays false, so a later call reads again, and the entries are left
        // alone.
        if (!result) {
            setErrorMessage(result.error().description());
            return;
        }
        setErrorMessage(QString());
        applyLoad(*result);
        // The same list serves as edited and saved, so a fresh load has no changes.
        updateEntries(result->screeds, result->screeds);
        // Selected only once the entries are in place, so the id already names a row.
        setSelectedId(result->screeds.isEmpty() ? std::nullopt : std::optional(result->screeds.first().id));
        assignAndNotify(*this, m_loaded, true, &InvoiceScreedEditorViewModel::loadedChanged);
    });
}

// Takes over everything from a load except the entries. It may set m_baseData without refreshing
// canSave, so both callers run updateEntries afterwards.
void InvoiceScreedEditorViewModel::applyLoad(const ScreedEditorLoad &load)
{
    m_baseData = load.baseData;
    m_loadedModificationDate = load.overrideModificationDate;
    m_firm = load.firm;
    setNotice(load.overrideProblem ? kBrokenNotice : QString());
}

QFuture<void> InvoiceScreedEditorViewModel::save(bool overwriteConfirmed)
{
    if (m_busy || !m_baseData || m_templatesRootMissing)
        return QtFuture::makeReadyFuture();
    // Withdraws an earlier question, whether this call is the confirmed answer or a new attempt.
    setConfirmationPending(false);
    if (overwriteConfirmed)
        return startSave();
    // Busy covers the check too, so no load or second save can start while the file's time is
    // being read.
    setBusy(true);
    QFuture<std::optional<QDateTime>> check =
        m_work.run([root = m_templatesRoot] { return ScreedEditorLoad::currentModificationDate(root); });
    // The check may be followed by a whole save, so the caller gets a separate promise. It is
    // finished at once on a conflict, and otherwise tied to the future of startSave.
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    continueOnContext(this, check, [this, done](const std::optional<QDateTime> &current) {
        setBusy(false);
        // Both times are optional, and no time against some time counts as different.
        if (current != m_loadedModificationDate) {
            setConfirmationPending(true);
            done->finish();
            return;
        }
        forwardFuture(this, startSave(), done);
    });
    return done->future();
}

// Writes the entries and reads the file back in one background step. The caller must have made
// sure that m_baseData is set, since it is dereferenced here.
QFuture<void> InvoiceScreedEditorViewModel::startSave()
{
    setBusy(true);
    struct Outcome
    {
        tl::expected<std::optional<QDateTime>, ScreedEditorError> saved;
        // Empty when the save failed; otherwise it holds the reload's own result or error.
        std::optional<LoadResult> reloaded;
    };
    // The worker and the continuation share this copy, so edits made during the save are neither
    // written nor counted as saved.
    const QList<EditableScreed> entries = m_entries;
    QFuture<Outcome> work =
        m_work.run([entries, base = *m_baseData, root = m_templatesRoot, builtIn = m_builtInPath, clock = &m_clock] {
            Outcome outcome{ScreedEditorLoad::save(entries, base, root, *clock), std::nullopt};
            if (outcome.saved)
                outcome.reloaded = ScreedEditorLoad::load(root, builtIn);
            return outcome;
        });
    return continueOnContext(this, work, [this, entries](const Outcome &outcome) {
        setBusy(false);
        if (!outcome.saved) {
            setErrorMessage(outcome.saved.error().description());
            return;
        }
        if (!outcome.reloaded || !*outcome.reloaded) {
            // Written but not read back: still unsaved here, and the file's new time makes the next
            // save ask first.
            setErrorMessage(outcome.reloaded ? outcome.reloaded->error().description() : QString());
            return;
        }
        setErrorMessage(QString());
        applyLoad(**outcome.reloaded);
        // Replaces the time applyLoad just took from the reload. If the file changed between the
        // write and the reload, its time differs from this one and the next save asks.
        m_loadedModificationDate = *outcome.saved;
        // The edited entries stay and the written copy becomes the saved list. If A was written
        // and the user has since typed B, the entries hold B, the saved list A, and hasChanges
        // stays true.
        updateEntries(m_entries, entries);
        m_hub.postInvoiceScreedsChanged();
    });
}

// ---- Editing the list ----

void InvoiceScreedEditorViewModel::setSelectedId(const std::optional<QUuid> &id)
{
    assignAndNotify(*this, m_selectedId, id, &InvoiceScreedEditorViewModel::selectedIdChanged);
}

void InvoiceScreedEditorViewModel::addScreed()
{
    QList<EditableScreed> entries = m_entries;
    entries.append(EditableScreed{});
    setEntries(entries);
    // Comes after setEntries, so that the selected id already has a row.
    setSelectedId(entries.last().id);
}

void InvoiceScreedEditorViewModel::deleteScreed(const QUuid &id)
{
    QList<EditableScreed> entries = m_entries;
    // An unknown id removes nothing, and updateEntries then finds equal lists and leaves the rows
    // alone.
    entries.removeIf([&id](const EditableScreed &entry) { return entry.id == id; });
    setEntries(entries);
    if (m_selectedId == id)
        setSelectedId(entries.isEmpty() ? std::nullopt : std::optional(entries.first().id));
}

void InvoiceScreedEditorViewModel::moveUp(const QUuid &id)
{
    moveBy(id, -1);
}

void InvoiceScreedEditorViewModel::moveDown(const QUuid &id)
{
    moveBy(id, 1);
}

void InvoiceScreedEditorViewModel::moveBy(const QUuid &id, int offset)
{
    const auto found = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                    [&id](const EditableScreed &entry) { return entry.id == id; });
    if (found == m_entries.cend())
        return;
    const qsizetype from = found - m_entries.cbegin();
    const qsizetype to = from + offset;
    // With three entries, moving the last one down gives 2 + 1 = 3, which is past the end, so
    // nothing happens.
    if (to < 0 || to >= m_entries.size())
        return;
    QList<EditableScreed> entries = m_entries;
    // The selection is an id and not a row number, so it follows the moved entry.
    entries.swapItemsAt(from, to);
    setEntries(entries);
}

void InvoiceScreedEditorViewModel::discardChanges()
{
    setEntries(m_savedEntries);
    // Discarding can remove an added entry that was selected.
    keepSelectionValid();
}

void InvoiceScreedEditorViewModel::keepSelectionValid()
{
    if (!m_selectedId)
        return;
    const bool present = std::any_of(m_entries.cbegin(), m_entries.cend(),
                                     [this](const EditableScreed &entry) { return entry.id == *m_selectedId; });
    if (!present)
        setSelectedId(m_entries.isEmpty() ? std::nullopt : std::optional(m_entries.first().id));
}

void InvoiceScreedEditorViewModel::revealWordingFile(FolderRevealer &revealer) const
{
    const std::optional<QString> file = ScreedEditorLoad::overrideFile(m_templatesRoot);
    if (!file)
        return;
    revealer.reveal(QFileInfo::exists(*file) ? *file : QFileInfo(*file).absolutePath());
}

// ---- Setters ----

void InvoiceScreedEditorViewModel::setBusy(bool busy)
{
    assignAndNotify(*this, m_busy, busy, &InvoiceScreedEditorViewModel::busyChanged);
    // Busy is one of the conditions of canSave, so each change of it may change that answer.
    updateCanSave();
}

void InvoiceScreedEditorViewModel::setTemplatesRootMissing(bool missing)
{
    assignAndNotify(*this, m_templatesRootMissing, missing, &InvoiceScreedEditorViewModel::templatesRootMissingChanged);
}

void InvoiceScreedEditorViewModel::setErrorMessage(const QString &message)
{
    assignAndNotify(*this, m_errorMessage, message, &InvoiceScreedEditorViewModel::errorMessageChanged);
}

void InvoiceScreedEditorViewModel::setNotice(const QString &notice)
{
    assignAndNotify(*this, m_notice, notice, &InvoiceScreedEditorViewModel::noticeChanged);
}

void InvoiceScreedEditorViewModel::setConfirmationPending(bool pending)
{
    assignAndNotify(*this, m_confirmationPending, pending,
                    &InvoiceScreedEditorViewModel::overwriteConfirmationPendingChanged);
}

int InvoiceScreedEditorViewModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant InvoiceScreedEditorViewModel::data(const QModelIndex &index, int role) const
{
    // Turns away indexes that belong to another model or lie outside the rows, which keeps at()
    // below within range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const EditableScreed &entry = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return entry.displayName();
    case IdRole:
        return entry.id;
    case NameRole:
        return entry.name;
    case MatchKeywordsRole:
        return entry.matchKeywords;
    case NarrativeFeeRole:
        return entry.narrativeFee;
    case ValidationIssueRole:
        // An entry missing from the table gives an empty string, which stands for no issue.
        return m_validationIssues.value(entry.id);
    case ShadowingWarningRole:
        return m_shadowingWarnings.value(entry.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> InvoiceScreedEditorViewModel::roleNames() const
{
    // Starts from the inherited names so that the standard roles, such as "display", keep theirs.
    // Views that look roles up by name depend on the strings added below.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "id");
    names.insert(NameRole, "name");
    names.insert(MatchKeywordsRole, "matchKeywords");
    names.insert(NarrativeFeeRole, "narrativeFee");
    names.insert(ValidationIssueRole, "validationIssue");
    names.insert(ShadowingWarningRole, "shadowingWarning");
    return names;
}
