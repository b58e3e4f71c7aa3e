#include "system/DesktopEntityTypes.h"

#include <QDBusMetaType>

QDBusArgument &operator<<(QDBusArgument &argument, const MatterEntity &entity)
{
    argument.beginStructure();
    argument << entity.id << entity.displayLabel << MatterEntityResolver::presentedMatterType(entity.matterType);
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, MatterEntity &entity)
{
    argument.beginStructure();
    argument >> entity.id >> entity.displayLabel >> entity.matterType;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const MatterTypeEntity &entity)
{
    argument.beginStructure();
    argument << entity.id << entity.name;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, MatterTypeEntity &entity)
{
    argument.beginStructure();
    argument >> entity.id >> entity.name;
    argument.endStructure();
    return argument;
}

void registerDesktopEntityTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<MatterEntity>();
        qDBusRegisterMetaType<QList<MatterEntity>>();
        qDBusRegisterMetaType<MatterTypeEntity>();
        qDBusRegisterMetaType<QList<MatterTypeEntity>>();
        return true;
    }();
    (void)registered;
}
