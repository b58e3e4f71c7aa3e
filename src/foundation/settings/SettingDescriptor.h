#pragma once

#include "foundation/json/JsonObjectReader.h"
#include "foundation/settings/ConfigurationSettings.h"
#include "foundation/settings/SettingCoding.h"

#include <QFlags>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>

#include <optional>
#include <type_traits>

class ConfigurationService;

// One setting of ConfigurationSettings as the settings table (ConfigurationSchema) describes it:
// its names, how config.json and the settings export keep it, what an import, a reset and
// disconnecting Notion do with it, and the service's change signal. Its default is the member's
// own initialiser, its typed accessors the service's property. Reading, writing, exporting,
// importing and resetting walk the table instead of naming settings one by one.
//
// A row is written once, with describe():
//
//   describe<&ConfigurationSettings::weatherCity>({.name = "weatherCity", .storedKey = "weather_city",
//       .flags = SettingDescriptor::Exported, .importWhen = SettingDescriptor::Import::Always,
//       .importGroup = "Weather city", .changed = &ConfigurationService::weatherCityChanged})
struct SettingDescriptor
{
    enum Flag {
        // config.json leaves it out while it is unset or empty.
        StoredWhenNotEmpty = 1 << 0,
        // A missing or mistyped config.json key puts it back to its default (otherwise it keeps its value).
        DefaultWhenUnreadable = 1 << 1,
        // A missing or mistyped config.json key is logged as a warning.
        WarnedWhenUnreadable = 1 << 2,
        // Part of the settings export, under `name`.
        Exported = 1 << 3,
        // The export leaves it out while it is unset or empty, and a file may lack it.
        ExportedWhenNotEmpty = 1 << 4,
        // Always exported, yet a file may lack it (files of earlier versions do).
        OptionalOnImport = 1 << 5,
        // Belongs with the row before it: config.json keeps it, and an import applies it, only
        // together with that row.
        FollowsPrevious = 1 << 6,
        // A reset leaves it as it is (the next start, finding no config.json, gives the default).
        KeptOnReset = 1 << 7,
        // Part of the Notion connection: disconnecting Notion puts it back to its default.
        NotionConnection = 1 << 8,
    };
    Q_DECLARE_FLAGS(Flags, Flag)

    // When an import applies an exported setting.
    enum class Import {
        Never,        // not applied (a folder root: a path from another machine grants nothing here)
        WhenPresent,  // the file holds a value this machine can use
        WhenNotEmpty, // the file's value is set and not empty
        Always,
    };

    const char *name = nullptr;      // the member, the service's property and the export key
    const char *storedKey = nullptr; // the config.json key
    Flags flags;
    Import importWhen = Import::Never;
    const char *importGroup = nullptr;      // what the import summary calls it; none: not named
    const char *loadedLog = nullptr;        // logged with the value when config.json sets it; none: nothing
    const char *notImportedLabel = nullptr; // names the file's value in the import summary's note
    void (ConfigurationService::*changed)() = nullptr;

    // Bound to the member by describe().
    QJsonValue (*storedValue)(const ConfigurationSettings &) = nullptr;
    // Takes the config.json value; false (nothing changed) when it does not fit.
    bool (*readStored)(const QJsonValue &, ConfigurationSettings &) = nullptr;
    QJsonValue (*exportedValue)(const ConfigurationSettings &) = nullptr;
    // Takes the export's member; false when the file lacks it or holds nothing to use. A member of
    // the wrong type (or a required one missing) fails `reader`.
    bool (*readExported)(JsonObjectReader &, QLatin1StringView, bool required, ConfigurationSettings &) = nullptr;
    bool (*isEmpty)(const ConfigurationSettings &) = nullptr;
    // Copies the setting from one set to another; true when the value changed.
    bool (*copy)(const ConfigurationSettings &from, ConfigurationSettings &to) = nullptr;
    // The value as text, for the log lines of paths and patterns.
    QString (*text)(const ConfigurationSettings &) = nullptr;

    bool has(Flag flag) const { return flags.testFlag(flag); }
    QLatin1StringView nameView() const { return QLatin1StringView(name); }
    QLatin1StringView storedKeyView() const { return QLatin1StringView(storedKey); }
    // A settings file may lack it.
    bool optionalOnImport() const { return has(ExportedWhenNotEmpty) || has(OptionalOnImport); }
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SettingDescriptor::Flags)

namespace SettingDescriptorDetail {
template <typename T>
bool isEmptyValue(const T &value)
{
    if constexpr (requires { value.has_value(); })
        return !value.has_value();
    else if constexpr (requires { value.isEmpty(); })
        return value.isEmpty();
    else
        return false;
}

template <typename T>
QString textOf(const T &value)
{
    if constexpr (std::is_same_v<T, QString>)
        return value;
    else if constexpr (std::is_same_v<T, std::optional<QString>>)
        return value.value_or(QString());
    else
        return {};
}

template <typename Class, typename T>
T memberType(T Class::*);
} // namespace SettingDescriptorDetail

// Binds `row` to the member `Member` of ConfigurationSettings.
template <auto Member>
SettingDescriptor describe(SettingDescriptor row)
{
    using T = decltype(SettingDescriptorDetail::memberType(Member));
    using Coding = SettingCoding<T>;
    row.storedValue = [](const ConfigurationSettings &settings) { return Coding::toStored(settings.*Member); };
    row.readStored = [](const QJsonValue &value, ConfigurationSettings &settings) {
        std::optional<T> read = Coding::fromStored(value);
        if (read)
            settings.*Member = std::move(*read);
        return read.has_value();
    };
    if constexpr (requires { &Coding::toExported; }) {
        row.exportedValue = [](const ConfigurationSettings &settings) { return Coding::toExported(settings.*Member); };
        row.readExported = [](JsonObjectReader &reader, QLatin1StringView key, bool required,
                              ConfigurationSettings &settings) {
            std::optional<T> read = required ? reader.required(key, &Coding::fromExported)
                                             : reader.optional(key, &Coding::fromExported).value_or(std::nullopt);
            if (reader.failed() || !read)
                return false;
            settings.*Member = std::move(*read);
            return true;
        };
    }
    row.isEmpty = [](const ConfigurationSettings &settings) {
        return SettingDescriptorDetail::isEmptyValue(settings.*Member);
    };
    row.copy = [](const ConfigurationSettings &from, ConfigurationSettings &to) {
        const bool changed = !(to.*Member == from.*Member);
        to.*Member = from.*Member;
        return changed;
    };
    row.text = [](const ConfigurationSettings &settings) { return SettingDescriptorDetail::textOf(settings.*Member); };
    return row;
}
