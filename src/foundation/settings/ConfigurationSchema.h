#pragma once

#include "foundation/settings/ConfigurationSettings.h"
#include "foundation/settings/SettingDescriptor.h"

#include <QList>

// The settings table: one row per setting of ConfigurationSettings, in declaration order, which
// is also the order config.json is read in and the order an import applies and names them.
// Adding a setting takes a member of ConfigurationSettings (its type and default), a row here and
// its property on ConfigurationService.
class ConfigurationSchema final
{
public:
    static const QList<SettingDescriptor> &settings();
    // Every setting at its default.
    static const ConfigurationSettings &defaults();
};
