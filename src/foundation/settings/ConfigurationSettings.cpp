#include "foundation/settings/ConfigurationSettings.h"

QStringList ConfigurationSettings::defaultMatterFoldersList()
{
    return {QStringLiteral("Accounts"), QStringLiteral("Working Documents"), QStringLiteral("Correspondence"),
            QStringLiteral("Important Documents")};
}
