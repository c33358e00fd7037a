// The host program: owns the process and the window's engine, then hands over
// to the application's start-up.
#include "app/process_environment.h"
#include "app/startup.h"
#include "bindings/core_startup.h"
#include "host/host_glue.h"
#include "host/host_process.h"
#include "platform/host_channel.h"
#include "platform/secure_http/http_client_factory.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char* argv[])
{
#ifdef __GLIBC__
    // Start-up runs its steps on a handful of workers. Four heaps shared by
    // all of them keep what they leave behind together (one a thread keeps
    // more); with two, the workers queued for the heaps' locks during
    // start-up, the TLS stack's set-up for milliseconds.
    mallopt(M_ARENA_MAX, 4);
#endif
    // Before anything else loads a library or writes a line; undone last.
    const testavia::HostProcess process(argc, argv);
    tav::setApplicationNames();
    QGuiApplication::setApplicationVersion(QStringLiteral(TESTAVIA_PRODUCT_VERSION));
    QGuiApplication app(argc, argv);
    // A worker builds the HTTPS clients' security contexts from here on,
    // while the rest of start-up goes ahead.
    tav::AppScopeOptions options = tav::scopeOptionsFromEnvironment();
    options.http->prepare();
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addVersionOption();
    const QCommandLineOption route(QStringLiteral("route"),
                                   QStringLiteral("Development: show this path first, e.g. /en/gallery (also TESTAVIA_START_ROUTE)."),
                                   QStringLiteral("path"));
    cli.addOption(route);
    cli.process(app);
    if (cli.isSet(route))
        options.startRoute = cli.value(route);
    options.launchArguments = testavia::LaunchArgumentList(process);
    options.hostChannels = std::make_shared<tav::HostChannels>();
    const testavia::HostWindows windows(app, options.hostChannels);

    QQmlApplicationEngine engine;
    tav::StartupHooks hooks;
    hooks.bindNativeCore = [] { return tav::bindNativeCore(); };
    tav::Startup startup(engine, std::move(hooks), std::move(options));
    return startup.exec(app);
}
