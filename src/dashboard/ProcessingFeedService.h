#pragma once

#include "foundation/testcontrol/TestServerLaunchFlags.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QUrl>

#include <tl/expected.hpp>

#include <chrono>
#include <memory>
#include <optional>

class Clock;
class ConfigurationService;
class QNetworkAccessManager;

// What the two processing-time feeds share: one JSON file under the practice's web site (the
// https base address in the settings), fetched with GET at most once an hour after a good copy,
// the last good copy kept in observable properties. A failed fetch logs one warning and keeps the
// previous data, so the next call tries again; a call made while a request runs joins it. Each
// feed has its own network access manager. Main thread.
class ProcessingFeedService : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProcessingFeedService)
    Q_PROPERTY(std::optional<QDateTime> updatedDate READ updatedDate NOTIFY updatedDateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasFetched READ hasFetched NOTIFY hasFetchedChanged)
    Q_PROPERTY(std::optional<QDateTime> lastFetchDate READ lastFetchDate NOTIFY lastFetchDateChanged)

public:
    static constexpr std::chrono::seconds kCacheTTL{3600};
    // The most a feed may hold; a larger answer fails unread.
    static constexpr qint64 kMaxFeedBytes = qint64(4) * 1024 * 1024;
    static constexpr int kTransferTimeoutMs = 30'000;

    struct Services
    {
        ConfigurationService &configuration; // the base address
        Clock &clock;                        // the age of the good copy
    };

    struct Options
    {
        // Another base address (a local fake server), honoured only in a test run.
        std::optional<QUrl> testBaseUrl;
        std::optional<TestServerLaunchFlags> launchFlags; // TestServerLaunchFlags::fromProcess()
        std::optional<bool> unitTestHost;                 // TestBaseUrl::isUnitTestHost()
    };

    ~ProcessingFeedService() override;

    std::optional<QDateTime> updatedDate() const { return m_updatedDate; }
    bool isLoading() const { return m_isLoading; }
    bool hasFetched() const { return m_hasFetched; }
    std::optional<QDateTime> lastFetchDate() const { return m_lastFetchDate; }

    // The feed's address under the configured base; the reason when the base is not usable.
    tl::expected<QUrl, QString> endpointURL() const;

    // Fetches the feed unless a good copy is younger than an hour; finishes when the fetch has
    // ended. Never fails.
    QFuture<void> fetchIfNeeded();

signals:
    void updatedDateChanged();
    void isLoadingChanged();
    void hasFetchedChanged();
    void lastFetchDateChanged();

protected:
    // `fileName` under the base; `failurePrefix` begins the warning of a failed fetch.
    ProcessingFeedService(const char *fileName, const char *failurePrefix, const Services &services, Options options,
                          QObject *parent);

    // Decodes the body and takes the feed's own fields; gives its "updated" text, or why it does
    // not decode (nothing is taken then).
    virtual tl::expected<QString, QString> take(const QByteArray &body) = 0;

private:
    void finishFetch(const tl::expected<QByteArray, QString> &body);

    const char *m_fileName;
    const char *m_failurePrefix;
    ConfigurationService &m_configuration;
    Clock &m_clock;
    const QUrl m_testBaseUrl; // empty outside a test run
    std::optional<QDateTime> m_updatedDate;
    bool m_isLoading = false;
    bool m_hasFetched = false;
    std::optional<QDateTime> m_lastFetchDate;
    QNetworkAccessManager *m_network;
    std::shared_ptr<QPromise<void>> m_running; // the fetch in flight, which later calls join
};
