#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

class NotionWorkspace;

// A local stand-in for the Notion REST API on 127.0.0.1 (a free port), for tests. It records every
// request it receives and answers from routes the test sets up: fixed answers in turn, paged lists
// that follow "start_cursor", and the recorded answers and error bodies in tests/fixtures/notion.
// A request that matches no route is answered by the workspace it serves, when it serves one (a
// stateful Notion: see NotionWorkspace), else with Notion's 400 "invalid_request_url" answer.
class FakeNotionServer final
{
public:
    struct Request
    {
        QString method;
        QString path; // under the API base: "/pages/<id>", "/databases/<id>/query" ...
        QUrlQuery query;
        QHash<QString, QString> headers; // names in lower case
        QByteArray body;

        QString header(const QString &name) const { return headers.value(name.toLower()); }
        bool hasHeader(const QString &name) const { return headers.contains(name.toLower()); }
        QJsonObject json() const;
    };

    struct Response
    {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers; // extra answer headers ("Retry-After")
    };

    FakeNotionServer();
    ~FakeNotionServer();
    FakeNotionServer(const FakeNotionServer &) = delete;
    FakeNotionServer &operator=(const FakeNotionServer &) = delete;

    // "http://127.0.0.1:<port>/v1".
    QUrl baseUrl() const;

    // Answers `method` `path` with `responses` in turn; the last one repeats.
    void on(const QString &method, const QString &path, QList<Response> responses);
    void on(const QString &method, const QString &path, const Response &response) { on(method, path, QList{response}); }
    // A list endpoint answering `results` in pages of `pageSize`, following "start_cursor" (from the
    // JSON body, or the URL query of a GET), with "has_more" and "next_cursor" as Notion sets them.
    void onList(const QString &method, const QString &path, const QJsonArray &results, int pageSize,
                const QString &type = QStringLiteral("page_or_database"));

    // Answers `method` `path` with `size` bytes of filler streamed in pieces, announcing the size
    // in Content-Length or not (chunked); the stream ends early when the client goes away.
    void onStream(const QString &method, const QString &path, qint64 size, bool announceLength);
    // The filler bytes handed to the connection so far by onStream() routes.
    qint64 bytesStreamed() const;

    static Response json(const QJsonObject &object, int status = 200);
    // A recorded answer of tests/fixtures/notion.
    static Response fixture(const QString &name, int status = 200);
    static QJsonObject fixtureObject(const QString &name);
    // A client page whose only property is its title "Client Full Name" (as "SURNAME, Given").
    static QJsonObject clientPage(const QString &id, const QString &title);
    // The recorded error body of `status` (400, 401, 403, 404, 409, 429, 500, 502, 503, 504).
    static Response error(int status);

    // Answers every request that matches no route from `workspace`.
    void serve(std::shared_ptr<NotionWorkspace> workspace);
    // Called on the server's thread with every request and the status it was answered with.
    void setObserver(std::function<void(const Request &, int status)> observer);

    QList<Request> requests() const;
    int requestCount() const;
    Request request(int index) const;
    // Runs the event loop until `count` requests have arrived (false after `timeoutMs`).
    bool waitForRequests(int count, int timeoutMs = 5000) const;
    void clearRequests();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
