#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <vector>

class Clock;
class QNetworkAccessManager;
class QNetworkReply;
class UserDefaults;

// Downloads newer copies of the price-index and cash-rate files into the cache folder, at most once
// per cache period. A download replaces the cached copy only when it carries a "dataVersion" of at
// least 1 that is higher than the cached copy's; the file is written atomically. Nothing fails
// towards the caller: a failed download leaves the cached copy as it was.
//
// Lives on the thread that owns the network manager; the two downloads run at the same time and
// their checks and writes run one after the other on that thread.
class DataRefreshService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataRefreshService)

public:
    static constexpr double kDefaultCacheSeconds = 604800; // seven days

    // The two files under a calculator-data host: <base>/data/nsw.cpi-quarterly.json and
    // <base>/data/nsw.rba-cash-rate.json.
    static QUrl defaultCPIURL(const QUrl &base);
    static QUrl defaultRBAURL(const QUrl &base);

    DataRefreshService(const QUrl &cpiUrl, const QUrl &rbaUrl, QNetworkAccessManager &network, UserDefaults &defaults,
                       const Clock &clock, double cacheSeconds = kDefaultCacheSeconds, QObject *parent = nullptr);
    // Abandons downloads still in flight; their future finishes without a result.
    ~DataRefreshService() override;

    // True when the downloads were attempted, false when the cache was fresh (unless `force`).
    QFuture<bool> refresh(bool force);

    // Whether downloaded bytes should replace the cached file's (none when there is no cached file).
    static bool acceptsDownload(const QByteArray &downloaded, const std::optional<QByteArray> &cached);

private:
    struct Run;
    void fetch(const QUrl &url, const QString &cachedFile, const std::shared_ptr<Run> &run);

    QUrl m_cpiUrl;
    QUrl m_rbaUrl;
    QNetworkAccessManager &m_network;
    UserDefaults &m_defaults;
    const Clock &m_clock;
    double m_cacheSeconds;
    std::vector<QPointer<QNetworkReply>> m_replies;
};
