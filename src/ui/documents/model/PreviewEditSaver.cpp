/*
 * Merges typed field values into the metadata file of a matter's folder, on a serial queue. save()
 * works out the folder's root on the calling thread and queues mergeCustomDataAndSave() with
 * copies of everything it needs, so the queued job uses no member of the saver or the
 * configuration. The merge loads the record, lays the deltas over its customData and passes it to
 * the writer given at construction, for which atomicWrite() has the fitting signature.
 */
#include "ui/documents/model/PreviewEditSaver.h"

#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "matters/MatterFileSupport.h"
#include "records/MatterMetadataLoadError.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

PreviewEditSaver::PreviewEditSaver(ConfigurationService &configuration, Writer writer)
    : m_configuration(configuration), m_writer(std::move(writer))
{ }

QString PreviewEditSaver::rootOf(const QString &folder) const
{
    for (const std::optional<QString> &root :
         {m_configuration.mattersRootPath(), m_configuration.finalisedMattersRootPath()}) {
        if (root && !root->isEmpty() && MatterFileSupport::isWithin(folder, *root))
            return *root;
    }
    // Cleaned first because a trailing slash would make absolutePath() return the folder itself:
    // "/data/m/12/" becomes "/data/m/12", whose parent is "/data/m".
    return QFileInfo(QDir::cleanPath(folder)).absolutePath();
}

QFuture<PreviewEditSaver::Outcome> PreviewEditSaver::save(const QHash<QString, QString> &deltas, const QString &folder,
                                                          const std::optional<MatterMetadata> &fallback)
{
    return m_queue.run([deltas, folder, root = rootOf(folder), fallback, writer = m_writer] {
        return mergeCustomDataAndSave(deltas, folder, root, fallback, writer);
    });
}

void PreviewEditSaver::waitForDone()
{
    m_queue.waitForDone();
}

PreviewEditSaver::Outcome PreviewEditSaver::mergeCustomDataAndSave(const QHash<QString, QString> &deltas,
                                                                   const QString &folder, const QString &root,
                                                                   const std::optional<MatterMetadata> &fallback,
                                                                   const Writer &writer)
{
    std::optional<MatterMetadata> record;
    if (auto fresh = MatterMetadata::load(folder)) {
        record = std::move(*fresh);
    } else {
        Logger::shared().warning(QStringLiteral("Reload-merge: fresh matter.json load failed (")
                                 + fresh.error().description()
                                 + QStringLiteral(") — falling back to in-memory snapshot"));
        record = fallback;
    }
    // Neither the file nor memory gave a record. This is a success that holds none, which callers
    // can tell from a failed write, returned as an error.
    if (!record)
        return std::optional<MatterMetadata>();
    // Replaces the values of the batch's keys and leaves every other key as it was loaded.
    for (auto it = deltas.begin(); it != deltas.end(); ++it)
        record->customData.insert(it.key(), it.value());
    if (const auto written = writer(*record, folder, root); !written)
        return tl::make_unexpected(written.error().description());
    record->sourceFileName = MatterMetadata::fileName(record->matterNumber);
    return record;
}

tl::expected<void, RecordFileError> PreviewEditSaver::atomicWrite(const MatterMetadata &metadata, const QString &folder,
                                                                  const QString &root)
{
    return metadata.save(folder, root);
}
