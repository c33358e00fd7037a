/*
 * Checks the stored choice between the owner and the beneficiary side. The controller takes its
 * first value from the preferences; set() then changes it in memory at once and finishes when the
 * write has succeeded or failed. The tests therefore look at the value before waiting, and at a
 * reopened store after it. The last test takes the same path from QML, where the outcome arrives
 * as true or false.
 */
#include "session/session_scope.h"
#include "session/session_side.h"
#include "session/session_side_qml.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tav;
using tav::test::await;
using tav::test::TestScope;

namespace {

struct StoredCase {
    const char* name;
    std::optional<QString> stored;
    std::optional<SessionSide> expected;
};

class StoredSide : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredSide, ReadsOnlyTheExactNames)
{
    // The key is inserted only when the case has a value, which keeps "absent" apart from "empty".
    // Both must read as no side.
    QHash<QString, PreferenceStore::Value> initial;
    if (GetParam().stored)
        initial.insert(sessionSideKey, *GetParam().stored);
    TestScope t(initial);
    EXPECT_EQ(t.scope->feature<SessionScope>().sessionSide().value(), GetParam().expected);
    // A name it does not read is left as it is: nothing is written.
    EXPECT_EQ(t.scope->preferences().getString(sessionSideKey), GetParam().stored);
    EXPECT_FALSE(QFile::exists(t.prefsPath()));
}

// The generator turns each case name into part of the test name, so names must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredSide,
    ::testing::Values(StoredCase{"owner", QStringLiteral("owner"), SessionSide::Owner},
                      StoredCase{"beneficiary", QStringLiteral("beneficiary"), SessionSide::Beneficiary},
                      StoredCase{"otherCase", QStringLiteral("Owner"), std::nullopt},
                      StoredCase{"laterSide", QStringLiteral("auditor"), std::nullopt},
                      StoredCase{"empty", QString(), std::nullopt},
                      StoredCase{"absent", std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SessionSide, SetChangesAtOnceAndStoresTheName)
{
    TestScope t;
    SessionSideController& side = t.scope->feature<SessionScope>().sessionSide();
    QSignalSpy changed(&side, &SessionSideController::changed);
    // The result is held without waiting, so the next two checks see the state before the write is
    // awaited.
    auto pending = side.set(SessionSide::Beneficiary);
    EXPECT_EQ(side.value(), SessionSide::Beneficiary);
    EXPECT_EQ(changed.count(), 1);
    await(std::move(pending));
    EXPECT_EQ(t.reopen()->getString(sessionSideKey), QStringLiteral("beneficiary"));
}

TEST(SessionSide, NoneRemovesTheKeyAndALaterStartReadsNone)
{
    TestScope t({{sessionSideKey, QStringLiteral("owner")}});
    await(t.scope->feature<SessionScope>().sessionSide().set(std::nullopt));
    EXPECT_EQ(t.scope->feature<SessionScope>().sessionSide().value(), std::nullopt);
    auto reopened = t.reopen();
    EXPECT_FALSE(reopened->contains(sessionSideKey));
    // A second controller on the reopened store stands for the next start of the program.
    EXPECT_EQ(SessionSideController(*reopened).value(), std::nullopt);
}

TEST(SessionSide, FailedWriteFailsTheCallAndKeepsTheNewSide)
{
    TestScope t({{sessionSideKey, QStringLiteral("beneficiary")}});
    // The file cannot be replaced while its path is a folder.
    ASSERT_TRUE(QDir().mkdir(t.prefsPath()));
    SessionSideController& side = t.scope->feature<SessionScope>().sessionSide();
    // The call itself returns normally and the exception appears on waiting. The side is not
    // rolled back, so memory says Owner although the write failed.
    EXPECT_THROW(await(side.set(SessionSide::Owner)), PreferenceWriteException);
    EXPECT_EQ(side.value(), SessionSide::Owner);
}

// What the account picker does: wait for set() before going on.
QByteArray pickerLike(const QByteArray& side)
{
    // The argument is pasted in as a QML expression, so a string needs its own quotes, as in
    // "'owner'". The property starts undefined, which lets a test tell "not finished yet" from a
    // stored false.
    return "import QtQuick\nimport Testavia.Features.Inbox\nimport Testavia.Session\n"
           "Window { width: 200; height: 100; visible: true\n"
           "  Item { objectName: 'picker'; property var stored: undefined\n"
           "    Component.onCompleted: SessionSideController.set(" +
           side + ").then(ok => stored = ok) } }\n";
}

TEST(SessionSideQml, CompletesOnceStoredAndReportsAFailedWrite)
{
    {
        TestScope t;
        test::QuickProbe probe(*t.scope, pickerLike("SessionSide.Beneficiary"));
        // isValid() turns true only when the callback has assigned a result, whichever result it
        // is.
        ASSERT_TRUE(probe.waitFor([&] { return probe.property("picker", "stored").isValid(); }));
        EXPECT_EQ(probe.property("picker", "stored"), QVariant(true));
        EXPECT_EQ(t.reopen()->getString(sessionSideKey), QStringLiteral("beneficiary"));
    }
    {
        TestScope t;
        ASSERT_TRUE(QDir().mkdir(t.prefsPath()));
        // This time the side is given by its stored name instead of the enum value.
        test::QuickProbe probe(*t.scope, pickerLike("'owner'"));
        ASSERT_TRUE(probe.waitFor([&] { return probe.property("picker", "stored").isValid(); }));
        // The failed write arrives as false through then(), not as an exception, and the side has
        // still changed.
        EXPECT_EQ(probe.property("picker", "stored"), QVariant(false));
        EXPECT_EQ(t.scope->feature<SessionScope>().sessionSide().value(), SessionSide::Owner);
    }
}

} // namespace
