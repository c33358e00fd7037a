#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <semaphore>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <openssl/ssl.h>

namespace tav::services {

// What bounds one connection: the time a request may take to arrive (its
// line, headers and body, from its first byte), the silence allowed between
// reads and between kept-alive requests, and the connections one client
// address may hold at once. And what bounds a listener: the workers that
// handle whole requests, and the connections read at once, each on a thread
// of its own that never holds a worker while its request is still arriving.
struct ConnectionLimits {
    std::chrono::milliseconds requestDeadline{10'000};
    std::chrono::milliseconds readTimeout{2'000};
    std::chrono::milliseconds writeTimeout{5'000};
    std::size_t maxPerClient = 32;
    std::size_t maxRequestsPerConnection = 1000;
    // The largest body read; a larger declared one is read off and dropped.
    std::size_t maxBodyBytes = 4 * 1024 * 1024;
    std::size_t workers = 128;
    std::size_t maxConnections = 1024;
};

// The threads that read connections: one per connection being served, made
// as connections come, up to a most; a connection past it waits for one.
class ConnectionThreads final : public httplib::TaskQueue {
public:
    explicit ConnectionThreads(std::size_t most) : m_most(most) {}
    ~ConnectionThreads() override { shutdown(); }
    void enqueue(std::function<void()> job) override;
    // Runs the jobs queued, then ends every thread.
    void shutdown() override;

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    std::size_t m_idle = 0;
    std::size_t m_most;
    bool m_stopping = false;
};

using Workers = std::counting_semaphore<>;

// The connections each client address holds now.
class ClientCounts {
public:
    explicit ClientCounts(std::size_t maxPerClient) : m_max(maxPerClient) {}
    // False, and nothing counted, when the address already holds its share.
    bool enter(const std::string& address);
    void leave(const std::string& address);

private:
    std::mutex m_mutex;
    std::size_t m_max;
    std::map<std::string, std::size_t> m_held;
};

// Ends the connection once the answer of the request being handled is sent:
// for an answer given without reading the request's body, which would
// otherwise be read as the next request. Call on the worker that handles it.
void closeAfterThisAnswer();

// Gives back the worker that handles the request being answered, for an
// answer that goes on streaming on its connection's thread: the other routes
// keep every worker. Call on that thread.
void releaseThisWorker();

// The request being handled on this thread as it came: its line and headers,
// in their order, without the blank line. Call on the worker that handles it.
std::string_view thisRequestHead();

// Whether the client of the connection being answered on this thread has
// closed it (or the connection failed): for an answer that waits between writes.
bool thisClientHasGone();

// Serves one accepted connection under the limits: TLS when ssl is given (the
// handshake shares the first request's deadline), plain HTTP otherwise. Each
// request is read whole (a body over the limit read off and dropped) before
// it takes one of the workers and goes to serveRequest, the server's own
// parser and router, which reads it from memory. The socket is closed on
// return.
using ServeRequest = std::function<bool(httplib::Stream& stream, bool closeConnection, bool& connectionClosed,
                                        const std::function<void(httplib::Request&)>& setup)>;
void serveConnection(int sock, SSL_CTX* ssl, const ConnectionLimits& limits, ClientCounts& counts, Workers& workers,
                     const ServeRequest& serveRequest);

// A cpp-httplib listener whose connections are served by serveConnection, on
// ConnectionThreads: cpp-httplib's own times out each read, not a whole
// request, and reads a request on the worker that handles it, so clients that
// trickle their requests a byte at a time would hold every worker.
template <class Base>
class Listener : public Base {
public:
    template <class... Args>
    explicit Listener(const ConnectionLimits& limits, Args&&... args)
        : Base(std::forward<Args>(args)...), m_limits(limits), m_counts(limits.maxPerClient),
          m_workers(static_cast<std::ptrdiff_t>(limits.workers))
    {
        this->new_task_queue = [most = limits.maxConnections] { return new ConnectionThreads(most); };
    }

    // Call after binding: an accept queue as long as the system allows, where
    // cpp-httplib asks for 5.
    void widenBacklog()
    {
        if (::listen(this->svr_sock_, SOMAXCONN) != 0)
            std::perror("testavia_services: cannot widen the listen backlog");
    }

private:
    bool process_and_close_socket(socket_t sock) override
    {
        SSL_CTX* ssl = nullptr;
        if constexpr (std::is_base_of_v<httplib::SSLServer, Base>)
            ssl = this->ssl_context();
        serveConnection(sock, ssl, m_limits, m_counts, m_workers,
                        [this](httplib::Stream& stream, bool close, bool& closed,
                               const std::function<void(httplib::Request&)>& setup) {
                            return this->process_request(stream, close, closed, setup);
                        });
        return true;
    }

    ConnectionLimits m_limits;
    ClientCounts m_counts;
    Workers m_workers;
};

} // namespace tav::services
