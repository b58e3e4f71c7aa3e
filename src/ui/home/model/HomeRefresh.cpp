#include "ui/home/model/HomeRefresh.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/logging/Perf.h"
#include "foundation/time/TrailingRefreshCoalescer.h"
#include "matters/MatterSearchService.h"
#include "ui/home/model/ApplicationActivation.h"

#include <utility>

HomeRefresh::HomeRefresh(Steps steps, bool autoRefresh, QObject *parent)
    : QObject(parent), m_steps(std::move(steps)), m_autoRefresh(autoRefresh)
{ }

HomeRefresh::~HomeRefresh() = default;

void HomeRefresh::follow(ApplicationActivation &activation, NotificationHub &hub, MatterSearchService &search)
{
    connect(&activation, &ApplicationActivation::becameActive, this, &HomeRefresh::applicationActivated);
    connect(&hub, &NotificationHub::matterDidSave, this, &HomeRefresh::mattersChanged);
    // The first index is what the first showing scanned already; a later one is a change.
    connect(&search, &MatterSearchService::indexedMattersChanged, this, [this, &search] {
        if (search.hasFinishedInitialIndex())
            mattersChanged();
    });
}

void HomeRefresh::pageShown()
{
    Perf::event(kFirstFrameEvent);
    emit firstFrameMarked();
    if (!m_autoRefresh)
        return;
    const bool atOnce = !std::exchange(m_shownBefore, true) || std::exchange(m_mattersChanged, false);
    refresh(atOnce ? Form::immediate : Form::coalesced);
    if (m_steps.showIndexedCards)
        m_steps.showIndexedCards(true);
}

void HomeRefresh::pageHidden()
{
    if (m_steps.showIndexedCards)
        m_steps.showIndexedCards(false);
}

void HomeRefresh::mattersChanged()
{
    m_mattersChanged = true;
}

void HomeRefresh::applicationActivated()
{
    if (m_autoRefresh)
        refresh(Form::coalesced);
}

void HomeRefresh::refresh(Form form)
{
    const auto run = [](const std::function<void()> &step) {
        if (step)
            step();
    };
    const auto runWhen = [this](const std::function<QFuture<bool>()> &condition, std::function<void()> step) {
        if (!condition || !step)
            return;
        continueOnContext(this, condition(), [step = std::move(step)](bool holds) {
            if (holds)
                step();
        });
    };

    if (m_steps.mattersRootUnreachable && m_steps.mattersRootUnreachable())
        run(m_steps.rebuildIndex);
    if (form == Form::immediate)
        run(m_steps.refreshDeadlines);
    else if (m_steps.refreshDeadlines)
        m_steps.deadlineCoalescer.request(kScanInterval, m_steps.refreshDeadlines);
    run(m_steps.fetchCourtUpdates);
    run(m_steps.fetchLrsUpdates);
    run(m_steps.refreshDocumentActivity);
    runWhen(m_steps.notionConfigured, m_steps.refreshNotionMatters);
    runWhen(m_steps.leadsAvailable, m_steps.refreshLeads);
    if (form == Form::immediate)
        run(m_steps.scanInstitutions);
    else if (m_steps.scanInstitutions)
        m_steps.institutionCoalescer.request(kScanInterval, m_steps.scanInstitutions);
}
