#pragma once

#include "foundation/network/ReplySizeLimit.h"
#include "foundation/testcontrol/TestServerLaunchFlags.h"
#include "notion/CRMRateLimiter.h"
#include "notion/NotionRequest.h"
#include "notion/NotionResult.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class KeychainService;
class QNetworkAccessManager;

// A response of the Notion API: its HTTP status and body.
struct NotionResponse
{
    int status = 0;
    QByteArray body;
};

// The one way to the Notion REST API. Owns the process's network access manager and the request
// pacer; lives on the main thread, where its futures finish. Every request carries the
// integration token read from the keychain, the API version and, with a body, the JSON content
// type; the token goes only into the Authorization header of requests to the API base.
//
// The composition root makes one transport and hands it by reference to every Notion service, so
// that all requests of the process share one pacer.
class NotionTransport final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotionTransport)

public:
    static constexpr auto kNotionVersion = "2022-06-28";
    static constexpr int kDefaultRetries = 3;
    // For writes that must not be repeated: a 429 is passed on rather than sent again.
    static constexpr int kSendOnce = 0;
    static constexpr double kDefaultBaseDelay = 0.5; // seconds
    static constexpr int kPageCap = 10;

    struct Options
    {
        // Another API base (a local fake server). Honoured only in a test run: under the test
        // server launch flag or in a unit-test host; otherwise the public API is used.
        std::optional<QUrl> baseUrl;
        std::optional<TestServerLaunchFlags> launchFlags; // TestServerLaunchFlags::fromProcess()
        std::optional<bool> unitTestHost;                 // TestBaseUrl::isUnitTestHost()
        // The backoff factor, drawn from [0.75, 1.25]; uniform random when unset.
        std::function<double()> jitter;
    };

    // "https://api.notion.com/v1".
    static QUrl publicBaseUrl();
    // `requested` when it may be used (a test run and an http(s) URL with a host), else the public base.
    static QUrl chooseBaseUrl(const std::optional<QUrl> &requested, bool testRun);

    NotionTransport(KeychainService &keychain, Clock &clock, Options options = {}, QObject *parent = nullptr);
    ~NotionTransport() override;

    QUrl baseUrl() const { return m_baseUrl; }
    Clock &clock() const { return m_clock; }

    // The most a Notion answer may hold; a larger one is refused unread.
    static constexpr qint64 kMaxAnswerBytes = ReplySizeLimit::kDefaultLimit;

    // The wait before retry `attempt` (0, 1, 2 ...) of a rate-limited request: the base delay
    // times 2^attempt times the jitter factor.
    std::chrono::milliseconds backoffDelay(double baseDelay, int attempt) const;
    // The wait before retry `attempt` after a 429: the backoff, or longer when the last 429 asked
    // for a longer wait in its Retry-After header (whole seconds from that answer). Notion asks
    // clients to honour Retry-After, so the backoff alone is only the floor.
    std::chrono::milliseconds rateLimitDelay(double baseDelay, int attempt) const;
    // A Retry-After value in whole seconds ("30"); nothing for any other form.
    static std::optional<std::chrono::seconds> parseRetryAfter(const QByteArray &value);
    // Finishes after `delay` on the transport's clock.
    QFuture<void> sleep(std::chrono::milliseconds delay);
    CRMRateLimiter &rateLimiter() { return m_rateLimiter; }

    // The integration token; any keychain failure becomes notAuthenticated.
    NotionFuture<QString> readToken();

    // Sends the request with the token, without pacing; a 429 is sent again up to `maxRetries`
    // times after 0.5, 1, 2 ... seconds (times the base delay, ±25 %), or after the answer's
    // Retry-After when that is longer. Other failures and the last 429 are passed on; network
    // failures are never retried. An answer larger than kMaxAnswerBytes fails unread.
    NotionFuture<NotionResponse> send(const NotionRequest &request, const QString &token,
                                      int maxRetries = kDefaultRetries, double baseDelay = kDefaultBaseDelay);
    // Waits for a pacer slot, sends, and reads the answer as a JSON object.
    NotionFuture<QJsonObject> perform(const NotionRequest &request, const QString &token,
                                      int maxRetries = kDefaultRetries);
    // Like perform(), for writes whose answer is not read: true once the status is a success.
    NotionFuture<bool> performWithoutAnswer(const NotionRequest &request, const QString &token,
                                            int maxRetries = kDefaultRetries);
    // The whole common form: reads the token, then perform().
    NotionFuture<QJsonObject> perform(const NotionRequest &request, int maxRetries = kDefaultRetries);

    // The results of a paged query, and whether pages were left unread at the page cap.
    template <typename T>
    struct Listing
    {
        QList<T> items;
        bool truncated = false;
    };

    // Every result of a database query, page after page (at most kPageCap pages; a WARNING names a
    // truncated result). `parser` turns one result object into one element; its first failure
    // fails the whole query.
    template <typename T>
    NotionFuture<QList<T>> queryDatabasePaginated(const QString &databaseId, const QString &token,
                                                  const std::optional<QJsonObject> &filter,
                                                  std::function<NotionResult<T>(const QJsonObject &)> parser,
                                                  int maxRetries = kDefaultRetries)
    {
        return notion::map(queryDatabaseListing<T>(databaseId, token, filter, std::move(parser), maxRetries), this,
                           [](const Listing<T> &listing) -> NotionResult<QList<T>> { return listing.items; });
    }

    // The same query, telling the caller whether the page cap left results out.
    template <typename T>
    NotionFuture<Listing<T>> queryDatabaseListing(const QString &databaseId, const QString &token,
                                                  const std::optional<QJsonObject> &filter,
                                                  std::function<NotionResult<T>(const QJsonObject &)> parser,
                                                  int maxRetries = kDefaultRetries)
    {
        auto items = std::make_shared<QList<T>>();
        auto accept = [items, parser = std::move(parser)](const QJsonObject &object) -> std::optional<NotionFailure> {
            auto parsed = parser(object);
            if (!parsed)
                return parsed.error();
            items->append(std::move(*parsed));
            return std::nullopt;
        };
        return notion::map(queryPages(databaseId, token, filter, std::move(accept), maxRetries), this,
                           [items](const bool &complete) -> NotionResult<Listing<T>> {
                               return Listing<T>{*items, !complete};
                           });
    }

    // The status mapping of every answer: nothing for a 2xx status, else the CRM error.
    static std::optional<CRMError> validate(int status, const QByteArray &body);
    // The answer's body as a JSON object: the parser's error for text that is not JSON,
    // invalidResponse for JSON that is not an object.
    static NotionResult<QJsonObject> parseObject(const QByteArray &body);

signals:
    // A request went on the wire (retries included); path only, never the headers.
    void requestStarted(const QString &method, const QString &path);

private:
    using Accept = std::function<std::optional<NotionFailure>(const QJsonObject &)>;
    struct PagedQuery;
    // True when every page was read, false when the page cap stopped the query.
    NotionFuture<bool> queryPages(const QString &databaseId, const QString &token,
                                  const std::optional<QJsonObject> &filter, Accept accept, int maxRetries);
    NotionFuture<bool> queryPage(const std::shared_ptr<PagedQuery> &query, const std::optional<QString> &cursor);
    NotionFuture<NotionResponse> sendOnce(const NotionRequest &request, const QString &token);
    // send() once the pacer gives the request its slot.
    NotionFuture<NotionResponse> sendInNextSlot(const NotionRequest &request, const QString &token, int maxRetries);
    NotionFuture<NotionResponse> sendAttempt(const NotionRequest &request, const QString &token, int attempt,
                                             int retryLimit, double baseDelay);

    KeychainService &m_keychain;
    Clock &m_clock;
    const QUrl m_baseUrl;
    std::function<double()> m_jitter;
    CRMRateLimiter m_rateLimiter;
    QNetworkAccessManager *m_network;
    // When the last 429's Retry-After ends, on the clock's continuous scale.
    std::optional<std::chrono::milliseconds> m_retryAfterEnds;
};
