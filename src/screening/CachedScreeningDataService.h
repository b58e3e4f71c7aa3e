#pragma once

#include "foundation/concurrency/CancellationToken.h"
#include "foundation/concurrency/SerialExecutor.h"
#include "screening/ScreeningDataService.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

class Clock;
class ConfigurationService;

// The screening lists the practice supplies: "data/sanctions.json" and "data/pep.json" under its
// screening address (https, or a `file://` folder on its shared drive), each checked against the
// SHA-256 digest it declares. The last good copy of each list is kept in the cache folder, replaced
// atomically and only by a list that decodes; when a download, its check or its decoding fails,
// both lists come from the cache instead (marked as such), and the run fails only when the cache
// cannot serve them either. The lists' age is classified with the given clock.
//
// One service serves one run. Its work runs on its own serial thread; a download in flight is
// aborted when the service is destroyed, which waits for it.
class CachedScreeningDataService final : public ScreeningDataService
{
public:
    static constexpr std::chrono::seconds kRequestTimeout{15};  // without a byte moving
    static constexpr std::chrono::seconds kDownloadTimeout{30}; // a whole list
    // The largest list read; a larger one fails unread.
    static constexpr qint64 kMaxListBytes = qint64(64) * 1024 * 1024;

    // `cacheFolder` is made when the first list is cached.
    CachedScreeningDataService(QUrl baseUrl, QString cacheFolder, const Clock &clock);
    ~CachedScreeningDataService() override;
    CachedScreeningDataService(const CachedScreeningDataService &) = delete;
    CachedScreeningDataService &operator=(const CachedScreeningDataService &) = delete;

    // A service for the practice's configured address (the built-in one when the setting is empty
    // or not an address), caching in the application folder's "Screening". Main thread.
    static std::shared_ptr<CachedScreeningDataService> makeDefault(const ConfigurationService &configuration,
                                                                   const Clock &clock);

    QUrl baseUrl() const { return m_baseUrl; }
    QString cacheFolder() const { return m_cacheFolder; }

    QFuture<ScreeningResult<ScreeningDatasets>> datasets() override;

private:
    const QUrl m_baseUrl;
    const QString m_cacheFolder;
    const Clock &m_clock;
    CancellationToken m_cancelled;
    SerialExecutor m_serial; // last: finishes the work in flight before the rest goes
};
