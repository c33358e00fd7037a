// The local services: the authentication, assets, inheritor and notification
// services on loopback HTTPS, for tests and local runs.
//
//   testavia_services --state DIR --env-file FILE [--port N] [--control-port N]
//                     [--max-body-bytes N] [--min-version V] [--min-version-message TEXT]
//                     [--request-deadline-seconds N] [--max-connections-per-client N] [--max-upload-parts N]
//                     [--max-upload-bytes N] [--upload-ttl-seconds N] [--default-quota-bytes N]
//                     [--max-designations-per-owner N] [--max-pii-bytes-per-owner N] [--portraits DIR] [--daemon]
//   testavia_services --stop --env-file FILE
//
// At start it makes a fresh CA and a server certificate for 127.0.0.1 and
// localhost (keys stay in memory; the certificates are written into DIR), opens
// its SQLite storage in DIR, listens on the given ports (0: chosen by the
// system) and then writes the addresses, ports, CA path, body limit and the
// control secret into FILE (readable by its owner only) as shell assignments.
// --daemon returns once FILE is written and leaves the services running in the
// background, logging to DIR/services.log.
#include "asset_store.h"
#include "connections.h"
#include "local_services.h"
#include "pki.h"

#include <httplib.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace tav::services;

namespace {

// Both ports listen on loopback only.
constexpr const char* kLoopback = "127.0.0.1";

constexpr long long kMaxBodyLimit = 1LL << 30;
// SQLite holds no value longer than 1,000,000,000 bytes.
constexpr long long kMaxUploadBytes = 900LL * 1024 * 1024;

// The workers that handle whole requests. A request takes one only once it has
// arrived, so clients that trickle theirs hold none.
constexpr std::size_t kWorkers = 128;
// The connections read at once, each on a thread of its own: those of 32
// client addresses at their share (--max-connections-per-client); one past it
// waits until another ends, which the limits of every connection bound.
constexpr std::size_t kConnections = 1024;
// How long a worker waits for a silent client (between reads, or for the next
// request on a kept-alive connection) before it lets the connection go.
constexpr std::chrono::seconds kReadTimeout{2};

// The limits of every connection of both listeners.
ConnectionLimits connectionLimits(const ServicesOptions& options)
{
    ConnectionLimits limits;
    limits.requestDeadline = std::chrono::seconds(options.requestDeadlineSeconds);
    limits.readTimeout = kReadTimeout;
    limits.maxPerClient = options.maxConnectionsPerClient;
    limits.maxBodyBytes = options.maxBodyBytes;
    limits.workers = options.workers;
    limits.maxConnections = kConnections;
    return limits;
}

// What both listeners share besides their connection limits: answers sent
// without waiting to fill a packet (an answer written in two parts would
// otherwise wait for the client's delayed acknowledgement, some 40 ms) and the
// body limit (a larger declared body is read off and answered 413).
void configure(httplib::Server& server, std::size_t maxBodyBytes)
{
    server.set_tcp_nodelay(true);
    server.set_payload_max_length(maxBodyBytes);
}

struct Args {
    std::string state;
    std::string envFile;
    int port = 0;
    int controlPort = 0;
    bool daemon = false;
    bool stop = false;
    ServicesOptions options;
};

[[noreturn]] void usage(const std::string& problem)
{
    std::cerr << "testavia_services: " << problem << "\n"
              << "usage: testavia_services --state DIR --env-file FILE [--port N] [--control-port N]\n"
                 "                         [--max-body-bytes N] [--min-version V] [--min-version-message TEXT]\n"
                 "                         [--request-deadline-seconds N] [--max-connections-per-client N]\n"
                 "                         [--max-upload-parts N] [--max-upload-bytes N] [--upload-ttl-seconds N]\n"
                 "                         [--default-quota-bytes N] [--max-designations-per-owner N]\n"
                 "                         [--max-pii-bytes-per-owner N] [--workers N] [--portraits DIR] [--daemon]\n"
                 "       testavia_services --stop --env-file FILE\n";
    std::exit(2);
}

Args parseArgs(int argc, char** argv)
{
    Args a;
    a.options.portraitsDir = TAV_PORTRAITS_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usage(arg + " needs a value");
            return argv[++i];
        };
        const auto number = [&]() {
            const std::string text = value();
            if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 5)
                usage(arg + " needs a port number");
            return std::stoi(text);
        };
        const auto byteCount = [&]() {
            const std::string text = value();
            if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 10
                || std::stoll(text) < 1 || std::stoll(text) > kMaxBodyLimit)
                usage(arg + " needs a byte count from 1 to " + std::to_string(kMaxBodyLimit));
            return static_cast<std::size_t>(std::stoll(text));
        };
        const auto count = [&](long long most) {
            const std::string text = value();
            if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 18
                || std::stoll(text) < 1 || std::stoll(text) > most)
                usage(arg + " needs a whole number from 1 to " + std::to_string(most));
            return static_cast<std::int64_t>(std::stoll(text));
        };
        if (arg == "--state") a.state = value();
        else if (arg == "--env-file") a.envFile = value();
        else if (arg == "--port") a.port = number();
        else if (arg == "--control-port") a.controlPort = number();
        else if (arg == "--max-body-bytes") a.options.maxBodyBytes = byteCount();
        else if (arg == "--request-deadline-seconds") a.options.requestDeadlineSeconds = count(3600);
        else if (arg == "--workers") a.options.workers = static_cast<std::size_t>(count(kWorkers));
        else if (arg == "--max-connections-per-client") a.options.maxConnectionsPerClient = static_cast<std::size_t>(count(kWorkers));
        else if (arg == "--max-upload-parts") a.options.uploadLimits.maxParts = count(1'000'000);
        else if (arg == "--max-upload-bytes") a.options.uploadLimits.maxBytes = count(kMaxUploadBytes);
        else if (arg == "--upload-ttl-seconds") a.options.uploadLimits.ttlSeconds = count(365LL * 86400);
        else if (arg == "--default-quota-bytes") a.options.uploadLimits.defaultQuotaBytes = count(1LL << 50);
        else if (arg == "--max-designations-per-owner") a.options.inheritorLimits.maxDesignations = count(1'000'000'000);
        else if (arg == "--max-pii-bytes-per-owner") a.options.inheritorLimits.maxPiiBytes = count(1LL << 40);
        else if (arg == "--portraits") a.options.portraitsDir = value();
        else if (arg == "--min-version") a.options.minVersion = value();
        else if (arg == "--min-version-message") a.options.minVersionMessage = value();
        else if (arg == "--daemon") a.daemon = true;
        else if (arg == "--stop") a.stop = true;
        else usage("unknown argument " + arg);
    }
    if (a.envFile.empty() || (!a.stop && a.state.empty()))
        usage("--state and --env-file are required");
    return a;
}

std::string shellQuote(const std::string& value)
{
    std::string out = "'";
    for (char c : value)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::map<std::string, std::string> readEnvFile(const std::string& path)
{
    std::map<std::string, std::string> values;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos || line[0] == '#')
            continue;
        std::string value = line.substr(eq + 1);
        if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
            value = value.substr(1, value.size() - 2);
        values[line.substr(0, eq)] = value;
    }
    return values;
}

// Whether the process is still running (a zombie waiting for its parent has
// ended as far as anyone here cares).
bool isRunning(pid_t pid)
{
    if (::kill(pid, 0) != 0)
        return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    return close == std::string::npos || line.compare(close, 3, ") Z") != 0;
}

// Asks the services of envFile to stop and returns once their process has
// ended, so that services started right after never meet them.
int stopRunning(const std::string& envFile)
{
    const auto values = readEnvFile(envFile);
    const auto port = values.find("TESTAVIA_SERVICES_CONTROL_PORT");
    const auto secret = values.find("TESTAVIA_SERVICES_CONTROL_SECRET");
    const auto pid = values.find("TESTAVIA_SERVICES_PID");
    if (port == values.end() || secret == values.end() || pid == values.end()) {
        std::cerr << "testavia_services: no control port, secret or pid in " << envFile << "\n";
        return 1;
    }
    httplib::Client control(kLoopback, std::stoi(port->second));
    control.set_bearer_token_auth(secret->second);
    const auto res = control.Post("/shutdown");
    if (!res || res->status != 204) {
        std::cerr << "testavia_services: the services did not answer the shutdown request\n";
        return 1;
    }
    for (int i = 0; i < 300; ++i) {
        if (!isRunning(static_cast<pid_t>(std::stol(pid->second))))
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::cerr << "testavia_services: the services did not stop within 15 s\n";
    return 1;
}

// The ALPN choice of the services: HTTP/1.1 when the client offers it.
int selectAlpn(SSL*, const unsigned char** out, unsigned char* outLength, const unsigned char* in, unsigned int inLength,
               void* arg)
{
    std::vector<std::string> offered;
    for (unsigned int i = 0; i < inLength;) {
        const unsigned int n = in[i];
        if (i + 1 + n > inLength)
            break;
        offered.emplace_back(reinterpret_cast<const char*>(in + i + 1), n);
        i += 1 + n;
    }
    static constexpr unsigned char kServerProtocols[] = "\x08http/1.1";
    unsigned char* chosen = nullptr;
    const int match = SSL_select_next_proto(&chosen, outLength, kServerProtocols, sizeof kServerProtocols - 1, in, inLength);
    auto* services = static_cast<LocalServices*>(arg);
    if (match != OPENSSL_NPN_NEGOTIATED) {
        services->recordAlpn(std::move(offered), "");
        return SSL_TLSEXT_ERR_NOACK;
    }
    *out = chosen;
    services->recordAlpn(std::move(offered), std::string(reinterpret_cast<const char*>(chosen), *outLength));
    return SSL_TLSEXT_ERR_OK;
}

// The secret every control request carries: fresh at each start, written only
// into the env file (readable by its owner alone), never logged.
std::string makeControlSecret()
{
    std::string bytes(32, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("no random bytes for the control secret");
    return base64Url(bytes);
}

void writeEnvFile(const Args& args, int port, int controlPort, const std::string& controlSecret,
                  const std::string& caPath)
{
    const std::string base = std::string("https://") + kLoopback + ":" + std::to_string(port);
    std::ostringstream env;
    env << "# Written by testavia_services (pid " << ::getpid() << "); source it before starting the app.\n"
        << "TESTAVIA_AUTH_BASE_URL=" << shellQuote(base + Prefix::auth) << "\n"
        << "TESTAVIA_ASSETS_BASE_URL=" << shellQuote(base + Prefix::assets) << "\n"
        << "TESTAVIA_INHERITOR_BASE_URL=" << shellQuote(base + Prefix::inheritor) << "\n"
        << "TESTAVIA_NOTIFICATIONS_BASE_URL=" << shellQuote(base + Prefix::notifications) << "\n"
        << "TESTAVIA_CONCIERGE_PORTRAIT_BASE_URL=" << shellQuote(base + Prefix::portraits) << "\n"
        << "TESTAVIA_EXTRA_CA_FILE=" << shellQuote(caPath) << "\n"
        << "TESTAVIA_SERVICES_PORT=" << port << "\n"
        << "TESTAVIA_SERVICES_CONTROL_PORT=" << controlPort << "\n"
        << "TESTAVIA_SERVICES_CONTROL_URL=" << shellQuote(std::string("http://") + kLoopback + ":" + std::to_string(controlPort)) << "\n"
        << "TESTAVIA_SERVICES_CONTROL_SECRET=" << shellQuote(controlSecret) << "\n"
        << "TESTAVIA_SERVICES_MAX_BODY_BYTES=" << args.options.maxBodyBytes << "\n"
        << "TESTAVIA_SERVICES_REQUEST_DEADLINE_SECONDS=" << args.options.requestDeadlineSeconds << "\n"
        << "TESTAVIA_SERVICES_MAX_CONNECTIONS_PER_CLIENT=" << args.options.maxConnectionsPerClient << "\n"
        << "TESTAVIA_SERVICES_MAX_UPLOAD_PARTS=" << args.options.uploadLimits.maxParts << "\n"
        << "TESTAVIA_SERVICES_MAX_UPLOAD_BYTES=" << args.options.uploadLimits.maxBytes << "\n"
        << "TESTAVIA_SERVICES_UPLOAD_TTL_SECONDS=" << args.options.uploadLimits.ttlSeconds << "\n"
        << "TESTAVIA_SERVICES_DEFAULT_QUOTA_BYTES=" << args.options.uploadLimits.defaultQuotaBytes << "\n"
        << "TESTAVIA_SERVICES_MAX_DESIGNATIONS_PER_OWNER=" << args.options.inheritorLimits.maxDesignations << "\n"
        << "TESTAVIA_SERVICES_MAX_PII_BYTES_PER_OWNER=" << args.options.inheritorLimits.maxPiiBytes << "\n"
        << "TESTAVIA_SERVICES_PID=" << ::getpid() << "\n";
    writePrivateFile(args.envFile, env.str());
}

// Forks; the parent returns once the child has written the env file (0) or
// has died (1). The child detaches and goes on with the services.
bool daemonize(const Args& args, int* parentExit)
{
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("testavia_services: fork");
        *parentExit = 1;
        return false;
    }
    if (child > 0) {
        for (int i = 0; i < 300; ++i) {
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child) {
                std::cerr << "testavia_services: the services stopped during start-up; see "
                          << args.state << "/services.log\n";
                *parentExit = 1;
                return false;
            }
            if (fs::exists(args.envFile)) {
                *parentExit = 0;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::cerr << "testavia_services: start-up timed out\n";
        ::kill(child, SIGTERM);
        *parentExit = 1;
        return false;
    }
    ::setsid();
    const int devNull = ::open("/dev/null", O_RDONLY);
    const int log = ::open((args.state + "/services.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (devNull >= 0)
        ::dup2(devNull, STDIN_FILENO);
    if (log >= 0) {
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
    }
    return true;
}

int serve(const Args& args)
{
    const LocalPki pki = LocalPki::generate();
    const std::string caPath = args.state + "/ca.pem";
    writePrivateFile(caPath, toPem(pki.caCert.get()));
    writePrivateFile(args.state + "/server.pem", toPem(pki.serverCert.get()) + toPem(pki.caCert.get()));

    AssetStore store(args.state + "/services.sqlite3");
    ServicesOptions options = args.options;
    options.authDatabase = args.state + "/services.sqlite3";
    LocalServices services(options, store);

    const ConnectionLimits limits = connectionLimits(args.options);
    Listener<httplib::SSLServer> server(limits, pki.serverCert.get(), pki.serverKey.get());
    if (!server.is_valid())
        throw std::runtime_error("the TLS server could not be set up");
    SSL_CTX_set_min_proto_version(server.ssl_context(), TLS1_2_VERSION);
    SSL_CTX_set_alpn_select_cb(server.ssl_context(), selectAlpn, &services);
    configure(server, args.options.maxBodyBytes);
    services.registerServiceRoutes(server);

    Listener<httplib::Server> control(limits);
    configure(control, args.options.maxBodyBytes);
    std::atomic<bool> stopRequested{false};
    const std::string controlSecret = makeControlSecret();
    services.registerControlRoutes(control, controlSecret, [&stopRequested] { stopRequested = true; });

    const int port = args.port ? (server.bind_to_port(kLoopback, args.port) ? args.port : -1)
                               : server.bind_to_any_port(kLoopback);
    const int controlPort = args.controlPort ? (control.bind_to_port(kLoopback, args.controlPort) ? args.controlPort : -1)
                                             : control.bind_to_any_port(kLoopback);
    if (port <= 0 || controlPort <= 0)
        throw std::runtime_error("could not listen on the requested ports");
    server.widenBacklog();
    control.widenBacklog();

    std::thread serviceThread([&] { server.listen_after_bind(); });
    std::thread controlThread([&] { control.listen_after_bind(); });
    writeEnvFile(args, port, controlPort, controlSecret, caPath);
    std::cout << "testavia_services: listening on https://" << kLoopback << ":" << port << ", control on http://"
              << kLoopback << ":" << controlPort << std::endl;

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    const timespec tick{0, 100'000'000};
    while (!stopRequested) {
        if (sigtimedwait(&stopSignals, nullptr, &tick) > 0)
            break;
    }
    services.stopStreams();
    server.stop();
    control.stop();
    serviceThread.join();
    controlThread.join();
    // Services started since may have written FILE anew: remove it only while
    // it is still this process's.
    if (readEnvFile(args.envFile)["TESTAVIA_SERVICES_PID"] == std::to_string(::getpid())) {
        std::error_code ignored;
        fs::remove(args.envFile, ignored);
    }
    std::cout << "testavia_services: stopped" << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const Args args = parseArgs(argc, argv);
    if (args.stop)
        return stopRunning(args.envFile);
    // Every file the services make is their owner's alone: the database and
    // the write-ahead log and shared memory SQLite makes beside it, whenever
    // it makes them anew.
    ::umask(077);

    std::error_code error;
    fs::create_directories(args.state, error);
    if (error) {
        std::cerr << "testavia_services: cannot create " << args.state << ": " << error.message() << "\n";
        return 1;
    }
    fs::permissions(args.state, fs::perms::owner_all, fs::perm_options::replace, error);
    fs::remove(args.envFile, error);

    if (args.daemon) {
        int parentExit = 0;
        if (!daemonize(args, &parentExit))
            return parentExit;
    }
    // Stop signals are taken by the main loop, never by a worker thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return serve(args);
    } catch (const std::exception& e) {
        std::cerr << "testavia_services: " << e.what() << std::endl;
        return 1;
    }
}
