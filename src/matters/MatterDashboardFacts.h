#pragma once

#include "records/InstitutionEnumerations.h"
#include "records/PlainDate.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

class StringPool;
struct MatterCalendar;
struct MatterInstitution;

// What the dashboard's cards read of one matter, taken from the record in the same read that makes
// the matter's index entry: its creation date, its active calendar entries that have a date, and
// its institutions still open. Only what the cards show is kept (an index of 50,000 matters holds
// one of these for each); a matter whose record was not read has none of it.
struct MatterDashboardFacts
{
    // An active calendar entry with a date.
    struct CalendarDate
    {
        QString id;
        QString title;
        std::optional<QString> ruleID;
        std::optional<QString> stage;
        std::optional<QString> icon;
        PlainDate date;
        bool hardDeadline = false;

        bool operator==(const CalendarDate &) const = default;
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

    QDateTime createdDate;                 // the record's; invalid when no record was read
    std::vector<CalendarDate> dates;       // calendar order
    std::vector<Institution> institutions; // record order

    // The facts of a record's members. Texts are taken through `pool` when one is given, so that
    // the equal texts of many matters share one copy.
    static MatterDashboardFacts of(const QDateTime &createdDate, const std::optional<MatterCalendar> &calendar,
                                   const std::optional<QList<MatterInstitution>> &institutions,
                                   const std::optional<QDateTime> &grantIssuedAt, StringPool *pool = nullptr);

    bool operator==(const MatterDashboardFacts &) const = default;
};
