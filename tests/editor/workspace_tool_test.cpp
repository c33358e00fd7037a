// tav_workspace end to end: what a review sees of a form, a prefill and a
// completeness, and how bad input is refused.
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using tav::test::ToolRun;

// Runs the tool whose path the build gives in the macro. State passes from one run to the next
// through the arguments alone, so a test spells out the full starting point every time.
ToolRun workspace(const QStringList& args) { return tav::test::runTool(QStringLiteral(TAV_WORKSPACE_TOOL), args); }

const QString kAsset = QStringLiteral("edit-asset-entry");

TEST(WorkspaceTool, AFormKeepsSensitiveValuesOutOfItsDraft)
{
    // The edits are a JSON array of key and value pairs, not an object. Both values here are
    // texts; a number in the second place is refused, as the last test shows.
    const ToolRun run = workspace({QStringLiteral("form"), QStringLiteral("--schema"), kAsset, QStringLiteral("--set"),
                               QStringLiteral(R"([["seedPhrase","alpha"],["assetCategory","Crypto"]])")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject out = run.json();
    // The form itself keeps the sensitive value, so that what was typed is not lost; leaving it
    // out is the draft's business alone.
    EXPECT_EQ(out.value(QStringLiteral("values")).toObject(),
              QJsonObject({{QStringLiteral("seedPhrase"), QStringLiteral("alpha")},
                           {QStringLiteral("assetCategory"), QStringLiteral("Crypto")}}));
    const QString draft = out.value(QStringLiteral("draft")).toString();
    // The comparison is of raw text, so it also pins the key order and the compact spelling. It
    // stops at "ts", leaving that value open.
    EXPECT_TRUE(draft.startsWith(QStringLiteral(R"({"values":{"assetCategory":"Crypto"},"ts":)"))) << draft.toStdString();
    // Searching the whole text for the value catches it under any key, not just under its own.
    EXPECT_FALSE(draft.contains(QStringLiteral("alpha")));
    // The category was set above, so the name is the one required field still missing.
    EXPECT_EQ(out.value(QStringLiteral("errors")).toObject(),
              QJsonObject({{QStringLiteral("assetName"), QStringLiteral("fieldRequired")}}));
    EXPECT_TRUE(out.value(QStringLiteral("dirty")).toBool());
    EXPECT_EQ(out.value(QStringLiteral("derivedTitle")).toString(), QStringLiteral("Asset / digital access"));
    // Every field but the legacy contact's details, which wait for their switch.
    const QJsonArray visible = out.value(QStringLiteral("visible")).toArray();
    // The number follows the schema: adding or removing a field that shows by default changes it,
    // and this line with it.
    EXPECT_EQ(visible.size(), 68);
    EXPECT_EQ(visible.first().toString(), QStringLiteral("assetName"));
    EXPECT_FALSE(visible.contains(QStringLiteral("legacyContactDetails")));
}

TEST(WorkspaceTool, AFormStartsFromPrefillDraftOrEntry)
{
    // Prefill wins over the draft; the draft's secret stays out; not dirty.
    ToolRun run = workspace({QStringLiteral("form"), QStringLiteral("--schema"), kAsset, QStringLiteral("--prefill"),
                         QStringLiteral(R"({"assetName":"  Ledger  "})"), QStringLiteral("--draft"),
                         QStringLiteral(R"({"values":{"assetName":"Old","notes":"n","hardwareWalletPin":"1234"}})")});
    // The exit code comes before the JSON because a refused run prints nothing on standard output,
    // and the comparisons below would then fail without telling why.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonObject out = run.json();
    // Three sources meet here: the name comes from the prefill and replaces "Old", the notes come
    // from the draft, and the wallet PIN is dropped. The spaces around the name are kept.
    EXPECT_EQ(out.value(QStringLiteral("values")).toObject(),
              QJsonObject({{QStringLiteral("assetName"), QStringLiteral("  Ledger  ")},
                           {QStringLiteral("notes"), QStringLiteral("n")}}));
    // No --set was given, and starting values by themselves do not count as edits.
    EXPECT_FALSE(out.value(QStringLiteral("dirty")).toBool());
    // The title is trimmed although the stored value is not. Without a name the title falls back
    // to the schema's own, as in the test above.
    EXPECT_EQ(out.value(QStringLiteral("derivedTitle")).toString(), QStringLiteral("Ledger"));
    EXPECT_EQ(out.value(QStringLiteral("errors")).toObject(),
              QJsonObject({{QStringLiteral("assetCategory"), QStringLiteral("fieldRequired")}}));

    // An existing entry: no draft either way.
    run = workspace({QStringLiteral("form"), QStringLiteral("--schema"), QStringLiteral("edit-person-entry"),
                     QStringLiteral("--entry"),
                     QStringLiteral(R"({"data":{"fullName":"Ann","isBeneficiary":"true","beneficiaryPercentage":"101"},)"
                                    R"("attachments":[{"id":"a1"}]})"),
                     QStringLiteral("--set"), QStringLiteral(R"([["email","a@b"]])")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    out = run.json();
    // The edit makes the form dirty, yet there is still no draft: drafts belong to new entries
    // here.
    EXPECT_TRUE(out.value(QStringLiteral("draft")).isNull());
    EXPECT_TRUE(out.value(QStringLiteral("dirty")).toBool());
    const QJsonObject errors = out.value(QStringLiteral("errors")).toObject();
    EXPECT_EQ(errors.value(QStringLiteral("email")).toString(), QStringLiteral("invalidEmail"));
    // The percentage came with the entry and was not touched by --set, so the errors cover the
    // whole record and not just the edited fields.
    EXPECT_EQ(errors.value(QStringLiteral("beneficiaryPercentage")).toString(), QStringLiteral("numberTooLarge"));
}

TEST(WorkspaceTool, PrefillAndCompleteness)
{
    // The phone number is blank and the address has spaces at both ends, to show what happens to
    // such texts on the way into a prefill.
    const QString profile = QStringLiteral(R"({"primaryEmail":"o@x.y","mobile":"  ","currentAddress":" 1 Rue "})");
    ToolRun run = workspace({QStringLiteral("prefill"), QStringLiteral("--schema"), QStringLiteral("edit-property"),
                             QStringLiteral("--profile"), profile});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Just the address has a place in this schema's prefill, and it arrives with its spaces,
    // untrimmed.
    EXPECT_EQ(run.json().value(QStringLiteral("prefill")).toObject(),
              QJsonObject({{QStringLiteral("address"), QStringLiteral(" 1 Rue ")}}));
    // A record about another person starts empty.
    run = workspace({QStringLiteral("prefill"), QStringLiteral("--schema"), QStringLiteral("edit-person-entry"),
                     QStringLiteral("--profile"), profile});
    EXPECT_EQ(run.json().value(QStringLiteral("prefill")).toObject(), QJsonObject());
    EXPECT_EQ(run.json().value(QStringLiteral("fromProfile")).toArray(), QJsonArray());
    // The profile's own form gets no prefill either, even though the profile has an address to
    // offer.
    run = workspace({QStringLiteral("prefill"), QStringLiteral("--schema"), QStringLiteral("my-identity"),
                     QStringLiteral("--profile"), QStringLiteral(R"({"primaryEmail":"o@x.y"})")});
    EXPECT_EQ(run.json().value(QStringLiteral("prefill")).toObject(), QJsonObject());
    EXPECT_EQ(run.json().value(QStringLiteral("fromProfile")).toArray(), QJsonArray());

    run = workspace({QStringLiteral("completeness"), QStringLiteral(R"({"legalFirstName":"A","mobile":12,"taxResidence":" "})")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject out = run.json();
    // The name and the number 12 count as filled, the blank tax residence does not: 2 of 16.
    EXPECT_EQ(out.value(QStringLiteral("ratio")).toDouble(), 2.0 / 16);
    EXPECT_FALSE(out.value(QStringLiteral("isComplete")).toBool());
    // The phone number is the one filled field of the three. The ratio is compared as a double, so
    // it must be computed and printed at full precision.
    EXPECT_EQ(out.value(QStringLiteral("groups")).toObject().value(QStringLiteral("Contact")).toObject(),
              QJsonObject({{QStringLiteral("filled"), 1}, {QStringLiteral("total"), 3}, {QStringLiteral("ratio"), 1.0 / 3}}));
    run = workspace({QStringLiteral("completeness"), QStringLiteral("null")});
    EXPECT_EQ(run.json().value(QStringLiteral("ratio")).toDouble(-1), 0.0);
}

TEST(WorkspaceTool, RefusesBadInputWithOneLineAndCode2)
{
    struct Case {
        QStringList args;
        // The part of the message that names the fault. It doubles as the label of the case in a
        // failure.
        const char* named;
    } const cases[] = {
        {{QStringLiteral("form"), QStringLiteral("--schema"), QStringLiteral("edit-nothing")}, "unknown schema \"edit-nothing\""},
        {{QStringLiteral("form"), QStringLiteral("--schema"), kAsset, QStringLiteral("--set"), QStringLiteral("[[")},
         "--set is not valid JSON"},
        {{QStringLiteral("form"), QStringLiteral("--schema"), kAsset, QStringLiteral("--set"), QStringLiteral(R"([["a",1]])")},
         "--set must be"},
        {{QStringLiteral("form"), QStringLiteral("--schema"), kAsset, QStringLiteral("--entry"), QStringLiteral("{")},
         "--entry is not valid JSON"},
        {{QStringLiteral("form"), QStringLiteral("--schema"), kAsset, QStringLiteral("--prefill"), QStringLiteral(R"({"a":2})")},
         "\"a\" is not a text"},
        {{QStringLiteral("prefill"), QStringLiteral("--schema"), QStringLiteral("x"), QStringLiteral("--profile"), QStringLiteral("{}")},
         "unknown schema \"x\""},
        {{QStringLiteral("completeness"), QStringLiteral("{nope")}, "the data is not valid JSON"},
        {{QStringLiteral("completeness"), QStringLiteral("[]")}, "must be a JSON object or null"},
        {{QStringLiteral("forms")}, "unknown subcommand \"forms\""},
        {{QStringLiteral("form"), QStringLiteral("--shema"), kAsset}, "unknown option --shema"},
    };
    // Several cases carry one fault in otherwise valid arguments, so the expected text shows that
    // this very fault was found.
    for (const Case& c : cases) {
        const ToolRun run = workspace(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.named;
        // Standard output stays empty on a refusal, so a script that reads it cannot take half a
        // result for an answer.
        EXPECT_TRUE(run.out.isEmpty()) << c.named;
        EXPECT_TRUE(run.err.startsWith("tav_workspace: ")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.named)) << run.err.toStdString();
        // One line break means one line: a usage text or a second message after the first would
        // fail here.
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
}

} // namespace
