#include "leads/MatterManagerLookup.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/text/UuidText.h"
#include "matters/MatterManager.h"

#include <QPromise>

MatterManagerLookup::MatterManagerLookup(MatterManager &manager, QObject *parent) : QObject(parent), m_manager(manager)
{ }

MatterManagerLookup::~MatterManagerLookup() = default;

QFuture<MatterCreating::Lookup> MatterManagerLookup::matterMatchingLeadAttempt(const QUuid &attemptId)
{
    using Found = MatterManager::Result<std::optional<std::pair<QString, QString>>>;
    // The manager may cancel its own work when it goes away: the answer is watched for, never
    // attached to the manager's future as a continuation.
    auto promise = std::make_shared<QPromise<Lookup>>();
    promise->start();
    whenFinished(this, m_manager.findMatter(uuidText(attemptId)), [promise](const QFuture<Found> &finished) {
        if (finished.resultCount() == 0) {
            promise->addResult(
                Lookup(tl::unexpected(UserFacingError{QStringLiteral("The matter search was stopped"), {}})));
        } else if (const Found found = finished.result(); !found) {
            promise->addResult(Lookup(tl::unexpected(UserFacingError{found.error().description(), {}})));
        } else if (!*found) {
            promise->addResult(Lookup(std::nullopt));
        } else {
            promise->addResult(Lookup(CreatedMatter{(*found)->first, (*found)->second}));
        }
        promise->finish();
    });
    return promise->future();
}
