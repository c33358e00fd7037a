#include "connections.h"

#include <openssl/err.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>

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

void ConnectionThreads::enqueue(std::function<void()> job)
{
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
    if (m_jobs.size() > m_idle && m_threads.size() < m_most)
        m_threads.emplace_back([this] { run(); });
    else
        m_wake.notify_one();
}

void ConnectionThreads::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_wake.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
        --m_idle;
        if (m_jobs.empty())
            return;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

void ConnectionThreads::shutdown()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        threads.swap(m_threads);
    }
    m_wake.notify_all();
    for (std::thread& thread : threads)
        thread.join();
}

namespace {

using Clock = std::chrono::steady_clock;

// Set while a request is handled, on its worker's thread.
thread_local bool t_closeAfterAnswer = false;
thread_local std::string_view t_head;
thread_local int t_sock = -1;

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

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// What the head of a request (its line and headers, without the blank line)
// says of its body: the bytes that follow it, as the server will read them,
// and whether the client waits for "100 Continue" before it sends them. A
// body the server leaves unread (of a GET, or a chunked one, or one whose
// length is missing, repeated or not a number, or a form body over the form
// limit) counts as none: the server answers such a request without reading
// on and ends the connection.
struct BodyShape {
    std::uint64_t length = 0;
    bool expectsContinue = false;
};

BodyShape bodyOf(std::string_view head, std::size_t bodyLimit)
{
    const auto lineEnd = head.find("\r\n");
    const std::string_view method = head.substr(0, head.find(' '));
    const bool bodyRead = method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
    int lengths = 0;
    std::string_view length;
    bool chunked = false;
    bool expectsContinue = false;
    bool form = false;
    for (std::size_t at = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2; at < head.size();) {
        const auto end = std::min(head.find("\r\n", at), head.size());
        const std::string_view line = head.substr(at, end - at);
        at = end + 2;
        const auto colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = trimmed(line.substr(0, colon));
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (equalsIgnoringCase(name, "Content-Length")) {
            ++lengths;
            length = value;
        } else if (equalsIgnoringCase(name, "Transfer-Encoding")) {
            chunked = true;
        } else if (equalsIgnoringCase(name, "Expect")) {
            expectsContinue = equalsIgnoringCase(value, "100-continue");
        } else if (equalsIgnoringCase(name, "Content-Type")) {
            form = value.rfind("application/x-www-form-urlencoded", 0) == 0;
        }
    }
    if (!bodyRead || chunked || lengths != 1 || length.empty() || length.size() > 19
        || length.find_first_not_of("0123456789") != std::string_view::npos)
        return {};
    const std::uint64_t declared = std::stoull(std::string(length));
    if (form && declared > std::min<std::uint64_t>(bodyLimit, CPPHTTPLIB_FORM_URL_ENCODED_PAYLOAD_MAX_LENGTH))
        return {};
    return BodyShape{declared, expectsContinue};
}

// A non-blocking connection read against two clocks: the silence allowed
// between reads and the deadline of the request being read. A request is read
// whole into memory first (readRequest); the server's parser then reads it
// from there and never from the connection, so no worker waits on a client.
class DeadlineStream final : public httplib::Stream {
public:
    DeadlineStream(int sock, SSL* ssl, const ConnectionLimits& limits) : m_sock(sock), m_ssl(ssl), m_limits(limits) {}

    void startRequest(Clock::time_point deadline) { m_deadline = deadline; }

    // The line and headers of the request read last.
    std::string_view head() const { return std::string_view(m_buffer).substr(0, m_headEnd); }

    // Whether the next request starts within the silence allowed between requests.
    bool awaitRequest()
    {
        if (m_requestEnd < m_buffer.size() || (m_ssl && SSL_pending(m_ssl) > 0))
            return true;
        return waitFor(m_sock, POLLIN, Clock::now() + m_limits.readTimeout);
    }

    // Reads the next request whole, within its deadline: false when the
    // connection is to end (the client left, fell silent, ran out of time
    // or sent a head longer than any request has). A body over the limit is
    // read off and dropped; the parser reads zeros in its place, as many as
    // were declared, and answers 413.
    bool readRequest()
    {
        m_buffer.erase(0, m_requestEnd);
        m_at = 0;
        m_requestEnd = 0;
        m_headEnd = 0;
        m_zeros = 0;
        std::size_t headEnd = 0;
        for (std::size_t searched = 0; (headEnd = m_buffer.find("\r\n\r\n", searched)) == std::string::npos;) {
            searched = m_buffer.size() < 3 ? 0 : m_buffer.size() - 3;
            if (m_buffer.size() > kMaxHeadBytes || !fill())
                return false;
        }
        m_headEnd = headEnd;
        const std::size_t bodyAt = headEnd + 4;
        const BodyShape body = bodyOf(std::string_view(m_buffer).substr(0, headEnd), m_limits.maxBodyBytes);
        m_requestEnd = bodyAt;
        if (body.length == 0)
            return true;
        // The server's parser says "100 Continue" too; a client takes any
        // number of them before the answer.
        if (body.expectsContinue && m_buffer.size() == bodyAt && !writeAll("HTTP/1.1 100 Continue\r\n\r\n"))
            return false;
        if (body.length <= m_limits.maxBodyBytes) {
            while (m_buffer.size() - bodyAt < body.length)
                if (!fill())
                    return false;
            m_requestEnd = bodyAt + static_cast<std::size_t>(body.length);
            return true;
        }
        std::uint64_t left = body.length;
        const std::size_t held = std::min<std::uint64_t>(m_buffer.size() - bodyAt, left);
        m_buffer.erase(bodyAt, held);
        left -= held;
        while (left > 0) {
            const std::size_t before = m_buffer.size();
            if (!fill())
                return false;
            const std::size_t dropped = std::min<std::uint64_t>(m_buffer.size() - before, left);
            m_buffer.erase(before, dropped);
            left -= dropped;
        }
        m_zeros = body.length;
        return true;
    }

    bool is_readable() const override { return m_zeros > 0 || m_at < m_requestEnd; }
    bool is_writable() const override { return waitFor(m_sock, POLLOUT, Clock::now() + m_limits.writeTimeout); }

    // The request read by readRequest, and nothing past it.
    ssize_t read(char* ptr, size_t size) override
    {
        if (m_zeros > 0 && m_at == m_requestEnd) {
            const size_t n = static_cast<size_t>(std::min<std::uint64_t>(size, m_zeros));
            std::fill_n(ptr, n, '\0');
            m_zeros -= n;
            return static_cast<ssize_t>(n);
        }
        const size_t n = std::min(size, m_requestEnd - m_at);
        std::copy_n(m_buffer.data() + m_at, n, ptr);
        m_at += n;
        return static_cast<ssize_t>(n);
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
    static constexpr size_t kReadSize = 16 * 1024;
    // Far more than any request line and headers the services take.
    static constexpr size_t kMaxHeadBytes = 64 * 1024;

    // The earlier of the next read's silence limit and the request's deadline.
    Clock::time_point readLimit() const { return std::min(Clock::now() + m_limits.readTimeout, m_deadline); }

    bool writeAll(std::string_view text)
    {
        while (!text.empty()) {
            const ssize_t n = write(text.data(), text.size());
            if (n <= 0)
                return false;
            text.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }

    // Appends what the connection has next to the buffer; false at its end,
    // on an error, or when it stays silent past the limits.
    bool fill()
    {
        const size_t before = m_buffer.size();
        m_buffer.resize(before + kReadSize);
        const ssize_t n = readSome(m_buffer.data() + before, kReadSize);
        m_buffer.resize(before + (n > 0 ? static_cast<size_t>(n) : 0));
        return n > 0;
    }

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
    // What has come of the connection: the request being served, up to
    // m_requestEnd, and whatever the client has sent after it.
    std::string m_buffer;
    size_t m_at = 0;
    size_t m_requestEnd = 0;
    size_t m_headEnd = 0;
    // The zeros that stand, at m_requestEnd, for a body read off and dropped.
    std::uint64_t m_zeros = 0;
};

// The TLS handshake within the deadline of the first request.
bool acceptTls(SSL* ssl, int sock, const ConnectionLimits& limits, Clock::time_point until)
{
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

// Holds one of the workers while a whole request is handled, unless an
// answer that streams gives it back first.
class WorkerTurn;
thread_local WorkerTurn* t_turn = nullptr;

class WorkerTurn {
public:
    explicit WorkerTurn(Workers& workers) : m_workers(workers)
    {
        m_workers.acquire();
        t_turn = this;
    }
    ~WorkerTurn()
    {
        t_turn = nullptr;
        giveBack();
    }
    WorkerTurn(const WorkerTurn&) = delete;
    WorkerTurn& operator=(const WorkerTurn&) = delete;

    void giveBack()
    {
        if (m_held) {
            m_held = false;
            m_workers.release();
        }
    }

private:
    Workers& m_workers;
    bool m_held = true;
};

// Serves the connection's requests; the first one's deadline started with
// the connection (its TLS handshake included).
void serveRequests(int sock, SSL* ssl, const ConnectionLimits& limits, Workers& workers, Clock::time_point firstDeadline,
                   const ServeRequest& serveRequest)
{
    DeadlineStream stream(sock, ssl, limits);
    for (std::size_t served = 0; served < limits.maxRequestsPerConnection; ++served) {
        if (served > 0 && !stream.awaitRequest())
            return;
        stream.startRequest(served == 0 ? firstDeadline : Clock::now() + limits.requestDeadline);
        if (!stream.readRequest())
            return;
        bool closed = false;
        const bool last = served + 1 == limits.maxRequestsPerConnection;
        t_closeAfterAnswer = false;
        bool ok = false;
        {
            WorkerTurn turn(workers);
            t_head = stream.head();
            t_sock = sock;
            ok = serveRequest(stream, last, closed, [ssl](httplib::Request& req) { req.ssl = ssl; });
            t_head = {};
            t_sock = -1;
        }
        if (!ok || closed || t_closeAfterAnswer)
            return;
    }
}

} // namespace

void closeAfterThisAnswer() { t_closeAfterAnswer = true; }

void releaseThisWorker()
{
    if (t_turn)
        t_turn->giveBack();
}

std::string_view thisRequestHead() { return t_head; }

bool thisClientHasGone()
{
    if (t_sock < 0)
        return false;
    pollfd p{t_sock, POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void serveConnection(int sock, SSL_CTX* sslContext, const ConnectionLimits& limits, ClientCounts& counts,
                     Workers& workers, const ServeRequest& serveRequest)
{
    const auto firstDeadline = Clock::now() + limits.requestDeadline;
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
        serveRequests(sock, nullptr, limits, workers, firstDeadline, serveRequest);
    } else if (SSL* ssl = SSL_new(sslContext)) {
        SSL_set_mode(ssl, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        if (SSL_set_fd(ssl, sock) == 1 && acceptTls(ssl, sock, limits, firstDeadline)) {
            serveRequests(sock, ssl, limits, workers, firstDeadline, serveRequest);
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    counts.leave(client);
}

} // namespace tav::services
