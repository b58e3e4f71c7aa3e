#pragma once

#include "system/MatterEntityResolver.h"
#include "system/MatterTypeEntities.h"

#include <QDBusArgument>
#include <QList>
#include <QMetaType>

// Matters travel on the bus as (id, label, subtitle), the subtitle the type as the desktop shows
// it; matter types as (id, name).
QDBusArgument &operator<<(QDBusArgument &argument, const MatterEntity &entity);
const QDBusArgument &operator>>(const QDBusArgument &argument, MatterEntity &entity);
QDBusArgument &operator<<(QDBusArgument &argument, const MatterTypeEntity &entity);
const QDBusArgument &operator>>(const QDBusArgument &argument, MatterTypeEntity &entity);

// Registers both with QtDBus, once per process.
void registerDesktopEntityTypes();

Q_DECLARE_METATYPE(MatterEntity)
Q_DECLARE_METATYPE(MatterTypeEntity)
