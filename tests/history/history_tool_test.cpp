// tav_history: the day headings and rows of entries given on standard input,
// and a clear refusal of input it cannot read.
#include <gtest/gtest.h>

#include <QProcess>

namespace {

// What one run of the tool left behind, with the two output streams kept apart so that a test can
// require one to be filled and the other empty.
struct ToolAnswer {
    int exitCode;
    QString out;
    QString err;
};

ToolAnswer historyOf(const QStringList& args, const char* input)
{
    QProcess process;
    process.start(QStringLiteral(TAV_HISTORY_TOOL), args);
    process.write(input);
    // Ends the tool's standard input. A program that reads to the end of its input would otherwise
    // keep waiting, and the wait below would run to its 30 seconds.
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Piano was changed after it was made, so it gives two rows; Letter has equal times and gives only
// "Created". The times crowd around midnight: at 00:30 on 30 March, Letter is 24 h 20 min old and
// Piano's creation 24 h 31 min, yet they fall under different headings, because calendar days
// count and not spans of 24 hours.
const char* kEntries = R"([
  {"id": "a", "sectionId": "home-possessions", "schemaSlug": "edit-home-item", "title": "Piano",
   "createdAt": "2026-03-28T23:59:00.000000", "updatedAt": "2026-03-30T00:20:00.000001"},
  {"id": "b", "sectionId": "memories-personal-notes", "schemaSlug": "edit-memory-entry", "title": "Letter",
   "createdAt": "2026-03-29T00:10:00.500000", "updatedAt": "2026-03-29T00:10:00.500000"}
])";

} // namespace

TEST(HistoryTool, PrintsEachDayHeadingThenItsRows)
{
    const struct {
        const char* locale;
        const char* out;
    } cases[] = {
        {"en", "TODAY\nUpdated\tPiano\t00:20\nYESTERDAY\nCreated\tLetter\t00:10\nSAT, MAR 28\nCreated\tPiano\t23:59\n"},
        {"fr", "AUJOURD'HUI\nModifiée\tPiano\t00:20\nHIER\nCréée\tLetter\t00:10\nSAM. 28 MARS\nCréée\tPiano\t23:59\n"},
    };
    for (const auto& c : cases) {
        const ToolAnswer answer = historyOf(
            {QStringLiteral("--now"), QStringLiteral("2026-03-30T00:30:00"), QStringLiteral("--locale"), QString::fromLatin1(c.locale)},
            kEntries);
        EXPECT_EQ(answer.exitCode, 0) << answer.err.toStdString();
        // The whole text is compared, so the order of rows, the tabs and the last newline all
        // count.
        EXPECT_EQ(answer.out, QString::fromUtf8(c.out)) << c.locale;
    }
}

TEST(HistoryTool, MalformedInputExitsWithTwo)
{
    const QStringList good{QStringLiteral("--now"), QStringLiteral("2026-03-30T00:30:00"), QStringLiteral("--locale"),
                           QStringLiteral("en")};
    // The first four rows pair good arguments with bad input: no JSON, an object in place of the
    // array, a time that is a word, an entry without schemaSlug. The last two give an empty array,
    // so there the arguments must cause the refusal.
    const struct {
        QStringList args;
        const char* input;
    } cases[] = {
        {good, "not json"},
        {good, R"({"id": "a"})"},
        {good, R"([{"id": "a", "sectionId": "home-possessions", "schemaSlug": "s", "title": "T", "createdAt": "yesterday", "updatedAt": "2026-03-30T00:00:00"}])"},
        {good, R"([{"id": "a", "sectionId": "home-possessions", "title": "T", "createdAt": "2026-03-30T00:00:00", "updatedAt": "2026-03-30T00:00:00"}])"},
        {{QStringLiteral("--locale"), QStringLiteral("en")}, "[]"},
        {{QStringLiteral("--now"), QStringLiteral("2026-03-30"), QStringLiteral("--locale"), QStringLiteral("de")}, "[]"},
    };
    for (const auto& c : cases) {
        const ToolAnswer answer = historyOf(c.args, c.input);
        EXPECT_EQ(answer.exitCode, 2) << c.input;
        EXPECT_TRUE(answer.out.isEmpty()) << c.input;
        EXPECT_FALSE(answer.err.isEmpty()) << c.input;
    }
}
