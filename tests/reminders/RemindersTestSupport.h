#pragma once

#include "records/PlainDate.h"
#include "records/templates/MatterTemplate.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// A template named "Conveyancing" whose calendar section is the given JSON text.
MatterTemplate templateWithCalendar(const QByteArray &calendarJson,
                                    const QString &name = QStringLiteral("Conveyancing"));

PlainDate isoDate(const char *text);

// The UTC time of an ISO 8601 text.
inline QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}
