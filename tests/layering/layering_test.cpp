// The layering rules (layer_check.h) on planted fixture trees, then on this
// source tree. `layering_test --graph` prints the declared feature graph for
// docs/ARCHITECTURE.md instead of testing.
#include "layer_check.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QTextStream>

#include <cstring>
#include <iostream>

using namespace tav::layering;

namespace {

// TAV_SOURCE_ROOT has to be defined by the build as a string literal, since the next line joins it
// with another literal at compile time.
const QString kRoot = QStringLiteral(TAV_SOURCE_ROOT);
const QString kFixtures = QStringLiteral(TAV_SOURCE_ROOT "/tests/layering/fixtures");

// Every violation on a line of its own, then how many of each kind.
std::string report(const QList<Violation>& violations)
{
    QString text;
    // Keyed by the enum's number, so the totals come in the order in which Kind declares its
    // values, and kinds without a violation are left out.
    QMap<int, int> counts;
    for (const Violation& v : violations) {
        text += v.text() + u'\n';
        ++counts[int(v.kind)];
    }
    text += QStringLiteral("%1 violations").arg(violations.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        text += QStringLiteral("\n  %1: %2").arg(kindName(Kind(it.key()))).arg(it.value());
    return text.toStdString();
}

// A case plants the files of fixtures/<name>/ over the clean tree fixtures/clean/.
struct PlantedCase {
    // Serves as the fixture folder and as the test's name suffix, so it must be unique and made of
    // letters, digits and underscores.
    const char* name;
    Kind kind;
    // Compared in full, including the line number, so adding a line above the planted fault in a
    // fixture means changing it here too.
    const char* where;
    const char* message; // a part of the expected message
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name when a test fails,
// instead of the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const PlantedCase& c) { return os << c.name; }

const PlantedCase kCases[] = {
    {"bare_include_of_higher_layer", Kind::UpwardInclude, "src/features/beta/data/beta_store.cpp:2",
     "includes \"router.h\" (src/app/router.h), of layer app, above its own layer features"},
    {"undeclared_feature", Kind::UndeclaredFeature, "src/features/beta/beta_model.cpp:3",
     "(src/features/alpha/alpha_scope.h), of feature alpha, which src/features.txt does not declare beta to use"},
    {"private_header_of_declared_feature", Kind::PrivateHeader, "src/features/alpha/alpha_page.cpp:2",
     "includes \"features/beta/data/beta_store.h\" (src/features/beta/data/beta_store.h), not a public header "
     "of feature beta"},
    {"feature_without_entry", Kind::Declarations, "src/features/gamma",
     "a feature without an entry in src/features.txt"},
    {"cycle", Kind::Cycle, "src/features.txt:3", "cycle among the declared feature edges: alpha -> beta -> alpha"},
    {"qml_import_of_higher_layer", Kind::QmlUpward, "src/design/Fancy.qml:2",
     "imports Testavia.Features.Alpha (src/features/alpha/qmldir), of layer features, above its own layer design"},
    {"qml_singleton_of_higher_layer", Kind::QmlUpward, "src/design/Card.qml:6",
     "uses Router (src/app/router.h), of layer app, above its own layer design"},
    {"qml_type_of_undeclared_feature", Kind::QmlUndeclared, "src/features/beta/BetaPage.qml:7",
     "uses AlphaPage (src/features/alpha/AlphaPage.qml), of feature alpha, which src/features.txt does not "
     "declare beta to use"},
};

class PlantedViolation : public testing::TestWithParam<PlantedCase> {};

// The baseline for the planted cases: they expect exactly one violation, so a fault in the clean
// tree would make them fail as well.
TEST(LayeringFixture, TheCleanTreePasses)
{
    const QList<Violation> violations = check({kFixtures + QStringLiteral("/clean")});
    EXPECT_TRUE(violations.isEmpty()) << report(violations);
}

TEST_P(PlantedViolation, FailsNamingFileAndLine)
{
    const PlantedCase& c = GetParam();
    // The order of the roots matters: the case comes last so that its files replace those of the
    // clean tree at the same path.
    const QList<Violation> violations =
        check({kFixtures + QStringLiteral("/clean"), kFixtures + u'/' + QLatin1String(c.name)});
    // Must stop the test on failure, since first() below needs a non-empty list. Requiring exactly
    // one also shows that a planted fault doesn't set off a second rule.
    ASSERT_EQ(violations.size(), 1) << report(violations);
    EXPECT_EQ(kindName(violations.first().kind), kindName(c.kind));
    EXPECT_EQ(violations.first().where, QLatin1String(c.where));
    EXPECT_TRUE(violations.first().message.contains(QLatin1String(c.message)))
        << violations.first().text().toStdString() << "\nexpected to contain: " << c.message;
}

INSTANTIATE_TEST_SUITE_P(LayeringFixture, PlantedViolation, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PlantedCase>& info) { return std::string(info.param.name); });

// Applies the rules to the real sources, so a forbidden include or a stale declaration anywhere in
// the tree fails here with the full report.
TEST(Layering, TheTreeKeepsItsLayersAndFeatureEdges)
{
    const QList<Violation> violations = check({kRoot});
    EXPECT_TRUE(violations.isEmpty()) << report(violations);
}

TEST(Layering, TheArchitectureNotesShowTheDeclaredFeatureGraph)
{
    QFile notes(kRoot + QStringLiteral("/docs/ARCHITECTURE.md"));
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString graph = featureGraph(readDeclarations({kRoot}));
    // The match is exact: the graph must follow the opening fence directly and the closing fence
    // must follow its last line. featureGraph ends in a newline, which puts that fence on a line
    // of its own.
    EXPECT_TRUE(
        QString::fromUtf8(notes.readAll()).contains(QStringLiteral("```mermaid\n") + graph + QStringLiteral("```")))
        << "docs/ARCHITECTURE.md does not show the feature graph of src/features.txt; "
           "print it with `layering_test --graph`:\n"
        << graph.toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    // Handled before GoogleTest starts, and only as the first argument.
    if (argc > 1 && std::strcmp(argv[1], "--graph") == 0) {
        const Declarations declarations = readDeclarations({kRoot});
        // Problems go to stderr, so redirected output holds just the graph. The graph is printed
        // even then, but the exit code is 1. Only reading problems show up here; cycles and
        // missing folders are found by check(), which this path doesn't call.
        for (const Violation& problem : declarations.problems)
            std::cerr << problem.text().toStdString() << '\n';
        std::cout << featureGraph(declarations).toStdString();
        return declarations.problems.isEmpty() ? 0 : 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
