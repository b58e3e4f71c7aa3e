#pragma once

#include "records/InstitutionEnumerations.h"
#include "records/PlainDate.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

// What needs attention across all matters today, as the today card shows it. Each item is
// identified by `id`.
struct TodaySummary
{
    // A critical date that is not a hard deadline, from 14 days ago to 14 days ahead.
    struct CriticalDateItem
    {
        QString id; // the matter number, ":" and the calendar entry's id
        QString matterNumber;
        QString matterFolder;
        QString matterTitle;
        QString entryTitle;
        PlainDate date;
        std::optional<QString> stage;
        std::optional<QString> icon;

        bool operator==(const CriticalDateItem &) const = default;
    };

    // An institution last written to more than 14 days ago whose notification is not complete.
    struct OverdueInstitutionItem
    {
        QUuid id; // the institution's
        QString matterNumber;
        QString matterFolder;
        QString matterTitle;
        QString institutionName;
        QDateTime sentAt; // the last contact
        qint64 daysSinceSent = 0;
        NotificationStatus status = NotificationStatus::notSent;

        bool operator==(const OverdueInstitutionItem &) const = default;
    };

    // A matter created in the last 24 hours that the user has not put on Today or Someday.
    struct RecentlyCreatedItem
    {
        QString id; // the matter number
        QString matterNumber;
        QString matterFolder;
        QString matterTitle;
        QString matterType;
        QDateTime createdAt;

        bool operator==(const RecentlyCreatedItem &) const = default;
    };

    QList<CriticalDateItem> criticalDates;             // soonest first
    QList<OverdueInstitutionItem> overdueInstitutions; // longest waiting first
    QList<RecentlyCreatedItem> recentlyCreated;        // newest first

    bool operator==(const TodaySummary &) const = default;
};

Q_DECLARE_METATYPE(TodaySummary)
