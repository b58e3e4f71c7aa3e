#include "matters/MatterDashboardFacts.h"

#include "foundation/text/StringPool.h"
#include "records/CalendarEntry.h"
#include "records/MatterCalendar.h"
#include "records/MatterInstitution.h"

#include <algorithm>

namespace {

template <typename Text>
Text pooled(StringPool *pool, const Text &text)
{
    return pool ? pool->intern(text) : text;
}

} // namespace

MatterDashboardFacts MatterDashboardFacts::of(const QDateTime &createdDate,
                                              const std::optional<MatterCalendar> &calendar,
                                              const std::optional<QList<MatterInstitution>> &institutions,
                                              const std::optional<QDateTime> &grantIssuedAt, StringPool *pool)
{
    MatterDashboardFacts facts;
    facts.createdDate = createdDate;
    if (calendar) {
        const auto kept = [](const CalendarEntry &entry) {
            return entry.status == CalendarEntry::Status::active && entry.date.has_value();
        };
        facts.dates.reserve(size_t(std::count_if(calendar->entries.begin(), calendar->entries.end(), kept)));
        for (const CalendarEntry &entry : calendar->entries) {
            if (!kept(entry))
                continue;
            facts.dates.push_back(CalendarDate{.id = pooled(pool, entry.id),
                                               .title = pooled(pool, entry.title),
                                               .ruleID = pooled(pool, entry.ruleID),
                                               .stage = pooled(pool, entry.stage),
                                               .icon = pooled(pool, entry.icon),
                                               .date = *entry.date,
                                               .hardDeadline = entry.hardDeadline.value_or(false)});
        }
    }
    if (institutions) {
        std::vector<Institution> open;
        for (const MatterInstitution &institution : *institutions) {
            const InstitutionPhase phase = institution.phase(grantIssuedAt);
            const std::optional<QDateTime> lastContact = institution.lastContactDate();
            if (phase == InstitutionPhase::complete
                && (!lastContact || institution.status == NotificationStatus::complete))
                continue;
            open.push_back(Institution{.id = institution.id,
                                       .name = pooled(pool, institution.name),
                                       .lastContact = lastContact,
                                       .phase = phase,
                                       .status = institution.status});
        }
        // Exactly as large as it needs to be: most matters keep none, and an estate a handful.
        facts.institutions.assign(open.begin(), open.end());
    }
    return facts;
}
