#include "app/services/AppServices.h"

#include "address/NominatimGeocoder.h"
#include "address/WeatherService.h"
#include "engine/PrecedentPresetService.h"
#include "estate/InstitutionCatalogService.h"
#include "foundation/files/AppPaths.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "intake/DocumentTextRecognizer.h"
#include "intake/RuleBasedDocumentReader.h"
#include "matters/FolderRevealer.h"
#include "matters/MatterDropFiling.h"
#include "matters/MatterManager.h"
#include "notion/NotionCRMClient.h"
#include "notion/SharedNoteCache.h"
#include "screening/ScreeningTools.h"
#include "templates/TemplateManager.h"
#include "ui/workspace/model/WorkspaceServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QStandardPaths>

#include <cstdio>

namespace {

QString orDefault(const QString &value, const QString &fallback)
{
    return value.isEmpty() ? fallback : value;
}

// The application folder, with a warning on standard output when the system offers no data folder
// and a temporary one stands in.
QString applicationSupportFolder()
{
    const QString folder = AppPaths::appSupportDirectory();
    const QString fallback = QDir(QDir::tempPath()).filePath(QLatin1String(AppPaths::kAppFolderName));
    if (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).isEmpty() && folder == fallback) {
        const QByteArray line = QStringLiteral("WARNING: Application Support directory not available, using "
                                               "temporary directory: %1\n")
                                    .arg(folder)
                                    .toLocal8Bit();
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
    return folder;
}

} // namespace

AppServices::Places::Places(Setup setup) : flags(setup.arguments)
{
    // The process logger first, so that everything made after it can log.
    Logger::shared();

    const QString support = setup.applicationSupport.isEmpty() ? applicationSupportFolder() : setup.applicationSupport;
    core = CoreServices::Places{.applicationSupport = support,
                                .resources = orDefault(setup.resources, AppPaths::resourcesDirectory()),
                                .userDefaultsFile = setup.userDefaultsFile,
                                .arguments = setup.arguments,
                                .unitTestHost = setup.unitTestHost};
    precedentPresets = orDefault(setup.precedentPresets, PrecedentPresetService::defaultStorageURL());
    notificationState =
        orDefault(setup.notificationState, QDir(support).filePath(QStringLiteral("notifications/state.json")));
    institutionCatalog = orDefault(setup.institutionCatalog, InstitutionCatalogService::bundledCatalogPath());
    openUrl = std::move(setup.openUrl);
    // A test run's local Notion comes from the setup (tests) or the launch flag.
    if (!setup.notionBaseUrl && flags.notionBaseUrl())
        setup.notionBaseUrl = QUrl(*flags.notionBaseUrl());
    if (!setup.geocoderBaseUrl && flags.geocoderBaseUrl())
        setup.geocoderBaseUrl = QUrl(*flags.geocoderBaseUrl());
    notion = NotionServices::Places{.notionBaseUrl = std::move(setup.notionBaseUrl),
                                    .geocoderBaseUrl = std::move(setup.geocoderBaseUrl),
                                    .unitTestHost = setup.unitTestHost};
    if (!setup.addressSearchBaseUrl && flags.addressSearchBaseUrl())
        setup.addressSearchBaseUrl = QUrl(*flags.addressSearchBaseUrl());
    if (!setup.weatherBaseUrl && flags.weatherBaseUrl())
        setup.weatherBaseUrl = QUrl(*flags.weatherBaseUrl());
    addresses = AddressServices::Places{.addressSearchBaseUrl = std::move(setup.addressSearchBaseUrl),
                                        .weatherBaseUrl = std::move(setup.weatherBaseUrl),
                                        .unitTestHost = setup.unitTestHost};
    if (!setup.processingFeedsBaseUrl && flags.processingFeedsBaseUrl())
        setup.processingFeedsBaseUrl = QUrl(*flags.processingFeedsBaseUrl());
    dashboard = DashboardServices::Places{.processingFeedsBaseUrl = std::move(setup.processingFeedsBaseUrl),
                                          .unitTestHost = setup.unitTestHost};
    system = SystemServices::Places{
        .applicationSupport = support, .resources = core.resources, .unitTestHost = setup.unitTestHost};
}

std::optional<QUrl> AppServices::referenceDataBaseUrl() const
{
    if (m_places.core.unitTestHost || m_places.flags.testServerEnabled())
        return m_places.dashboard.processingFeedsBaseUrl;
    const QUrl base(m_core.configuration->processingFeedsBaseURL());
    if (base.scheme() != QLatin1String("https") || base.host().isEmpty())
        return std::nullopt;
    return base;
}

AppServices::AppServices(Setup setup, Clock &clock, NotificationHub &hub)
    : m_clock(clock), m_hub(hub), m_places(std::move(setup)), m_core(m_places.core, m_places.flags, clock),
      m_matters(m_core, m_places.flags, m_places.core.applicationSupport, m_places.core.unitTestHost, clock, hub),
      m_templates(m_core, m_matters),
      m_engine(m_core, m_places.core.resources, m_places.precedentPresets, m_places.openUrl, clock),
      m_reminders(m_core, m_templates, m_places.notificationState, m_places.core.unitTestHost, clock),
      m_estate(m_places.institutionCatalog, m_places.core.resources, m_places.core.applicationSupport,
               {referenceDataBaseUrl(), *m_core.userDefaults, clock}),
      m_notion(m_core, m_places.flags, m_places.notion, clock),
      m_addresses(m_core, *m_notion.geocoder, m_places.flags, m_places.addresses, clock),
      m_dashboard(m_core, m_matters, m_templates, m_reminders, m_notion, m_places.flags, m_places.dashboard, clock,
                  hub),
      m_system(m_core, m_places.system, clock),
      m_updates(m_core, m_places.flags,
                UpdateServices::Places{.applicationSupport = m_places.core.applicationSupport,
                                       .executable = QCoreApplication::applicationFilePath(),
                                       .runningVersion = QCoreApplication::applicationVersion(),
                                       .unitTestHost = m_places.core.unitTestHost},
                clock)
{
    // Launch flags of a test run redirect the matters roots for this run only.
    m_core.configuration->applyTestLaunchFlags(m_places.flags);
    // A message that fell back to mailto: cannot carry its files: they are shown for the user to attach.
    FolderRevealer *revealer = &m_matters.matters->folderRevealer();
    m_engine.email->setFileRevealer([revealer](const QList<QUrl> &files) {
        QStringList paths;
        for (const QUrl &file : files)
            paths.append(file.toLocalFile());
        revealer->revealItems(paths);
    });
}

AppServices::~AppServices() = default;

AddressAutocompletion *AppServices::addressCompletion() const
{
    return m_addresses.autocompletion.get();
}

NotionSchemaService &AppServices::notionSchema() const
{
    return m_notion.crm->schemaService();
}

NotionClientStore &AppServices::notionClients() const
{
    return m_notion.crm->clientStore();
}

NotionMatterStore &AppServices::notionMatters() const
{
    return m_notion.crm->matterStore();
}

IntakeCoordinatorServices AppServices::intakeServices() const
{
    DocumentTextRecognizer *recognizer = m_intake.recognizer.get();
    InstitutionCatalogService *catalog = m_estate.institutionCatalog.get();
    return IntakeCoordinatorServices{
        [recognizer](const QString &path) { return recognizer->boundedText(path); }, *m_intake.reader,
        [catalog](const QString &name, InstitutionType type) { return catalog->search(name, type); },
        [](const QStringList &items, const QString &matterFolder) {
            return MatterDropFiling::file(items, matterFolder);
        },
        m_clock};
}

WorkspaceServices AppServices::workspaceServices() const
{
    ConfigurationService &settings = configuration();
    TemplateManager &templateManager = templates();
    const auto writeRoot = [&settings](const QString &folder) {
        return WorkspaceServices::writeRoot(settings, folder);
    };
    const bool noNotion = m_places.flags.noNotion();
    return WorkspaceServices{
        .matter = {.templates = templateManager,
                   .configuration = settings,
                   .matters = matters(),
                   .recentMatters = recentMatters(),
                   .hub = m_hub,
                   .clock = m_clock,
                   .writeMetadata = WorkspaceServices::backgroundWriter(settings)},
        .clientPage = {.notionClients = notionClients(), .clientSync = notionClientSync(), .noNotion = noNotion},
        .feedback = {.clock = m_clock},
        .criticalDates = {.clock = m_clock, .reminders = reminderScheduler()},
        .estate = {.institutionCatalog = institutionCatalog()},
        .sharedNote = {.client = notionCRM(), .cache = *m_notion.noteCache, .clock = m_clock, .noNotion = noNotion},
        .invoice = {.configuration = settings, .hub = m_hub, .clock = m_clock},
        .generation = {.engine = documentEngine(),
                       .precedents =
                           [&templateManager](const MatterTemplate &matterTemplate) {
                               return templateManager.getPrecedents(matterTemplate);
                           },
                       .clock = m_clock,
                       .writeRoot = writeRoot},
        .screening = {.tools = ScreeningTools::practiceLists(settings, m_clock),
                      .clock = m_clock,
                      .writeRoot = writeRoot},
        .actions = {.email = email(),
                    .notionMatters = notionMatters(),
                    .configuration = settings,
                    .clock = m_clock,
                    .writeRoot = writeRoot,
                    .isNotionConfigured = [&settings] { return settings.isNotionConfigured(); },
                    .noNotion = noNotion}};
}
