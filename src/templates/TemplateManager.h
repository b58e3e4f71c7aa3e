#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/concurrency/SerialExecutor.h"
#include "foundation/errors/UserFacingError.h"
#include "matters/MatterSearchResult.h"
#include "records/templates/MatterTemplate.h"
#include "records/templates/TemplateError.h"
#include "templates/PrecedentListing.h"
#include "templates/TemplateResolutionRequest.h"
#include "templates/TemplateValidationFailure.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <tl/expected.hpp>

#include <optional>

class MatterLockManager;
class ConfigurationService;

// The template library of the running application: one MatterTemplate for every template folder
// (direct sub-folder) of the configured templates root. A pack whose matter.json is broken or
// unreadable is served from its last good copy in the template cache, or as a basic template made
// from its folder, so no pack ever drops out of the library.
//
// Bound to the main thread. File listings and reads run in background tasks; the returned futures
// finish on the main thread. Destroying the manager skips the reads not yet started and waits for
// the rest; the futures of work it stopped finish without a result. Properties notify only when
// their value changes (two template lists are equal when their ids are equal position by position).
class TemplateManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TemplateManager)

    Q_PROPERTY(QList<MatterTemplate> availableTemplates READ availableTemplates NOTIFY availableTemplatesChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(std::optional<TemplateError> error READ error NOTIFY errorChanged)
    Q_PROPERTY(QList<TemplateValidationFailure> templateValidationFailures READ templateValidationFailures NOTIFY
                   templateValidationFailuresChanged)

public:
    // The stale-calendar sweep asks `locks` which matters are being edited.
    TemplateManager(ConfigurationService &configService, MatterLockManager &locks, QObject *parent = nullptr);
    ~TemplateManager() override;

    // The loaded templates, sorted by name (code point order).
    QList<MatterTemplate> availableTemplates() const { return m_availableTemplates; }
    bool isLoading() const { return m_isLoading; }
    // The failure of the last loadTemplates().
    std::optional<TemplateError> error() const { return m_error; }
    QList<TemplateValidationFailure> templateValidationFailures() const { return m_templateValidationFailures; }

    // Loads every pack under the templates root and publishes the sorted list once. Never fails:
    // the outcome is in the properties, and a failed load keeps the previous list.
    QFuture<void> loadTemplates();
    // Loads the folder named `folderName` directly under the templates root (fails with
    // notConfigured, or templateNotFound carrying the name). Leaves the library alone.
    QFuture<tl::expected<MatterTemplate, TemplateError>> reloadTemplateFromDisk(const QString &folderName);
    // The template governing one matter: the freshly read pack named like its matter type, else the
    // library's live copy, else the template embedded in its metadata, else none. Refreshing the
    // pack replaces (or appends) its entry in the library.
    QFuture<std::optional<MatterTemplate>> resolveTemplate(const TemplateResolutionRequest &matter);
    // Loads one template folder; always gives a template (live, cached or basic).
    QFuture<MatterTemplate> loadTemplate(const QString &folder);

    // The template's precedents (see PrecedentListing); the result comes on the main thread.
    QFuture<PrecedentListing::Result> getPrecedents(const MatterTemplate &matterTemplate);
    static QStringList scanPrecedentFiles(const QString &folder);
    // Trims the calendar entries whose rule the matter type's template no longer has, in the
    // metadata files of the matters under `root` (skipping locked matters); gives the count removed.
    // Given the matter index just built, visits only its matters of types with calendar rules.
    QFuture<int> sweepStaleCalendarEntries(const QString &root,
                                           std::optional<QList<MatterSearchResult>> indexed = std::nullopt);

    // Stores the bytes of a pack's matter.json that just loaded well as its last good copy. Returns
    // at once; the write runs in the background and its failures are only logged.
    void cacheTemplateData(const QByteArray &data, const QString &folderName);
    // The last good copy of a pack, bound to the live folder `directory`; none when there is no
    // usable copy.
    std::optional<MatterTemplate> loadCachedTemplate(const QString &folderName, const QString &directory) const;
    // Blocks until every cache write started so far has finished (shutdown, tests).
    void waitForCacheWrites();

    // The first template of the library whose id (its folder's name) is `id`.
    std::optional<MatterTemplate> templateWithID(const QString &id) const;

    // "Vellox Devoz/TemplateCache" beside the application's own support folder. Not created here.
    static QString templateCacheDirectory();
    // The cache file of a template folder: its name with "/" and ":" made "_", then ".json".
    static QString cacheFileURL(const QString &folderName);

    // The template folders directly under `root`, in name order: visible sub-folders whose names do
    // not begin with "_". Runs in a background task; fails with the reason the root cannot be listed.
    static QFuture<tl::expected<QStringList, UserFacingError>> templateDirectories(const QString &root);
    // The single block of a basic template ("Matter Information", no fields, a new id each call).
    static QList<TemplateBlock> basicTemplateBlocks();

signals:
    void availableTemplatesChanged();
    void isLoadingChanged();
    void errorChanged();
    void templateValidationFailuresChanged();

private:
    struct LoadFailure;

    void setAvailableTemplates(const QList<MatterTemplate> &templates);
    void setIsLoading(bool loading);
    void setError(const std::optional<TemplateError> &error);
    void setTemplateValidationFailures(const QList<TemplateValidationFailure> &failures);
    void appendValidationFailure(const TemplateValidationFailure &failure);

    QFuture<tl::expected<QList<MatterTemplate>, LoadFailure>> loadLibrary(const QString &root);
    MatterTemplate finishLoading(const QString &folder, const tl::expected<QByteArray, UserFacingError> &read);
    MatterTemplate basicTemplate(const QString &folder) const;
    QFuture<std::optional<MatterTemplate>> resolveAfterLoad(const TemplateResolutionRequest &matter);
    std::optional<MatterTemplate> lookUpResolved(const TemplateResolutionRequest &matter) const;

    ConfigurationService &m_configService;
    MatterLockManager &m_locks;
    QList<MatterTemplate> m_availableTemplates;
    bool m_isLoading = false;
    std::optional<TemplateError> m_error;
    QList<TemplateValidationFailure> m_templateValidationFailures;
    // The folders of the last library load whose matter.json exists but could not be read.
    QSet<QString> m_unreadablePacks;
    FutureSynchronizer m_work;
    // Cache writes: low priority, awaited by nobody but waitForCacheWrites().
    SerialExecutor m_cacheWrites{QThread::LowPriority};
    // What this run last cached for each template folder: a template loaded again unchanged is not
    // written again (each open of a matter loads its template).
    QHash<QString, QByteArray> m_cachedData;
};
