#pragma once

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;

// What the connection check learnt of one Notion database.
struct NotionDatabaseProbeResult
{
    enum class Outcome {
        readable,      // read: `missing` and `rows` hold
        tokenRejected, // Notion refused the token (401): `failure` says so
        failed,        // anything else: `failure` says what
    };

    Outcome outcome = Outcome::failed;
    QString failure;
    QStringList missing; // the required properties the database lacks, in the order asked
    int rows = 0;        // 0: no rows, 1: one row, -1: more than one

    static NotionDatabaseProbeResult failedWith(const QString &failure) { return {Outcome::failed, failure, {}, 0}; }
};

// The settings' connection check of one Notion database: reads it and asks for one row, with
// requests of its own that wait on no pacer, are never retried and give up after 60 seconds each,
// sent to the base the Notion transport uses. Only an id of Notion's shape (32 hexadecimal digits
// once hyphens are removed) is sent; any other fails at once, with no request. Main thread.
class NotionDatabaseProbe final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotionDatabaseProbe)

public:
    static constexpr std::chrono::seconds kTimeout{60};
    static constexpr auto kNotAnId =
        "Not a Notion database ID \u2014 paste the database link again in Settings \u2192 Notion";
    static constexpr auto kTokenRejected =
        "Your Notion token isn't valid \u2014 save a new token in Settings \u2192 Notion";

    explicit NotionDatabaseProbe(const QUrl &baseUrl, QObject *parent = nullptr);
    ~NotionDatabaseProbe() override;

    QUrl baseUrl() const { return m_baseUrl; }

    // Reads the database `databaseId` with `token`, names which of `required` it lacks and, when it
    // can be read, how many rows it holds.
    QFuture<NotionDatabaseProbeResult> probe(const QString &databaseId, const QString &token,
                                             const QStringList &required);

    // The outcome of the database read answered with `status` and `body` (rows not yet counted).
    static NotionDatabaseProbeResult readDatabaseAnswer(int status, const QByteArray &body,
                                                        const QStringList &required);
    // The row indication of a one-row query's answer: 0, 1, or -1 for more; 0 for anything unreadable.
    static int rowIndication(const QByteArray &body);

private:
    struct Answer
    {
        bool arrived = false; // false: `error` says why nothing came back
        int status = 0;
        QByteArray body;
        QString error;
    };
    QFuture<Answer> send(const QByteArray &verb, const QString &path, const QString &token, const QByteArray &body);

    const QUrl m_baseUrl;
    QNetworkAccessManager *m_network;
};
