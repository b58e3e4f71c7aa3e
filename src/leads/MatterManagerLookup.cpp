#include "leads/MatterManagerLookup.h"

#include "foundation/text/UuidText.h"
#include "matters/MatterManager.h"

#include <QFutureWatcher>
#include <QPromise>

MatterManagerLookup::MatterManagerLookup(MatterManager &manager, QObject *parent) : QObject(parent), m_manager(manager)
{ }

MatterManagerLookup::~MatterManagerLookup() = default;

QFuture<MatterCreating::Lookup> MatterManagerLookup::matterMatchingLeadAttempt(const QUuid &attemptId)
{
    using Found = MatterManager::Result<std::optional<std::pair<QString, QString>>>;
    // The manager may cancel its own work when it goes away: a watcher, not a continuation, takes
    // the answer (cancelling a future that carries a continuation is unsafe in Qt 6.4).
    auto promise = std::make_shared<QPromise<Lookup>>();
    promise->start();
    auto *watcher = new QFutureWatcher<Found>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, promise] {
        watcher->deleteLater();
        if (watcher->future().resultCount() == 0) {
            promise->addResult(Lookup(tl::unexpected(QStringLiteral("The matter search was stopped"))));
        } else if (const Found found = watcher->result(); !found) {
            promise->addResult(Lookup(tl::unexpected(found.error().description())));
        } else if (!*found) {
            promise->addResult(Lookup(std::nullopt));
        } else {
            promise->addResult(Lookup(CreatedMatter{(*found)->first, (*found)->second}));
        }
        promise->finish();
    });
    watcher->setFuture(m_manager.findMatter(uuidText(attemptId)));
    return promise->future();
}
