/*
 * Binds one settings row to one of two stores, the settings of config.json or the per-user
 * defaults, found by the row's name. The constructor settles whether the name exists, and the
 * public reading and writing methods rest on that flag. An edit passes through setValue() in a
 * fixed order: compare, store in memory, hand the save to the saver, emit edited().
 */
#include "ui/settings/model/SettingField.h"

#include "foundation/settings/ConfigurationSchema.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"

#include <QMetaType>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {
const SettingDescriptor *descriptorNamed(const char *name)
{
    const QList<SettingDescriptor> &table = ConfigurationSchema::settings();
    const auto found = std::find_if(table.begin(), table.end(),
                                    [name](const SettingDescriptor &row) { return std::strcmp(row.name, name) == 0; });
    return found == table.end() ? nullptr : &*found;
}

// Prefix keys and keys of other types are passed over, since value() and store() read and write
// these defaults as strings under the exact name.
const UserDefaultKey *defaultsKeyNamed(const char *name)
{
    const std::span<const UserDefaultKey> table = UserDefaultKeys::all();
    const auto found = std::find_if(table.begin(), table.end(), [name](const UserDefaultKey &row) {
        return !row.isPrefix && row.type == UserDefaultKey::Type::String && std::strcmp(row.name, name) == 0;
    });
    return found == table.end() ? nullptr : &*found;
}

const QMetaType kOptionalText = QMetaType::fromType<std::optional<QString>>();
} // namespace

SettingField::SettingField(SettingRow row, const Services &services, QObject *parent)
    : QObject(parent), m_row(std::move(row)), m_services(services)
{
    // The null test comes first because the lookup compares with strcmp, which needs a real
    // string.
    m_valid = m_row.setting && names(m_row.store, m_row.setting);
    Q_ASSERT_X(m_valid, "SettingField", "the row names no setting of its store");
    // The descriptor is not tested for null here: m_valid means the same lookup has just found it.
    if (m_valid && m_row.store == SettingRow::Store::configuration)
        connect(&m_services.configuration, descriptorNamed(m_row.setting)->changed, this, &SettingField::valueChanged);
}

SettingField::~SettingField() = default;

bool SettingField::names(SettingRow::Store store, const char *setting)
{
    return store == SettingRow::Store::configuration ? descriptorNamed(setting) != nullptr
                                                     : defaultsKeyNamed(setting) != nullptr;
}

QVariant SettingField::value() const
{
    if (!m_valid)
        return {};
    if (m_row.store == SettingRow::Store::userDefaults)
        return m_services.defaults.stringValue(QLatin1String(m_row.setting)).value_or(QString());
    const QVariant stored = m_services.configuration.property(m_row.setting);
    // An optional is unwrapped, none becoming an empty text; store() does the reverse.
    if (stored.metaType() == kOptionalText)
        return stored.value<std::optional<QString>>().value_or(QString());
    return stored;
}

void SettingField::setValue(const QVariant &value)
{
    if (!m_valid || value == this->value())
        return;
    // Memory comes before the save, since a write at once runs inside save() and writes what
    // memory then holds.
    store(value);
    // The settings service says itself when a setting changed; the per-user defaults do not.
    if (m_row.store == SettingRow::Store::userDefaults)
        emit valueChanged();
    m_services.saver.save(QLatin1String(m_row.setting), m_row.save, writer());
    emit edited();
}

void SettingField::commit()
{
    // Uses atOnce whatever the row's policy; the shared key lets the saver drop a pending write of
    // this setting.
    if (m_valid)
        m_services.saver.save(QLatin1String(m_row.setting), SavePolicy::atOnce, writer());
}

// The closure holds the address of the defaults and not the field, so a pending write can still
// run after the field is gone.
SettingsSaver::Write SettingField::writer() const
{
    // Per-user defaults are kept in memory at once and reach their file with sync(); a setting
    // of config.json is written with the whole file (the saver's own write).
    if (m_row.store == SettingRow::Store::userDefaults)
        return [defaults = &m_services.defaults] { return defaults->sync(); };
    return {};
}

void SettingField::store(const QVariant &value)
{
    if (m_row.store == SettingRow::Store::userDefaults) {
        m_services.defaults.setString(QLatin1String(m_row.setting), value.toString());
        return;
    }
    const QVariant current = m_services.configuration.property(m_row.setting);
    if (current.metaType() == kOptionalText) {
        const QString path = value.toString();
        m_services.configuration.setProperty(
            m_row.setting, QVariant::fromValue(path.isEmpty() ? std::optional<QString>() : std::optional(path)));
        return;
    }
    // The property gets its own type: a text "12" for an int property arrives as 12. A value that
    // cannot be converted leaves the property as it was.
    QVariant converted = value;
    if (!converted.convert(current.metaType()))
        return;
    m_services.configuration.setProperty(m_row.setting, converted);
}
