// The business wizard controller's write side: the item operations, the draft
// document, building the state, saving a step on the manual clock, the mirror
// sealed in the preference file, its failed writes and the copy kept of a
// draft that does not read.

#include "features/dashboard/dashboard_scope.h"
#include "features/pellory/data/business_vault_store.h"
#include "features/pellory/data/business_wizard_controller.h"
#include "features/pellory/pellory_scope.h"
#include "later_sealer.h"
#include "support/test_scope.h"
#include "support/wait_until.h"

#include <QCoroFuture>
#include <QDir>
#include <QProcess>
#include <QPromise>
#include <QSemaphore>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tav;
using tav::test::await;
using tav::test::LaterSealer;
using tav::test::TestScope;

namespace {

// The section's slug and the preference key of its mirror. The tests seed and read the preference
// by this key, so it has to equal the one the controller builds from the slug.
const QString overview = QStringLiteral("business-overview");
const QString overviewKey = QStringLiteral("testavia.wizard.business-overview");

// Sets the fields in the order given. That order shows up in the encoded document, which the tests
// compare as text.
WizardItem item(std::initializer_list<std::pair<const char*, const char*>> fields)
{
    WizardItem out;
    for (const auto& [key, value] : fields)
        out.set(QString::fromUtf8(key), QString::fromUtf8(value));
    return out;
}

// The mirror as the file holds it, opened.
QString storedMirror(TestScope& t, const QString& key = overviewKey)
{
    // Call this after flush(), as the mirror is written after the edit returns. The value is
    // opened under the same key it was stored with.
    const SealedValueRead read = await(openSealedValue(t.sealer, key, t.scope->preferences().getString(key)));
    // EXPECT and not ASSERT, since an ASSERT cannot be used in a function that returns a value. A
    // missing or unsealed mirror is reported with its key.
    EXPECT_EQ(read.form, SealedValueRead::Form::opened) << key.toStdString();
    return read.text;
}

// A store that fails every save.
class FailingStore final : public BusinessVaultStore {
public:
    // There is no co_await or co_return here, so this is a plain function: it throws during the
    // call itself, before there is a task to wait for.
    QCoro::Task<void> persistStep(WizardStepDraft, int, QString, QString) override
    {
        throw std::runtime_error("the store is down");
    }
    // Answers an empty draft, so whatever a controller over this store holds comes from its
    // mirror.
    QCoro::Task<WizardDraft> load(QString) override { co_return WizardDraft(); }
};

// A store that answers load with a given draft.
class LoadedStore final : public BusinessVaultStore {
public:
    explicit LoadedStore(WizardDraft draft) : m_draft(std::move(draft)) {}
    // Finishes at once and keeps nothing. With this store a save does not depend on the clock,
    // unlike with InMemoryBusinessVaultStore.
    QCoro::Task<void> persistStep(WizardStepDraft, int, QString, QString) override { co_return; }
    // Each load hands out a copy, so the kept draft stays the same for a further load.
    QCoro::Task<WizardDraft> load(QString) override { co_return m_draft; }

private:
    WizardDraft m_draft;
};

// The memory sealer, refusing at once once told to.
class RefusingSealer final : public ValueSealer {
public:
    // Tests flip this between two mirror rounds. Only seal looks at it, so values that are already
    // sealed can still be opened.
    bool refuse = false;
    QString kind() const override { return m_inner.kind(); }
    QCoro::Task<QByteArray> seal(QByteArray aad, QByteArray plaintext) override
    {
        // The co_await below makes this a coroutine, so the exception travels in the task and
        // reaches the caller when it awaits. No turn of the event loop passes before the refusal.
        if (refuse)
            throw std::runtime_error("the sealer refuses");
        co_return co_await m_inner.seal(std::move(aad), std::move(plaintext));
    }
    QCoro::Task<QByteArray> open(QByteArray aad, QByteArray sealed) override
    {
        co_return co_await m_inner.open(std::move(aad), std::move(sealed));
    }

private:
    MemorySealer m_inner;
};

} // namespace

TEST(BusinessWizardState, CopyWithKeepsAnOmittedTitleAndClearsAGivenNone)
{
    BusinessWizardState state;
    state.errorCategoryTitle = QStringLiteral("Business type");
    state.savedTick = 4;
    // Setting another field must leave the title and the tick alone; a save that only turns busy
    // on relies on this kind of copy.
    EXPECT_EQ(state.copyWith({.busy = true}).errorCategoryTitle, QStringLiteral("Business type"));
    EXPECT_EQ(state.copyWith({.busy = true}).savedTick, 4);
    // The field is an optional inside an optional: left out, it keeps the old title; given as an
    // empty one, it clears the title.
    EXPECT_FALSE(state.copyWith({.errorCategoryTitle = std::optional<QString>()}).errorCategoryTitle);
    // itemsFor hands out the state's own list.
    state.draft.set(1, WizardStepDraft());
    WizardStepDraft categories;
    categories.set(QStringLiteral("a"), {item({{"f", "v"}})});
    // Setting step 1 a second time replaces the empty step set before it.
    state.draft.set(1, categories);
    // Both calls must give the same address, which holds only if itemsFor returns a reference into
    // the draft and not a fresh copy.
    EXPECT_EQ(&state.itemsFor(1, QStringLiteral("a")), &state.itemsFor(1, QStringLiteral("a")));
}

TEST(BusinessWizardController, ItemOperations)
{
    // A null "mirror" means that the action must change nothing at all: not the stored text, not
    // the tick, and not the error shown.
    struct Case {
        const char* name;
        std::function<void(BusinessWizardController&)> act;
        const char* mirror; // the document afterwards
        int ticks;          // how far savedTick moved
    };
    // Every case starts from owners [{n:A},{n:B}] in step 2, with a shown error.
    const std::vector<Case> cases = {
        {"delete index 3 on two items", [](auto& c) { c.deleteItem(2, QStringLiteral("owners"), 3); }, nullptr, 0},
        {"delete index -1", [](auto& c) { c.deleteItem(2, QStringLiteral("owners"), -1); }, nullptr, 0},
        {"upsert with editIndex 5 appends",
         [](auto& c) { c.upsertItem(2, QStringLiteral("owners"), item({{"n", "C"}}), 5); },
         R"({"2":{"owners":[{"n":"A"},{"n":"B"},{"n":"C"}]}})", 1},
        {"upsert with editIndex 2 appends",
         [](auto& c) { c.upsertItem(2, QStringLiteral("owners"), item({{"n", "C"}}), 2); },
         R"({"2":{"owners":[{"n":"A"},{"n":"B"},{"n":"C"}]}})", 1},
        {"upsert with editIndex 1 replaces",
         [](auto& c) { c.upsertItem(2, QStringLiteral("owners"), item({{"n", "Z"}}), 1); },
         R"({"2":{"owners":[{"n":"A"},{"n":"Z"}]}})", 1},
        {"delete both: an empty array stays",
         [](auto& c) {
             // The higher index goes first. Deleting index 0 first would move B to index 0, and
             // the delete of index 1 would then be out of range and do nothing.
             c.deleteItem(2, QStringLiteral("owners"), 1);
             c.deleteItem(2, QStringLiteral("owners"), 0);
         },
         R"({"2":{"owners":[]}})", 2},
        {"a new category after the others, an existing one in its place",
         [](auto& c) {
             // "shares" is new and goes behind "owners"; setting "owners" to an empty list keeps
             // the category and its place in front.
             c.setCategoryItems(2, QStringLiteral("shares"), {item({{"s", "1"}})});
             c.setCategoryItems(2, QStringLiteral("owners"), {});
         },
         R"({"2":{"owners":[],"shares":[{"s":"1"}]}})", 2},
        {"step 3 before step 1",
         [](auto& c) {
             // Steps stay in the order in which they were first filled, not in the order of their
             // numbers: 2 from the setup, then 3, then 1.
             c.setCategoryItems(3, QStringLiteral("x"), {item({{"f", "3"}})});
             c.setCategoryItems(1, QStringLiteral("y"), {item({{"f", "1"}})});
         },
         R"({"2":{"owners":[{"n":"A"},{"n":"B"}]},"3":{"x":[{"f":"3"}]},"1":{"y":[{"f":"1"}]}})", 2},
        {"the caller's map changed afterwards",
         [](auto& c) {
             // The item and the list are changed after the call but before the mirror is flushed.
             // If the draft shared them with the caller, "changed" or "extra" would turn up in the
             // stored text.
             WizardItem mine = item({{"n", "C"}});
             QList<WizardItem> list{mine};
             c.setCategoryItems(2, QStringLiteral("owners"), list);
             mine.set(QStringLiteral("n"), QStringLiteral("changed"));
             list[0].set(QStringLiteral("extra"), QStringLiteral("x"));
         },
         R"({"2":{"owners":[{"n":"C"}]}})", 1},
    };
    for (const Case& c : cases) {
        // A new scope for each case, so no draft, tick or preference is carried over from the case
        // before.
        TestScope t;
        BusinessWizardController& controller = t.scope->feature<PelloryScope>().businessWizardController(overview);
        controller.setCategoryItems(2, QStringLiteral("owners"), {item({{"n", "A"}}), item({{"n", "B"}})});
        await(controller.persistStep(1)); // refused: nothing in step 1; shows the error
        ASSERT_TRUE(controller.state().errorCategoryTitle) << c.name;
        // The setup's own mirror write has to land first; otherwise the text read next might not
        // be the one the action starts from.
        await(controller.flush());
        const QString before = storedMirror(t);
        // Taken after the setup, which raised the tick itself, so that the difference counts only
        // the action's changes.
        const int ticks = controller.state().savedTick;
        c.act(controller);
        await(controller.flush());
        EXPECT_EQ(controller.state().savedTick - ticks, c.ticks) << c.name;
        // The two deletes with an index out of range end here. As nothing changed, the error stays
        // on screen too.
        if (!c.mirror) {
            EXPECT_EQ(storedMirror(t), before) << c.name;
            EXPECT_TRUE(controller.state().errorCategoryTitle) << c.name;
            continue;
        }
        EXPECT_EQ(storedMirror(t), QString::fromUtf8(c.mirror)) << c.name;
        // mirrorText is the controller's own readable text of the mirror; after a flush it must
        // agree with what the preference opens to.
        EXPECT_EQ(*controller.mirrorText(), QString::fromUtf8(c.mirror)) << c.name;
        EXPECT_FALSE(controller.state().errorCategoryTitle) << c.name << ": any change clears the error";
        EXPECT_EQ(controller.mirrorWrite(), MirrorWrite::landed) << c.name;
    }
}

TEST(BusinessWizardController, MirrorKeepsHiddenAndRecipientAnswersSealed)
{
    TestScope t;
    BusinessWizardController& controller = t.scope->feature<PelloryScope>().businessWizardController(overview);
    // "otherBusinessType" shows only for the type "Other": hidden here, kept.
    controller.setCategoryItems(1, QStringLiteral("businessType"),
                                {item({{"businessType", "Retail"}, {"otherBusinessType", "Café \"Nord\""}})});
    // Without an edit index the item is appended, and the category is created if the step does not
    // have it yet.
    controller.upsertItem(1, QStringLiteral("companyRegistration"),
                          item({{"legalCompanyName", "Harbor Ltd"}, {"beneficiaryPicker", "r-1|||r-2"}}));
    await(controller.flush());
    // The quotes in the name are escaped while the accented letter is written as it is. The
    // recipient value passes through as plain text, separators included.
    EXPECT_EQ(storedMirror(t),
              QStringLiteral(R"({"1":{"businessType":[{"businessType":"Retail","otherBusinessType":"Café \"Nord\""}],)"
                             R"("companyRegistration":[{"legalCompanyName":"Harbor Ltd","beneficiaryPicker":"r-1|||r-2"}]}})"));
    // Nothing of it lies in the preference file in the clear.
    QFile file(t.prefsPath());
    // Reads the raw bytes from disk. The flush above makes sure that the write has landed by now.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // This check gives the two below their meaning: without a sealed value in the file they would
    // also pass on an empty one.
    EXPECT_TRUE(bytes.contains("sealed/1/device:"));
    EXPECT_FALSE(bytes.contains("Harbor"));
    EXPECT_FALSE(bytes.contains("r-1"));
}

TEST(BusinessWizardController, Build)
{
    struct Case {
        const char* name;
        // None means that the preference key does not exist at all, which differs from a stored
        // text that decodes to nothing.
        std::optional<const char*> text; // stored in the clear, as an earlier build did
        const char* stored;              // what the store's load answers
        const char* draft;               // the built draft's document
    };
    const char* filled = R"({"1":{"businessType":[{"businessType":"Retail"}]}})";
    // The store is used only when the mirror yields an empty draft. "[]" does so and gives way to
    // the store, while {"1":{}} has a step, counts as filled, and wins although that step holds no
    // category.
    const std::vector<Case> cases = {
        {"no text, empty store", std::nullopt, "{}", "{}"},
        {"a text is decoded", R"({"2":{"a":[{"f":"v"}]}})", "{}", R"({"2":{"a":[{"f":"v"}]}})"},
        {"a text and a filled store: the text wins", R"({"2":{"a":[{"f":"v"}]}})", filled,
         R"({"2":{"a":[{"f":"v"}]}})"},
        {"no text, a filled store: the store's draft", std::nullopt, filled, filled},
        {"[] gives an empty draft, then the store's", "[]", filled, filled},
        {"an empty step map is not empty", R"({"1":{}})", filled, R"({"1":{}})"},
    };
    for (const Case& c : cases) {
        QHash<QString, PreferenceStore::Value> values;
        if (c.text)
            values.insert(overviewKey, QString::fromUtf8(*c.text));
        TestScope t(values);
        // The store is handed over by reference and so has to be declared before the controller,
        // which is then destroyed first.
        LoadedStore store(decodeWizardDraft(QString::fromUtf8(c.stored)));
        BusinessWizardController controller(t.scope->preferences(), t.sealer, store, overview, *t.clock);
        // flush also waits for the start-up load, so the state can be read from here on.
        await(controller.flush());
        EXPECT_EQ(encodeWizardDraft(controller.state().draft), QString::fromUtf8(c.draft)) << c.name;
        // Loading a draft is not an edit: the tick stays at 0, and neither busy nor an error is
        // left behind.
        EXPECT_EQ(controller.state().savedTick, 0) << c.name;
        EXPECT_FALSE(controller.state().busy) << c.name;
        EXPECT_FALSE(controller.state().errorCategoryTitle) << c.name;
    }
}

TEST(BusinessWizardController, AnEarlierBuildsClearDraftIsStoredAgainSealedAsItIs)
{
    // The field "n" holds a number and not a string. The text has to come back character for
    // character, so it is sealed as found.
    const QString text = QStringLiteral(R"({"1":{"a":[{"f":"v","n":5}]}})");
    TestScope t({{overviewKey, text}});
    BusinessWizardController& controller = t.scope->feature<PelloryScope>().businessWizardController(overview);
    await(controller.flush());
    // No edit was made before this point; loading alone turns the readable value into a sealed
    // one.
    EXPECT_TRUE(isSealedValue(*t.scope->preferences().getString(overviewKey)));
    EXPECT_EQ(storedMirror(t), text);
    EXPECT_EQ(controller.state().itemsFor(1, QStringLiteral("a")).size(), 1);
    // Sealing the value again does not count as a change by the user, so the tick does not move.
    EXPECT_EQ(controller.state().savedTick, 0);
}

TEST(BusinessWizardController, PersistStepOnTheManualClock)
{
    TestScope t;
    PelloryScope& pellory = t.scope->feature<PelloryScope>();
    BusinessWizardController& controller = pellory.businessWizardController(overview);
    // Lets the start-up load finish, so that it cannot mix with the steps below.
    await(controller.flush());
    PreferenceStore& prefs = t.scope->preferences();

    // Nothing entered: the first required category is named, nothing is written.
    EXPECT_FALSE(await(controller.persistStep(1)));
    EXPECT_EQ(controller.state().errorCategoryTitle, QStringLiteral("Company registration"));
    // A refused save leaves no trace in the preferences, not even an empty mirror.
    EXPECT_FALSE(prefs.contains(overviewKey));
    EXPECT_FALSE(controller.state().busy);

    // With the first required category filled, the next refusal names the second one. Missing
    // categories are reported one at a time, and the edit in between clears the title.
    controller.setCategoryItems(1, QStringLiteral("companyRegistration"), {item({{"legalCompanyName", "H"}})});
    EXPECT_FALSE(controller.state().errorCategoryTitle);
    EXPECT_FALSE(await(controller.persistStep(1)));
    EXPECT_EQ(controller.state().errorCategoryTitle, QStringLiteral("Business type"));

    controller.setCategoryItems(1, QStringLiteral("businessType"),
                                {item({{"businessType", "Retail"}, {"beneficiaryPicker", "r-1"}})});
    await(controller.flush());
    const int ticks = controller.state().savedTick;
    // Stays empty while the save runs, which tells "not finished yet" apart from an answer of
    // false.
    std::optional<bool> saved;
    // The coroutine reaches its captures through the lambda object, so "save" must live until the
    // task has ended. Calling a temporary lambda here would leave it with dangling captures.
    auto save = [&]() -> QCoro::Task<void> { saved = co_await controller.persistStep(1); };
    // The task starts running with the call and stops at its first wait, so busy can be seen
    // before the event loop has turned.
    QCoro::Task<void> saving = save();
    EXPECT_TRUE(controller.state().busy);
    EXPECT_FALSE(controller.state().errorCategoryTitle);
    // An edit while the store waits.
    controller.setCategoryItems(1, QStringLiteral("legalStructure"), {item({{"legalEntityType", "LLC"}})});
    // The store's wait takes 300 milliseconds of the manual clock: after 299 the save must still
    // be open, and one more ends it. Awaiting the save before moving the clock would never return.
    t.clock->advanceMs(299);
    test::drainEvents();
    EXPECT_FALSE(saved);
    t.clock->advanceMs(1);
    await(std::move(saving));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(*saved);
    EXPECT_FALSE(controller.state().busy);
    EXPECT_EQ(controller.state().savedTick, ticks + 1) << "only the edit moved it";
    // The mirror follows the live draft, so it holds both the edit made during the save and the
    // recipient answer.
    EXPECT_TRUE(storedMirror(t).contains(QStringLiteral("LLC")));
    EXPECT_TRUE(storedMirror(t).contains(QStringLiteral("r-1")));

    // The store holds the step as it was when the save began, without
    // recipient answers, every category of the step in schema order.
    const WizardDraft kept = await(pellory.businessVaultStore().load(overview));
    // The step is dereferenced right below, so a missing one has to stop the test here.
    ASSERT_TRUE(kept.find(1));
    QStringList categories;
    for (const auto& [key, items] : *kept.find(1))
        categories << key;
    // All four categories are there although only two were filled when the save began.
    // "legalStructure" is empty because its item came later, and "complianceJurisdiction" was
    // never touched.
    EXPECT_EQ(categories, (QStringList{"companyRegistration", "businessType", "legalStructure", "complianceJurisdiction"}));
    EXPECT_EQ(encodeWizardDraft(kept),
              QStringLiteral(R"({"1":{"companyRegistration":[{"legalCompanyName":"H"}],)"
                             R"("businessType":[{"businessType":"Retail"}],"legalStructure":[],"complianceJurisdiction":[]}})"));

    // A failing store: false, busy cleared.
    FailingStore failing;
    // This controller reads the same mirror, in which step 1 has its required categories. The save
    // therefore passes that check, and the false answer comes from the store.
    BusinessWizardController other(prefs, t.sealer, failing, overview, *t.clock);
    await(other.flush());
    EXPECT_FALSE(await(other.persistStep(1)));
    EXPECT_FALSE(other.state().busy);
}

TEST(BusinessWizardController, AFailedMirrorWriteIsReportedAndTheNextChangeWritesEverything)
{
    QTemporaryDir dir;
    // A folder where the file should be: every write fails until it goes.
    const QString path = dir.filePath(QStringLiteral("prefs.json"));
    // The folder has something in it, so it cannot simply be replaced by a file when the
    // preferences are written.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/blocker")));
    auto prefs = PreferenceStore::fromValues(path, {});
    auto sealer = std::make_shared<MemorySealer>();
    ManualClock clock(1'700'000'000'000);
    // Waits on the same manual clock as the controller, which is why the save below needs the
    // clock moved by 300 milliseconds.
    InMemoryBusinessVaultStore store(clock);
    BusinessWizardController controller(*prefs, sealer, store, overview, clock);
    QSignalSpy outcomes(&controller, &BusinessWizardController::mirrorWriteChanged);
    controller.setCategoryItems(1, QStringLiteral("a"), {item({{"f", "1"}})});
    await(controller.flush());
    // The edit stays in the draft although its mirror did not land; only the outcome tells the two
    // apart.
    EXPECT_EQ(controller.mirrorWrite(), MirrorWrite::failed);
    EXPECT_EQ(controller.state().savedTick, 1) << "the tick rises all the same";
    // A save's mirror write fails too: the save answers false.
    controller.setCategoryItems(1, QStringLiteral("companyRegistration"), {item({{"legalCompanyName", "H"}})});
    controller.setCategoryItems(1, QStringLiteral("businessType"), {item({{"businessType", "Retail"}})});
    // The task is held first, then the clock is moved, then the task is awaited, since the store's
    // wait ends only with the clock.
    auto saving = controller.persistStep(1);
    clock.advanceMs(300);
    // The store accepted the step here. Saving answers true only if the mirror has landed as well.
    EXPECT_FALSE(await(std::move(saving)));
    EXPECT_FALSE(controller.state().busy);

    ASSERT_TRUE(QDir(path).removeRecursively());
    // An edit in another step is enough to bring the mirror up to date, as each write carries the
    // whole draft and not just the change.
    controller.setCategoryItems(2, QStringLiteral("b"), {item({{"g", "2"}})});
    await(controller.flush());
    EXPECT_EQ(controller.mirrorWrite(), MirrorWrite::landed);
    // Opened anew from disk, so the check sees what was really written and not the values still
    // held in memory.
    auto reopened = await(PreferenceStore::open(path));
    const SealedValueRead read = await(openSealedValue(sealer, overviewKey, reopened->getString(overviewKey)));
    EXPECT_EQ(read.text, QStringLiteral(R"({"1":{"a":[{"f":"1"}],"companyRegistration":[{"legalCompanyName":"H"}],)"
                                        R"("businessType":[{"businessType":"Retail"}]},"2":{"b":[{"g":"2"}]}})"));
}

// Two mirror rounds that end on one turn of the event loop, while a save
// waits for the second: the save learns the outcome once, and nothing that
// waited on the first round is woken again.
TEST(BusinessWizardController, RoundsEndingBackToBackWakeAWaitingSaveOnce)
{
    QTemporaryDir dir;
    auto prefs = PreferenceStore::fromValues(dir.filePath(QStringLiteral("prefs.json")), {});
    auto sealer = std::make_shared<RefusingSealer>();
    ManualClock clock(1'700'000'000'000);
    // With a store that answers at once, the mirror is the only thing the save can be waiting for.
    LoadedStore store{WizardDraft()}; // saves at once
    BusinessWizardController controller(*prefs, sealer, store, overview, clock);
    await(controller.flush());
    // The first round waits for the writer; the second is asked for meanwhile.
    QSemaphore writer;
    (void)prefs->runOnWriter([&writer] { writer.acquire(); });
    controller.setCategoryItems(1, QStringLiteral("companyRegistration"), {item({{"legalCompanyName", "H"}})});
    controller.setCategoryItems(1, QStringLiteral("businessType"), {item({{"businessType", "Retail"}})});
    auto saving = controller.persistStep(1);
    // The second round fails without waiting, right after the first lands.
    sealer->refuse = true;
    // The first round has sealed its text already and waits only for the writer, so the refusal
    // set above meets the second round alone.
    writer.release();
    // The first round landed, but the save needs the outcome of the second, which carries the last
    // edit, and so answers false.
    EXPECT_FALSE(await(std::move(saving)));
    EXPECT_EQ(controller.mirrorWrite(), MirrorWrite::failed);
    EXPECT_FALSE(controller.state().busy);
    // The turns that deliver what both rounds left behind.
    sealer->refuse = false;
    // A further edit and flush run the event loop again. A waiter woken twice would show up here,
    // and the round itself must land now that sealing works.
    controller.setCategoryItems(2, QStringLiteral("b"), {item({{"g", "2"}})});
    await(controller.flush());
    EXPECT_EQ(controller.mirrorWrite(), MirrorWrite::landed);
}

TEST(BusinessWizardController, AnUnreadableDraftIsKeptAsideOnceBeforeTheFirstWrite)
{
    // The copy's key is the mirror's key with ".unreadable." and the milliseconds of the scope's
    // clock behind it.
    const QString asideKey = overviewKey + QStringLiteral(".unreadable.1700000000000");
    // Valid JSON, but a list holding a string is no draft document, so nothing can be read from
    // it.
    TestScope t({{overviewKey, QStringLiteral("[\"the only copy\"]")}});
    {
        // The first start over the stored text. Until an edit is made, the draft is empty while
        // the mirror still holds the old text.
        BusinessWizardController& controller = t.scope->feature<PelloryScope>().businessWizardController(overview);
        await(controller.flush());
        EXPECT_TRUE(controller.state().draft.isEmpty());
        EXPECT_FALSE(t.scope->preferences().contains(asideKey)) << "nothing is copied before a write";
        // Stored again sealed, as it is, so that nothing lies in the clear.
        EXPECT_EQ(storedMirror(t), QStringLiteral("[\"the only copy\"]"));
        // The controller, too, still reports the old text as its mirror, although its draft is
        // empty.
        EXPECT_EQ(controller.mirrorText(), QStringLiteral("[\"the only copy\"]"));
        controller.setCategoryItems(1, QStringLiteral("a"), {item({{"f", "1"}})});
        // A second edit right behind the first must not set aside another copy; by then the mirror
        // belongs to the new draft.
        controller.setCategoryItems(1, QStringLiteral("a"), {item({{"f", "2"}})});
        await(controller.flush());
        // The copy is sealed as well, under its own key, so it has to be opened with that key and
        // not with the mirror's.
        EXPECT_EQ(storedMirror(t, asideKey), QStringLiteral("[\"the only copy\"]"));
        int copies = 0;
        for (const QString& key : t.scope->preferences().keys())
            copies += key.startsWith(overviewKey + QStringLiteral(".unreadable.")) ? 1 : 0;
        // Counts every key with the prefix, so a copy under another time or with a suffix would be
        // found too.
        EXPECT_EQ(copies, 1);
    }
    // Another unreadable text at the same millisecond, in a second start over
    // the file: the first copy stays as it was.
    auto second = t.reopen();
    // Kept as stored, still sealed, so that the later comparison notices even a new sealing of the
    // same text.
    const QString firstCopy = *second->getString(asideKey);
    (void)await(second->setString(overviewKey, QStringLiteral("not json")));
    InMemoryBusinessVaultStore store(*t.clock);
    // The clock has not moved since the first start, so this controller arrives at the same key
    // for its copy and has to step aside from it.
    BusinessWizardController again(*second, t.sealer, store, overview, *t.clock);
    await(again.flush());
    // Setting an empty list is also a change, and therefore enough to start the first write and
    // the copy before it.
    again.setCategoryItems(1, QStringLiteral("a"), {});
    await(again.flush());
    EXPECT_EQ(*second->getString(asideKey), firstCopy);
    // The key with the same millisecond is taken, so the second copy gets "-2" behind it and the
    // first one is not overwritten.
    const QString secondKey = asideKey + QStringLiteral("-2");
    const SealedValueRead read = await(openSealedValue(t.sealer, secondKey, second->getString(secondKey)));
    EXPECT_EQ(read.text, QStringLiteral("not json"));
}

TEST(BusinessWizardController, OwnWritesDoNotReadBackOverLaterEdits)
{
    TestScope t;
    // Sealing finishes on a later turn of the event loop, so edits can fall between the start of a
    // write and its landing.
    auto sealer = std::make_shared<LaterSealer>();
    InMemoryBusinessVaultStore store(*t.clock);
    BusinessWizardController controller(t.scope->preferences(), sealer, store, overview, *t.clock);
    await(controller.flush());
    // Each write is sealed and lands after later edits were made.
    QSignalSpy changes(&controller, &BusinessWizardController::changed);
    for (int round = 0; round < 3; ++round) {
        // Five edits without a turn of the event loop in between. The values of the three rounds
        // end in 4, 14 and 24.
        for (int i = 0; i < 5; ++i)
            controller.setCategoryItems(1, QStringLiteral("a"),
                                        {item({{"n", QByteArray::number(round * 10 + i).constData()}})});
        const WizardItem last = item({{"n", QByteArray::number(round * 10 + 4).constData()}});
        // While the writes land, the draft never goes back to an older one.
        const qsizetype before = changes.count();
        for (int turn = 0; turn < 10; ++turn) {
            // Each turn may let a write land. Were the controller to take its own stored value for
            // a foreign one, the draft would fall back to an earlier number here.
            QCoreApplication::processEvents();
            EXPECT_EQ(controller.state().itemsFor(1, QStringLiteral("a")).first(), last) << round << "/" << turn;
        }
        EXPECT_EQ(changes.count(), before);
    }
    await(controller.flush());
    // The last edit of the last round: 2 * 10 + 4.
    EXPECT_EQ(controller.state().itemsFor(1, QStringLiteral("a")).first(), item({{"n", "24"}}));
    const SealedValueRead read =
        await(openSealedValue(sealer, overviewKey, t.scope->preferences().getString(overviewKey)));
    EXPECT_EQ(read.text, QStringLiteral(R"({"1":{"a":[{"n":"24"}]}})"));

    // A value stored by anyone else is read again, once opened.
    QSignalSpy changed(&controller, &BusinessWizardController::changed);
    // Sealed with the same sealer and under the same key, so the controller can open it, but
    // stored past the controller.
    const QString other = await(sealValue(sealer, overviewKey, QStringLiteral(R"({"2":{"b":[]}})")));
    (void)await(t.scope->preferences().setString(overviewKey, other));
    // Opening takes further turns of the event loop with this sealer, so the change cannot be
    // expected at once.
    ASSERT_TRUE(test::waitUntil([&] { return changed.count() > 0; }));
    // The foreign value replaces the draft as a whole: step 1 with its 24 is gone and nothing is
    // merged.
    EXPECT_EQ(encodeWizardDraft(controller.state().draft), QStringLiteral(R"({"2":{"b":[]}})"));
}

TEST(BusinessWizardController, BusinessHealthCountsASectionOnceACategoryHoldsAnItem)
{
    TestScope t;
    PelloryHealthScore& health = t.scope->feature<DashboardScope>().pelloryHealthScore();
    // Looks the section up by its slug on each call, so the checks below always see the current
    // score.
    const auto missingOverview = [&] {
        for (const VaultSection& section : health.value().missing)
            if (section.slug == overview)
                return true;
        return false;
    };
    // The score is filled in some time after it is created, so the starting count may be read only
    // once the section is listed as missing.
    ASSERT_TRUE(test::waitUntil([&] { return missingOverview(); }));
    const int filled = health.value().filled;
    BusinessWizardController& controller = t.scope->feature<PelloryScope>().businessWizardController(overview);
    controller.setCategoryItems(1, QStringLiteral("companyRegistration"), {});
    EXPECT_TRUE(missingOverview()) << "an empty category counts for nothing";
    controller.setCategoryItems(1, QStringLiteral("companyRegistration"), {item({{"legalCompanyName", "H"}})});
    // No flush and no turn of the event loop lies between the edit and this check: the score
    // follows the draft itself, not the stored mirror.
    EXPECT_FALSE(missingOverview());
    EXPECT_EQ(health.value().filled, filled + 1);
    // Deleting the only item leaves an empty list behind, which counts like no category at all, so
    // the section is missing again.
    controller.deleteItem(1, QStringLiteral("companyRegistration"), 0);
    EXPECT_TRUE(missingOverview());
}

TEST(WorkspaceWizard, PrintsTheStateAndTheMirrorAfterEachLine)
{
    QTemporaryDir dir;
    const QString prefs = dir.filePath(QStringLiteral("copy.json"));
    // Starts the tool once with all of its input and returns standard output and standard error;
    // the exit code comes back through the pointer.
    const auto run = [&](const QStringList& args, const QByteArray& input, int* code) {
        QProcess tool;
        tool.start(QStringLiteral(TAV_WORKSPACE_TOOL), args);
        tool.write(input);
        // Tells the tool that no more lines will come. Without it the tool could go on waiting for
        // input until the time limit runs out.
        tool.closeWriteChannel();
        EXPECT_TRUE(tool.waitForFinished(60'000));
        *code = tool.exitCode();
        return std::pair{QString::fromUtf8(tool.readAllStandardOutput()), QString::fromUtf8(tool.readAllStandardError())};
    };
    int code = -1;
    const auto [out, err] = run({QStringLiteral("wizard"), overview, QStringLiteral("--prefs"), prefs},
                                R"({"op":"setCategoryItems","step":1,"categoryKey":"companyRegistration","items":[{"legalCompanyName":"H"}]})"
                                "\n"
                                R"({"op":"persistStep","step":1})"
                                "\n",
                                &code);
    // A refused save is a normal answer and not an error of the tool, so the exit code is 0
    // although the second line saves nothing.
    EXPECT_EQ(code, 0) << err.toStdString();
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line of output for each line of input. Both are indexed below, hence the ASSERT.
    ASSERT_EQ(lines.size(), 2) << out.toStdString();
    // The mirror is a text inside the JSON line, so its quotes are escaped. It is already
    // "landed", which means the tool waits for the write before it prints.
    EXPECT_EQ(lines[0], QStringLiteral(R"({"draft":{"1":{"companyRegistration":[{"legalCompanyName":"H"}]}},"busy":false,)"
                                       R"("errorCategoryTitle":null,"savedTick":1,"mirrorWrite":"landed",)"
                                       R"("mirror":"{\"1\":{\"companyRegistration\":[{\"legalCompanyName\":\"H\"}]}}"})"));
    // The company registration was filled by the first line, so the save stops at the next
    // required category.
    EXPECT_TRUE(lines[1].contains(QStringLiteral(R"("errorCategoryTitle":"Business type")"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral(R"("saved":false)")));
    QFile file(prefs);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The tool seals its mirror too: not even a field name can be read in the file.
    EXPECT_FALSE(file.readAll().contains("legalCompanyName"));

    // An unknown section and a line that is no JSON are both errors of use: exit code 2 and
    // exactly one line of message on standard error.
    for (const auto& [args, input] : std::vector<std::pair<QStringList, QByteArray>>{
             {{QStringLiteral("wizard"), QStringLiteral("nope")}, {}},
             {{QStringLiteral("wizard"), overview}, "{bad\n"},
         }) {
        const auto [bad, message] = run(args, input, &code);
        EXPECT_EQ(code, 2) << args.join(u' ').toStdString();
        EXPECT_EQ(message.count(QLatin1Char('\n')), 1) << message.toStdString();
    }
}
