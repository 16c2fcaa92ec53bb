#pragma once
// A real HTTP or HTTPS server on a free loopback port for the client tests,
// recording every request it gets.

#include <condition_variable>
#include <cstdlib>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SeenRequest
{
    std::string method;
    std::string path;   // decoded
    std::string target; // as sent
    httplib::Headers headers;
    httplib::Params params;
    std::string body;
    int remotePort = 0;
};

// Holds a handler until the test opens it (or the server goes down), so
// that time-outs happen without any sleeping on the test's side.
class Gate
{
public:
    void Wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_open; });
    }
    void Open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

class TestServer
{
public:
    // Plain HTTP, or HTTPS with the given certificate and key files.
    explicit TestServer(const std::string& certificate = {}, const std::string& key = {})
    {
        if (certificate.empty()) {
            m_server = std::make_unique<httplib::Server>();
        } else {
            m_server = std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str());
        }
        // Runs once the body is read and before the answer is written, so
        // the record is complete when the client has its answer.
        m_server->set_post_routing_handler([this](const httplib::Request& request, const httplib::Response&) {
            std::lock_guard lock(m_mutex);
            m_seen.push_back({request.method, request.path, request.target, request.headers, request.params,
                              request.body, request.remote_port});
        });
    }

    ~TestServer()
    {
        gate.Open();
        if (m_thread.joinable()) {
            // stop() only ends a loop that has started.
            while (!m_server->is_running()) {
                std::this_thread::yield();
            }
            m_server->stop();
            m_thread.join();
        }
    }

    httplib::Server& server() { return *m_server; }

    // Binds to a free loopback port and serves in the background. Requests
    // that arrive before the accept loop runs wait in the listen queue.
    void Start()
    {
        // The client honours the proxy settings of its environment; the
        // test's loopback server must be reached directly.
        for (const char* name :
             {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
            ::unsetenv(name);
        }
        m_port = m_server->bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
    }

    std::uint16_t port() const { return static_cast<std::uint16_t>(m_port); }

    std::vector<SeenRequest> Seen()
    {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

    Gate gate;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    std::vector<SeenRequest> m_seen;
};
