#include "FakeNotionServer.h"

#include "NotionWorkspace.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>
#include <QMap>
#include <QTest>

#include <httplib.h>

#include "StreamedBody.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {
const QString kApiPrefix = QStringLiteral("/v1");

struct Route
{
    QList<FakeNotionServer::Response> responses;
    int answered = 0;
    // A paged list instead of fixed answers.
    bool paged = false;
    QJsonArray results;
    int pageSize = 100;
    QString type;
    // A streamed filler body instead.
    qint64 streamSize = -1;
    bool announceLength = false;
};

QString cursorFor(int index)
{
    return QStringLiteral("cursor-%1").arg(index);
}
} // namespace

struct FakeNotionServer::State
{
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    QMap<QString, Route> routes; // "METHOD path"
    std::shared_ptr<NotionWorkspace> workspace;
    std::function<void(const Request &, int)> observer;
    QList<Request> requests;
    std::shared_ptr<std::atomic<qint64>> streamed = std::make_shared<std::atomic<qint64>>(0);

    // The streamed route for `request`, if it has one.
    std::optional<Route> streamRoute(const Request &request)
    {
        std::lock_guard lock(mutex);
        auto it = routes.find(request.method + QLatin1Char(' ') + request.path);
        if (it == routes.end() || it->streamSize < 0)
            return std::nullopt;
        requests.append(request);
        return *it;
    }

    Response answer(const Request &request)
    {
        std::unique_lock lock(mutex);
        requests.append(request);
        auto it = routes.find(request.method + QLatin1Char(' ') + request.path);
        if (it == routes.end() && workspace) {
            const std::shared_ptr<NotionWorkspace> served = workspace;
            lock.unlock();
            const NotionWorkspace::Answer answer =
                served->answer(request.method, request.path, request.query, request.json(),
                               request.header(QStringLiteral("Authorization")));
            return json(answer.body, answer.status);
        }
        if (it == routes.end()) {
            return json(QJsonObject{{QStringLiteral("object"), QStringLiteral("error")},
                                    {QStringLiteral("status"), 400},
                                    {QStringLiteral("code"), QStringLiteral("invalid_request_url")},
                                    {QStringLiteral("message"), QStringLiteral("Invalid request URL.")}},
                        400);
        }
        Route &route = it.value();
        if (route.paged)
            return page(route, request);
        const Response response =
            route.responses.value(std::min<qsizetype>(route.answered, route.responses.size() - 1));
        ++route.answered;
        return response;
    }

    static Response page(const Route &route, const Request &request)
    {
        const QString cursor = request.method == QLatin1String("GET")
            ? request.query.queryItemValue(QStringLiteral("start_cursor"))
            : request.json().value(QLatin1String("start_cursor")).toString();
        int start = 0;
        if (!cursor.isEmpty()) {
            bool ok = false;
            start = cursor.mid(7).toInt(&ok);
            if (!cursor.startsWith(QLatin1String("cursor-")) || !ok)
                return error(400);
        }
        const int end = std::min<int>(start + route.pageSize, int(route.results.size()));
        QJsonArray slice;
        for (int i = start; i < end; ++i)
            slice.append(route.results.at(i));
        const bool more = end < route.results.size();
        return json(QJsonObject{{QStringLiteral("object"), QStringLiteral("list")},
                                {QStringLiteral("results"), slice},
                                {QStringLiteral("next_cursor"), more ? QJsonValue(cursorFor(end)) : QJsonValue()},
                                {QStringLiteral("has_more"), more},
                                {QStringLiteral("type"), route.type},
                                {route.type, QJsonObject()}});
    }
};

QJsonObject FakeNotionServer::Request::json() const
{
    return QJsonDocument::fromJson(body).object();
}

FakeNotionServer::FakeNotionServer() : m_state(std::make_shared<State>())
{
    auto handler = [state = m_state](const httplib::Request &in, httplib::Response &out) {
        Request request;
        request.method = QString::fromStdString(in.method);
        QString path = QString::fromStdString(in.path);
        request.path = path.startsWith(kApiPrefix) ? path.mid(kApiPrefix.size()) : path;
        for (const auto &[name, value] : in.params)
            request.query.addQueryItem(QString::fromStdString(name), QString::fromStdString(value));
        for (const auto &[name, value] : in.headers)
            request.headers.insert(QString::fromStdString(name).toLower(), QString::fromStdString(value));
        request.body = QByteArray::fromStdString(in.body);
        const auto observe = [&state, &request](int status) {
            std::function<void(const Request &, int)> observer;
            {
                std::lock_guard lock(state->mutex);
                observer = state->observer;
            }
            if (observer)
                observer(request, status);
        };
        if (const std::optional<Route> streamed = state->streamRoute(request)) {
            observe(200);
            streamFiller(out, size_t(streamed->streamSize), streamed->announceLength, state->streamed);
            return;
        }
        const Response response = state->answer(request);
        observe(response.status);
        out.status = response.status;
        for (const auto &[name, value] : response.headers)
            out.set_header(name.toStdString(), value.toStdString());
        out.set_content(response.body.toStdString(), "application/json; charset=utf-8");
    };
    m_state->server.Get(".*", handler);
    m_state->server.Post(".*", handler);
    m_state->server.Patch(".*", handler);
    m_state->server.Delete(".*", handler);
    m_state->port = m_state->server.bind_to_any_port("127.0.0.1");
    m_state->thread = std::thread([state = m_state] { state->server.listen_after_bind(); });
    // stop() does nothing until the loop runs: wait for it, or a server stopped at once never ends.
    while (!m_state->server.is_running())
        std::this_thread::yield();
}

FakeNotionServer::~FakeNotionServer()
{
    m_state->server.stop();
    if (m_state->thread.joinable())
        m_state->thread.join();
}

QUrl FakeNotionServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_state->port) + kApiPrefix);
}

void FakeNotionServer::on(const QString &method, const QString &path, QList<Response> responses)
{
    std::lock_guard lock(m_state->mutex);
    Route route;
    route.responses = std::move(responses);
    m_state->routes.insert(method + QLatin1Char(' ') + path, route);
}

void FakeNotionServer::onList(const QString &method, const QString &path, const QJsonArray &results, int pageSize,
                              const QString &type)
{
    std::lock_guard lock(m_state->mutex);
    Route route;
    route.paged = true;
    route.results = results;
    route.pageSize = std::max(pageSize, 1);
    route.type = type;
    m_state->routes.insert(method + QLatin1Char(' ') + path, route);
}

void FakeNotionServer::onStream(const QString &method, const QString &path, qint64 size, bool announceLength)
{
    std::lock_guard lock(m_state->mutex);
    Route route;
    route.streamSize = std::max<qint64>(size, 0);
    route.announceLength = announceLength;
    m_state->routes.insert(method + QLatin1Char(' ') + path, route);
}

qint64 FakeNotionServer::bytesStreamed() const
{
    return m_state->streamed->load();
}

FakeNotionServer::Response FakeNotionServer::json(const QJsonObject &object, int status)
{
    return Response{status, QJsonDocument(object).toJson(QJsonDocument::Compact)};
}

FakeNotionServer::Response FakeNotionServer::fixture(const QString &name, int status)
{
    QFile file(fixturePath(QStringLiteral("notion/") + name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing Notion fixture " << name.toStdString();
    return Response{status, file.readAll()};
}

QJsonObject FakeNotionServer::fixtureObject(const QString &name)
{
    return QJsonDocument::fromJson(fixture(name).body).object();
}

QJsonObject FakeNotionServer::clientPage(const QString &id, const QString &title)
{
    return QJsonObject{
        {QStringLiteral("object"), QStringLiteral("page")},
        {QStringLiteral("id"), id},
        {QStringLiteral("properties"),
         QJsonObject{
             {QStringLiteral("Client Full Name"),
              QJsonObject{{QStringLiteral("title"), QJsonArray{QJsonObject{{QStringLiteral("plain_text"), title}}}}}}}},
    };
}

FakeNotionServer::Response FakeNotionServer::error(int status)
{
    static const QHash<int, QString> files{
        {400, QStringLiteral("error-400-validation_error-property.json")},
        {401, QStringLiteral("error-401-unauthorized.json")},
        {403, QStringLiteral("error-403-restricted_resource.json")},
        {404, QStringLiteral("error-404-object_not_found.json")},
        {409, QStringLiteral("error-409-conflict_error.json")},
        {429, QStringLiteral("error-429-rate_limited.json")},
        {500, QStringLiteral("error-500-internal_server_error.json")},
        {502, QStringLiteral("error-502-bad_gateway.json")},
        {503, QStringLiteral("error-503-service_unavailable.json")},
        {504, QStringLiteral("error-504-gateway_timeout.json")},
    };
    if (!files.contains(status))
        return Response{status, QByteArray()};
    return fixture(files.value(status), status);
}

void FakeNotionServer::serve(std::shared_ptr<NotionWorkspace> workspace)
{
    std::lock_guard lock(m_state->mutex);
    m_state->workspace = std::move(workspace);
}

void FakeNotionServer::setObserver(std::function<void(const Request &, int status)> observer)
{
    std::lock_guard lock(m_state->mutex);
    m_state->observer = std::move(observer);
}

QList<FakeNotionServer::Request> FakeNotionServer::requests() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->requests;
}

int FakeNotionServer::requestCount() const
{
    std::lock_guard lock(m_state->mutex);
    return int(m_state->requests.size());
}

FakeNotionServer::Request FakeNotionServer::request(int index) const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->requests.value(index);
}

bool FakeNotionServer::waitForRequests(int count, int timeoutMs) const
{
    return QTest::qWaitFor([this, count] { return requestCount() >= count; }, timeoutMs);
}

void FakeNotionServer::clearRequests()
{
    std::lock_guard lock(m_state->mutex);
    m_state->requests.clear();
}
