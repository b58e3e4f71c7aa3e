#include "engine/PrecedentPresetService.h"

#include "foundation/files/AppPaths.h"
#include "foundation/files/AtomicFile.h"
#include "foundation/json/JsonObjectReader.h"
#include "foundation/logging/Logger.h"
#include "foundation/time/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

PrecedentPresetService::PrecedentPresetService(const QString &storageURL, Clock &clock)
    : m_storageURL(storageURL), m_clock(clock)
{
    QDir().mkpath(QFileInfo(m_storageURL).absolutePath()); // a failure shows up when saving
    load();
}

QString PrecedentPresetService::defaultStorageURL()
{
    // The user's data folder holds "VelloxDevoz" (settings, logs) and, beside it, "Vellox Devoz".
    const QString dataFolder = QFileInfo(AppPaths::appSupportDirectory()).absolutePath();
    return QDir(dataFolder).filePath(QStringLiteral("Vellox Devoz/precedent-presets.json"));
}

QList<PrecedentPreset> PrecedentPresetService::presets(const QString &matterType) const
{
    QList<PrecedentPreset> matching;
    for (const PrecedentPreset &preset : m_presets) {
        if (preset.matterType == matterType)
            matching.append(preset);
    }
    return matching;
}

void PrecedentPresetService::load()
{
    if (!QFileInfo::exists(m_storageURL))
        return;
    QFile file(m_storageURL);
    if (!file.open(QIODevice::ReadOnly)) {
        m_fileUnreadable = true;
        Logger::shared().warning(QStringLiteral("Failed to load precedent presets: ") + file.errorString());
        return;
    }
    const auto decoded = JsonObjectReader::parse(file.readAll()).and_then([](const QJsonValue &value) {
        return JsonObjectReader::decodeList(value, {}, &PrecedentPreset::fromJson);
    });
    if (!decoded) {
        m_fileUnreadable = true;
        Logger::shared().warning(QStringLiteral("Failed to load precedent presets: ") + decoded.error().description());
        return;
    }
    m_fileUnreadable = false;
    m_presets = *decoded;
}

bool PrecedentPresetService::setUnreadableFileAside()
{
    if (!m_fileUnreadable || !QFileInfo::exists(m_storageURL))
        return true;
    const QFileInfo info(m_storageURL);
    const QString stamp = m_clock.now().toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = info.dir().filePath(QStringLiteral("precedent-presets-unreadable-%1.json").arg(stamp));
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = info.dir().filePath(QStringLiteral("precedent-presets-unreadable-%1-%2.json").arg(stamp).arg(n));
    if (!QFile::rename(m_storageURL, target)) {
        Logger::shared().warning(
            QStringLiteral("Failed to save precedent presets: the unreadable presets file could not be "
                           "moved to ")
            + target);
        return false;
    }
    Logger::shared().warning(QStringLiteral("Moved the unreadable precedent presets file to ") + target);
    m_fileUnreadable = false;
    return true;
}

void PrecedentPresetService::save()
{
    if (!setUnreadableFileAside())
        return;
    QJsonArray array;
    for (const PrecedentPreset &preset : std::as_const(m_presets))
        array.append(preset.toJson());
    const QByteArray bytes = QJsonDocument(array).toJson(QJsonDocument::Compact);
    if (const auto written = writeFileAtomically(m_storageURL, bytes); !written)
        Logger::shared().warning(QStringLiteral("Failed to save precedent presets: ") + written.error().message);
}

void PrecedentPresetService::deletePreset(const QString &id)
{
    m_presets.removeIf([&id](const PrecedentPreset &preset) { return preset.id == id; });
    save();
}
