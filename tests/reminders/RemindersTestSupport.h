#pragma once

#include "records/PlainDate.h"
#include "templates/model/MatterTemplate.h"

#include <QByteArray>
#include <QString>

// A template named "Conveyancing" whose calendar section is the given JSON text.
MatterTemplate templateWithCalendar(const QByteArray &calendarJson,
                                    const QString &name = QStringLiteral("Conveyancing"));

PlainDate isoDate(const char *text);
