#include "matters/MatterSpotlightIndexer.h"

#include "foundation/logging/Logger.h"
#include "foundation/testcontrol/TestServerLaunchFlags.h"

#include <QHash>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace { } // namespace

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

DuplicateReportingSpotlightIndexer::DuplicateReportingSpotlightIndexer(const TestServerLaunchFlags &flags)
    : m_testServer(flags.testServerEnabled())
{ }

void DuplicateReportingSpotlightIndexer::refresh(const QList<MatterSearchResult> &matters)
{
    if (m_testServer)
        return;
    // Off the main thread: the list may hold every matter of the practice.
    m_work.run([matters] {
        for (const QString &number : duplicateNumbers(matters)) {
            Logger::shared().warning(QStringLiteral("Spotlight: matter number ") + number
                                     + QStringLiteral(" is used by more than one matter; left out of the index"));
        }
    });
}
