#pragma once

#include "foundation/text/StringPool.h"
#include "records/InstitutionEnumerations.h"
#include "records/PlainDate.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct MatterCalendar;
struct MatterInstitution;

// What the dashboard's cards read of one matter, taken from the record in the same read that makes
// the matter's index entry: its creation date, its active calendar entries that have a date, and
// its institutions still open. Only what the cards show is kept (an index of 50,000 matters holds
// one of these for each); a matter whose record was not read has none of it.
struct MatterDashboardFacts
{
    // The texts of a calendar entry, one copy for every matter whose entry has the same ones (a
    // template's rules give thousands of matters the same entries).
    struct CalendarTexts
    {
        QString id;
        QString title;
        std::optional<QString> ruleID;
        std::optional<QString> stage;
        std::optional<QString> icon;

        bool operator==(const CalendarTexts &) const = default;
    };

    // An active calendar entry with a date.
    class CalendarDate
    {
    public:
        CalendarDate(std::shared_ptr<const CalendarTexts> texts, const PlainDate &date, bool hardDeadline)
            : m_texts(std::move(texts)), m_date(date), m_hardDeadline(hardDeadline)
        { }

        const QString &id() const { return m_texts->id; }
        const QString &title() const { return m_texts->title; }
        const std::optional<QString> &ruleID() const { return m_texts->ruleID; }
        const std::optional<QString> &stage() const { return m_texts->stage; }
        const std::optional<QString> &icon() const { return m_texts->icon; }
        const PlainDate &date() const { return m_date; }
        bool hardDeadline() const { return m_hardDeadline; }

        bool operator==(const CalendarDate &other) const
        {
            return m_date == other.m_date && m_hardDeadline == other.m_hardDeadline
                && (m_texts == other.m_texts || *m_texts == *other.m_texts);
        }

    private:
        std::shared_ptr<const CalendarTexts> m_texts; // never null
        PlainDate m_date;
        bool m_hardDeadline = false;
    };

    // An institution whose workflow is not complete, or whose notification is not complete and
    // has been sent at least once.
    struct Institution
    {
        QUuid id;
        QString name;
        std::optional<QDateTime> lastContact;
        InstitutionPhase phase = InstitutionPhase::toNotify; // for the matter's grant date
        NotificationStatus status = NotificationStatus::notSent;

        bool operator==(const Institution &) const = default;
    };

    // What the facts of the records of one listing share: one copy of each text, and one of each
    // calendar entry's texts. Lives as long as the listing is being made; one thread.
    class Pool
    {
    public:
        StringPool &texts() { return m_texts; }
        // The shared copy of `texts`, its strings taken through texts().
        std::shared_ptr<const CalendarTexts> calendarTexts(const CalendarTexts &texts);

    private:
        StringPool m_texts;
        QHash<CalendarTexts, std::shared_ptr<const CalendarTexts>> m_calendarTexts;
    };

    QDateTime createdDate;                 // the record's; invalid when no record was read
    std::vector<CalendarDate> dates;       // calendar order
    std::vector<Institution> institutions; // record order

    // The facts of a record's members. Texts are taken through `pool` when one is given, so that
    // the equal texts of many matters share one copy.
    static MatterDashboardFacts of(const QDateTime &createdDate, const std::optional<MatterCalendar> &calendar,
                                   const std::optional<QList<MatterInstitution>> &institutions,
                                   const std::optional<QDateTime> &grantIssuedAt, Pool *pool = nullptr);

    bool operator==(const MatterDashboardFacts &) const = default;
};

size_t qHash(const MatterDashboardFacts::CalendarTexts &texts, size_t seed = 0);
