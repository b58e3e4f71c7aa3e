#pragma once

#include <QString>
#include <QUrl>

#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// The practice's web site on 127.0.0.1: serves the bodies it is given and counts the requests.
class FakeFeedHost final
{
public:
    FakeFeedHost()
    {
        m_server.Get(R"(/feeds/(.+))", [this](const httplib::Request &request, httplib::Response &response) {
            ++m_requests;
            std::lock_guard lock(m_mutex);
            response.status = m_status;
            response.set_content(m_bodies[request.matches[1].str()], "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~FakeFeedHost()
    {
        m_server.stop();
        m_thread.join();
    }
    FakeFeedHost(const FakeFeedHost &) = delete;
    FakeFeedHost &operator=(const FakeFeedHost &) = delete;

    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/feeds").arg(m_port)); }
    void serve(const std::string &file, const std::string &body, int status = 200)
    {
        std::lock_guard lock(m_mutex);
        m_bodies[file] = body;
        m_status = status;
    }
    int requests() const { return m_requests; }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    std::map<std::string, std::string> m_bodies;
    int m_status = 200;
    std::atomic<int> m_requests{0};
};
