#pragma once

#include "records/PlainDate.h"

#include <QList>
#include <QMetaType>
#include <QString>

// One hard deadline of one matter on the dashboard, identified by `id`.
struct DeadlineItem
{
    QString id; // the matter number, ":" and the calendar entry's id
    QString matterNumber;
    QString matterFolder; // the matter folder's path
    QString matterTitle;
    QString entryTitle;
    PlainDate date;
    long daysUntil = 0; // from today in Sydney; 0 for today, negative when past

    bool operator==(const DeadlineItem &) const = default;
};

Q_DECLARE_METATYPE(DeadlineItem)
