#include "estate/InvoiceScreedEditorViewModel.h"

#include "foundation/concurrency/FutureContinuation.h"

#include "foundation/events/NotificationHub.h"
#include "foundation/time/Clock.h"
#include "foundation/viewmodel/AssignAndNotify.h"

#include <QtConcurrent>

#include <algorithm>

namespace {

const QString kBrokenNotice = QStringLiteral(
    "The firm's wording file couldn't be read, so bills are using the built-in wording. Saving here will replace it "
    "with a fresh file based on the built-in wording plus your changes.");

using LoadResult = tl::expected<ScreedEditorLoad, ScreedEditorError>;

} // namespace

InvoiceScreedEditorViewModel::InvoiceScreedEditorViewModel(std::optional<QString> templatesRoot,
                                                           std::optional<QString> builtInPath, NotificationHub &hub,
                                                           Clock &clock, QObject *parent)
    : QAbstractListModel(parent), m_templatesRoot(std::move(templatesRoot)), m_builtInPath(std::move(builtInPath)),
      m_hub(hub), m_clock(clock)
{ }

InvoiceScreedEditorViewModel::~InvoiceScreedEditorViewModel()
{
    m_work.waitForFinished();
}

void InvoiceScreedEditorViewModel::setEntries(const QList<EditableScreed> &entries)
{
    updateEntries(entries, m_savedEntries);
}

void InvoiceScreedEditorViewModel::updateEntries(const QList<EditableScreed> &entries,
                                                 const QList<EditableScreed> &saved)
{
    const bool hadChanges = hasChanges();
    const bool entriesDiffer = entries != m_entries;
    const bool sameRows = entries.size() == m_entries.size()
        && std::equal(entries.cbegin(), entries.cend(), m_entries.cbegin(),
                      [](const EditableScreed &a, const EditableScreed &b) { return a.id == b.id; });
    if (entriesDiffer && !sameRows)
        beginResetModel();
    m_entries = entries;
    m_savedEntries = saved;
    if (entriesDiffer) {
        m_validationIssues = EditableScreed::validationIssues(m_entries);
        m_shadowingWarnings = EditableScreed::shadowingWarnings(m_entries);
        // An edit of one entry can change the warnings of the others: every row is refreshed.
        if (!sameRows)
            endResetModel();
        else if (!m_entries.isEmpty())
            emit dataChanged(index(0), index(int(m_entries.size()) - 1));
        emit entriesChanged();
    }
    if (hadChanges != hasChanges())
        emit hasChangesChanged();
}

QFuture<void> InvoiceScreedEditorViewModel::load()
{
    setBusy(true);
    QFuture<LoadResult> work = QtConcurrent::run(
        [root = m_templatesRoot, builtIn = m_builtInPath] { return ScreedEditorLoad::load(root, builtIn); });
    m_work = QFuture<void>(work);
    return continueOnContext(this, work, [this](const LoadResult &result) {
        setBusy(false);
        if (!result) {
            setErrorMessage(result.error().description());
            return;
        }
        setErrorMessage(QString());
        applyLoad(*result);
        updateEntries(result->screeds, result->screeds);
    });
}

void InvoiceScreedEditorViewModel::applyLoad(const ScreedEditorLoad &load)
{
    m_baseData = load.baseData;
    m_loadedModificationDate = load.overrideModificationDate;
    m_firm = load.firm;
    setNotice(load.overrideProblem ? kBrokenNotice : QString());
}

QFuture<void> InvoiceScreedEditorViewModel::save(bool overwriteConfirmed)
{
    if (m_busy || !m_baseData)
        return QtFuture::makeReadyFuture();
    setConfirmationPending(false);
    if (overwriteConfirmed)
        return startSave();
    setBusy(true);
    QFuture<std::optional<QDateTime>> check =
        QtConcurrent::run([root = m_templatesRoot] { return ScreedEditorLoad::currentModificationDate(root); });
    m_work = QFuture<void>(check);
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    continueOnContext(this, check, [this, done](const std::optional<QDateTime> &current) {
        setBusy(false);
        if (current != m_loadedModificationDate) {
            setConfirmationPending(true);
            done->finish();
            return;
        }
        forwardFuture(this, startSave(), done);
    });
    return done->future();
}

QFuture<void> InvoiceScreedEditorViewModel::startSave()
{
    setBusy(true);
    struct Outcome
    {
        tl::expected<std::optional<QDateTime>, ScreedEditorError> saved;
        std::optional<LoadResult> reloaded;
    };
    const QList<EditableScreed> entries = m_entries;
    QFuture<Outcome> work = QtConcurrent::run(
        [entries, base = *m_baseData, root = m_templatesRoot, builtIn = m_builtInPath, clock = &m_clock] {
            Outcome outcome{ScreedEditorLoad::save(entries, base, root, *clock), std::nullopt};
            if (outcome.saved)
                outcome.reloaded = ScreedEditorLoad::load(root, builtIn);
            return outcome;
        });
    m_work = QFuture<void>(work);
    return continueOnContext(this, work, [this, entries](const Outcome &outcome) {
        setBusy(false);
        if (!outcome.saved) {
            setErrorMessage(outcome.saved.error().description());
            return;
        }
        setErrorMessage(QString());
        if (outcome.reloaded && *outcome.reloaded)
            applyLoad(**outcome.reloaded);
        m_loadedModificationDate = *outcome.saved;
        updateEntries(m_entries, entries);
        m_hub.postInvoiceScreedsChanged();
    });
}

void InvoiceScreedEditorViewModel::setBusy(bool busy)
{
    assignAndNotify(*this, m_busy, busy, &InvoiceScreedEditorViewModel::isBusyChanged);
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
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant InvoiceScreedEditorViewModel::data(const QModelIndex &index, int role) const
{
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
        return m_validationIssues.value(entry.id);
    case ShadowingWarningRole:
        return m_shadowingWarnings.value(entry.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> InvoiceScreedEditorViewModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "id");
    names.insert(NameRole, "name");
    names.insert(MatchKeywordsRole, "matchKeywords");
    names.insert(NarrativeFeeRole, "narrativeFee");
    names.insert(ValidationIssueRole, "validationIssue");
    names.insert(ShadowingWarningRole, "shadowingWarning");
    return names;
}
