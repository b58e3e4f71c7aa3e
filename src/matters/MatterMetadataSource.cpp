#include "matters/MatterMetadataSource.h"

#include "records/MatterMetadata.h"

namespace {

MatterMetadataSource::Metadata summaryOf(const MatterMetadata &metadata)
{
    MatterMetadataSource::Metadata summary;
    summary.matterNumber = metadata.matterNumber;
    summary.matterTitle = metadata.matterTitle;
    summary.matterType = metadata.matterType;
    summary.clients = metadata.clients.value_or(QList<Client>());
    summary.customData = metadata.customData;
    summary.calendar = metadata.calendar;
    if (metadata.crm)
        summary.crmMatterPageId = metadata.crm->matterPageId;
    if (metadata.originalLeadAttemptId)
        summary.originalLeadAttemptId = metadata.originalLeadAttemptId->toString(QUuid::WithoutBraces).toUpper();
    return summary;
}

} // namespace

MatterMetadataSource MatterMetadataSource::metadataFile()
{
    MatterMetadataSource source;
    source.metadataFileURL = [](const QString &folder) { return MatterMetadata::metadataFileURL(folder); };
    source.load = [](const QString &folder) -> tl::expected<Metadata, MatterMetadataError> {
        const std::optional<QString> file = MatterMetadata::metadataFileURL(folder);
        if (!file)
            return tl::unexpected(MatterMetadataError::fileNotFound(folder));
        auto loaded = MatterMetadata::loadFile(*file);
        if (loaded) {
            Metadata summary = summaryOf(*loaded);
            summary.metadataFile = *file;
            return summary;
        }
        if (const MatterMetadataError *error = loaded.error().metadataError())
            return tl::unexpected(*error);
        // A file that exists but cannot be read: not "no metadata", so the index keeps it apart.
        return tl::unexpected(MatterMetadataError::invalidData(loaded.error().description()));
    };
    return source;
}
