#include "matters/MatterMetadataSource.h"

#include "records/MatterMetadata.h"

namespace {

MatterMetadataSource::Metadata summaryOf(MatterMetadata::Listing listing)
{
    MatterMetadataSource::Metadata summary;
    summary.matterNumber = std::move(listing.matterNumber);
    summary.matterTitle = std::move(listing.matterTitle);
    summary.matterType = std::move(listing.matterType);
    summary.clients = std::move(listing.clients).value_or(QList<Client>());
    summary.customData = std::move(listing.fieldValues);
    summary.calendar = std::move(listing.calendar);
    if (listing.crm)
        summary.crmMatterPageId = std::move(listing.crm->matterPageId);
    if (listing.originalLeadAttemptId)
        summary.originalLeadAttemptId = listing.originalLeadAttemptId->toString(QUuid::WithoutBraces).toUpper();
    return summary;
}

} // namespace

const QStringList &MatterMetadataSource::indexedFieldKeys()
{
    static const QStringList keys{QStringLiteral("property.address"), QStringLiteral("property.address_single_line")};
    return keys;
}

MatterMetadataSource MatterMetadataSource::metadataFile()
{
    MatterMetadataSource source;
    source.metadataFileURL = [](const QString &folder) { return MatterMetadata::metadataFileURL(folder); };
    source.load = [](const QString &folder) -> tl::expected<Metadata, MatterMetadataError> {
        const std::optional<QString> file = MatterMetadata::metadataFileURL(folder);
        if (!file)
            return tl::unexpected(MatterMetadataError::fileNotFound(folder));
        auto loaded = MatterMetadata::loadListing(*file, indexedFieldKeys());
        if (loaded) {
            Metadata summary = summaryOf(std::move(*loaded));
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
