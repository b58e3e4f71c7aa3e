#include "estatelib/CPIIndexStore.h"

#include "estatelib/Jurisdiction.h"

tl::expected<CPIIndexEntry, CPIIndexStore::LookupError> CPIIndexStore::latestEntry(const QDateTime &date) const
{
    for (auto it = substitutions.crbegin(); it != substitutions.crend(); ++it) {
        if (it->effectiveFrom <= date)
            return tl::unexpected(LookupError{LookupError::Kind::ministerSubstitutionInForce, {}, it->directionText});
    }
    // A figure counts only when it was published before the day of death: one published that very
    // day was not yet the latest figure when the day began.
    const QDate dayOfDeath = date.toTimeZone(timeZone(Jurisdiction::nsw)).date();
    const CPIIndexEntry *best = nullptr;
    for (const CPIIndexEntry &entry : entries) {
        if (entry.publishedOn.toUTC().date() >= dayOfDeath)
            continue;
        if (!best || entry.publishedOn > best->publishedOn)
            best = &entry;
    }
    if (!best)
        return tl::unexpected(LookupError{LookupError::Kind::noPublicationBefore, date, {}});
    return *best;
}
