/*
 * The builders nest: hits go into party(), parties into runOf(), and the defaults leave empty what
 * a test does not name. They fill plain values and do no matching, so whether a hit is exact or
 * partial depends on the list it is put in, not on its score.
 */
#pragma once

// Screening runs put together by hand for the results sheet's tests: parties with exact and partial
// hits on either list.

#include "screening/ScreeningRun.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace ScreeningRunFixtures {

using namespace Qt::StringLiterals;

// The name doubles as the id, so hits with different names also differ in id.
inline SanctionsEntry sanctioned(const QString &name, std::optional<double> score = std::nullopt)
{
    SanctionsEntry entry;
    entry.id = name;
    entry.name = name;
    entry.type = u"Individual"_s;
    entry.dateOfBirth = u"1970-01-02"_s;
    entry.committees = u""_s;
    entry.score = score;
    return entry;
}

// The id is the same for each entry, so tests have to tell entries apart by name or position. The
// name may be absent.
inline PEPEntry exposed(std::optional<QString> name, int roles = 0, std::optional<double> score = std::nullopt)
{
    PEPEntry entry;
    entry.id = u"P"_s;
    entry.name = std::move(name);
    entry.score = score;
    // With no roles the field is left untouched instead of being set to an empty list.
    if (roles > 0) {
        entry.roles = QList<PEPEntry::Role>{};
        for (int i = 1; i <= roles; ++i)
            entry.roles->append({u"Minister "_s + QString::number(i), u"Cabinet"_s, {}, {}});
    }
    return entry;
}

// The order is sanctions exact, sanctions partial, PEP exact, PEP partial; hits on a later list
// need {} for those before it.
inline PartyScreeningResult party(const QString &name, QList<SanctionsEntry> exact = {},
                                  QList<SanctionsEntry> fuzzy = {}, QList<PEPEntry> pepExact = {},
                                  QList<PEPEntry> pepFuzzy = {})
{
    PartyScreeningResult result;
    result.partyName = name;
    result.sanctions.exact = std::move(exact);
    result.sanctions.fuzzy = std::move(fuzzy);
    result.pep.exact = std::move(pepExact);
    result.pep.fuzzy = std::move(pepFuzzy);
    return result;
}

// partials(2) gives "Partial 0" and "Partial 1"; zero gives an empty list.
inline QList<SanctionsEntry> partials(int count)
{
    QList<SanctionsEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.append(sanctioned(u"Partial "_s + QString::number(i), 0.5));
    return entries;
}

inline ScreeningRun runOf(QList<PartyScreeningResult> parties,
                          ScreeningStaleness staleness = ScreeningStaleness::fresh(), bool fromCache = false)
{
    ScreeningRun run;
    run.parties = std::move(parties);
    run.staleness = staleness;
    run.fromCache = fromCache;
    return run;
}

} // namespace ScreeningRunFixtures
