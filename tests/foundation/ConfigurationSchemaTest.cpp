#include "TestEnvironment.h"

#include "foundation/settings/ConfigurationSchema.h"
#include "foundation/settings/ConfigurationService.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QSet>

#include <gtest/gtest.h>

using ConfigurationSchemaTest = TempFolderTest;

// The table and the service's properties describe the same settings, in the same order, with
// the same change signals: a setting added to one and not the other fails here.
TEST_F(ConfigurationSchemaTest, EverySettingIsARowAndAPropertyWithItsSignal)
{
    ConfigurationService config(path(QStringLiteral("AppSupport")));
    const QMetaObject &meta = ConfigurationService::staticMetaObject;
    QStringList properties;
    for (int index = meta.propertyOffset(); index < meta.propertyCount(); ++index)
        properties << QLatin1String(meta.property(index).name());
    QStringList rows;
    for (const SettingDescriptor &setting : ConfigurationSchema::settings()) {
        SCOPED_TRACE(setting.name);
        rows << QLatin1String(setting.name);
        const QMetaProperty property = meta.property(meta.indexOfProperty(setting.name));
        ASSERT_TRUE(property.isValid());
        EXPECT_EQ(property.notifySignal(), QMetaMethod::fromSignal(setting.changed));
    }
    EXPECT_EQ(rows, properties);
}

TEST_F(ConfigurationSchemaTest, RowsAreCompleteAndTheirKeysUnique)
{
    QSet<QString> storedKeys;
    QSet<QString> names;
    const QList<SettingDescriptor> &table = ConfigurationSchema::settings();
    for (qsizetype index = 0; index < table.size(); ++index) {
        const SettingDescriptor &setting = table.at(index);
        SCOPED_TRACE(setting.name);
        EXPECT_FALSE(storedKeys.contains(QLatin1String(setting.storedKey)));
        EXPECT_FALSE(names.contains(QLatin1String(setting.name)));
        storedKeys.insert(QLatin1String(setting.storedKey));
        names.insert(QLatin1String(setting.name));
        EXPECT_TRUE(setting.storedValue && setting.readStored && setting.isEmpty && setting.copy && setting.text);
        if (setting.has(SettingDescriptor::Exported)) {
            EXPECT_TRUE(setting.exportedValue && setting.readExported);
        } else {
            EXPECT_EQ(setting.importWhen, SettingDescriptor::Import::Never);
        }
        if (setting.has(SettingDescriptor::FollowsPrevious)) {
            EXPECT_GT(index, 0);
        }
    }
    EXPECT_FALSE(names.contains(QStringLiteral("exportDate")) || names.contains(QStringLiteral("exportedFrom")));
}
