#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

#include <openssl/ssl.h>

namespace tav::services {

// What bounds one connection: the time a request may take to arrive (its
// line, headers and body, from its first byte), the silence allowed between
// reads and between kept-alive requests, and the connections one client
// address may hold at once.
struct ConnectionLimits {
    std::chrono::milliseconds requestDeadline{10'000};
    std::chrono::milliseconds readTimeout{2'000};
    std::chrono::milliseconds writeTimeout{5'000};
    std::size_t maxPerClient = 32;
    std::size_t maxRequestsPerConnection = 1000;
};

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

// Serves one accepted connection under the limits: TLS when ssl is given (the
// handshake shares the first request's deadline), plain HTTP otherwise. Each
// request goes to serveRequest, the server's own parser and router. The
// socket is closed on return.
using ServeRequest = std::function<bool(httplib::Stream& stream, bool closeConnection, bool& connectionClosed,
                                        const std::function<void(httplib::Request&)>& setup)>;
void serveConnection(int sock, SSL_CTX* ssl, const ConnectionLimits& limits, ClientCounts& counts,
                     const ServeRequest& serveRequest);

// A cpp-httplib listener whose connections are served by serveConnection:
// cpp-httplib's own times out each read, not a whole request, so a client
// that trickles its request a byte at a time would hold a worker for ever.
template <class Base>
class Listener : public Base {
public:
    template <class... Args>
    explicit Listener(const ConnectionLimits& limits, Args&&... args)
        : Base(std::forward<Args>(args)...), m_limits(limits), m_counts(limits.maxPerClient)
    {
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
        serveConnection(sock, ssl, m_limits, m_counts,
                        [this](httplib::Stream& stream, bool close, bool& closed,
                               const std::function<void(httplib::Request&)>& setup) {
                            return this->process_request(stream, close, closed, setup);
                        });
        return true;
    }

    ConnectionLimits m_limits;
    ClientCounts m_counts;
};

} // namespace tav::services
