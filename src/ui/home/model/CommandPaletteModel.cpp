/*
 * Ranks matters and actions on demand and keeps the costly parts in three layers: the activity by
 * index position, the last query's matches and the finished rows. Changes to the sheet, the index,
 * the recents or the New Lead answer go through offeredChanged(), which drops the stale layers,
 * tells the view and restarts the wait for prepareOpening(). A new query drops the rows alone, so
 * typing can build on the earlier matches. Keys, clicks and the first-row shortcut meet in run(),
 * which closes the palette before it acts.
 */
#include "ui/home/model/CommandPaletteModel.h"

#include "appmodel/AppRouter.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/time/Clock.h"
#include "matters/MatterSearchService.h"
#include "matters/PaletteSearch.h"
#include "matters/RecentMatter.h"
#include "matters/RecentMattersService.h"
#include "ui/home/model/HomeActions.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

CommandPaletteModel::CommandPaletteModel(const Services &services, QObject *parent)
    : ViewModel(parent), m_services(services)
{
    connect(&m_services.router, &AppRouter::paletteRequestChanged, this, &CommandPaletteModel::followRequest);
    // A sheet changes whether the actions are enabled, not which matters exist, so the positions
    // and matches found so far stay usable.
    connect(&m_services.router, &AppRouter::presentedSheetChanged, this, [this] { offeredChanged(false); });
    connect(&m_services.search, &MatterSearchService::indexedMattersChanged, this, [this] { offeredChanged(true); });
    connect(&m_services.recents, &RecentMattersService::recentMattersChanged, this, [this] { offeredChanged(true); });
    connect(&m_services.search, &MatterSearchService::hasFinishedInitialIndexChanged, this,
            &CommandPaletteModel::schedulePrepare);
    // The index may have finished before this model was made, and then no signal would start the
    // first wait.
    schedulePrepare();
}

CommandPaletteModel::~CommandPaletteModel()
{
    if (m_prepare)
        m_prepare->cancel();
}

void CommandPaletteModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    // Dropped before queryChanged goes out, so a listener that calls results() from it gets the
    // new query's rows.
    m_results.reset();
    if (assign(m_query, query, &CommandPaletteModel::queryChanged))
        setSelectedIndex(0);
}

void CommandPaletteModel::offeredChanged(bool matters)
{
    // Activity is keyed by position in the index, and a changed index can hold another matter at
    // the same position; the earlier matches go for the same reason.
    if (matters) {
        m_activity.reset();
        m_narrowing = PaletteSearch::Narrowing();
    }
    m_results.reset();
    emit resultsChanged();
    schedulePrepare();
}

// Each call restarts the wait: changes at 0 ms and 150 ms give one signal at 350 ms. While the
// palette is open or the first build is running nothing is scheduled; close() and the index's
// finished signal call this again.
void CommandPaletteModel::schedulePrepare()
{
    if (m_prepare)
        m_prepare->cancel();
    m_prepare.reset();
    if (m_isOpen || !m_services.search.hasFinishedInitialIndex())
        return;
    m_prepare = m_services.clock.callAfter(kPrepareDelay, this, [this] {
        m_prepare.reset();
        if (m_isOpen)
            return;
        // Asked again, as an opening asks: an answer that changes the rows puts the making off.
        askNewLead();
        emit prepareOpening();
    });
}

void CommandPaletteModel::setSelectedIndex(int index)
{
    assign(m_selectedIndex, index, &CommandPaletteModel::selectedIndexChanged);
}

// Takes the later of opening and edit per entry, then the latest per number. Opened on the 1st and
// edited on the 3rd gives the 3rd; a second entry of that number from the 2nd leaves it there.
QHash<QString, QDateTime> CommandPaletteModel::recentActivity() const
{
    QHash<QString, QDateTime> activity;
    for (const RecentMatter &recent : m_services.recents.recentMatters()) {
        QDateTime latest = recent.lastOpenedDate;
        if (recent.lastEditedDate && *recent.lastEditedDate > latest)
            latest = *recent.lastEditedDate;
        const auto known = activity.constFind(recent.matterNumber);
        if (known == activity.constEnd() || latest > *known)
            activity.insert(recent.matterNumber, latest);
    }
    return activity;
}

PaletteSearch::IndexedMatters CommandPaletteModel::indexed() const
{
    PaletteSearch::IndexedMatters indexed{
        m_services.search.indexedMatters(), m_services.search.indexedFoldedFields(), {}};
    if (!m_activity) {
        m_activity.emplace();
        // Each recent number's entries looked up, rather than every entry in the recents.
        const QHash<QString, QDateTime> activity = recentActivity();
        for (auto recent = activity.cbegin(); recent != activity.cend(); ++recent) {
            // One number can stand at several positions, and each gets the same date.
            for (const qsizetype position : m_services.search.indexedPositions(recent.key()))
                m_activity->insert(position, recent.value());
        }
    }
    indexed.activity = *m_activity;
    return indexed;
}

QList<PaletteMatterInput> CommandPaletteModel::matters() const
{
    const QHash<QString, QDateTime> activity = recentActivity();
    QList<PaletteMatterInput> matters = m_services.search.paletteMatters();
    for (PaletteMatterInput &matter : matters) {
        const auto found = activity.constFind(matter.matterNumber);
        if (found != activity.constEnd())
            matter.recentActivityDate = *found;
    }
    return matters;
}

QList<PaletteAction> CommandPaletteModel::actions() const
{
    return m_services.actions.paletteActions(!m_services.router.isShowingStartupSheet(), m_newLeadOffered);
}

QList<PaletteResult> CommandPaletteModel::results() const
{
    // Ranked once per query: the keys that move the selection and the rows' painting read them again.
    if (!m_results)
        m_results =
            PaletteSearch::search(m_query, indexed(), actions(), kResultLimit, m_services.clock.now(), &m_narrowing);
    return *m_results;
}

QList<PaletteResult> CommandPaletteModel::openingResults() const
{
    // With the query already empty this fills the cache that open() then reuses, as setQuery()
    // returns early on an equal query. Otherwise the search runs without m_narrowing, leaving the
    // current query's matches and rows alone.
    if (m_query.isEmpty())
        return results();
    return PaletteSearch::search(QString(), indexed(), actions(), kResultLimit, m_services.clock.now());
}

QString CommandPaletteModel::sectionTitle(const QList<PaletteResult> &results, qsizetype index)
{
    if (index < 0 || index >= results.size())
        return QString();
    // Rows of matter, matter, action, action give "Matters", empty, "Actions", empty. Rows of a
    // single kind get no header at all.
    const bool mixed = std::any_of(results.cbegin(), results.cend(), [](const auto &row) { return row.isMatter(); })
        && std::any_of(results.cbegin(), results.cend(), [](const auto &row) { return !row.isMatter(); });
    const bool matter = results.at(index).isMatter();
    if (!mixed || (index > 0 && results.at(index - 1).isMatter() == matter))
        return QString();
    return QLatin1String(matter ? kMattersHeader : kActionsHeader);
}

void CommandPaletteModel::open()
{
    setQuery(QString());
    // Needed on its own: setQuery() leaves the selection alone when the query was already empty.
    setSelectedIndex(0);
    askNewLead();
    if (m_prepare)
        m_prepare->cancel();
    m_prepare.reset();
    // Set last, so listeners of isOpenChanged find the query emptied and the first row selected.
    assign(m_isOpen, true, &CommandPaletteModel::isOpenChanged);
}

void CommandPaletteModel::close()
{
    if (assign(m_isOpen, false, &CommandPaletteModel::isOpenChanged))
        schedulePrepare();
}

void CommandPaletteModel::move(int step)
{
    const auto count = int(results().size());
    if (count == 0)
        return;
    // C++'s % keeps the sign, hence the added count. With 5 rows, -1 from row 0 gives -1, then 4;
    // +1 from row 4 gives 0.
    setSelectedIndex(((m_selectedIndex + step) % count + count) % count);
}

void CommandPaletteModel::activateSelected(bool inOwnWindow)
{
    // This list keeps the row alive while run() holds a reference to it, even if closing the
    // palette leads to m_results being dropped. The selection is checked because offeredChanged()
    // can shorten the rows without moving it.
    const QList<PaletteResult> rows = results();
    if (m_selectedIndex < 0 || m_selectedIndex >= rows.size())
        return;
    run(rows.at(m_selectedIndex), inOwnWindow);
}

void CommandPaletteModel::activate(int index)
{
    const QList<PaletteResult> rows = results();
    if (index < 0 || index >= rows.size())
        return;
    setSelectedIndex(index);
    run(rows.at(index), false);
}

void CommandPaletteModel::runFirstResult()
{
    if (!m_isOpen)
        return;
    const QList<PaletteResult> rows = results();
    if (!rows.isEmpty())
        run(rows.constFirst(), false);
}

// Closes first, so isOpen is already false when the action or matter opens. `inOwnWindow` matters
// for matters alone; an action ignores it.
void CommandPaletteModel::run(const PaletteResult &result, bool inOwnWindow)
{
    close();
    if (const PaletteAction *action = result.action()) {
        if (action->perform)
            action->perform();
    } else if (const PaletteMatterInput *matter = result.matter()) {
        if (inOwnWindow)
            m_services.actions.openMatterInOwnWindow(matter->matterNumber);
        else
            m_services.actions.openMatterFolder(matter->folderURL);
    }
}

void CommandPaletteModel::followRequest()
{
    AppRouter &router = m_services.router;
    if (!router.paletteRequest())
        return;
    // Cleared before the sheet is checked, so a request made over a start-up sheet is dropped, not
    // held until the sheet goes. If clearing signals again, the check above ends that call.
    router.setPaletteRequest(std::nullopt);
    if (router.isShowingStartupSheet())
        return;
    if (m_isOpen)
        close();
    else
        open();
}

void CommandPaletteModel::askNewLead()
{
    if (!m_services.newLeadAvailable)
        return;
    continueOnContext(this, m_services.newLeadAvailable(), [this](bool offered) {
        // An unchanged answer stops here. Without this, each prepare would ask, schedule another
        // prepare and so go round for as long as the palette stays closed.
        if (offered == m_newLeadOffered)
            return;
        m_newLeadOffered = offered;
        offeredChanged(false);
    });
}
