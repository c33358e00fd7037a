// tav_profile: the merged profile of sources given on standard input, and a
// clear refusal of input it cannot read.
#include <gtest/gtest.h>

#include <QProcess>

namespace {

// Runs the profile tool as a process of its own for each case and compares its exit code and both
// output streams with exact texts. profileOf feeds the JSON to standard input, closes it and
// collects a ToolAnswer. Accepted input ends with code 0 and one line of output; refused input
// ends with code 2, no output and one line on the error stream.
struct ToolAnswer {
    int exitCode;
    QString out;
    QString err;
};

ToolAnswer profileOf(const char* input)
{
    QProcess process;
    process.start(QStringLiteral(TAV_PROFILE_TOOL), {});
    process.write(input);
    // Gives the tool its end of input; a reader waiting for that end would otherwise not finish.
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(ProfileTool, PrintsTheMergedProfileOrNone)
{
    // The account is JSON text inside JSON, hence the escaped quotes. In the first case its name
    // wins over the entry and the sign-up, its empty phone gives way to the identity's mobile, and
    // its "de" becomes "en", not the input's "fr". An account that is not JSON counts as none.
    const struct {
        const char* input;
        const char* out;
    } cases[] = {
        {R"({"account": "{\"firstName\":\" Léa \",\"lastName\":\"\",\"phone\":\"\",\"locale\":\"de\",\"timezone\":\" UTC \",\"avatarUrl\":\"\"}",
             "identity": {"mobile": "+33 6"}, "entry": {"legalFullName": "x", "other": "y"},
             "signup": {"name": "Amira", "email": " a@example.org "}, "locale": "fr", "locked": false})",
         R"({"fullName":"Léa","displayName":"Léa","email":"a@example.org","phone":"+33 6","languageCode":"en","timeZone":"UTC","initials":"L"})"
         "\n"},
        {R"({"account": "not json", "entry": null, "signup": null, "locale": "es"})",
         R"({"fullName":"","displayName":null,"email":"","phone":"","languageCode":"es","timeZone":"","initials":"-"})"
         "\n"},
        {R"({"account": "{\"firstName\":\"Léa\"}", "locked": true})", "none\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const ToolAnswer run = profileOf(c.input);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, QString::fromUtf8(c.out));
    }
}

TEST(ProfileTool, RefusesInputItCannotRead)
{
    // Unlike a broken account text, a wrong outer shape or a value of the wrong type is refused.
    const struct {
        const char* input;
        const char* message;
    } cases[] = {
        {"{", "tav_profile: the input is not valid JSON\n"},
        {"[]", "tav_profile: the input is not a JSON object\n"},
        {R"({"identity": {"mobile": 6}})", "tav_profile: \"identity\": the value of \"mobile\" is not a text\n"},
        {R"({"locked": "yes"})", "tav_profile: \"locked\" must be true or false\n"},
        {R"({"signup": {"name": 1}})", "tav_profile: \"signup\": \"name\" must be a text or null\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const ToolAnswer run = profileOf(c.input);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, QString());
        EXPECT_EQ(run.err, QString::fromUtf8(c.message));
    }
}
