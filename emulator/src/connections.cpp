#include "connections.h"

#include <openssl/err.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace tav::services {

bool ClientCounts::enter(const std::string& address)
{
    std::lock_guard lock(m_mutex);
    std::size_t& held = m_held[address];
    if (held >= m_max)
        return false;
    ++held;
    return true;
}

void ClientCounts::leave(const std::string& address)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_held.find(address);
    if (it != m_held.end() && --it->second == 0)
        m_held.erase(it);
}

namespace {

using Clock = std::chrono::steady_clock;

// Set while a request is handled, on its worker's thread.
thread_local bool t_closeAfterAnswer = false;

std::string addressOf(int sock, bool peer, int* port)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int rc = peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length)
                        : ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    char text[INET6_ADDRSTRLEN] = {};
    *port = 0;
    if (rc != 0)
        return {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        *port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        *port = ntohs(v6->sin6_port);
    }
    return text;
}

// Waits until the socket can be read (or written) or the time is up.
bool waitFor(int sock, short events, Clock::time_point until)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{sock, events, 0};
        const int rc = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1'000'000)));
        if (rc > 0)
            return true;
        if (rc == 0 || errno != EINTR)
            return false;
    }
}

// A non-blocking connection read against two clocks: the silence allowed
// between reads and the deadline of the request being read.
class DeadlineStream final : public httplib::Stream {
public:
    DeadlineStream(int sock, SSL* ssl, const ConnectionLimits& limits) : m_sock(sock), m_ssl(ssl), m_limits(limits) {}

    void startRequest() { m_deadline = Clock::now() + m_limits.requestDeadline; }

    // Whether the next request starts within the silence allowed between requests.
    bool awaitRequest()
    {
        if (m_bufferAt < m_buffer.size() || (m_ssl && SSL_pending(m_ssl) > 0))
            return true;
        return waitFor(m_sock, POLLIN, Clock::now() + m_limits.readTimeout);
    }

    bool is_readable() const override { return waitFor(m_sock, POLLIN, readLimit()); }
    bool is_writable() const override { return waitFor(m_sock, POLLOUT, Clock::now() + m_limits.writeTimeout); }

    ssize_t read(char* ptr, size_t size) override
    {
        if (m_bufferAt < m_buffer.size()) {
            const size_t n = std::min(size, m_buffer.size() - m_bufferAt);
            std::copy_n(m_buffer.data() + m_bufferAt, n, ptr);
            m_bufferAt += n;
            return static_cast<ssize_t>(n);
        }
        // Small reads (the request line and headers are read a byte at a time)
        // go through a buffer.
        if (size < kBufferSize) {
            m_buffer.resize(kBufferSize);
            const ssize_t n = readSome(m_buffer.data(), kBufferSize);
            m_buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
            m_bufferAt = 0;
            return n > 0 ? read(ptr, size) : n;
        }
        return readSome(ptr, size);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        const auto until = Clock::now() + m_limits.writeTimeout;
        for (;;) {
            if (m_ssl) {
                ERR_clear_error();
                const int n = SSL_write(m_ssl, ptr, static_cast<int>(std::min<size_t>(size, 1 << 30)));
                if (n > 0)
                    return n;
                const int error = SSL_get_error(m_ssl, n);
                if (error != SSL_ERROR_WANT_WRITE && error != SSL_ERROR_WANT_READ)
                    return -1;
                if (!waitFor(m_sock, error == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN, until))
                    return -1;
            } else {
                const ssize_t n = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
                if (n >= 0)
                    return n;
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    return -1;
                if (!waitFor(m_sock, POLLOUT, until))
                    return -1;
            }
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { ip = addressOf(m_sock, true, &port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { ip = addressOf(m_sock, false, &port); }
    socket_t socket() const override { return m_sock; }

private:
    static constexpr size_t kBufferSize = 4096;

    // The earlier of the next read's silence limit and the request's deadline.
    Clock::time_point readLimit() const { return std::min(Clock::now() + m_limits.readTimeout, m_deadline); }

    ssize_t readSome(char* ptr, size_t size)
    {
        const auto until = readLimit();
        for (;;) {
            if (m_ssl) {
                ERR_clear_error();
                const int n = SSL_read(m_ssl, ptr, static_cast<int>(std::min<size_t>(size, 1 << 30)));
                if (n > 0)
                    return n;
                const int error = SSL_get_error(m_ssl, n);
                if (error == SSL_ERROR_ZERO_RETURN)
                    return 0;
                if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
                    return -1;
                if (!waitFor(m_sock, error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, until))
                    return -1;
            } else {
                const ssize_t n = ::recv(m_sock, ptr, size, 0);
                if (n >= 0)
                    return n;
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    return -1;
                if (!waitFor(m_sock, POLLIN, until))
                    return -1;
            }
        }
    }

    int m_sock;
    SSL* m_ssl;
    const ConnectionLimits& m_limits;
    Clock::time_point m_deadline = Clock::time_point::max();
    std::string m_buffer;
    size_t m_bufferAt = 0;
};

// The TLS handshake within the deadline of the first request.
bool acceptTls(SSL* ssl, int sock, const ConnectionLimits& limits)
{
    const auto until = Clock::now() + limits.requestDeadline;
    for (;;) {
        ERR_clear_error();
        const int rc = SSL_accept(ssl);
        if (rc == 1)
            return true;
        const int error = SSL_get_error(ssl, rc);
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
            return false;
        if (!waitFor(sock, error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT,
                     std::min(until, Clock::now() + limits.readTimeout)))
            return false;
    }
}

void serveRequests(int sock, SSL* ssl, const ConnectionLimits& limits, const ServeRequest& serveRequest)
{
    DeadlineStream stream(sock, ssl, limits);
    for (std::size_t served = 0; served < limits.maxRequestsPerConnection; ++served) {
        if (served > 0 && !stream.awaitRequest())
            return;
        stream.startRequest();
        bool closed = false;
        const bool last = served + 1 == limits.maxRequestsPerConnection;
        t_closeAfterAnswer = false;
        const bool ok = serveRequest(stream, last, closed, [ssl](httplib::Request& req) { req.ssl = ssl; });
        if (!ok || closed || t_closeAfterAnswer)
            return;
    }
}

} // namespace

void closeAfterThisAnswer() { t_closeAfterAnswer = true; }

void serveConnection(int sock, SSL_CTX* sslContext, const ConnectionLimits& limits, ClientCounts& counts,
                     const ServeRequest& serveRequest)
{
    int port = 0;
    const std::string client = addressOf(sock, true, &port);
    if (!counts.enter(client)) {
        // Past the client's share: closed at once, so the crowd of one address
        // cannot take the workers that serve the others.
        ::close(sock);
        return;
    }
    ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
    if (!sslContext) {
        serveRequests(sock, nullptr, limits, serveRequest);
    } else if (SSL* ssl = SSL_new(sslContext)) {
        SSL_set_mode(ssl, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        if (SSL_set_fd(ssl, sock) == 1 && acceptTls(ssl, sock, limits)) {
            serveRequests(sock, ssl, limits, serveRequest);
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    counts.leave(client);
}

} // namespace tav::services
