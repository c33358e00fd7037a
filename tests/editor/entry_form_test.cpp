// The entry form: validation, construction from prefill, draft and entry, the
// draft's timeline on a manual clock, dirtiness, the title, and the rule that
// keeps sensitive values out of drafts.
#include "features/entry_editor/entry_form_controller.h"
#include "platform/preference_store.h"
#include "support/test_scope.h"
#include "vaultdata/entry_schemas.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>

using namespace tav;
using tav::test::await;

namespace {

// The key doubles as the label. Sub-fields are made here too, with their bare key; the form
// addresses them by a dotted one such as "safe.pin".
FieldDef field(const QString& key, FieldType type, bool required = false)
{
    FieldDef f;
    f.key = key;
    f.label = key;
    f.type = type;
    f.required = required;
    return f;
}

// A small schema with one field of each rule.
EntrySchemaPtr testSchema()
{
    auto schema = std::make_shared<EntrySchema>();
    // The slug is the middle part of the draft's preference key, so kDraftKey has to change with
    // it.
    schema->slug = QStringLiteral("test-form");
    schema->title = QStringLiteral("Test entry");
    schema->sectionId = QStringLiteral("home-possessions");
    schema->titleFieldKey = QStringLiteral("name");
    FieldDef amount = field(QStringLiteral("amount"), FieldType::number);
    // Both bounds belong to the range: the validation table expects 0 and 100 to pass, -0.0001 and
    // 100.5 to fail.
    amount.min = 0;
    amount.max = 100;
    FieldDef detail = field(QStringLiteral("detail"), FieldType::text, true);
    // Required, but only while "kind" holds exactly "Other"; this pair drives the tests on hidden
    // fields.
    detail.showIf = ShowIf{QStringLiteral("kind"), QStringLiteral("Other")};
    FieldDef safe = field(QStringLiteral("safe"), FieldType::nestedObject);
    FieldDef pin = field(QStringLiteral("pin"), FieldType::text, true);
    pin.sensitive = true;
    // Both children are required and only one is sensitive, so the tests can tell that sub-fields
    // are not validated and that the draft filter looks at each child by itself.
    safe.children = {pin, field(QStringLiteral("where"), FieldType::text, true)};
    FieldDef secret = field(QStringLiteral("secret"), FieldType::textarea);
    secret.sensitive = true;
    schema->fields = {field(QStringLiteral("name"), FieldType::text, true),
                      amount,
                      field(QStringLiteral("mail"), FieldType::email),
                      field(QStringLiteral("kind"), FieldType::select),
                      detail,
                      safe,
                      secret};
    return schema;
}

// The id "a" gives the name "a.pdf" and a size of 10; dirtiness looks at the id alone, as a later
// test shows with another name and size.
AttachmentRef attachment(const QString& id) { return AttachmentRef{id, id + QStringLiteral(".pdf"), 10, std::nullopt}; }

// Drafts belong to new entries, hence one key for each schema and none for each entry.
const QString kDraftKey = QStringLiteral("tav.draft.test-form.new");

// A file that cannot be opened reads as empty bytes, so tests that look for the absence of a text
// also check through draft() that something was stored.
QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Store, clock and owner keys are fresh for each test, but a loop inside a test keeps using the
// same ones, so what one round stores is there for the next. Forms are given the fixture's store
// and clock and must not outlive it.
class EntryFormTest : public ::testing::Test {
protected:
    EntryFormTest() : world(QHash<QString, PreferenceStore::Value>{}) {}

    PreferenceStore& prefs() { return world.scope->preferences(); }
    ManualClock& clock() { return *world.clock; }

    // With no entry the form is a new one and reads the stored draft while it is built, so
    // putDraft has to come before this call. The default schema is made anew at each call.
    std::unique_ptr<EntryFormController> newForm(EntrySchemaPtr schema = testSchema(), const EntryData& prefill = {})
    {
        return std::make_unique<EntryFormController>(std::nullopt, &prefs(), owner, std::move(schema), clock(), prefill);
    }
    // With an entry the form is in editing mode, where neither the draft nor the prefill is used.
    std::unique_ptr<EntryFormController> formOf(const VaultEntry& entry, const EntryData& prefill = {})
    {
        return std::make_unique<EntryFormController>(entry, &prefs(), owner, testSchema(), clock(), prefill);
    }
    // A draft as this version stores it: sealed to the owner's keys.
    void putDraft(const QString& text, const QString& key = kDraftKey)
    {
        // The inner await yields the sealed text, the outer one waits until it is stored. The
        // preference key goes into the seal as well, and draft() opens with the same key.
        await(prefs().setString(key, await(sealValue(owner, key, text))));
    }
    // The stored draft, opened from its seal (a clear one as it stands).
    std::optional<QString> draft(const QString& key = kDraftKey)
    {
        // No value means that nothing is stored at all, which the tests keep apart from a stored
        // text without values.
        const std::optional<QString> stored = prefs().getString(key);
        if (!stored)
            return stored;
        return await(openSealedValue(owner, key, stored)).text;
    }
    // Lets every write started so far land and its continuation run.
    void land()
    {
        // A failed write is swallowed here because the tests judge the form and the store
        // afterwards, not the flush.
        try {
            await(prefs().flush());
        } catch (const std::exception&) {
        }
        // The form learns of a finished write through the event loop. Without this pass
        // draftSaved() and the changed signal could still show the state before the write. The
        // manual clock is not moved here, so timers have to be advanced before calling this.
        QCoreApplication::processEvents();
    }

    test::TestScope world;
    // The owner's keys of an open vault.
    std::shared_ptr<MemorySealer> owner = std::make_shared<MemorySealer>(QByteArray("owner keys"), QStringLiteral("owner"));
};

// ---- validation ----------------------------------------------------------

struct ValidationCase {
    const char* key;
    const char* text;
    const char* code; // "" for none
};

TEST_F(EntryFormTest, ValidationCodesByFieldType)
{
    // The bounds are inclusive and the exponent counts: "1e2" is 100 and passes, "1e3" is 1000 and
    // is too large. "1e999" is beyond a double but still a number, so it is too large and not
    // invalid, while a typed "inf" is invalid. Outer spaces are ignored in numbers and addresses;
    // a space inside is an error, the non-breaking one included.
    const ValidationCase cases[] = {
        {"amount", "0", ""},
        {"amount", "100", ""},
        {"amount", "100.5", "numberTooLarge"},
        {"amount", "-1", "numberTooSmall"},
        {"amount", "-0.0001", "numberTooSmall"},
        {"amount", "1e2", ""},
        {"amount", "1E+2", ""},
        {"amount", "1e3", "numberTooLarge"},
        {"amount", "1e999", "numberTooLarge"},
        {"amount", "-1e999", "numberTooSmall"},
        {"amount", " 42 ", ""},
        {"amount", ".5", ""},
        {"amount", "5.", ""},
        {"amount", "+7", ""},
        {"amount", "abc", "invalidNumber"},
        {"amount", "nan", "invalidNumber"},
        {"amount", "NaN", "invalidNumber"},
        {"amount", "inf", "invalidNumber"},
        {"amount", "Infinity", "invalidNumber"},
        {"amount", "0x10", "invalidNumber"},
        {"amount", "0x1A", "invalidNumber"},
        {"amount", "1,5", "invalidNumber"},
        {"amount", "1_000", "invalidNumber"},
        {"amount", ".", "invalidNumber"},
        {"amount", "1e", "invalidNumber"},
        {"amount", "--1", "invalidNumber"},
        {"amount", "1 000", "invalidNumber"},
        {"amount", "   ", ""}, // optional and blank: no type check
        {"mail", "a@b.c", ""},
        {"mail", "a@b..c", ""},
        {"mail", " a@b.c ", ""},
        {"mail", "a@b", "invalidEmail"},
        {"mail", "a b@c.d", "invalidEmail"},
        {"mail", "a@b@c.d", "invalidEmail"},
        {"mail", "a@b.", "invalidEmail"},
        {"mail", "a\u00a0b@c.d", "invalidEmail"},
        {"name", "   ", "fieldRequired"},
        {"name", "x", ""},
        {"kind", "anything at all", ""},
    };
    for (const ValidationCase& c : cases) {
        // A new form for each row, so that no value or recorded error passes from one row to the
        // next.
        auto form = newForm();
        // Fills the required name for rows about other fields; a row about "name" overwrites it in
        // the next line.
        form->setField(QStringLiteral("name"), QStringLiteral("Named"));
        form->setField(QString::fromUtf8(c.key), QString::fromUtf8(c.text));
        // The result speaks for the whole form and is not used; the row is judged by the error of
        // its own field.
        form->validateAll();
        // An empty code starts with the terminating zero, which makes the condition false and the
        // expected error absent.
        const std::optional<QString> expected =
            *c.code ? std::optional<QString>(QString::fromUtf8(c.code)) : std::nullopt;
        EXPECT_EQ(form->errorOf(QString::fromUtf8(c.key)), expected) << c.key << " = \"" << c.text << "\"";
        // Drops the autosave that the typing scheduled, since the next row works on the same store
        // and clock.
        form->dispose();
    }
}

TEST_F(EntryFormTest, AHiddenRequiredFieldNeverFails)
{
    auto form = newForm();
    form->setField(QStringLiteral("name"), QStringLiteral("Named"));
    // Blank text would fail a visible required field. "kind" has no value yet, so the field is
    // hidden and the form still passes.
    form->setField(QStringLiteral("detail"), QStringLiteral("   "));
    EXPECT_TRUE(form->validateAll());
    EXPECT_FALSE(form->isFieldVisible(QStringLiteral("detail")));

    // Shown only for exactly "Other": case and spaces count.
    for (const char* kind : {"other", "Other ", ""}) {
        form->setField(QStringLiteral("kind"), QString::fromUtf8(kind));
        EXPECT_FALSE(form->isFieldVisible(QStringLiteral("detail"))) << kind;
    }
    form->setField(QStringLiteral("kind"), QStringLiteral("Other"));
    EXPECT_TRUE(form->isFieldVisible(QStringLiteral("detail")));
    // The same blank text fails now: visibility is worked out at the time of the check, from the
    // current value of "kind".
    EXPECT_FALSE(form->validateAll());
    EXPECT_EQ(form->errorOf(QStringLiteral("detail")), FieldErrors::required);
    form->dispose();
}

TEST_F(EntryFormTest, ErrorsAreRecordedFromTheFirstValidateAllAndThenOnlyForTheChangedField)
{
    auto form = newForm();
    form->setField(QStringLiteral("amount"), QStringLiteral("abc"));
    form->setField(QStringLiteral("mail"), QStringLiteral("nope"));
    // Both values are already wrong, but typing records nothing before the first full check.
    EXPECT_FALSE(form->errorOf(QStringLiteral("amount")));
    EXPECT_FALSE(form->errorOf(QStringLiteral("mail")));
    EXPECT_FALSE(form->showErrors());

    QSignalSpy notified(form.get(), &EntryFormController::changed);
    EXPECT_FALSE(form->validateAll());
    // Three fields fail, yet listeners hear of it once, after the whole pass.
    EXPECT_EQ(notified.count(), 1);
    EXPECT_TRUE(form->showErrors());
    EXPECT_EQ(form->errorOf(QStringLiteral("amount")), FieldErrors::invalidNumber);
    EXPECT_EQ(form->errorOf(QStringLiteral("mail")), FieldErrors::invalidEmail);
    EXPECT_EQ(form->errorOf(QStringLiteral("name")), FieldErrors::required);

    // The changed field is checked again; the others keep what they had.
    form->setField(QStringLiteral("amount"), QStringLiteral("50"));
    // 50 lies within 0 to 100, so the error goes at once, without another full check.
    EXPECT_FALSE(form->errorOf(QStringLiteral("amount")));
    EXPECT_EQ(form->errorOf(QStringLiteral("mail")), FieldErrors::invalidEmail);
    // Showing "detail" does not check it: only "kind" changed.
    form->setField(QStringLiteral("kind"), QStringLiteral("Other"));
    // "detail" is now visible, required and empty, but its error waits until it is changed itself
    // or the whole form is checked.
    EXPECT_FALSE(form->errorOf(QStringLiteral("detail")));
    // Sub-fields are never checked, even required ones.
    form->setField(QStringLiteral("safe.where"), QStringLiteral("x"));
    // Typed and emptied again, so the required sub-field was changed while errors were being
    // shown, and still gets none.
    form->setField(QStringLiteral("safe.where"), QString());
    EXPECT_FALSE(form->errorOf(QStringLiteral("safe.where")));

    // showErrors stays on for good, through a save too.
    form->markSaved();
    EXPECT_TRUE(form->showErrors());
    // Saving did not clear the mail error or stop the checks, so a correct address removes it
    // here.
    form->setField(QStringLiteral("mail"), QStringLiteral("a@b.c"));
    EXPECT_FALSE(form->errorOf(QStringLiteral("mail")));
    form->setField(QStringLiteral("name"), QStringLiteral("N"));
    form->setField(QStringLiteral("detail"), QStringLiteral("why"));
    // Passes only because all that failed is now filled in: "name", the corrected "mail", "amount"
    // at 50, and "detail", which is still shown because "kind" is "Other".
    EXPECT_TRUE(form->validateAll());
    form->dispose();
}

// The test schema with a required date field, "born".
EntrySchemaPtr schemaWithDate()
{
    // A copy is extended, so the schema made by testSchema() stays as it is. The added date is
    // required, and a form using it cannot pass while the date is empty.
    auto schema = std::make_shared<EntrySchema>(*testSchema());
    schema->fields.append(field(QStringLiteral("born"), FieldType::date, true));
    return schema;
}

// A typed date is checked from the moment its field is left, and its error
// follows the text from then on; a readable one is stored in the stored form.
TEST_F(EntryFormTest, ALeftDateFieldIsCheckedAtEachChangeAndStoredInItsOwnForm)
{
    const QString born = QStringLiteral("born");
    auto form = newForm(schemaWithDate());
    form->setField(QStringLiteral("name"), QStringLiteral("Named"));
    form->setField(born, QStringLiteral("1984-02-3"));
    form->setField(born, QStringLiteral("1984-02-30"));
    // 30 February does not exist, but a half-typed date would look wrong at nearly every
    // keystroke, so no error is recorded before checkField.
    EXPECT_FALSE(form->errorOf(born)); // still in the field

    QSignalSpy notified(form.get(), &EntryFormController::changed);
    form->checkField(born);
    // Checking one field gives one notification, and from here on that field is checked at each
    // change without any validateAll.
    EXPECT_EQ(notified.count(), 1);
    EXPECT_EQ(form->errorOf(born), FieldErrors::dateNotReal);
    // A text that is no real date is left as typed, so the user can correct it.
    EXPECT_EQ(form->valueOf(born), "1984-02-30");
    // One digit is enough for the day, so "1984-02-2" is a full date and "1984-02-" is not. 1984
    // and 1884 are both leap years, so 29 February exists in each and the 1884 one fails for its
    // range alone. Order matters, as each step replaces the text of the one before.
    const struct {
        const char* typed;
        const char* code;
    } steps[] = {{"1984-02-2", ""}, {"1984-02-", "dateIncomplete"}, {"1984-02-29", ""},
                 {"1884-02-29", "dateOutOfRange"}, {"", ""} /* emptiness waits for the save */};
    for (const auto& step : steps) {
        form->setField(born, QString::fromUtf8(step.typed));
        // errorCodeOf gives an empty text where errorOf gives no value, which lets the table
        // compare plain texts.
        EXPECT_EQ(form->errorCodeOf(born), QString::fromUtf8(step.code)) << step.typed;
    }
    // The field was emptied by the last step without an error; the full check is what applies the
    // required rule to it.
    EXPECT_FALSE(form->validateAll());
    EXPECT_EQ(form->errorOf(born), FieldErrors::required);

    // Leaving stores a readable date as "YYYY-MM-DD", and a save does too.
    form->setField(born, QStringLiteral(" 1984-2-9"));
    // The leading space is dropped and month and day are padded, so " 1984-2-9" becomes
    // "1984-02-09".
    form->checkField(born);
    EXPECT_EQ(form->valueOf(born), "1984-02-09");
    // The escapes are the Arabic-Indic digits of 2020-02-29. They are read as digits and stored as
    // ASCII, this time by the full check and without the field being left.
    form->setField(born, QStringLiteral("\u0662\u0660\u0662\u0660-\u0660\u0662-\u0662\u0669"));
    EXPECT_TRUE(form->validateAll());
    EXPECT_EQ(form->valueOf(born), "2020-02-29");
    form->dispose();
}

// A date an edited entry already had is not checked, so an older stored form
// does not stop a save; a changed one is.
TEST_F(EntryFormTest, AStoredDateIsCheckedOnlyOnceChanged)
{
    VaultEntry entry;
    entry.id = QStringLiteral("e1");
    // A timestamp is not a form the date field accepts when typed, which makes this entry a test
    // of the exception for stored values.
    entry.data = {{"name", "Named"}, {"born", "1984-06-30T00:00:00Z"}};
    auto form = std::make_unique<EntryFormController>(entry, &prefs(), owner, schemaWithDate(), clock());
    EXPECT_TRUE(form->validateAll());
    // The stored text is kept as it is: passing the check does not rewrite it as a plain date.
    EXPECT_EQ(form->valueOf(QStringLiteral("born")), "1984-06-30T00:00:00Z");
    // One second more makes it a changed value, and the form refused to nobody before is now an
    // error. The earlier validateAll turned on the checks at each change.
    form->setField(QStringLiteral("born"), QStringLiteral("1984-06-30T00:00:01Z"));
    EXPECT_EQ(form->errorOf(QStringLiteral("born")), FieldErrors::dateFormat);
    // Going back to the stored text clears the error, so the exception depends on comparing the
    // text with the entry's and not on whether the field was ever touched.
    form->setField(QStringLiteral("born"), QStringLiteral("1984-06-30T00:00:00Z"));
    EXPECT_FALSE(form->errorOf(QStringLiteral("born")));
    form->dispose();
}

// ---- construction --------------------------------------------------------

struct ConstructionCase {
    // Names the rule under test and is printed with each failed check.
    const char* what;
    // The draft's JSON before sealing; no value stands for a store without a draft.
    std::optional<QString> draft;
    EntryData prefill;
    EntryData expected;
};

TEST_F(EntryFormTest, ANewFormStartsFromPrefillThenDraftAndIsNotDirty)
{
    const QString nameKey = QStringLiteral("name");
    const QString mailKey = QStringLiteral("mail");
    // The merge goes key by key, and a prefilled key wins by being present, even with a blank
    // text. A draft that is not an object with an object under "values" contributes nothing, and
    // single members that are empty or not text are skipped while the rest is taken.
    const ConstructionCase cases[] = {
        {"prefill wins, the draft fills the rest",
         QStringLiteral(R"({"values":{"name":"Drafted","mail":"d@x.y"},"ts":1})"),
         {{nameKey, QStringLiteral("Prefilled")}},
         {{nameKey, QStringLiteral("Prefilled")}, {mailKey, QStringLiteral("d@x.y")}}},
        {"a prefilled key is not taken from the draft even when the draft's is the only value",
         QStringLiteral(R"({"values":{"name":"Drafted"}})"),
         {{nameKey, QStringLiteral(" ")}},
         {{nameKey, QStringLiteral(" ")}}},
        {"empty and non-text members are skipped",
         QStringLiteral(R"({"values":{"name":"","amount":5,"kind":null,"detail":["x"],"mail":"m@x.y"}})"),
         {},
         {{mailKey, QStringLiteral("m@x.y")}}},
        {"not JSON", QStringLiteral("{\"values\":"), {}, {}},
        {"an array", QStringLiteral(R"([{"values":{"name":"x"}}])"), {}, {}},
        {"values as an array", QStringLiteral(R"({"values":[]})"), {}, {}},
        {"values as a text", QStringLiteral(R"({"values":"name"})"), {}, {}},
        {"no values", QStringLiteral(R"({"ts":1})"), {}, {}},
        {"an empty text", QString(), {{nameKey, QStringLiteral("P")}}, {{nameKey, QStringLiteral("P")}}},
        {"no draft", std::nullopt, {}, {}},
    };
    for (const ConstructionCase& c : cases) {
        // All rows share one store, so a row without a draft has to remove the one left by the row
        // before it.
        if (c.draft)
            putDraft(*c.draft);
        else
            await(prefs().remove(kDraftKey));
        // Created after the draft is stored, so it counts only what building the form writes.
        QSignalSpy notified(&prefs(), &PreferenceStore::changed);
        auto form = newForm(testSchema(), c.prefill);
        EXPECT_TRUE(form->values() == c.expected) << c.what << ": " << form->values().keys().join(u',').toStdString();
        // Prefill and draft are part of the starting state that dirtiness is measured from.
        EXPECT_FALSE(form->isDirty()) << c.what;
        EXPECT_FALSE(form->draftSaved()) << c.what;
        EXPECT_EQ(draft(), c.draft) << c.what; // reading never rewrites it
        EXPECT_EQ(notified.count(), 0) << c.what;
        form->dispose();
    }
}

TEST_F(EntryFormTest, ADraftItDoesNotReadIsNeitherWrittenOverNorRemoved)
{
    // The first four do not have the expected shape. The last two have good values but a "version"
    // other than the number 1: one is 2, the other a text. All are treated alike, as something
    // this form must leave alone.
    for (const char* stored : {"{\"values\":", R"([{"values":{"name":"x"}}])", R"({"values":[]})", R"({"ts":1})",
                               R"({"values":{"name":"Later"},"version":2})", R"({"values":{},"version":"2"})"}) {
        const QString text = QString::fromUtf8(stored);
        putDraft(text);
        auto form = newForm();
        EXPECT_FALSE(form->values().contains(QStringLiteral("name"))) << stored;
        form->setField(QStringLiteral("name"), QStringLiteral("Typed"));
        // Well past the 800 ms autosave delay, so a write would have happened by now if the form
        // allowed one over such a draft.
        clock().advanceMs(2000);
        land();
        EXPECT_EQ(draft(), text) << stored;
        EXPECT_FALSE(form->draftSaved()) << stored;
        // Saving normally removes the draft; one that could not be read has to survive that too.
        form->markSaved();
        land();
        EXPECT_EQ(draft(), text) << stored;
        form->dispose();
    }
    // A draft of this version's form is still taken and replaced.
    putDraft(QStringLiteral(R"({"values":{"name":"Now"},"version":1})"));
    // The number 1 is accepted, just as a draft without any version is in the table of the test
    // above.
    auto form = newForm();
    EXPECT_EQ(form->valueOf(QStringLiteral("name")), QStringLiteral("Now"));
    form->dispose();
}

TEST_F(EntryFormTest, ADraftIsSealedAnEarlierClearOneIsRewrittenSealedAndALockedVaultReadsNone)
{
    // An earlier build's draft in the clear: taken, and stored again sealed at once.
    const QString clear = QStringLiteral(R"({"values":{"name":"Zelda Quill","mail":"zelda@x.y"},"ts":1})");
    // Stored directly instead of through putDraft, which would seal it.
    await(prefs().setString(kDraftKey, clear));
    auto form = newForm();
    EXPECT_EQ(form->valueOf(QStringLiteral("name")), QStringLiteral("Zelda Quill"));
    // Storing the draft again in sealed form is not a change by the user.
    EXPECT_FALSE(form->isDirty());
    land();
    ASSERT_TRUE(isSealedValue(prefs().getString(kDraftKey).value_or(QString())));
    // Opened again, the text is identical down to its "ts" of 1: only the seal was added and
    // nothing was serialised anew.
    EXPECT_EQ(draft(), clear);
    // A typed value lands sealed: the file holds none of the values.
    form->setField(QStringLiteral("detail"), QStringLiteral("bank pin 4711"));
    clock().advanceMs(800);
    land();
    // Shows that the typed value really is in the stored draft. Without this, the search of the
    // file below would also succeed if nothing had been written.
    EXPECT_TRUE(draft()->contains(QStringLiteral("bank pin 4711")));
    const QByteArray onDisk = fileText(world.prefsPath());
    for (const char* typed : {"Zelda Quill", "zelda@x.y", "bank pin 4711"})
        EXPECT_FALSE(onDisk.contains(typed)) << typed;
    form->dispose();

    // A locked vault (no sealer): no draft read, none written or removed.
    const std::optional<QString> stored = prefs().getString(kDraftKey);
    // The null sealer is what stands for the locked vault. The sealed draft of the form above is
    // still in the store, so there is something it could have read or removed.
    EntryFormController locked(std::nullopt, &prefs(), nullptr, testSchema(), clock());
    EXPECT_TRUE(locked.values().isEmpty());
    locked.setField(QStringLiteral("name"), QStringLiteral("Typed while locked"));
    clock().advanceMs(2000);
    // By now the autosave delay has passed and the form is saved, so both ways of touching the
    // draft, writing and removing, have been tried.
    locked.markSaved();
    land();
    EXPECT_EQ(prefs().getString(kDraftKey), stored);
    locked.dispose();

    // Another owner's draft (another key) does not open: it stays as it is.
    await(prefs().setString(kDraftKey, await(sealValue(std::make_shared<MemorySealer>("other owner", "owner"),
                                                       kDraftKey, clear))));
    // This sealer shares the second argument "owner" with the fixture's and differs only in the
    // first, so the draft has to be refused because of the key.
    const std::optional<QString> foreign = prefs().getString(kDraftKey);
    auto other = newForm();
    EXPECT_FALSE(other->values().contains(QStringLiteral("name")));
    other->setField(QStringLiteral("name"), QStringLiteral("Mine"));
    clock().advanceMs(2000);
    other->markSaved();
    land();
    // Compared in its sealed form, since this owner cannot open it; an equal text shows that it
    // was neither rewritten nor removed.
    EXPECT_EQ(prefs().getString(kDraftKey), foreign);
    other->dispose();
}

TEST_F(EntryFormTest, AnExistingEntryNeverReadsWritesOrRemovesADraft)
{
    const QString stored = QStringLiteral(R"({"values":{"mail":"draft@x.y"},"ts":1})");
    putDraft(stored);
    VaultEntry entry;
    entry.id = QStringLiteral("e1");
    entry.data = {{QStringLiteral("name"), QStringLiteral("Stored")}};
    entry.attachments = {attachment(QStringLiteral("a"))};
    // The store holds a mail in the draft and the call passes another as prefill, so a "mail" in
    // the values would show that either had been let in.
    auto form = formOf(entry, {{QStringLiteral("mail"), QStringLiteral("prefill@x.y")}});
    EXPECT_TRUE(form->editing());
    EXPECT_TRUE(form->values() == entry.data);
    EXPECT_EQ(form->attachments(), entry.attachments);
    EXPECT_FALSE(form->isDirty());
    EXPECT_FALSE(form->draftText());

    QSignalSpy notified(form.get(), &EntryFormController::changed);
    form->setField(QStringLiteral("name"), QStringLiteral("Changed"));
    form->addAttachment(attachment(QStringLiteral("b")));
    // An edited entry does not even schedule an autosave, so there is nothing that could fire
    // later.
    EXPECT_EQ(clock().activeTimers(), 0u);
    clock().advanceMs(5000);
    land();
    form->markSaved();
    // Called outright on a form that keeps no draft: it must leave the stored one alone and send
    // no notification, which the count of 3 below confirms.
    form->clearDraft();
    land();
    EXPECT_EQ(draft(), stored);
    EXPECT_FALSE(form->draftSaved());
    EXPECT_EQ(notified.count(), 3); // two changes and the save
    EXPECT_FALSE(form->isDirty());
}

TEST_F(EntryFormTest, WithoutAStoreTheFormWorksAndKeepsNoDraft)
{
    EntryFormController form(std::nullopt, nullptr, owner, testSchema(), clock());
    form.setField(QStringLiteral("name"), QStringLiteral("x"));
    // Without a store no autosave timer is started, though the change itself is recorded and makes
    // the form dirty.
    EXPECT_EQ(clock().activeTimers(), 0u);
    EXPECT_TRUE(form.isDirty());
    EXPECT_TRUE(form.validateAll());
    EXPECT_FALSE(form.draftSaved());
}

// ---- the draft's timeline ------------------------------------------------

TEST_F(EntryFormTest, ABurstOfTypingWritesOnce800MsAfterTheLastKeystroke)
{
    auto form = newForm();
    // Counts changes of the store, so it shows how often a draft was written whatever the text
    // was.
    QSignalSpy writes(&prefs(), &PreferenceStore::changed);
    const std::int64_t start = clock().nowMs();
    form->setField(QStringLiteral("name"), QStringLiteral("W"));
    clock().advanceMs(300);
    form->setField(QStringLiteral("name"), QStringLiteral("Wo"));
    clock().advanceMs(300);
    form->setField(QStringLiteral("name"), QStringLiteral("Wor"));
    // The clock is now at 300 + 300 + 799 = 1399 ms, but only 799 ms after the last keystroke.
    // Each keystroke restarted the wait, so nothing is due yet.
    clock().advanceMs(799);
    land();
    EXPECT_EQ(writes.count(), 0);
    EXPECT_FALSE(draft());

    QSignalSpy notified(form.get(), &EntryFormController::changed);
    clock().advanceMs(1);
    land();
    EXPECT_EQ(writes.count(), 1);
    // The time stamp is that of the write, 1400 ms after the start, and not that of a keystroke.
    EXPECT_EQ(draft(), QStringLiteral(R"({"values":{"name":"Wor"},"ts":%1})").arg(start + 1400));
    EXPECT_TRUE(form->draftSaved());
    // This spy began after the typing, so the one signal is the flag going on.
    EXPECT_EQ(notified.count(), 1);

    // The flag stays for 1500 ms after the write: still on at 1499, off one later, and going off
    // is notified as well.
    clock().advanceMs(1499);
    EXPECT_TRUE(form->draftSaved());
    clock().advanceMs(1);
    EXPECT_FALSE(form->draftSaved());
    EXPECT_EQ(notified.count(), 2);
    // A long idle time brings no further write; only a new change starts the wait again.
    clock().advanceMs(10000);
    land();
    EXPECT_EQ(writes.count(), 1);
    form->dispose();
}

TEST_F(EntryFormTest, ASecondWriteKeepsTheFlagOnUntil1500MsAfterIt)
{
    auto form = newForm();
    form->setField(QStringLiteral("name"), QStringLiteral("A"));
    clock().advanceMs(800);
    land();
    ASSERT_TRUE(form->draftSaved());
    // On the test's clock the first write is at 800 and the next keystroke at 1000, so the second
    // write comes at 1800.
    clock().advanceMs(200);
    form->setField(QStringLiteral("name"), QStringLiteral("AB"));
    clock().advanceMs(800); // the second write, 1,000 ms after the first
    land();
    EXPECT_TRUE(form->draftSaved());
    // The first write alone would have ended the flag at 2300. The clock is now at 3299 and the
    // flag still on, so the second write restarted the 1500 ms, which end at 3300.
    clock().advanceMs(1499);
    EXPECT_TRUE(form->draftSaved());
    clock().advanceMs(1);
    EXPECT_FALSE(form->draftSaved());
    EXPECT_TRUE(draft()->startsWith(QStringLiteral(R"({"values":{"name":"AB"},"ts":)"))) << draft()->toStdString();
    form->dispose();
}

TEST_F(EntryFormTest, ClearingEveryFieldWritesNothingAndKeepsTheOlderDraft)
{
    const QString older = QStringLiteral(R"({"values":{"mail":"old@x.y"},"ts":1})");
    putDraft(older);
    auto form = newForm();
    ASSERT_EQ(form->valueOf(QStringLiteral("mail")), QStringLiteral("old@x.y"));
    // An empty text removes the key from the values instead of storing an empty one.
    form->setField(QStringLiteral("mail"), QString());
    EXPECT_FALSE(form->values().contains(QStringLiteral("mail")));
    // The starting state includes what came from the draft, so emptying that field is a change.
    EXPECT_TRUE(form->isDirty());
    clock().advanceMs(2000);
    land();
    // With no values and no attachments there is nothing to keep, so the write is skipped and the
    // older draft stays for the next time.
    EXPECT_EQ(draft(), older);
    EXPECT_FALSE(form->draftSaved());

    // An attachment alone is something to keep: its draft holds no values.
    form->addAttachment(attachment(QStringLiteral("a")));
    clock().advanceMs(800);
    land();
    // The clock has not moved since the write, so its current time is the stamp. The attachment
    // triggers the write but is not itself part of the text.
    EXPECT_EQ(draft(), QStringLiteral(R"({"values":{},"ts":%1})").arg(clock().nowMs()));
    form->dispose();
}

TEST_F(EntryFormTest, DisposeDropsAPendingWrite)
{
    auto form = newForm();
    form->setField(QStringLiteral("name"), QStringLiteral("x"));
    // Short of the 800 ms, so the autosave is still waiting when the form is disposed.
    clock().advanceMs(500);
    form->dispose();
    clock().advanceMs(5000);
    land();
    EXPECT_FALSE(draft());
    EXPECT_FALSE(form->draftSaved());
    EXPECT_EQ(clock().activeTimers(), 0u);
}

TEST_F(EntryFormTest, AFailedWriteRaisesNoFlag)
{
    // A store whose file can never be written: its folder is a device.
    auto store = PreferenceStore::fromValues(QStringLiteral("/dev/null/preferences.json"), {});
    EntryFormController form(std::nullopt, store.get(), owner, testSchema(), clock());
    QSignalSpy notified(&form, &EntryFormController::changed);
    form.setField(QStringLiteral("name"), QStringLiteral("x"));
    clock().advanceMs(800);
    // The store is a local one, so it is flushed here instead of through land(), which waits for
    // the fixture's. The flush may throw the write error, which is expected.
    try {
        await(store->flush());
    } catch (const std::exception&) {
    }
    // Runs what the form does once the write has failed; only after that do the checks below mean
    // anything.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.draftSaved());
    EXPECT_EQ(notified.count(), 1); // the change alone
    // Neither the autosave nor a timer to end the flag is left, as the flag was never raised.
    EXPECT_EQ(clock().activeTimers(), 0u);
}

TEST_F(EntryFormTest, MarkSavedTakesTheBaselineAndRemovesTheDraft)
{
    auto form = newForm();
    form->setField(QStringLiteral("name"), QStringLiteral("Saved"));
    clock().advanceMs(800);
    land();
    ASSERT_TRUE(draft());
    // Leaves a second autosave pending on top of the stored draft, so saving has to deal with
    // both.
    form->setField(QStringLiteral("name"), QStringLiteral("Saved!"));
    QSignalSpy notified(form.get(), &EntryFormController::changed);
    form->markSaved();
    EXPECT_EQ(notified.count(), 1);
    clock().advanceMs(800); // the pending autosave went with the draft
    land();
    EXPECT_FALSE(draft());
    EXPECT_FALSE(form->isDirty());

    // A write on its way when the form is saved is removed after it lands,
    // and raises no flag.
    form->setField(QStringLiteral("name"), QStringLiteral("Again"));
    // The delay has passed and the write has started, but it has not been waited for. markSaved
    // therefore meets a write under way, and its removal has to come after it, or the draft would
    // be back once the write landed.
    clock().advanceMs(800);
    form->markSaved();
    land();
    EXPECT_FALSE(draft());
    EXPECT_FALSE(form->draftSaved());
    form->dispose();
}

// ---- dirtiness and title -------------------------------------------------

TEST_F(EntryFormTest, AttachmentsCountByLengthThenIdPerPosition)
{
    auto form = newForm();
    form->addAttachment(attachment(QStringLiteral("a")));
    form->addAttachment(attachment(QStringLiteral("b")));
    // For a new form the list to compare with is empty, so removing both again below makes it
    // clean.
    EXPECT_TRUE(form->isDirty());
    form->removeAttachment(QStringLiteral("a"));
    form->removeAttachment(QStringLiteral("b"));
    EXPECT_FALSE(form->isDirty());
    form->dispose();

    VaultEntry entry;
    entry.id = QStringLiteral("e1");
    entry.attachments = {attachment(QStringLiteral("a")), attachment(QStringLiteral("b"))};
    auto stored = formOf(entry);
    stored->removeAttachment(QStringLiteral("a"));
    stored->removeAttachment(QStringLiteral("b"));
    // Builds the list b, a against the stored a, b: the length is equal but the ids differ at both
    // positions, which counts as a change.
    stored->addAttachment(attachment(QStringLiteral("b")));
    stored->addAttachment(attachment(QStringLiteral("a")));
    EXPECT_TRUE(stored->isDirty());
    // Removing b leaves a, and adding b puts it at the end, so the list is a, b as stored and the
    // form is clean again.
    stored->removeAttachment(QStringLiteral("b"));
    stored->addAttachment(attachment(QStringLiteral("b")));
    EXPECT_FALSE(stored->isDirty());
    // Another file under the same id reads as the same attachment.
    stored->removeAttachment(QStringLiteral("b"));
    stored->addAttachment(AttachmentRef{QStringLiteral("b"), QStringLiteral("other.txt"), 1, std::nullopt});
    EXPECT_FALSE(stored->isDirty());
}

TEST_F(EntryFormTest, ValuesAreComparedByKeyAndTextNotByOrder)
{
    VaultEntry entry;
    entry.id = QStringLiteral("e1");
    entry.data = {{QStringLiteral("name"), QStringLiteral("N")}, {QStringLiteral("mail"), QStringLiteral("m@x.y")}};
    auto form = formOf(entry);
    // The key is removed and then added back with the same text; whatever place it takes, the
    // values count as equal.
    form->setField(QStringLiteral("name"), QString());
    EXPECT_TRUE(form->isDirty());
    form->setField(QStringLiteral("name"), QStringLiteral("N"));
    EXPECT_FALSE(form->isDirty());
    // A trailing space is a change: the comparison does not trim, although the title does.
    form->setField(QStringLiteral("name"), QStringLiteral("N "));
    EXPECT_TRUE(form->isDirty());
}

TEST_F(EntryFormTest, TheTitleIsTheTrimmedTitleFieldOrTheSchemaTitle)
{
    auto form = newForm();
    EXPECT_EQ(form->derivedTitle(), QStringLiteral("Test entry"));
    form->setField(QStringLiteral("name"), QStringLiteral("  Word  "));
    // Trimming happens only while the title is worked out; the stored value is untouched.
    EXPECT_EQ(form->derivedTitle(), QStringLiteral("Word"));
    EXPECT_EQ(form->valueOf(QStringLiteral("name")), QStringLiteral("  Word  ")); // kept as typed
    // A tab and spaces trim to nothing, so the title falls back to the schema's, as it does for a
    // field never filled in.
    form->setField(QStringLiteral("name"), QStringLiteral(" \t "));
    EXPECT_EQ(form->derivedTitle(), QStringLiteral("Test entry"));
    form->dispose();
}

// ---- sensitive values ----------------------------------------------------

TEST_F(EntryFormTest, SensitiveValuesNeverReachTheDraftFile)
{
    // A schema from the application's own list instead of the small test one, so this also covers
    // the sensitive marks on its fields.
    auto form = newForm(schemaBySlug(QStringLiteral("edit-asset-entry")));
    form->setField(QStringLiteral("seedPhrase"), QStringLiteral("alpha bravo charlie"));
    form->setField(QStringLiteral("walletPassphrase"), QStringLiteral("delta-echo"));
    clock().advanceMs(800);
    land();
    // Nothing but secrets: nothing is written.
    EXPECT_FALSE(prefs().contains(QStringLiteral("tav.draft.edit-asset-entry.new")));
    EXPECT_FALSE(form->draftSaved());

    // One value that is not sensitive makes the draft worth writing; the secrets typed earlier are
    // still in the form when it is written.
    form->setField(QStringLiteral("assetCategory"), QStringLiteral("Crypto"));
    clock().advanceMs(800);
    land();
    const QByteArray onDisk = fileText(world.prefsPath());
    // The draft opens and holds "Crypto", so a write took place, and the search of the raw file
    // below looks at a file with a draft in it.
    EXPECT_TRUE(draft(QStringLiteral("tav.draft.edit-asset-entry.new"))->contains(QStringLiteral("Crypto")));
    for (const char* typed : {"Crypto", "alpha", "delta-echo"})
        EXPECT_FALSE(onDisk.contains(typed)) << typed;
    EXPECT_TRUE(form->draftSaved());
    // The form itself keeps them.
    EXPECT_EQ(form->valueOf(QStringLiteral("seedPhrase")), QStringLiteral("alpha bravo charlie"));
    form->dispose();
}

TEST_F(EntryFormTest, SensitiveMembersOfAStoredDraftAreNotRestored)
{
    // The two raw literals join into one JSON text. It holds two sensitive members beside an
    // ordinary one, which the form would not have written itself.
    putDraft(QStringLiteral(R"({"values":{"seedPhrase":"alpha","assetName":"Cold wallet",)"
                            R"("hardwareWalletPin":"1234"},"ts":1})"),
             QStringLiteral("tav.draft.edit-asset-entry.new"));
    auto form = newForm(schemaBySlug(QStringLiteral("edit-asset-entry")));
    // The filter works on reading as well as on writing, so only assetName is taken over.
    EXPECT_TRUE(form->values() == EntryData({{QStringLiteral("assetName"), QStringLiteral("Cold wallet")}}));
    form->dispose();

    // A sub-field by its dotted key: the sensitive one stays out, the other goes in.
    auto nested = newForm();
    // Three values of different kinds: a sensitive sub-field, an ordinary sub-field and a
    // sensitive top-level field. The draft may hold only the second.
    nested->setField(QStringLiteral("safe.pin"), QStringLiteral("9876"));
    nested->setField(QStringLiteral("safe.where"), QStringLiteral("Attic"));
    nested->setField(QStringLiteral("secret"), QStringLiteral("hidden text"));
    clock().advanceMs(800);
    land();
    // The start of the text up to "ts" shows the complete set of values, so neither "safe.pin" nor
    // "secret" was written. The time stamp after it is left out of the comparison.
    EXPECT_TRUE(draft()->startsWith(QStringLiteral(R"({"values":{"safe.where":"Attic"},"ts":)")))
        << draft()->toStdString();
    nested->dispose();
    // The reading side with the same keys: the sensitive ones are put into the stored draft by
    // hand, since the form leaves them out when it writes.
    putDraft(QStringLiteral(R"({"values":{"safe.pin":"9876","safe.where":"Attic","secret":"x"}})"));
    auto restored = newForm();
    EXPECT_TRUE(restored->values() == EntryData({{QStringLiteral("safe.where"), QStringLiteral("Attic")}}));
    restored->dispose();
}

} // namespace
