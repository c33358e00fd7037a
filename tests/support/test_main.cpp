// Every test executable runs inside a Qt application on the offscreen
// platform, so objects with event loops, timers and QML work as in the app.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QGuiApplication>

#include <set>
#include <string>

namespace {

// GoogleTest's pattern: '*' any text, '?' any one character.
bool matchesPattern(const char* pattern, const char* name)
{
    if (*pattern == '\0')
        return *name == '\0';
    if (*pattern == '*')
        return matchesPattern(pattern + 1, name) || (*name != '\0' && matchesPattern(pattern, name + 1));
    return *name != '\0' && (*pattern == '?' || *pattern == *name) && matchesPattern(pattern + 1, name + 1);
}

bool matchesAny(const std::string& patterns, const std::string& name)
{
    size_t start = 0;
    while (start <= patterns.size()) {
        const size_t end = std::min(patterns.find(':', start), patterns.size());
        if (end > start && matchesPattern(patterns.substr(start, end - start).c_str(), name.c_str()))
            return true;
        start = end + 1;
    }
    return false;
}

// "positive[-negative]", as GoogleTest reads GTEST_FILTER.
bool matchesFilter(const std::string& filter, const std::string& name)
{
    const size_t dash = filter.find('-');
    const std::string positive = dash == std::string::npos ? filter : filter.substr(0, dash);
    const std::string negative = dash == std::string::npos ? std::string() : filter.substr(dash + 1);
    return (positive.empty() || matchesAny(positive, name)) && !matchesAny(negative, name);
}

std::string fileName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The tests of a folder share one executable; ctest names the source files
// of the test it runs in TAV_TEST_SOURCES, and only the cases those files
// define (and the filter allows) run.
void keepCasesOfListedSources(const QByteArray& sources)
{
    std::set<std::string> files;
    for (const QByteArray& source : sources.split(':'))
        files.insert(fileName(source.toStdString()));
    const std::string filter = GTEST_FLAG_GET(filter);
    std::string kept;
    const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit->total_test_suite_count(); ++s) {
        const ::testing::TestSuite* suite = unit->GetTestSuite(s);
        for (int t = 0; t < suite->total_test_count(); ++t) {
            const ::testing::TestInfo* info = suite->GetTestInfo(t);
            const std::string name = std::string(suite->name()) + '.' + info->name();
            if (files.count(fileName(info->file())) != 0 && matchesFilter(filter, name))
                kept += (kept.empty() ? "" : ":") + name;
        }
    }
    GTEST_FLAG_SET(filter, kept.empty() ? std::string("-*") : kept);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const QByteArray sources = qgetenv("TAV_TEST_SOURCES");
    if (!sources.isEmpty())
        keepCasesOfListedSources(sources);
    return RUN_ALL_TESTS();
}
