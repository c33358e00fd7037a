// The host program: owns the process and the window's engine, then hands over
// to the application's start-up.
#include "app/process_environment.h"
#include "app/startup.h"
#include "bindings/core_startup.h"
#include "host/heap_warmer.h"
#include "host/host_glue.h"
#include "host/host_process.h"
#include "platform/host_channel.h"
#include "platform/secure_http/http_client_factory.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>

#include <cstdio>
#include <optional>

#ifdef __unix__
#include <unistd.h>
#endif

namespace {

// Reads the command line, with the help and version options besides the
// caller's. Gives the exit code when the program ends here: with the help or
// the version written out (0), or a usage mistake told on standard error (1).
// It ends by returning, before any worker starts, so everything made so far is
// undone in order (the parser's own process() calls exit(), which ran the
// libraries' static destructors under a worker still using them).
std::optional<int> readCommandLine(QCommandLineParser& cli, const QGuiApplication& app)
{
    const QCommandLineOption help = cli.addHelpOption();
    const QCommandLineOption version = cli.addVersionOption();
    if (!cli.parse(app.arguments())) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QGuiApplication::applicationName()), qPrintable(cli.errorText()));
        return 1;
    }
    if (cli.isSet(help)) {
        std::fputs(qPrintable(cli.helpText()), stdout);
        return 0;
    }
    if (cli.isSet(version)) {
        std::printf("%s %s\n", qPrintable(QGuiApplication::applicationName()), qPrintable(QGuiApplication::applicationVersion()));
        return 0;
    }
    return std::nullopt;
}

// The process's environment as the C library keeps it; none where the heap
// warmer does nothing anyway.
const char* const* processEnvironment()
{
#ifdef __unix__
    return environ;
#else
    return nullptr;
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    // Before anything else loads a library or writes a line; undone last.
    const testavia::HostProcess process(argc, argv);
    // Maps the heaps' pages ahead of start-up's allocations until the start
    // page's content is on screen (or for a few seconds at most, when start-up
    // ends otherwise). It changes no setting of the allocator, and does
    // nothing when the environment gives the allocator settings of its own.
    testavia::HeapWarmer heapWarmer(std::chrono::seconds(10), processEnvironment());
    tav::setApplicationNames();
    QGuiApplication::setApplicationVersion(QStringLiteral(TESTAVIA_PRODUCT_VERSION));
    QGuiApplication app(argc, argv);
    QCommandLineParser cli;
    const QCommandLineOption route(QStringLiteral("route"),
                                   QStringLiteral("Development: show this path first, e.g. /en/gallery (also TESTAVIA_START_ROUTE)."),
                                   QStringLiteral("path"));
    cli.addOption(route);
    if (const std::optional<int> ended = readCommandLine(cli, app))
        return *ended;

    // A worker builds the HTTPS clients' security contexts from here on,
    // while the rest of start-up goes ahead.
    tav::AppScopeOptions options = tav::scopeOptionsFromEnvironment();
    options.http->prepare();
    if (cli.isSet(route))
        options.startRoute = cli.value(route);
    options.launchArguments = testavia::LaunchArgumentList(process);
    options.hostChannels = std::make_shared<tav::HostChannels>();
    const testavia::HostWindows windows(app, options.hostChannels);

    // The engine's loader thread compiles the window's and the start page's
    // types into a heap of its own, which the warmer maps ahead of it too.
    testavia::LoaderThreadHook loaderThread([&heapWarmer] { heapWarmer.warmThisThread(); });
    QQmlApplicationEngine engine;
    engine.addUrlInterceptor(&loaderThread);
    tav::StartupHooks hooks;
    hooks.bindNativeCore = [] { return tav::bindNativeCore(); };
    hooks.started = [&heapWarmer] { heapWarmer.stop(); };
    tav::Startup startup(engine, std::move(hooks), std::move(options));
    return startup.exec(app);
}
