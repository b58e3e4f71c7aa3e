#pragma once

#include "records/MatterMetadata.h"
#include "records/RecordFileError.h"
#include "screening/ScreeningTools.h"

#include <QFuture>
#include <QString>

#include <tl/expected.hpp>

#include <functional>
#include <optional>

class Clock;
class ConfigurationService;
class DocumentEngine;
class EmailService;
class InstitutionCatalogService;
class MatterManager;
class MatterNotificationScheduler;
class NotionClientStore;
class NotionClientSyncCoordinator;
class NotionMatterStore;
class NotificationHub;
class RecentMattersService;
class SharedNoteCache;
class SharedNoteClient;
class TemplateManager;
class TestServerLaunchFlags;

// What an open matter's model uses of the application's services, made once by the composition
// root and handed to every matter's model. Every reference outlives the models.
struct WorkspaceServices final
{
    using WriteResult = tl::expected<MatterMetadata::Saved, RecordFileError>;
    // Writes a matter's metadata file into its folder off the main thread, only while the file
    // still holds the bytes of digest `expected` when one is given (MatterMetadata::saveIfUnchanged);
    // the future finishes with the outcome.
    using MetadataWriter = std::function<QFuture<WriteResult>(const MatterMetadata &metadata, const QString &folder,
                                                              const std::optional<QByteArray> &expected)>;

    TemplateManager &templates;
    EmailService &email;
    ConfigurationService &configuration;
    MatterManager &matters;
    RecentMattersService &recentMatters;
    MatterNotificationScheduler &reminders;
    // The first client's page: read when a linked matter opens, written back after a save.
    NotionClientStore &notionClients;
    NotionClientSyncCoordinator &clientSync;
    // The matter's page: the link back to the matter written by "Save Notion Link".
    NotionMatterStore &notionMatters;
    NotificationHub &hub;
    Clock &clock;
    const TestServerLaunchFlags &flags;
    MetadataWriter writeMetadata;
    // The institutions an estate matter's institutions are refreshed from.
    InstitutionCatalogService &institutionCatalog;
    // What each screening run is made with, afresh for every run.
    ScreeningTools screening;
    // The matter page's shared note, read and written through `sharedNotes`; the last version of
    // every page is kept in the process's one `noteCache`.
    SharedNoteClient &sharedNotes;
    SharedNoteCache &noteCache;
    // Whether Notion may be asked at all (in the application: ConfigurationService::isNotionConfigured).
    std::function<QFuture<bool>()> isNotionConfigured;
    // Renders the letters, settlement sets and wills of the open matter.
    DocumentEngine &documentEngine;

    // The writer of the application: MatterMetadata::saveIfUnchanged on the global thread pool, never through a
    // symbolic link between the configured root that holds the folder (matters or finalised
    // matters; else the folder's parent) and the file.
    static MetadataWriter backgroundWriter(ConfigurationService &configuration);
    // The folder below which writes into the matter folder check for symbolic links: the configured
    // matters or finalised-matters root that holds it, else the folder's parent. Main thread.
    static QString writeRoot(ConfigurationService &configuration, const QString &folder);
};
