// The services as a process of their own, started by the test with settings
// the shared fixture does not have: the env file they write over what a
// leftover FILE.tmp holds, the deadline of a request that trickles in, and
// clients trickling from many addresses at once.
#include "emulator/services_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest/QTest>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modeOf(const QString& path)
{
    struct stat info{};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// A TCP connection to the services' port from a loopback address of its own,
// every send and receive bounded by `bound`; -1 when it cannot be made.
int connectFrom(const char* from, int port, std::chrono::seconds bound)
{
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0)
        return -1;
    const timeval limit{static_cast<time_t>(bound.count()), 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    if (::bind(sock, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0
        || ::connect(sock, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        ::close(sock);
        return -1;
    }
    return sock;
}

// One client of the probe: a connection, its TLS session once it has one,
// and the bytes it trickles.
struct Trickler {
    int sock = -1;
    SSL* ssl = nullptr;
    std::string bytes;
    std::size_t sent = 0;

    // Sends its next byte; false once the connection has ended.
    bool sendByte()
    {
        if (sent >= bytes.size())
            return true;
        const int n = ssl ? SSL_write(ssl, bytes.data() + sent, 1)
                          : static_cast<int>(::send(sock, bytes.data() + sent, 1, MSG_NOSIGNAL));
        sent += n == 1;
        return n == 1;
    }
    // Whether the services still hold the connection: nothing but what a TLS
    // session sends unasked (its tickets) has come, and no end.
    bool held()
    {
        ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
        char byte = 0;
        if (!ssl)
            return ::recv(sock, &byte, 1, MSG_PEEK) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        const int n = SSL_read(ssl, &byte, 1);
        return n <= 0 && SSL_get_error(ssl, n) == SSL_ERROR_WANT_READ;
    }
    void close()
    {
        if (ssl)
            SSL_free(ssl);
        if (sock >= 0)
            ::close(sock);
        ssl = nullptr;
        sock = -1;
    }
};

// One GET over a fresh TLS connection from 127.0.0.1, "Connection: close":
// the answer's status line, or nothing when none came within `bound`.
std::optional<std::string> statusOf(SSL_CTX* context, int port, const std::string& path, std::chrono::seconds bound)
{
    const int sock = connectFrom("127.0.0.1", port, bound);
    if (sock < 0)
        return std::nullopt;
    SSL* ssl = SSL_new(context);
    SSL_set_fd(ssl, sock);
    std::string answer;
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    if (SSL_connect(ssl) == 1 && SSL_write(ssl, request.data(), static_cast<int>(request.size())) > 0) {
        char buffer[4096];
        for (int n; answer.find("\r\n") == std::string::npos && (n = SSL_read(ssl, buffer, sizeof buffer)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(n));
    }
    SSL_free(ssl);
    ::close(sock);
    const auto end = answer.find("\r\n");
    if (end == std::string::npos)
        return std::nullopt;
    return answer.substr(0, end);
}

} // namespace

TEST(ServicesProcessTest, TheEnvFileIsPrivateWhateverALeftoverTmpFileHolds)
{
    for (const bool link : {false, true}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        tav::test::ServicesProcess services(QStringLiteral(TAV_SERVICES_BINARY), dir.path());
        const QString tmp = services.envFile() + QStringLiteral(".tmp");
        const QString victim = dir.filePath(QStringLiteral("victim"));
        QFile planted(link ? victim : tmp);
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write("planted");
        planted.close();
        ASSERT_TRUE(planted.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                           | QFileDevice::ReadOther));
        if (link)
            ASSERT_TRUE(QFile::link(victim, tmp));

        ASSERT_TRUE(services.start({}));
        EXPECT_EQ(modeOf(services.envFile()), 0600U) << (link ? "a link" : "a readable file");
        EXPECT_FALSE(QFile::exists(tmp));
        if (link) {
            QFile kept(victim);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), QByteArray("planted")) << "the link's target was written";
        }
    }
}

TEST(ServicesProcessTest, ARequestThatTricklesPastItsDeadlineIsCutOff)
{
    QTemporaryDir dir;
    tav::test::ServicesProcess services(QStringLiteral(TAV_SERVICES_BINARY), dir.path());
    ASSERT_TRUE(services.start({QStringLiteral("--request-deadline-seconds"), QStringLiteral("1")}));
    const auto env = tav::test::LocalServicesEnv::fromFile(services.envFile());
    ASSERT_TRUE(env);

    // A byte every 100 ms keeps each read within its time-out; only the
    // request's deadline ends it. Bounded: at most 5 s of bytes.
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(QUrl(env->controlUrl).port()));
    ASSERT_TRUE(socket.waitForConnected(5'000));
    const QByteArray request = "GET /counts HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + QByteArray(100, 'a');
    int sent = 0;
    for (; sent < 50 && socket.state() == QAbstractSocket::ConnectedState; ++sent) {
        socket.write(request.mid(sent, 1));
        // About time: the bytes must come slowly, each within the read time-out.
        QTest::qWait(100);
    }
    EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState) << "still connected after " << sent << " bytes";
    EXPECT_GE(sent, 5) << "cut off before its deadline";
}

TEST(ServicesProcessTest, ClientsTricklingFromManyAddressesStallNobody)
{
    // A bounded probe on loopback: 8 addresses × 32 clients (each address at
    // its share of connections), twice the services' workers. Half trickle a
    // TLS handshake, half a request after their handshake, a byte each every
    // 100 ms (within the silence allowed between reads), for at most 40 s.
    // Meanwhile requests from 127.0.0.1 must be answered, one after another.
    constexpr int kAddresses = 8;
    constexpr int kPerAddress = 32;
    constexpr int kRequests = 20;
    // The bound of a stall, not of speed: a request stuck behind the crowd is
    // answered only once the services let some of it go, at the request
    // deadline below (120 s). An answer comes in milliseconds (the figures
    // are printed); 30 s leaves room for the slowest build, and far less
    // than the deadline.
    constexpr std::chrono::seconds kStall{30};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    tav::test::ServicesProcess services(QStringLiteral(TAV_SERVICES_BINARY), dir.path());
    ASSERT_TRUE(services.start({QStringLiteral("--request-deadline-seconds"), QStringLiteral("120")}));
    const auto env = tav::test::LocalServicesEnv::fromFile(services.envFile());
    ASSERT_TRUE(env);

    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    ASSERT_TRUE(context);
    ASSERT_EQ(SSL_CTX_load_verify_locations(context.get(), QFile::encodeName(env->caFile).constData(), nullptr), 1);
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);

    std::vector<Trickler> crowd(kAddresses * kPerAddress);
    const std::unique_ptr<std::vector<Trickler>, void (*)(std::vector<Trickler>*)> closeAll(&crowd, [](auto* clients) {
        for (Trickler& client : *clients)
            client.close();
    });
    // Each client trickles from the moment it is connected; the clients
    // before `ready` are.
    std::atomic<std::size_t> ready{0};
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        for (int tick = 0; tick < 400 && !done; ++tick) {
            const std::size_t count = ready;
            for (std::size_t i = 0; i < count; ++i)
                crowd[i].sendByte();
            // About time: a slow client sends a byte now and then, never finishing.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    const std::unique_ptr<std::thread, void (*)(std::thread*)> stopTrickling(&trickle, [](std::thread* thread) {
        if (thread->joinable())
            thread->join();
    });
    // A handshake record announcing 512 bytes, or a request with a long header.
    const std::string handshake = std::string("\x16\x03\x01\x02\x00", 5) + std::string(512, '\x01');
    const std::string request = "POST /auth/api/v1/signin HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(1000, 'a');
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        Trickler& client = crowd[i];
        const std::string from = "127.0.0." + std::to_string(2 + i % kAddresses);
        client.sock = connectFrom(from.c_str(), env->port, kStall);
        if (client.sock < 0) {
            done = true;
            FAIL() << "client " << i << " from " << from << ": " << std::strerror(errno);
        }
        client.bytes = handshake;
        if (i % 2 == 1) {
            client.ssl = SSL_new(context.get());
            SSL_set_fd(client.ssl, client.sock);
            if (SSL_connect(client.ssl) != 1) {
                done = true;
                FAIL() << "client " << i << " from " << from << ": no TLS session within " << kStall.count() << " s";
            }
            client.bytes = request;
        }
        ready = i + 1;
    }

    std::vector<double> millis;
    for (int i = 0; i < kRequests; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const auto status = statusOf(context.get(), env->port, "/auth/api/v1/version/min-supported", kStall);
        millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        EXPECT_EQ(status.value_or("no answer"), "HTTP/1.1 200 OK") << "request " << i;
        if (!status)
            break;
    }
    done = true;
    trickle.join();
    const auto held = std::count_if(crowd.begin(), crowd.end(), [](Trickler& client) { return client.held(); });
    EXPECT_EQ(held, static_cast<long>(crowd.size())) << "the services let the crowd go before the requests were made";

    std::sort(millis.begin(), millis.end());
    std::cout << "probe: " << held << " trickling clients from " << kAddresses << " addresses held; " << millis.size()
              << " requests from 127.0.0.1 answered in " << millis.front() << " ms at least, "
              << millis[millis.size() / 2] << " ms as median, " << millis.back() << " ms at most" << std::endl;
}
