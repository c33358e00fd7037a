// Start-up benchmark: runs testavia_app against freshly started local services
// and tav_bare_window (a plain Qt Quick window) in turns, and prints the
// median, minimum and maximum of
//   - the time from starting the process to its first frame swapped,
//   - for the application, the time to its first frame that shows its content
//     (the window appears with its backdrop first and builds its content
//     right after), and
//   - the resident memory after the program has been idle for a while,
// with the ratio of the application's median to the bare window's.
//
//   tav_startup_bench [--runs N] [--idle-ms MS] [--platform offscreen|xcb|xvfb]
//                     [--backend NAME] [--start onboarding|sign-in]
//                     [--first-start] [--goal-content R] [--goal-resident R]
//                     [--trace] [--verbose]
//
// --goal-content and --goal-resident make it end with exit code 1 when the
// content frame's median, or the idle resident memory's, is more than R
// times the bare window's. --trace adds the application's start-up steps
// (the probe's phase lines): the median time from the start of the process
// to the end of each, and what the step itself took.
//
// Both programs write the first-frame line of app/first_frame_probe.h, a time
// on the monotonic clock (the application does so with
// TESTAVIA_FIRST_FRAME_PROBE=print, and its content-frame line after it); the
// benchmark reads the same clock just
// before it starts each process. Every run of the application gets a
// preference file: a fresh one in a new folder, which opens onboarding (a
// first start), or with --start sign-in one that records a vault on the
// device, which opens sign-in; those runs share one folder, as the starts of
// a device that holds a vault do, with what the uncounted first run kept
// there (--first-start gives each a new folder instead). --platform xvfb
// starts a private Xvfb server and runs both programs on it through xcb.
#include "app/first_frame_probe.h"
#include "support/local_services_process.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace {

qint64 monotonicNs() { return tav::monotonicNanoseconds(); }

// Ends the benchmark; thrown so that the services and the X server it
// started are stopped on the way out.
struct Failure {
    QString message;
};

[[noreturn]] void fail(const QString& message) { throw Failure{message}; }

// A private X server for --platform xvfb.
class Xvfb {
public:
    Xvfb()
    {
        for (int n = 99; n > 20; --n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            m_display = QStringLiteral(":%1").arg(n);
            m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_server.start(QStringLiteral("Xvfb"),
                           {m_display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1600x1000x24"),
                            QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!m_server.waitForStarted(5000))
                fail(QStringLiteral("Xvfb did not start (apt-get install xvfb)"));
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i)
                if (m_server.waitForFinished(50))
                    break;
            if (m_server.state() == QProcess::Running && QFileInfo::exists(socket))
                return;
            m_server.kill();
            m_server.waitForFinished();
        }
        fail(QStringLiteral("no free X display for Xvfb"));
    }
    ~Xvfb()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
    }
    const QString& display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};

struct Sample {
    double firstFrameMs = 0;
    double contentFrameMs = 0; // the first frame for a program without content lines
    double rssMiB = 0;
    // The phase lines up to the content frame, in their order: name, ms.
    std::vector<std::pair<QByteArray, double>> phases;
};

// The phase lines in `output`, each as its name and its time from `startedNs`.
std::vector<std::pair<QByteArray, double>> phasesIn(const QByteArray& output, qint64 startedNs)
{
    std::vector<std::pair<QByteArray, double>> phases;
    for (const QByteArray& line : output.split('\n')) {
        if (!line.startsWith(tav::kPhaseLinePrefix))
            continue;
        const QList<QByteArray> parts = line.mid(qsizetype(std::strlen(tav::kPhaseLinePrefix))).split(' ');
        if (parts.size() == 2)
            phases.emplace_back(parts.at(0), double(parts.at(1).toLongLong() - startedNs) / 1e6);
    }
    return phases;
}

std::optional<double> residentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return std::nullopt;
}

// A preference file that records a vault on this device: the wrapped secret
// and the signing key's public half are there, so "/" leads to sign-in. The
// values are placeholders; start-up only asks whether they are there.
constexpr char kVaultOnDevicePreferences[] =
    R"({"format": 1, "values": {"tav.onboarding.wrappedSecret": {"string": "AQI="}, )"
    R"("tav.onboarding.ed25519Pub": {"string": "AQI="}}})";

// One run of a program: the time to its first frame and, after idleMs more,
// its resident memory. Ends the program afterwards. `preferences` is the
// content of its preference file, none when empty; the file is in `folder`,
// with what earlier runs kept there, or in a new folder when that is empty.
Sample runOnce(const QString& program, QProcessEnvironment environment, int idleMs, int timeoutMs, bool content,
               const QByteArray& preferences = {}, const QString& folder = {})
{
    std::optional<QTemporaryDir> ownFolder;
    if (folder.isEmpty()) {
        ownFolder.emplace();
        if (!ownFolder->isValid())
            fail(QStringLiteral("no temporary folder"));
    }
    const QDir dir(folder.isEmpty() ? ownFolder->path() : folder);
    const QString preferencePath = dir.filePath(QStringLiteral("preferences.json"));
    if (!preferences.isEmpty()) {
        QFile file(preferencePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(preferences) != preferences.size() || !file.flush())
            fail(QStringLiteral("could not write %1").arg(preferencePath));
    }
    environment.insert(QStringLiteral("TESTAVIA_PREFERENCES"), preferencePath);
    const QString errors = dir.filePath(QStringLiteral("stderr.txt"));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardErrorFile(errors);
    process.setProgram(program);
    const auto failure = [&](const QString& what) {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        QFile log(errors);
        const QByteArray text = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        fail(QStringLiteral("%1 %2; its standard error:\n%3").arg(QFileInfo(program).fileName(), what, QString::fromUtf8(text)));
    };

    const qint64 startedNs = monotonicNs();
    process.start();
    if (!process.waitForStarted(timeoutMs))
        failure(QStringLiteral("did not start"));

    QByteArray output;
    const qint64 deadline = startedNs + qint64(timeoutMs) * 1'000'000;
    // The time of a probe line, read from the output as it comes.
    const auto awaitLine = [&](const QByteArray& prefix) {
        for (;;) {
            const qsizetype at = output.indexOf(prefix);
            const qsizetype end = at < 0 ? -1 : output.indexOf('\n', at);
            if (end >= 0)
                return output.mid(at + prefix.size(), end - at - prefix.size()).toLongLong();
            const qint64 left = (deadline - monotonicNs()) / 1'000'000;
            if (left <= 0)
                failure(QStringLiteral("wrote no \"%1\" line in %2 ms").arg(QString::fromLatin1(prefix.trimmed())).arg(timeoutMs));
            if (!process.waitForReadyRead(int(left)) && process.state() != QProcess::Running)
                failure(QStringLiteral("ended before its \"%1\" line (exit code %2)")
                            .arg(QString::fromLatin1(prefix.trimmed()))
                            .arg(process.exitCode()));
            output += process.readAllStandardOutput();
        }
    };
    const qint64 frameNs = awaitLine(tav::kFirstFrameLinePrefix);
    const qint64 contentNs = content ? awaitLine(tav::kContentFrameLinePrefix) : frameNs;

    Sample sample;
    sample.firstFrameMs = double(frameNs - startedNs) / 1e6;
    sample.contentFrameMs = double(contentNs - startedNs) / 1e6;
    sample.phases = phasesIn(output, startedNs);
    if (idleMs > 0) {
        if (process.waitForFinished(idleMs))
            failure(QStringLiteral("ended while idle (exit code %1)").arg(process.exitCode()));
        const auto rss = residentMiB(process.processId());
        if (!rss)
            failure(QStringLiteral("has no readable /proc status"));
        sample.rssMiB = *rss;
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
    return sample;
}

struct Summary {
    double median = 0, min = 0, max = 0;
};

Summary summarize(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    Summary s;
    s.min = values.front();
    s.max = values.back();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return s;
}

} // namespace

static int runBenchmark(QCoreApplication& app);

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    try {
        return runBenchmark(app);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "tav_startup_bench: %s\n", qPrintable(failure.message));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tav_startup_bench: %s\n", e.what());
        return 1;
    }
}

static int runBenchmark(QCoreApplication& app)
{
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Start-up time and idle memory of testavia_app against a bare Qt Quick window."));
    cli.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each program (default 11)."), QStringLiteral("n"), QStringLiteral("11"));
    const QCommandLineOption idleOption(QStringLiteral("idle-ms"), QStringLiteral("Idle time before reading resident memory (default 5000; 0 skips it)."),
                                        QStringLiteral("ms"), QStringLiteral("5000"));
    const QCommandLineOption platformOption(QStringLiteral("platform"),
                                            QStringLiteral("offscreen (default), xcb (this DISPLAY) or xvfb (a private Xvfb)."),
                                            QStringLiteral("name"), QStringLiteral("offscreen"));
    const QCommandLineOption backendOption(QStringLiteral("backend"), QStringLiteral("QT_QUICK_BACKEND (default software)."),
                                           QStringLiteral("name"), QStringLiteral("software"));
    const QCommandLineOption timeoutOption(QStringLiteral("timeout-ms"), QStringLiteral("Longest wait for a first frame (default 30000)."),
                                           QStringLiteral("ms"), QStringLiteral("30000"));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"), QStringLiteral("Print every run."));
    const QCommandLineOption goalContentOption(
        QStringLiteral("goal-content"), QStringLiteral("Fail when the content frame's median exceeds R times the bare window's first frame."),
        QStringLiteral("R"));
    const QCommandLineOption goalResidentOption(
        QStringLiteral("goal-resident"), QStringLiteral("Fail when the idle resident memory's median exceeds R times the bare window's."),
        QStringLiteral("R"));
    const QCommandLineOption traceOption(QStringLiteral("trace"), QStringLiteral("Print where the application's start-up time goes, by step."));
    const QCommandLineOption startOption(
        QStringLiteral("start"),
        QStringLiteral("The start page: onboarding (a fresh preference file, the default) or sign-in (a vault on the device)."),
        QStringLiteral("page"), QStringLiteral("onboarding"));
    const QCommandLineOption firstStartOption(
        QStringLiteral("first-start"),
        QStringLiteral("Runs the application in a new folder every time, also with --start sign-in: nothing an earlier start kept."));
    cli.addOptions({runsOption, idleOption, platformOption, backendOption, timeoutOption, verboseOption, goalContentOption,
                    goalResidentOption, traceOption, startOption, firstStartOption});
    cli.process(app);

    const int runs = cli.value(runsOption).toInt();
    const int idleMs = cli.value(idleOption).toInt();
    const int timeoutMs = cli.value(timeoutOption).toInt();
    const QString platform = cli.value(platformOption);
    if (runs < 1 || idleMs < 0 || timeoutMs < 1)
        fail(QStringLiteral("--runs, --idle-ms and --timeout-ms take positive numbers"));
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("xcb") && platform != QLatin1String("xvfb"))
        fail(QStringLiteral("--platform is offscreen, xcb or xvfb"));
    const QString start = cli.value(startOption);
    if (start != QLatin1String("onboarding") && start != QLatin1String("sign-in"))
        fail(QStringLiteral("--start is onboarding or sign-in"));
    const QByteArray appPreferences = start == QLatin1String("sign-in") ? QByteArray(kVaultOnDevicePreferences) : QByteArray();
    const auto goal = [&](const QCommandLineOption& option) -> std::optional<double> {
        if (!cli.isSet(option))
            return std::nullopt;
        bool ok = false;
        const double value = cli.value(option).toDouble(&ok);
        if (!ok || value <= 0)
            fail(QStringLiteral("--%1 takes a positive ratio").arg(option.names().constFirst()));
        return value;
    };
    const std::optional<double> goalContent = goal(goalContentOption);
    const std::optional<double> goalResident = goal(goalResidentOption);
    if (goalResident && idleMs == 0)
        fail(QStringLiteral("--goal-resident needs an idle time"));

    const QString binDir = QCoreApplication::applicationDirPath();
    const QString appProgram = binDir + QStringLiteral("/testavia_app");
    const QString bareProgram = binDir + QStringLiteral("/tav_bare_window");
    const QString servicesProgram = binDir + QStringLiteral("/testavia_services");
    for (const QString& p : {appProgram, bareProgram, servicesProgram})
        if (!QFileInfo(p).isExecutable())
            fail(QStringLiteral("%1 is missing; build the default preset first").arg(p));

    std::optional<Xvfb> xvfb;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), cli.value(backendOption));
    if (platform == QLatin1String("xvfb")) {
        xvfb.emplace();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), xvfb->display());
    } else {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    }
    environment.insert(QStringLiteral("TESTAVIA_FIRST_FRAME_PROBE"), QStringLiteral("print"));

    tav::LocalServicesProcess services({}, servicesProgram);
    for (auto it = services.env().cbegin(); it != services.env().cend(); ++it)
        environment.insert(it.key(), it.value());

    // A device that holds a vault has run the application before: its runs
    // share one folder, as a person's starts do, with what the uncounted run
    // below kept there. A first start (onboarding) has a folder of its own.
    std::optional<QTemporaryDir> deviceFolder;
    if (!appPreferences.isEmpty() && !cli.isSet(firstStartOption)) {
        deviceFolder.emplace();
        if (!deviceFolder->isValid())
            fail(QStringLiteral("no temporary folder"));
    }
    const QString appFolder = deviceFolder ? deviceFolder->path() : QString();

    // One run of each, not counted, so that both start from a warm file cache.
    // The application keeps what it keeps once its content is on screen: a
    // run in the device folder stays a while.
    runOnce(appProgram, environment, deviceFolder ? 1000 : 0, timeoutMs, true, appPreferences, appFolder);
    runOnce(bareProgram, environment, 0, timeoutMs, false);

    std::vector<double> appFrame, appContent, bareFrame, appRss, bareRss;
    std::vector<QByteArray> phaseOrder;
    std::map<QByteArray, std::vector<double>> phaseMs;
    for (int i = 0; i < runs; ++i) {
        // Turns alternate which program goes first.
        for (int k = 0; k < 2; ++k) {
            const bool app = (i + k) % 2 == 0;
            const Sample s = runOnce(app ? appProgram : bareProgram, environment, idleMs, timeoutMs, app,
                                     app ? appPreferences : QByteArray(), app ? appFolder : QString());
            (app ? appFrame : bareFrame).push_back(s.firstFrameMs);
            if (app) {
                appContent.push_back(s.contentFrameMs);
                for (const auto& [name, ms] : s.phases) {
                    if (std::find(phaseOrder.begin(), phaseOrder.end(), name) == phaseOrder.end())
                        phaseOrder.push_back(name);
                    phaseMs[name].push_back(ms);
                }
            }
            (app ? appRss : bareRss).push_back(s.rssMiB);
            if (cli.isSet(verboseOption))
                std::printf("run %2d %-9s first frame %8.1f ms  content %8.1f ms  rss %6.1f MiB\n", i + 1,
                            app ? "testavia" : "bare", s.firstFrameMs, s.contentFrameMs, s.rssMiB);
        }
    }

    std::printf("%d runs each, platform %s, QT_QUICK_BACKEND=%s, idle %d ms, start page %s%s\n", runs, qPrintable(platform),
                qPrintable(cli.value(backendOption)), idleMs, qPrintable(start),
                deviceFolder ? " (one device folder, after a start)" : " (a first start each run)");
    std::printf("%-38s %9s %9s %9s\n", "", "median", "min", "max");
    const auto row = [](const char* name, const Summary& s) {
        std::printf("%-38s %9.1f %9.1f %9.1f\n", name, s.median, s.min, s.max);
    };
    const Summary af = summarize(appFrame), bf = summarize(bareFrame);
    row("start -> first frame, testavia (ms)", af);
    row("start -> first frame, bare (ms)", bf);
    std::printf("%-38s %9.2f\n", "first frame ratio", af.median / bf.median);
    const Summary ac = summarize(appContent);
    row("start -> content frame, testavia (ms)", ac);
    std::printf("%-38s %9.2f\n", "content frame / bare first frame", ac.median / bf.median);
    if (idleMs > 0) {
        const Summary ar = summarize(appRss), br = summarize(bareRss);
        row("idle resident, testavia (MiB)", ar);
        row("idle resident, bare (MiB)", br);
        std::printf("%-38s %9.2f\n", "idle resident ratio", ar.median / br.median);
    }
    if (cli.isSet(traceOption)) {
        // Each step's median end, and the time since the step before it.
        std::printf("\nstart-up steps of testavia (median ms from the start of the process)\n");
        std::printf("%-38s %9s %9s\n", "", "ends at", "takes");
        std::vector<std::pair<double, QByteArray>> steps;
        for (const QByteArray& name : phaseOrder)
            steps.emplace_back(summarize(phaseMs[name]).median, name);
        steps.emplace_back(af.median, QByteArrayLiteral("(first frame swapped)"));
        steps.emplace_back(summarize(appContent).median, QByteArrayLiteral("(content frame swapped)"));
        std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        double previous = 0;
        for (const auto& [at, name] : steps) {
            std::printf("  %-36s %9.1f %9.1f\n", name.constData(), at, at - previous);
            previous = at;
        }
    }

    int code = 0;
    const auto check = [&](const char* what, double ratio, const std::optional<double>& limit) {
        if (!limit)
            return;
        const bool met = ratio <= *limit;
        std::printf("goal: %s %.2f <= %.2f: %s\n", what, ratio, *limit, met ? "met" : "MISSED");
        if (!met)
            code = 1;
    };
    check("content frame / bare first frame", summarize(appContent).median / bf.median, goalContent);
    if (idleMs > 0)
        check("idle resident ratio", summarize(appRss).median / summarize(bareRss).median, goalResident);
    return code;
}
