#include "matters/MatterSpotlightIndexer.h"

#include "foundation/logging/Logger.h"
#include "foundation/testcontrol/TestServerLaunchFlags.h"

#include <QHash>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace {

std::atomic<MatterSpotlightIndexer *> g_replacement{nullptr};

} // namespace

MatterSpotlightIndexer &MatterSpotlightIndexer::shared()
{
    if (MatterSpotlightIndexer *replacement = g_replacement.load())
        return *replacement;
    static DuplicateReportingSpotlightIndexer indexer;
    return indexer;
}

void MatterSpotlightIndexer::setShared(MatterSpotlightIndexer *indexer)
{
    g_replacement.store(indexer);
}

QStringList MatterSpotlightIndexer::duplicateNumbers(const QList<MatterSearchResult> &matters)
{
    QHash<QString, int> counts;
    QStringList order;
    for (const MatterSearchResult &matter : matters) {
        if (counts[matter.matterNumber]++ == 0)
            order.append(matter.matterNumber);
    }
    QStringList duplicates;
    for (const QString &number : std::as_const(order)) {
        if (counts.value(number) > 1)
            duplicates.append(number);
    }
    return duplicates;
}

void DuplicateReportingSpotlightIndexer::refresh(const QList<MatterSearchResult> &matters)
{
    if (TestServerLaunchFlags::shared().testServerEnabled())
        return;
    // Off the main thread: the list may hold every matter of the practice.
    QThreadPool::globalInstance()->start([matters] {
        for (const QString &number : duplicateNumbers(matters)) {
            Logger::shared().warning(QStringLiteral("Spotlight: matter number ") + number
                                     + QStringLiteral(" is used by more than one matter; left out of the index"));
        }
    });
}
