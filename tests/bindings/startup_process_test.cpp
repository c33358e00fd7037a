// The program's start-up through the native core: with the core missing, of
// another interface or failing, testavia_app must stop before any window with
// one "[startup]" line on standard error and a non-zero exit code, in seconds.
//
// The command line is read before any of that: help, the version and a
// mistake end the program at once, by returning, with nothing left running.
//
// Each core case runs a copy of the program in a temporary folder whose "data"
// links to the real one, so the core beside it is whatever the case puts there.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

struct StartupCase {
    const char* name;
    bool withCore;
    QStringList environment; // for the stand-in core
    QStringList messageHas;
    bool initAppRuns;
};

void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }

// The program is large: a hard link costs no space where the temporary folder
// shares the build's file system, and a copy is made only where it does not.
bool placeProgram(const QString& built, const QString& program)
{
    return ::link(QFile::encodeName(built).constData(), QFile::encodeName(program).constData()) == 0
           || QFile::copy(built, program);
}

// The program's environment for a case run in `folder`: offscreen, with its
// preference file there.
QProcessEnvironment programEnvironment(const QTemporaryDir& folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TESTAVIA_PREFERENCES"), folder.filePath(QStringLiteral("preferences.json")));
    return environment;
}

// Starts the program and waits for it to end, 10 s at most: one still running
// then is killed, and the run fails.
::testing::AssertionResult runsToItsEnd(QProcess& process, const QString& program, const QStringList& arguments = {})
{
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return ::testing::AssertionFailure() << "the program did not start";
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return ::testing::AssertionFailure() << "the program kept running";
    }
    return ::testing::AssertionSuccess();
}

class ProgramStartup : public ::testing::TestWithParam<StartupCase> {};

TEST_P(ProgramStartup, StopsBeforeAnyWindowWithOneDiagnosticLine)
{
    const StartupCase& c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("testavia_app"));
    const QString built = QStringLiteral(TAV_APP_EXECUTABLE);
    ASSERT_TRUE(placeProgram(built, program));
    ASSERT_TRUE(QFile::link(QFileInfo(built).absolutePath() + QStringLiteral("/data"), folder.filePath(QStringLiteral("data"))));
    if (c.withCore) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAV_STANDIN_CORE), folder.filePath(QStringLiteral("libvaultcore.so"))));
    }
    const QString trace = folder.filePath(QStringLiteral("trace.txt"));

    QProcess process;
    QProcessEnvironment environment = programEnvironment(folder);
    environment.insert(QStringLiteral("TAV_STANDIN_TRACE"), trace);
    // A working library of the same name on the search path must not be taken.
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAV_STANDIN_CORE), elsewhere + QStringLiteral("/libvaultcore.so")));
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), elsewhere);
    for (const QString& entry : c.environment)
        environment.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(environment);

    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_TRUE(runsToItsEnd(process, program));
    EXPECT_LT(elapsed.elapsed(), 10000);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    // A crash on the way out says what the program wrote before it.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_NE(process.exitCode(), 0);

    QStringList diagnostics;
    for (const QString& line : errors.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("[startup] ")))
            diagnostics.append(line);
    ASSERT_EQ(diagnostics.size(), 1) << errors.toStdString();
    for (const QString& part : c.messageHas)
        EXPECT_TRUE(diagnostics[0].contains(part)) << diagnostics[0].toStdString();

    QFile traced(trace);
    const QString dispatched = traced.open(QIODevice::ReadOnly) ? QString::fromUtf8(traced.readAll()) : QString();
    EXPECT_EQ(dispatched.contains(QLatin1String("dispatch 25")), c.initAppRuns) << dispatched.toStdString();
}

// The program reads its command line before it starts any worker, and ends
// there for help, the version or a mistake with its exit code, never a crash.
TEST(ProgramCommandLine, HelpVersionAndMistakesEndTheProgramAtOnce)
{
    const struct {
        const char* name;
        QStringList arguments;
        int exitCode;
        const char* outHas;
        const char* errHas;
    } cases[] = {
        {"an unknown option", {QStringLiteral("--no-such-option")}, 1, "", "Unknown option 'no-such-option'"},
        {"a route without its path", {QStringLiteral("--route")}, 1, "", "Missing value after '--route'"},
        {"help", {QStringLiteral("--help")}, 0, "--route <path>", ""},
        {"the version", {QStringLiteral("--version")}, 0, TAV_PRODUCT_VERSION, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QProcess process;
        process.setProcessEnvironment(programEnvironment(folder));
        ASSERT_TRUE(runsToItsEnd(process, QStringLiteral(TAV_APP_EXECUTABLE), c.arguments));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(process.exitCode(), c.exitCode) << err.toStdString();
        EXPECT_TRUE(out.contains(QLatin1String(c.outHas))) << out.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String(c.errHas))) << err.toStdString();
        // Nothing of start-up ran: no preference file was made.
        EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("preferences.json"))));
    }
}

INSTANTIATE_TEST_SUITE_P(
    CoreFaults, ProgramStartup,
    ::testing::Values(
        StartupCase{"missing", false, {}, {QStringLiteral("/libvaultcore.so")}, false},
        StartupCase{"another_interface_hash", true, {QStringLiteral("TAV_STANDIN_INTERFACE_HASH=42")},
                    {QStringLiteral("-1620371493"), QStringLiteral("42")}, false},
        StartupCase{"failing_initApp", true, {QStringLiteral("TAV_STANDIN_PANIC_OPS=25")},
                    {QStringLiteral("stand-in panic for operation 25")}, true},
        StartupCase{"failing_updaterAppRun", true, {QStringLiteral("TAV_STANDIN_PANIC_OPS=38")},
                    {QStringLiteral("stand-in panic for operation 38")}, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
