#include "templates/TemplateManager.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/concurrency/WorkerPool.h"
#include "foundation/files/AtomicFile.h"
#include "matters/MatterLockManager.h"
#include "templates/StaleCalendarSweep.h"

#include "foundation/files/AppPaths.h"
#include "foundation/files/RegularFileRead.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/text/UuidText.h"
#include "records/templates/TemplateStructureCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

// Why a full load ended without a library: one of the template errors, or the root could not be
// listed.
struct TemplateManager::LoadFailure
{
    std::optional<TemplateError> templateError;
    UserFacingError listingFailure;
};

namespace {

QString folderNameOf(const QString &folder)
{
    return QFileInfo(folder).fileName();
}

QString quoted(const QString &text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// A folder name that names one entry directly under the templates root; anything else (an empty
// text, "." or "..", or a path of several components) could reach outside it.
bool isSingleFolderName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// The entry of `dir` called `name`: the exact name when it exists, else the first entry (in name
// order) whose name differs from it only in letter case. Packs come from machines whose file
// systems ignore case, where "Matter.json" or "Precedents" serve as well as the usual names.
std::optional<QString> entryIgnoringCase(const QDir &dir, const QString &name)
{
    if (QFileInfo::exists(dir.filePath(name)))
        return name;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return std::nullopt;
}

tl::expected<QByteArray, UserFacingError> readWholeFile(const QString &path)
{
    if (QFileInfo(path).isDir()) {
        return tl::unexpected(UserFacingError{
            QStringLiteral("\u201C") + QFileInfo(path).fileName() + QStringLiteral("\u201D is a folder, not a file."),
            QStringLiteral("Replace it with the pack's matter.json file, then reload.")});
    }
    // The pack comes from a shared folder: a link, device, FIFO or oversized file is refused.
    auto data = readRegularFile(path, kMaximumRecordFileBytes);
    if (!data) {
        return tl::unexpected(UserFacingError{
            QStringLiteral("The file \u201C") + QFileInfo(path).fileName()
                + QStringLiteral("\u201D couldn\u2019t be read: ") + data.error(),
            QStringLiteral(
                "If the templates folder is kept in sync from the cloud, make it available offline, then reload.")});
    }
    return std::move(*data);
}

void writeCacheFile(const QByteArray &data, const QString &folderName, const QString &directory,
                    const QString &filePath)
{
    const QString failed = QStringLiteral("Failed to cache template for ") + quoted(folderName) + QStringLiteral(": ");
    if (!QFileInfo::exists(directory) && !QDir().mkpath(directory)) {
        Logger::shared().warning(failed + QStringLiteral("The folder \u201C") + directory
                                 + QStringLiteral("\u201D couldn\u2019t be created."));
        return;
    }
    if (const auto written = writeFileAtomically(filePath, data); !written) {
        Logger::shared().warning(failed + written.error().message);
        return;
    }
    Logger::shared().debug(QStringLiteral("Cached template data for ") + quoted(folderName));
}

// Names compare code point by code point, case-sensitively and without regard to the locale.
void sortByName(QList<MatterTemplate> &templates)
{
    QList<std::pair<QList<uint>, MatterTemplate>> keyed;
    keyed.reserve(templates.size());
    for (const MatterTemplate &matterTemplate : std::as_const(templates))
        keyed.append({matterTemplate.name.toUcs4(), matterTemplate});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    templates.clear();
    for (auto &entry : keyed)
        templates.append(std::move(entry.second));
}

// The folders of one full load, loaded one after the other.
struct LibraryLoad
{
    QStringList folders;
    qsizetype next = 0;
    QList<MatterTemplate> loaded;
};

} // namespace

TemplateManager::TemplateManager(ConfigurationService &configService, MatterLockManager &locks, QObject *parent)
    : QObject(parent), m_configService(configService), m_locks(locks)
{ }

TemplateManager::~TemplateManager() = default;

// ---- Observable state

void TemplateManager::setAvailableTemplates(const QList<MatterTemplate> &templates)
{
    // Lists compare by the templates' ids; an equal list is still stored (its contents may differ).
    const bool changed = templates != m_availableTemplates;
    m_availableTemplates = templates;
    if (changed)
        emit availableTemplatesChanged();
}

void TemplateManager::setIsLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void TemplateManager::setError(const std::optional<TemplateError> &error)
{
    m_error = error;
    emit errorChanged();
}

void TemplateManager::setTemplateValidationFailures(const QList<TemplateValidationFailure> &failures)
{
    if (failures == m_templateValidationFailures)
        return;
    m_templateValidationFailures = failures;
    emit templateValidationFailuresChanged();
}

void TemplateManager::appendValidationFailure(const TemplateValidationFailure &failure)
{
    m_templateValidationFailures.append(failure);
    emit templateValidationFailuresChanged();
}

// ---- Loading the library

QFuture<void> TemplateManager::loadTemplates()
{
    setIsLoading(true);
    setError(std::nullopt);

    const std::optional<QString> root = m_configService.templatesRootPath();
    if (!root) {
        setError(TemplateError::notConfigured());
        Logger::shared().warning(QStringLiteral("Templates root path not configured"));
        setIsLoading(false);
        return QtFuture::makeReadyFuture();
    }

    using Outcome = tl::expected<QList<MatterTemplate>, LoadFailure>;
    auto guarded = m_configService.withTemplatesRoot([this, root] { return loadLibrary(*root); });
    QFuture<Outcome> outcome = guarded
        ? *guarded
        : QtFuture::makeReadyFuture(Outcome(tl::unexpected(LoadFailure{TemplateError::notConfigured(), {}})));
    return continueOnContext(this, outcome, [this](const Outcome &result) {
        if (result) {
            setAvailableTemplates(*result);
            Logger::shared().info(QStringLiteral("Loaded %1 templates successfully").arg(result->size()));
        } else if (const std::optional<TemplateError> &templateError = result.error().templateError) {
            setError(*templateError);
            Logger::shared().error(QStringLiteral("Failed to load templates: ") + templateError->caseName()
                                   + QStringLiteral("(\"") + templateError->detail() + QStringLiteral("\")"));
        } else {
            const QString reason = result.error().listingFailure.message;
            setError(TemplateError::loadFailed(reason));
            Logger::shared().error(QStringLiteral("Failed to load templates: ") + reason);
        }
        setIsLoading(false);
    });
}

QFuture<tl::expected<QList<MatterTemplate>, TemplateManager::LoadFailure>> TemplateManager::loadLibrary(
    const QString &root)
{
    using Outcome = tl::expected<QList<MatterTemplate>, LoadFailure>;
    if (!QFileInfo::exists(root))
        return QtFuture::makeReadyFuture(
            Outcome(tl::unexpected(LoadFailure{TemplateError::directoryNotFound(root), {}})));

    auto promise = std::make_shared<QPromise<Outcome>>();
    promise->start();
    QFuture<Outcome> result = promise->future();

    // The listing and the reads are tracked: a manager going away cancels the folders not yet read,
    // and its continuations, which only watch the workers' futures, never run.
    const QFuture<tl::expected<QStringList, UserFacingError>> listed = m_work.track(templateDirectories(root));
    continueOnContext(this, listed, [this, promise](const tl::expected<QStringList, UserFacingError> &listing) {
        if (!listing) {
            promise->addResult(Outcome(tl::unexpected(LoadFailure{std::nullopt, listing.error()})));
            promise->finish();
            return;
        }
        Logger::shared().info(QStringLiteral("Found %1 potential template directories").arg(listing->size()));
        setTemplateValidationFailures({});
        m_unreadablePacks.clear();

        auto load = std::make_shared<LibraryLoad>();
        load->folders = *listing;
        // Loads the next folder, or settles the promise once every folder has its template.
        auto step = std::make_shared<std::function<void()>>();
        *step = [this, promise, load, weakStep = std::weak_ptr<std::function<void()>>(step)] {
            if (load->next == load->folders.size()) {
                sortByName(load->loaded);
                promise->addResult(Outcome(std::move(load->loaded)));
                promise->finish();
                return;
            }
            const QString folder = load->folders.at(load->next++);
            continueOnContext(this, loadTemplate(folder),
                              [this, load, folder, self = weakStep.lock()](const MatterTemplate &loaded) {
                                  // A pack whose matter.json is there but cannot be read is not offered as
                                  // a matter type; the validation failures name it.
                                  if (!m_unreadablePacks.contains(folder))
                                      load->loaded.append(loaded);
                                  (*self)();
                              });
        };
        (*step)();
    });
    return result;
}

QFuture<tl::expected<QStringList, UserFacingError>> TemplateManager::templateDirectories(const QString &root)
{
    return QtConcurrent::run(&workerPool(), [root]() -> tl::expected<QStringList, UserFacingError> {
        const QFileInfo rootInfo(root);
        if (!rootInfo.isDir()) {
            return tl::unexpected(UserFacingError{QStringLiteral("The folder \u201C") + rootInfo.fileName()
                                                      + QStringLiteral("\u201D is not a folder."),
                                                  QStringLiteral("Choose the templates folder again in Settings.")});
        }
        if (!rootInfo.isReadable() || !rootInfo.isExecutable()) {
            return tl::unexpected(UserFacingError{
                QStringLiteral("The folder \u201C") + rootInfo.fileName()
                    + QStringLiteral(
                        "\u201D couldn\u2019t be opened because you don\u2019t have permission to view it."),
                QStringLiteral(
                    "Ask whoever shares the folder to give you access, or choose another folder in Settings.")});
        }
        QStringList folders;
        const QFileInfoList entries =
            QDir(root).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
        for (const QFileInfo &entry : entries) {
            if (entry.isDir() && !entry.fileName().startsWith(QLatin1Char('_')))
                folders.append(entry.absoluteFilePath());
        }
        return folders;
    });
}

// ---- One pack

QFuture<MatterTemplate> TemplateManager::loadTemplate(const QString &folder)
{
    const std::optional<QString> matterJSONName = entryIgnoringCase(QDir(folder), QStringLiteral("matter.json"));
    if (!matterJSONName)
        return QtFuture::makeReadyFuture(basicTemplate(folder));
    const QString matterJSON = QDir(folder).filePath(*matterJSONName);

    Logger::shared().debug(QStringLiteral("Loading template from matter.json: ") + folderNameOf(folder));
    const QFuture<tl::expected<QByteArray, UserFacingError>> reading =
        m_work.run([matterJSON] { return readWholeFile(matterJSON); });
    return continueOnContext(this, reading, [this, folder](const tl::expected<QByteArray, UserFacingError> &read) {
        return finishLoading(folder, read);
    });
}

MatterTemplate TemplateManager::finishLoading(const QString &folder,
                                              const tl::expected<QByteArray, UserFacingError> &read)
{
    const QString folderName = folderNameOf(folder);
    tl::expected<MatterTemplate, UserFacingError> decoded = read.and_then([](const QByteArray &data) {
        return MatterTemplate::fromJsonData(data).map_error([](const JsonDecodeError &e) {
            return UserFacingError{e.description(), {}};
        });
    });

    if (decoded) {
        decoded->id = folderName;
        decoded->templateDirectory = folder;
        decoded->loadedFromMatterJSON = true;
        const tl::expected<void, TemplateError> checked = validateTemplate(*decoded);
        if (checked) {
            Logger::shared().info(QStringLiteral("Loaded template: ") + decoded->name + QStringLiteral(" from ")
                                  + folderName);
            cacheTemplateData(*read, folderName);
            return *decoded;
        }

        const QString reason = checked.error().description();
        Logger::shared().warning(
            QStringLiteral("Template ") + quoted(folderName) + QStringLiteral(" failed validation: ") + reason
            + QStringLiteral(". Live changes to the template will NOT take effect until the schema is "
                             "fixed. Falling back to cached copy (may be stale)."));
        if (std::optional<MatterTemplate> cached = loadCachedTemplate(folderName, folder)) {
            Logger::shared().info(QStringLiteral("Using cached template for ") + quoted(folderName)
                                  + QStringLiteral(" \u2014 invalid live template."));
            appendValidationFailure({cached->name, reason, true});
            return *cached;
        }
        Logger::shared().warning(QStringLiteral("No cached template available for ") + quoted(folderName)
                                 + QStringLiteral(". Creating basic template."));
        appendValidationFailure({folderName, reason, false});
        return basicTemplate(folder);
    }

    Logger::shared().warning(QStringLiteral("Could not read matter.json in ") + quoted(folderName)
                             + QStringLiteral(": ") + decoded.error().message
                             + QStringLiteral(". Checking template cache."));
    if (std::optional<MatterTemplate> cached = loadCachedTemplate(folderName, folder)) {
        Logger::shared().info(QStringLiteral("Using cached template for ") + quoted(folderName)
                              + QStringLiteral(" (matter.json unreadable, likely Dropbox Smart Sync)"));
        return *cached;
    }
    Logger::shared().warning(QStringLiteral("No cached template available for ") + quoted(folderName)
                             + QStringLiteral(". The pack is not offered until its matter.json can be read."));
    m_unreadablePacks.insert(folder);
    appendValidationFailure({folderName, decoded.error().message, false});
    return basicTemplate(folder);
}

MatterTemplate TemplateManager::basicTemplate(const QString &folder) const
{
    const QString folderName = folderNameOf(folder);
    Logger::shared().debug(QStringLiteral("Creating basic template from folder: ") + folderName);
    const QDir dir(folder);

    std::optional<QString> precedentsPath = entryIgnoringCase(dir, QStringLiteral("precedents"));
    if (!precedentsPath) {
        const QFileInfoList entries =
            dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        const bool holdsDocuments = std::any_of(entries.begin(), entries.end(), [](const QFileInfo &entry) {
            return entry.suffix().toLower() == QLatin1String("docx") || entry.isDir();
        });
        if (holdsDocuments)
            precedentsPath = QStringLiteral(".");
    }

    std::optional<QString> workbookPath;
    for (const QString &candidate : {QStringLiteral("Matter.xlsx"), QStringLiteral("Matter.xlsm")}) {
        workbookPath = entryIgnoringCase(dir, candidate);
        if (workbookPath)
            break;
    }

    MatterTemplate result;
    result.id = folderName;
    result.name = folderName;
    result.version = QStringLiteral("1.0");
    result.blocks = basicTemplateBlocks();
    result.precedentsPath = precedentsPath;
    result.matterWorkbookPath = workbookPath;
    result.templateDirectory = folder;
    result.loadedFromMatterJSON = false;
    Logger::shared().info(QStringLiteral("Created basic template from folder: ") + folderName);
    return result;
}

QList<TemplateBlock> TemplateManager::basicTemplateBlocks()
{
    TemplateBlock block;
    block.id = newUuidText();
    block.name = QStringLiteral("Matter Information");
    block.description = QStringLiteral("Basic matter details");
    return {block};
}

QFuture<tl::expected<MatterTemplate, TemplateError>> TemplateManager::reloadTemplateFromDisk(const QString &folderName)
{
    using Result = tl::expected<MatterTemplate, TemplateError>;
    const std::optional<QString> root = m_configService.templatesRootPath();
    if (!root)
        return QtFuture::makeReadyFuture(Result(tl::unexpected(TemplateError::notConfigured())));
    const QString folder = QDir(*root).filePath(folderName);
    if (!isSingleFolderName(folderName) || !QFileInfo::exists(folder))
        return QtFuture::makeReadyFuture(Result(tl::unexpected(TemplateError::templateNotFound(folderName))));
    return continueOnContext(this, loadTemplate(folder), [](const MatterTemplate &loaded) { return Result(loaded); });
}

std::optional<MatterTemplate> TemplateManager::templateWithID(const QString &id) const
{
    for (const MatterTemplate &matterTemplate : m_availableTemplates) {
        if (matterTemplate.id == id)
            return matterTemplate;
    }
    return std::nullopt;
}

// ---- Resolution for a matter

QFuture<std::optional<MatterTemplate>> TemplateManager::resolveTemplate(const TemplateResolutionRequest &matter)
{
    if (!m_availableTemplates.isEmpty())
        return resolveAfterLoad(matter);
    auto promise = std::make_shared<QPromise<std::optional<MatterTemplate>>>();
    promise->start();
    continueOnContext(this, loadTemplates(),
                      [this, matter, promise] { forwardFuture(this, resolveAfterLoad(matter), promise); });
    return promise->future();
}

QFuture<std::optional<MatterTemplate>> TemplateManager::resolveAfterLoad(const TemplateResolutionRequest &matter)
{
    return continueOnContext(
        this, reloadTemplateFromDisk(matter.matterType),
        [this, matter](const tl::expected<MatterTemplate, TemplateError> &refreshed) {
            if (refreshed) {
                // The library may have changed while the pack was read: look its entry up now.
                QList<MatterTemplate> templates = m_availableTemplates;
                const auto entry = std::find_if(templates.begin(), templates.end(),
                                                [&](const MatterTemplate &t) { return t.name == refreshed->name; });
                if (entry != templates.end())
                    *entry = *refreshed;
                else
                    templates.append(*refreshed);
                m_availableTemplates = templates;
                emit availableTemplatesChanged();
                Logger::shared().info(QStringLiteral("Refreshed template '%1' v%2 from disk for matter %3")
                                          .arg(refreshed->name, refreshed->version, matter.matterNumber));
            } else {
                Logger::shared().warning(
                    QStringLiteral("Could not refresh template '%1' from disk (%2) \u2014 using cached or fallback.")
                        .arg(matter.matterType, refreshed.error().description()));
            }
            return lookUpResolved(matter);
        });
}

std::optional<MatterTemplate> TemplateManager::lookUpResolved(const TemplateResolutionRequest &matter) const
{
    const auto entry = std::find_if(m_availableTemplates.begin(), m_availableTemplates.end(),
                                    [&](const MatterTemplate &t) { return t.name == matter.matterType; });
    if (entry != m_availableTemplates.end() && entry->loadedFromMatterJSON) {
        Logger::shared().info(QStringLiteral("Resolved live template '%1' v%2 for matter %3")
                                  .arg(entry->name, entry->version, matter.matterNumber));
        return *entry;
    }
    if (matter.hasEmbeddedBlocks()) {
        Logger::shared().warning(
            QStringLiteral("Live template for '%1' not available, using embedded blocks for matter %2")
                .arg(matter.matterType, matter.matterNumber));
        return matter.embeddedTemplate();
    }
    Logger::shared().warning(QStringLiteral("No template found for matter type '%1' and no embedded blocks available")
                                 .arg(matter.matterType));
    return std::nullopt;
}

// ---- Template cache

QString TemplateManager::templateCacheDirectory()
{
    // The application's own folder sits in the user's application-support folder; the cache is a
    // sibling folder of its own, "Vellox Devoz" (with a space).
    const QString applicationSupport = QFileInfo(AppPaths::appSupportDirectory()).absolutePath();
    return QDir(applicationSupport).filePath(QStringLiteral("Vellox Devoz/TemplateCache"));
}

QString TemplateManager::cacheFileURL(const QString &folderName)
{
    QString fileName = folderName;
    fileName.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char(':'), QLatin1Char('_'));
    return QDir(templateCacheDirectory()).filePath(fileName + QStringLiteral(".json"));
}

void TemplateManager::cacheTemplateData(const QByteArray &data, const QString &folderName)
{
    const auto cached = m_cachedData.constFind(folderName);
    if (cached != m_cachedData.constEnd() && *cached == data)
        return;
    m_cachedData.insert(folderName, data);
    const QString directory = templateCacheDirectory();
    const QString filePath = cacheFileURL(folderName);
    m_cacheWrites.post(
        [data, folderName, directory, filePath] { writeCacheFile(data, folderName, directory, filePath); });
}

void TemplateManager::waitForCacheWrites()
{
    m_cacheWrites.waitForDone();
}

std::optional<MatterTemplate> TemplateManager::loadCachedTemplate(const QString &folderName,
                                                                  const QString &directory) const
{
    QFile file(cacheFileURL(folderName));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;

    const QString invalid =
        QStringLiteral("Cached template for ") + quoted(folderName) + QStringLiteral(" is invalid: ");
    tl::expected<MatterTemplate, JsonDecodeError> decoded = MatterTemplate::fromJsonData(data);
    if (!decoded) {
        Logger::shared().warning(invalid + decoded.error().description());
        return std::nullopt;
    }
    decoded->id = folderName;
    decoded->templateDirectory = directory;
    decoded->loadedFromMatterJSON = true;
    if (const tl::expected<void, TemplateError> checked = validateTemplate(*decoded); !checked) {
        Logger::shared().warning(invalid + checked.error().description());
        return std::nullopt;
    }
    return *decoded;
}

QFuture<PrecedentListing::Result> TemplateManager::getPrecedents(const MatterTemplate &matterTemplate)
{
    return PrecedentListing::getPrecedents(matterTemplate, this, m_work);
}

QStringList TemplateManager::scanPrecedentFiles(const QString &folder)
{
    return PrecedentListing::scanPrecedentFiles(folder);
}

QFuture<int> TemplateManager::sweepStaleCalendarEntries(const QString &root,
                                                        std::optional<QList<MatterSearchResult>> indexed)
{
    return m_work.track(StaleCalendarSweep::sweepStaleCalendarEntries(
        root, availableTemplates(), StaleCalendarSweep::metadataFileAccess(m_locks), std::move(indexed)));
}
