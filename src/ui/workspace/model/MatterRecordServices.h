#pragma once

#include "records/MatterMetadata.h"
#include "records/RecordFileError.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <tl/expected.hpp>

#include <functional>
#include <optional>

class Clock;
class ConfigurationService;
class MatterManager;
class NotificationHub;
class RecentMattersService;
class TemplateManager;

// What the matter's record model uses itself; its neighbours take theirs from the same
// WorkspaceServices.
struct MatterRecordServices
{
    using WriteResult = tl::expected<MatterMetadata::Saved, RecordFileError>;
    // Writes a matter's metadata file into its folder off the main thread, only while the file
    // still holds the bytes of digest `expected` when one is given (MatterMetadata::saveIfUnchanged);
    // the future finishes with the outcome.
    using MetadataWriter = std::function<QFuture<WriteResult>(const MatterMetadata &metadata, const QString &folder,
                                                              const std::optional<QByteArray> &expected)>;

    TemplateManager &templates;
    ConfigurationService &configuration;
    MatterManager &matters;
    RecentMattersService &recentMatters;
    NotificationHub &hub;
    Clock &clock;
    MetadataWriter writeMetadata;
};
