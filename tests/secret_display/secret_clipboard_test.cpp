// The clipboard that clears a copied secret after 60 seconds if it still holds
// it, driven by the manual clock; the markers that travel with the secret.
#include "platform/secret_display/clipboard.h"
#include "platform/secret_display/secret_clipboard.h"
#include "support/memory_clipboard.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace tav;
using tav::test::MemoryClipboard;
using tav::test::TestScope;

namespace {

// Runs the clearing copy against a clipboard held in memory and a clock moved by hand, so that
// sixty seconds pass without any waiting. The main test plays each case as a list of timed steps:
// it moves the clock to the step's second, which may set off a timer, and then changes or checks
// the clipboard. The remaining tests cover the helper taken from a scope, a copy that throws, and
// the system clipboard with the extra formats placed beside the text.
enum class Act { copySecret, copyElsewhere, failReads, failWrites, cancelLast, expect };

// At `second`, do `act` with `text`; expect compares the clipboard's text
// ("-" for no text at all).
struct Step {
    // Counted from the start of the case, not from the step before. Seconds must not decrease
    // within a case, because the loop advances by the difference: 0, 30, 60 moves the clock by 0,
    // 30 000 and 30 000 ms.
    int second;
    Act act;
    const char* text;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

} // namespace

TEST(SecretClipboard, ClearsOnlyWhatIsStillItsOwnSixtySecondsLater)
{
    // With two different secrets the first timer falls due at 60, finds s2 and leaves it; the
    // second falls due at 30 + 60 = 90 and empties the clipboard. With the same text twice the
    // comparison cannot tell the copies apart, so the clipboard is emptied at 60, only 30 s after
    // the second copy.
    const Case cases[] = {
        {"something copied meanwhile stays",
         {{0, Act::copySecret, "s1"},
          {30, Act::copyElsewhere, "mine"},
          {60, Act::expect, "mine"},
          {200, Act::expect, "mine"}}},
        {"the secret still there is emptied at 60 s, not before",
         {{0, Act::copySecret, "s1"}, {59, Act::expect, "s1"}, {60, Act::expect, ""}}},
        {"two secrets 30 s apart: each timer clears only its own",
         {{0, Act::copySecret, "s1"},
          {30, Act::copySecret, "s2"},
          {60, Act::expect, "s2"},
          {89, Act::expect, "s2"},
          {90, Act::expect, ""}}},
        {"the same secret twice 30 s apart: the first timer already clears it",
         {{0, Act::copySecret, "s1"}, {30, Act::copySecret, "s1"}, {59, Act::expect, "s1"}, {60, Act::expect, ""}}},
        {"a clipboard that cannot be read is emptied",
         {{0, Act::copySecret, "s1"},
          {30, Act::copyElsewhere, "mine"},
          {31, Act::failReads, ""},
          {60, Act::expect, ""}}},
        {"a failed clear is ignored", {{0, Act::copySecret, "s1"}, {1, Act::failWrites, ""}, {60, Act::expect, "s1"}}},
        {"a cancelled timer keeps the text",
         {{0, Act::copySecret, "s1"}, {10, Act::cancelLast, ""}, {120, Act::expect, "s1"}}},
        {"the empty text is a secret like any other",
         {{0, Act::copySecret, ""}, {60, Act::expect, ""}, {61, Act::copyElsewhere, "x"}, {200, Act::expect, "x"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clock, clipboard and helper are new for each case, so no pending timer or failure flag
        // reaches the next one. The helper is declared after the two it is built on and is
        // therefore destroyed before them.
        auto clock = std::make_shared<ManualClock>();
        MemoryClipboard clipboard;
        SecretClipboard secrets(clipboard, *clock);
        // The timer of the latest copy. A case must copy a secret before it uses cancelLast, which
        // dereferences this pointer.
        std::shared_ptr<ClockTimer> last;
        int now = 0;
        for (const Step& step : c.steps) {
            // The clock moves before the step acts, so an expectation at 60 sees the clipboard
            // after a timer due at 60 has run. The difference is widened to 64 bits before it is
            // multiplied.
            clock->advanceMs(std::int64_t(step.second - now) * 1000);
            now = step.second;
            const QString text = QString::fromUtf8(step.text);
            switch (step.act) {
            case Act::copySecret:
                last = secrets.copyWithAutoClear(text);
                EXPECT_EQ(clipboard.text(), text);
                break;
            case Act::copyElsewhere: clipboard.copyFromElsewhere(text); break;
            // Nothing in the loop resets the failure flags, so a failure lasts from its step to
            // the end of the case.
            case Act::failReads: clipboard.failReads = true; break;
            case Act::failWrites: clipboard.failWrites = true; break;
            case Act::cancelLast: last->cancel(); break;
            case Act::expect:
                // The optional keeps no text apart from empty text: cases that expect "" demand a
                // clipboard holding an empty string.
                EXPECT_EQ(clipboard.text(), text == u"-" ? std::nullopt : std::optional<QString>(text))
                    << "at " << step.second << " s";
                break;
            }
        }
    }
}

TEST(SecretClipboard, TheScopesHelperWorksOnTheScopesClipboardAndClock)
{
    TestScope t;
    // No clipboard or clock is passed here. Reading t.clipboard and advancing t.clock shows which
    // ones the scope gave the helper.
    t.scope->feature<SecretClipboard>().copyWithAutoClear(QStringLiteral("s1"));
    EXPECT_EQ(t.clipboard->text(), QStringLiteral("s1"));
    t.clock->advanceMs(60'000);
    EXPECT_EQ(t.clipboard->text(), QString());
}

TEST(SecretClipboard, AFailedCopyStartsNoTimer)
{
    ManualClock clock;
    MemoryClipboard clipboard;
    clipboard.failWrites = true;
    // The copy throws, so there is no timer handle to ask; the clock's own count shows that none
    // was left running.
    EXPECT_THROW(SecretClipboard(clipboard, clock).copyWithAutoClear(QStringLiteral("s1")), ClipboardException);
    EXPECT_EQ(clock.activeTimers(), 0u);
}

TEST(SecretClipboard, TheSystemClipboardGetsThePlainTextAndTheMarkersThatKeepItFromBeingRecorded)
{
    // The scope's helper over the scope's clock, writing to the real clipboard.
    TestScope t;
    SystemClipboard system;
    SecretClipboard secrets(system, *t.clock);
    const QString phrase = QStringLiteral("academic acid acrobat");
    std::shared_ptr<ClockTimer> timer = secrets.copyWithAutoClear(phrase);

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Ends the test on null, since the checks below dereference the data.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), phrase);
#ifdef Q_OS_WIN
    // Qt names a native Windows format by this MIME pattern, with the format's name in place of
    // %1. Only the presence of each format is checked, not the value it carries.
    for (const char* format :
         {"ExcludeClipboardContentFromMonitorProcessing", "CanIncludeInClipboardHistory", "CanUploadToCloudClipboard"})
        EXPECT_TRUE(
            data->hasFormat(QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QLatin1String(format))))
            << format;
#else
    // Here the content counts as well: the hint must be exactly "secret".
    EXPECT_EQ(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
#endif
    t.clock->advanceMs(60'000);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    // The handle kept from the copy shows that a timer which has done its work no longer counts as
    // active.
    EXPECT_FALSE(timer->isActive());
}
