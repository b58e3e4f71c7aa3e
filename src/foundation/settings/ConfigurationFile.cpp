#include "foundation/settings/ConfigurationFile.h"

#include "foundation/settings/ConfigurationSchema.h"

#include <QJsonDocument>

QJsonObject ConfigurationFile::toJson(const ConfigurationSettings &settings)
{
    QJsonObject object;
    bool previousWritten = false;
    for (const SettingDescriptor &setting : ConfigurationSchema::settings()) {
        const bool written = setting.has(SettingDescriptor::FollowsPrevious)
            ? previousWritten
            : !(setting.has(SettingDescriptor::StoredWhenNotEmpty) && setting.isEmpty(settings));
        if (written)
            object.insert(setting.storedKeyView(), setting.storedValue(settings));
        previousWritten = written;
    }
    return object;
}

QByteArray ConfigurationFile::serialise(const ConfigurationSettings &settings)
{
    return QJsonDocument(toJson(settings)).toJson(QJsonDocument::Indented);
}

ConfigurationFile::ReadOutcome ConfigurationFile::apply(const QJsonObject &object, ConfigurationSettings &settings)
{
    ReadOutcome outcome;
    const auto info = [&outcome](const QString &text) { outcome.lines.append({LogLevel::Info, text}); };

    for (const SettingDescriptor &setting : ConfigurationSchema::settings()) {
        if (setting.readStored(object.value(setting.storedKeyView()), settings)) {
            if (setting.loadedLog)
                info(QLatin1String(setting.loadedLog) + setting.text(settings));
            continue;
        }
        if (setting.has(SettingDescriptor::DefaultWhenUnreadable))
            setting.copy(ConfigurationSchema::defaults(), settings);
        if (setting.has(SettingDescriptor::WarnedWhenUnreadable))
            outcome.lines.append({LogLevel::Warning,
                                  QStringLiteral("No ") + QLatin1String(setting.storedKey)
                                      + QStringLiteral(" in config, using default: ") + setting.text(settings)});
    }

    const QString oldPlaceholder = QStringLiteral("{matter.re_line}");
    if (settings.folderNamingTemplate.contains(oldPlaceholder)) {
        settings.folderNamingTemplate.replace(oldPlaceholder, QStringLiteral("{matter.name}"));
        info(QStringLiteral("Migrated folder naming template: matter.re_line → matter.name"));
        outcome.needsSave = true;
    }
    return outcome;
}
