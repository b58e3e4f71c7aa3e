/*
 * Runs a small HTTP server on its own thread, so clients can be tested over a real connection. The
 * test sets the reply with answer(), points the client at base(), and reads the requests back
 * through seen(). The reply and the request list are shared between the test and the server's
 * threads under one mutex.
 */
#pragma once

#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

// An HTTP host on 127.0.0.1 answering every GET with one status and body (after an optional
// pause), and recording the path and query of each request.
class FakeJsonHost final
{
public:
    struct Seen
    {
        QString path;
        QUrlQuery query;
    };

    FakeJsonHost()
    {
        m_server.Get(R"(/.*)", [this](const httplib::Request &request, httplib::Response &response) {
            // Copied out under the lock and slept on after it, so a slow reply does not block
            // answer() or seen().
            std::chrono::milliseconds pause{};
            {
                std::lock_guard lock(m_mutex);
                QUrlQuery query;
                for (const auto &[key, value] : request.params)
                    query.addQueryItem(QString::fromStdString(key), QString::fromStdString(value));
                m_seen.append({QString::fromStdString(request.path), query});
                response.status = m_status;
                response.set_content(m_body, "application/json");
                pause = m_pause;
            }
            std::this_thread::sleep_for(pause);
        });
        // The port is known before the thread starts, so base() needs no lock.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits for the server to run, so the first request finds it listening and stop() cannot
        // come too early.
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~FakeJsonHost()
    {
        // stop() makes the listening call return; without it the join would wait forever.
        m_server.stop();
        m_thread.join();
    }
    // The route and the thread capture this, so the object must stay where it was built.
    FakeJsonHost(const FakeJsonHost &) = delete;
    FakeJsonHost &operator=(const FakeJsonHost &) = delete;

    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)); }
    // The reply holds for all later requests until the next call.
    void answer(const std::string &body, int status = 200, std::chrono::milliseconds pause = {})
    {
        std::lock_guard lock(m_mutex);
        m_body = body;
        m_status = status;
        m_pause = pause;
    }
    QList<Seen> seen() const
    {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::string m_body = "{}";
    int m_status = 200;
    std::chrono::milliseconds m_pause{};
    QList<Seen> m_seen;
};
