#include "matters/MatterDashboardFacts.h"

#include "records/CalendarEntry.h"
#include "records/MatterCalendar.h"
#include "records/MatterInstitution.h"

#include <QHashFunctions>

#include <algorithm>

namespace {

template <typename Text>
Text pooled(MatterDashboardFacts::Pool *pool, const Text &text)
{
    return pool ? pool->texts().intern(text) : text;
}

} // namespace

size_t qHash(const MatterDashboardFacts::CalendarTexts &texts, size_t seed)
{
    // An absent text and an empty one hash alike; equality tells them apart.
    return qHashMulti(seed, texts.id, texts.title, texts.ruleID.value_or(QString()), texts.stage.value_or(QString()),
                      texts.icon.value_or(QString()));
}

std::shared_ptr<const MatterDashboardFacts::CalendarTexts> MatterDashboardFacts::Pool::calendarTexts(
    const CalendarTexts &texts)
{
    if (const auto found = m_calendarTexts.constFind(texts); found != m_calendarTexts.constEnd())
        return *found;
    auto shared = std::make_shared<const CalendarTexts>(CalendarTexts{.id = m_texts.intern(texts.id),
                                                                      .title = m_texts.intern(texts.title),
                                                                      .ruleID = m_texts.intern(texts.ruleID),
                                                                      .stage = m_texts.intern(texts.stage),
                                                                      .icon = m_texts.intern(texts.icon)});
    m_calendarTexts.insert(*shared, shared);
    return shared;
}

MatterDashboardFacts MatterDashboardFacts::of(const QDateTime &createdDate,
                                              const std::optional<MatterCalendar> &calendar,
                                              const std::optional<QList<MatterInstitution>> &institutions,
                                              const std::optional<QDateTime> &grantIssuedAt, Pool *pool)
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
            CalendarTexts texts{
                .id = entry.id, .title = entry.title, .ruleID = entry.ruleID, .stage = entry.stage, .icon = entry.icon};
            facts.dates.emplace_back(pool ? pool->calendarTexts(texts)
                                          : std::make_shared<const CalendarTexts>(std::move(texts)),
                                     *entry.date, entry.hardDeadline.value_or(false));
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
