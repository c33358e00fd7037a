// The business wizard's field inputs and the add-item sheet: the answer rules
// of each field type and of the recipient picker, the sheet's model in four
// languages, and the sheet over the root view, driven from the keyboard.
#include "app/router/router.h"
#include "features/pellory/wizard_catalogue.h"
#include "features/pellory/wizard_inputs.h"
#include "l10n/l10n.h"
#include "navigation/page_scopes.h"
#include "prefs/preferences.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <optional>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleByName;

namespace {

// The key doubles as the label, so a field whose shown text matters gets its label overwritten by
// the caller. Options and labels are separate lists and may differ in length. Required is off
// unless asked for.
WizardField field(const char* key, WizardFieldType type, QStringList options = {}, QStringList labels = {},
                  bool required = false)
{
    WizardField f;
    f.key = QString::fromLatin1(key);
    f.label = QString::fromLatin1(key);
    f.type = type;
    f.options = std::move(options);
    f.optionLabels = std::move(labels);
    f.required = required;
    return f;
}

// A category made for these tests, holding every type of field; "details"
// shows while "hasPlan" is on.
WizardCategory everyType()
{
    WizardCategory c;
    c.key = QStringLiteral("everything");
    c.title = QStringLiteral("Every kind of answer");
    c.itemLabel = QStringLiteral("Record");
    c.addButtonLabel = QStringLiteral("Add record");
    // The only required field in this category, so a refused submit in these tests can come only
    // from a blank name.
    WizardField name = field("name", WizardFieldType::text, {}, {}, true);
    name.label = QStringLiteral("Name");
    name.placeholder = QStringLiteral("Full legal name");
    WizardField plan = field("hasPlan", WizardFieldType::toggle);
    plan.label = QStringLiteral("Has a plan");
    WizardField details = field("details", WizardFieldType::textarea);
    details.label = QStringLiteral("Plan details");
    // The condition compares stored text with "true". The answer "TRUE" or an empty one leaves the
    // details hidden, which the keyboard test below relies on.
    details.showIf = WizardShowIf{QStringLiteral("hasPlan"), QStringLiteral("true")};
    // The order is checked by the visibleKeys() expectation: eleven fields, of which ten show
    // while "hasPlan" is off. "kind" has two options but one label, so its second option falls
    // back to its raw value "Sole".
    c.fields = {name,
                field("started", WizardFieldType::date),
                field("email", WizardFieldType::email),
                field("phone", WizardFieldType::phone),
                field("share", WizardFieldType::number),
                plan,
                details,
                field("kind", WizardFieldType::select, {"LLC", "Sole"}, {"Limited company"}),
                field("tier", WizardFieldType::radio, {"Gold", "Silver"}),
                field("areas", WizardFieldType::multiselect, {"A", "B", "C"}),
                field("people", WizardFieldType::beneficiaryPicker)};
    return c;
}

// The name is read as UTF-8 so that it may hold any script; the id, scope and timestamp are plain
// ASCII.
DemoRecipient recipient(const char* id, const char* name, const char* scope, const char* created)
{
    DemoRecipient r;
    r.id = QString::fromLatin1(id);
    r.name = QString::fromUtf8(name);
    r.scope = QString::fromLatin1(scope);
    r.createdAt = QString::fromLatin1(created);
    return r;
}

// A personal recipient sits between the two business ones, so a picker that forgot to filter by
// scope would show a third row in the middle. The creation times rise in the order of appending.
DemoList<DemoRecipient> someRecipients()
{
    DemoList<DemoRecipient> out;
    out.append(recipient("b-old", "Ines Duarte", "business", "2023-01-01T09:00:00.000Z"));
    out.append(recipient("p-1", "Private Person", "personal", "2024-01-01T09:00:00.000Z"));
    out.append(recipient("b-new", "Malik Osei", "business", "2024-06-01T09:00:00.000Z"));
    return out;
}

} // namespace

TEST(WizardInputs, AnswersPerType)
{
    const WizardField select = field("kind", WizardFieldType::select, {"LLC", "Sole"}, {"Limited company"});
    const QVariantList entries = wizardSelectEntries(select, QStringLiteral("Select…"));
    ASSERT_EQ(entries.size(), 3);
    // The hint is a real entry with an empty value, so picking it clears the answer. It shifts the
    // options by one: entry 1 is the first option.
    EXPECT_EQ(entries[0].toMap().value("value").toString(), QString());
    EXPECT_EQ(entries[0].toMap().value("label").toString(), QStringLiteral("Select…"));
    // A shorter labels list: the first option labelled, the second raw.
    EXPECT_EQ(entries[1].toMap().value("label").toString(), QStringLiteral("Limited company"));
    EXPECT_EQ(entries[1].toMap().value("value").toString(), QStringLiteral("LLC"));
    EXPECT_EQ(entries[2].toMap().value("label").toString(), QStringLiteral("Sole"));

    const WizardField radio = field("tier", WizardFieldType::radio, {"Gold", "Silver"});
    const WizardField multi = field("areas", WizardFieldType::multiselect, {"A", "B", "C"});
    // Each row gives a stored answer, the chip tapped and the answer that must follow. A
    // multiselect keeps its choices in one string joined by "|||": from "A|||B", tapping A leaves
    // "B", and from "B", tapping C gives "B|||C". A radio just takes the tapped option, so it
    // can't be emptied by a second tap. The rows point at the two local fields above, which must
    // outlive the table.
    const struct {
        const char* what;
        const WizardField* field;
        const char* answer;
        const char* tapped;
        const char* after;
    } taps[] = {
        {"radio from nothing", &radio, "", "Silver", "Silver"},
        {"radio tapped again keeps it", &radio, "Silver", "Silver", "Silver"},
        {"radio moves", &radio, "Silver", "Gold", "Gold"},
        {"multiselect drops A", &multi, "A|||B", "A", "B"},
        {"multiselect adds C last", &multi, "B", "C", "B|||C"},
        {"multiselect empties", &multi, "C", "C", ""},
        {"a stored choice outside the options stays", &multi, "Z|||A", "B", "Z|||A|||B"},
    };
    for (const auto& t : taps)
        EXPECT_EQ(wizardChipAnswer(*t.field, QString::fromUtf8(t.answer), QString::fromUtf8(t.tapped)),
                  QString::fromUtf8(t.after))
            << t.what;

    // Chips come from the options, not from the answer: "Z|||C" gives three chips for A, B and C,
    // with only the last of these checked as chosen, and none for Z.
    const QList<WizardChip> chips = wizardChips(multi, QStringLiteral("Z|||C"));
    ASSERT_EQ(chips.size(), 3);
    EXPECT_FALSE(chips[0].chosen);
    EXPECT_TRUE(chips[2].chosen);
    // Matching is case-sensitive, so "gold" doesn't choose "Gold".
    EXPECT_FALSE(wizardChips(radio, QStringLiteral("gold"))[0].chosen);

    // The toggle: on only for exactly "true".
    for (const char* stored : {"TRUE", "True", " true", "1", ""})
        EXPECT_FALSE(isToggleOn(QString::fromLatin1(stored))) << stored;
    EXPECT_TRUE(isToggleOn(QStringLiteral("true")));
    // Off is stored as an empty string rather than "false", which is why a switched-off toggle
    // reads as "hasPlan=" in the expected answers below.
    EXPECT_EQ(toggleAnswer(false), QString());

    EXPECT_EQ(wizardKeyboardType(WizardFieldType::email), QStringLiteral("email"));
    EXPECT_EQ(wizardKeyboardType(WizardFieldType::phone), QStringLiteral("phone"));
    EXPECT_EQ(wizardKeyboardType(WizardFieldType::number), QStringLiteral("number"));
    // A date asks for no special keyboard and gets an empty name.
    EXPECT_EQ(wizardKeyboardType(WizardFieldType::date), QString());
    EXPECT_EQ(wizardInputLines(WizardFieldType::textarea), 3);
    EXPECT_EQ(wizardInputLines(WizardFieldType::text), 1);
}

TEST(WizardInputs, PickerRowsAndToggles)
{
    // Two rows come from three recipients: the personal one is left out, and the id "gone", which
    // matches nobody in the list, gets no row of its own.
    const QList<PickerRow> rows = pickerRows(someRecipients(), QStringLiteral("gone|||b-old"));
    ASSERT_EQ(rows.size(), 2);
    // Store order: the oldest first.
    EXPECT_EQ(rows[0], (PickerRow{QStringLiteral("b-old"), QStringLiteral("Ines Duarte"), true}));
    EXPECT_EQ(rows[1], (PickerRow{QStringLiteral("b-new"), QStringLiteral("Malik Osei"), false}));

    WizardInputs inputs;
    // A removed recipient's id stays; empty pieces are dropped.
    EXPECT_EQ(inputs.pickerToggle(QStringLiteral("gone|||b-old"), QStringLiteral("b-new")),
              QStringLiteral("gone|||b-old|||b-new"));
    EXPECT_EQ(inputs.pickerToggle(QStringLiteral("gone|||b-old"), QStringLiteral("b-old")), QStringLiteral("gone"));
    // Six bars are two separators with nothing before or between them, so splitting gives two
    // empty pieces and "b-old". Only the last survives when "b-new" is added.
    EXPECT_EQ(inputs.pickerToggle(QStringLiteral("||||||b-old"), QStringLiteral("b-new")),
              QStringLiteral("b-old|||b-new"));
}

TEST(AddItemSheetModel, SubmitInFourLanguages)
{
    // Answers are applied in the order listed, so a key may appear twice and the later value wins.
    // In the last row "hasPlan" goes from "true" to empty but keeps its first place, ahead of
    // "details", in the returned item.
    const struct {
        const char* what;
        const char* locale;
        std::optional<WizardItem> initial;
        QList<std::pair<const char*, const char*>> answers;
        const char* error;
        const char* returned; // "" when nothing is returned
    } cases[] = {
        {"nothing typed", "en", std::nullopt, {}, "\"Name\" is required.", ""},
        {"spaces only, French", "fr", std::nullopt, {{"name", "   "}}, "« Name » est obligatoire.", ""},
        {"Spanish", "es", std::nullopt, {{"name", "\t"}}, "\"Name\" es obligatorio.", ""},
        {"Arabic", "ar", std::nullopt, {{"name", ""}}, "حقل \"Name\" مطلوب.", ""},
        {"leading spaces kept", "en", std::nullopt, {{"name", "  Ada "}}, "", "name=  Ada "},
        {"a hidden field's answer stays", "en", std::nullopt,
         {{"name", "Ada"}, {"hasPlan", "true"}, {"details", "sell"}, {"hasPlan", ""}}, "", "name=Ada;hasPlan=;details=sell"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new model for each row keeps answers and errors from leaking into the next one.
        AddItemSheetModel model;
        model.setLocale(QString::fromLatin1(c.locale));
        model.open(everyType(), c.initial);
        for (const auto& [key, answer] : c.answers)
            model.setAnswer(QString::fromLatin1(key), QString::fromUtf8(answer));
        // A required answer made up only of whitespace counts as missing: submit() then returns
        // nothing and sets the error. The test for blankness doesn't trim what is stored, so "
        // Ada " comes back with its spaces.
        const std::optional<WizardItem> item = model.submit();
        EXPECT_EQ(model.errorText(), QString::fromUtf8(c.error));
        // The line reads in the language's own direction whatever the label's script.
        EXPECT_EQ(model.errorText().isRightToLeft(), QLatin1String(c.locale) == u"ar");
        // The item is flattened to text such as "name=Ada;hasPlan=;details=sell", so one
        // comparison covers keys, values and their order. No item gives an empty string.
        QStringList members;
        if (item)
            for (const auto& [key, value] : *item)
                members << key + QLatin1Char('=') + value;
        EXPECT_EQ(members.join(QLatin1Char(';')), QString::fromUtf8(c.returned));
        // A change clears the error.
        model.setAnswer(QStringLiteral("share"), QStringLiteral("5"));
        // The change was to "share", not to the field the message names: an edit elsewhere in the
        // form is enough to clear it.
        EXPECT_EQ(model.errorText(), QString());
    }

    AddItemSheetModel model;
    model.open(everyType(), std::nullopt);
    EXPECT_EQ(model.title(), QStringLiteral("Add Record"));
    EXPECT_EQ(model.primaryText(), QStringLiteral("Add Record"));
    // "details" is missing because its condition isn't met yet. Turning "hasPlan" on brings the
    // count from ten to eleven without reopening the model.
    EXPECT_EQ(model.visibleKeys().join(','), QStringLiteral("name,started,email,phone,share,hasPlan,kind,tier,areas,people"));
    model.setAnswer(QStringLiteral("hasPlan"), QStringLiteral("true"));
    EXPECT_EQ(model.visibleKeys().size(), 11);
    EXPECT_EQ(model.fields().size(), 11);

    WizardItem stored;
    stored.set(QStringLiteral("name"), QStringLiteral("Ada"));
    model.setLocale(QStringLiteral("fr"));
    // Passing a stored item switches the wording from adding to editing. The noun "Record" stays
    // as it is in French because it comes from the category, not from the interface texts.
    model.open(everyType(), stored);
    EXPECT_EQ(model.title(), QStringLiteral("Modifier Record"));
    EXPECT_EQ(model.primaryText(), QStringLiteral("Enregistrer les modifications"));
    WizardCategory plain = everyType();
    // Without an item label the title falls back to a general noun, "Entry".
    plain.itemLabel.reset();
    model.setLocale(QStringLiteral("en"));
    model.open(plain, std::nullopt);
    EXPECT_EQ(model.title(), QStringLiteral("Add Entry"));

    ASSERT_TRUE(findWizardCategory(QStringLiteral("business-overview"), 2, QStringLiteral("owners")));
    // The message names the label as shown: translated by the overlay.
    const std::optional<WizardCategory> owners = findWizardCategory(
        QStringLiteral("business-overview"), 2, QStringLiteral("owners"), loadSchemaI18n(QStringLiteral("fr")));
    ASSERT_TRUE(owners);
    model.setLocale(QStringLiteral("fr"));
    model.open(*owners, std::nullopt);
    EXPECT_EQ(model.errorText(), QString());
    // The first submit on an untouched form is what raises the error; opening the form alone must
    // not show one.
    EXPECT_FALSE(model.submit());
    // The expected text is built from the first field's own label, so the check follows the
    // translation instead of repeating it.
    EXPECT_EQ(model.errorText(), QStringLiteral("« %1 » est obligatoire.").arg(owners->fields.at(0).label));
    EXPECT_NE(model.title(), QStringLiteral("Ajouter Owner")) << "the item noun is translated";
    // The number is part of the lookup: "owners" is found with 2 but not with 1, and an unknown
    // first key finds nothing either.
    EXPECT_FALSE(findWizardCategory(QStringLiteral("business-overview"), 1, QStringLiteral("owners")));
    EXPECT_FALSE(findWizardCategory(QStringLiteral("nope"), 1, QStringLiteral("owners")));
}

namespace {

// Seeds the preference store before the app starts: the recipients go in as a serialized demo
// state, next to the language and theme, so the picker in the sheet has the same people as the
// model tests.
QHash<QString, PreferenceStore::Value> fixture(const QString& locale, bool dark)
{
    DemoSurfaceState state;
    for (const auto& r : someRecipients())
        state.recipients.append(*r);
    return {{customerSurfaceKey, QString::fromStdString(state.toDocument())},
            {PrefKeys::locale, locale},
            {PrefKeys::themeMode, dark ? QStringLiteral("dark") : QStringLiteral("light")}};
}

// The sheet opened over the root view.
struct Sheet {
    // The scope must exist before the probe, which is built from it; the members are declared in
    // that order for this reason. Language and theme come from the stored preferences, so testing
    // another one takes a new Sheet.
    explicit Sheet(const QString& locale = QStringLiteral("en"), bool dark = true, QSize size = {1280, 900})
        : t(fixture(locale, dark), [](AppScopeOptions& o) { o.reduceMotion = true; }), probe(*t.scope, size)
    {
        t.scope->router().setDeveloperPages(false);
        probe.window()->setProperty("reducedMotion", true);
        EXPECT_TRUE(probe.idle());
        // The route begins with the language too. Waiting for idle afterwards lets the page settle
        // before a sheet is opened over it.
        t.scope->router().go(QStringLiteral("/%1/vault/access-roles").arg(locale));
        EXPECT_TRUE(probe.idle());
    }
    void open(const WizardCategory& category, std::optional<WizardItem> initial = std::nullopt)
    {
        // Both are reset so one Sheet can open the dialog again after it closed. Otherwise
        // closeWith() would see the old "done" and return at once.
        result.reset();
        done = false;
        // The lambda captures nothing on purpose: it is a temporary, gone once this statement
        // ends, while the coroutine is still suspended on the dialog. Captures would dangle after
        // that, whereas the parameters, the pointer and the moved task, live in the coroutine's
        // own frame. When the dialog closes, the result is stored first and "done" is set after
        // it.
        task.emplace([](Sheet* self, QCoro::Task<std::optional<WizardItem>> shown) -> QCoro::Task<void> {
            self->result = co_await std::move(shown);
            self->done = true;
        }(this, showPelloryAddItemDialog(probe.window()->contentItem(), &t.scope->registry().get<PageScopes>(), category,
                                          std::move(initial))));
        EXPECT_TRUE(probe.waitShown(QStringLiteral("addItemSheetContent")));
        EXPECT_TRUE(probe.idle());
    }
    QQuickItem* in(const QString& fieldKey, const QString& name) const
    {
        // The search starts at the field's own item because names such as "tavInputLine" repeat
        // across fields. It gives null when the field isn't there, so callers can also use it to
        // check absence.
        QQuickItem* f = probe.byName(QStringLiteral("wizardField-") + fieldKey);
        return f ? visibleByName(f, name) : nullptr;
    }
    // Focus from the keyboard, then a key.
    void key(QQuickItem* item, Qt::Key k)
    {
        // A failed ASSERT leaves only this helper, not the calling test, and works here because
        // the helper returns void. The failure is still recorded and no null item is touched.
        ASSERT_NE(item, nullptr);
        probe.reveal(item);
        // The key event is sent to the window, which hands it to whichever item has focus, so
        // focus has to be set first.
        item->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(probe.window(), k);
        EXPECT_TRUE(probe.idle());
    }
    void typeInto(const QString& fieldKey, const QString& text)
    {
        QQuickItem* input = in(fieldKey, QStringLiteral("tavInputLine"));
        // Fields of type textarea use a multi-line input with another name, so that one is tried
        // when no single-line input is found.
        if (!input)
            input = in(fieldKey, QStringLiteral("tavInputArea"));
        ASSERT_NE(input, nullptr) << fieldKey.toStdString();
        probe.reveal(input);
        input->forceActiveFocus(Qt::TabFocusReason);
        probe.type(input, text);
        EXPECT_TRUE(probe.idle());
    }
    bool closeWith(const QString& button)
    {
        key(probe.byName(button), Qt::Key_Return);
        // The button press alone doesn't end the dialog's task; this waits until the coroutine has
        // resumed and set "done". A false return means the sheet didn't close.
        return probe.waitFor([&] { return done; });
    }
    QString answers() const
    {
        if (!result)
            return QStringLiteral("<none>");
        QStringList members;
        for (const auto& [k, v] : *result)
            members << k + QLatin1Char('=') + v;
        return members.join(QLatin1Char(';'));
    }

    TestScope t;
    QuickProbe probe;
    std::optional<QCoro::Task<void>> task;
    std::optional<WizardItem> result;
    bool done = false;
};

} // namespace

TEST(AddItemSheet, EveryTypeFromTheKeyboard)
{
    Sheet s;
    // Several stored values are off the expected path: "Other" is not an option of "kind", "TRUE"
    // is not the toggle's "true", and "gone" is no known recipient.
    WizardItem stored;
    stored.set(QStringLiteral("name"), QStringLiteral("Ada"));
    stored.set(QStringLiteral("kind"), QStringLiteral("Other"));
    stored.set(QStringLiteral("hasPlan"), QStringLiteral("TRUE"));
    stored.set(QStringLiteral("areas"), QStringLiteral("A|||B"));
    stored.set(QStringLiteral("people"), QStringLiteral("gone"));
    s.open(everyType(), stored);
    EXPECT_EQ(s.probe.text("addItemTitle"), QStringLiteral("Edit Record"));
    EXPECT_EQ(s.probe.text("addItemCategory"), QStringLiteral("Every kind of answer"));
    EXPECT_EQ(s.probe.property("addItemSave", "label").toString(), QStringLiteral("Save changes"));
    // A stored select value outside the options shows the hint and stays.
    EXPECT_EQ(visibleByName(s.in("kind", "wizardFieldSelect"), "tavSelectText")->property("text").toString(),
              QStringLiteral("Select…"));
    // "TRUE" shows the switch off and its conditional field hidden.
    EXPECT_FALSE(s.in("hasPlan", "wizardFieldSwitch")->property("checked").toBool());
    EXPECT_FALSE(s.probe.shows("wizardField-details"));
    // The required mark and the capitals.
    EXPECT_TRUE(s.in("name", "wizardFieldRequired") != nullptr);
    // The text property itself holds the capitals, made from the label "Name", so they aren't just
    // a font setting.
    EXPECT_EQ(s.in("name", "wizardFieldCaption")->property("text").toString(), QStringLiteral("NAME"));
    EXPECT_EQ(s.in("email", "wizardFieldRequired"), nullptr);

    // Because "TRUE" reads as off, one press turns the switch on and stores "true". The details
    // field has to appear before anything can be typed into it.
    s.key(s.in("hasPlan", "wizardFieldSwitch"), Qt::Key_Space);
    EXPECT_TRUE(s.probe.waitShown("wizardField-details"));
    s.typeInto("details", "sell");
    s.key(s.in("tier", "wizardChip-Silver"), Qt::Key_Space);
    // The second press on the same radio chip must leave "Silver" in place.
    s.key(s.in("tier", "wizardChip-Silver"), Qt::Key_Space);
    s.key(s.in("areas", "wizardChip-A"), Qt::Key_Space);
    s.key(s.in("areas", "wizardChip-C"), Qt::Key_Space);
    // The answer grows from "gone" to "gone|||b-new" and then "gone|||b-new|||b-old"; the third
    // press takes "b-new" out of the middle and leaves "gone|||b-old".
    s.key(s.in("people", "pickerChip-b-new"), Qt::Key_Space);
    s.key(s.in("people", "pickerChip-b-old"), Qt::Key_Space);
    s.key(s.in("people", "pickerChip-b-new"), Qt::Key_Space);
    // The select: the first option, then cleared with the hint.
    QQuickItem* select = visibleByName(s.in("kind", "wizardFieldSelect"), "tavSelectCombo");
    // Index 1 is the first option, since index 0 is the hint. Waiting for its label makes sure the
    // choice took effect before index 0 clears it again.
    s.probe.choose(select, 1, QuickProbe::By::Keyboard);
    EXPECT_TRUE(s.probe.waitFor([&] { return s.probe.byText("Limited company") != nullptr; }));
    s.probe.choose(select, 0, QuickProbe::By::Keyboard);
    s.typeInto("share", "12");
    // Switching the toggle off hides the details; their answer stays.
    s.key(s.in("hasPlan", "wizardFieldSwitch"), Qt::Key_Space);
    EXPECT_TRUE(s.probe.waitHidden("wizardField-details"));
    ASSERT_TRUE(s.closeWith("addItemSave"));
    // Keys already stored keep their places even when their values change; "details", "tier" and
    // "share" follow in the order they were first answered. The visible order of the fields plays
    // no part.
    EXPECT_EQ(s.answers(), QStringLiteral("name=Ada;kind=;hasPlan=;areas=B|||C;people=gone|||b-old;details=sell;"
                                          "tier=Silver;share=12"));
    // The item passed in is a copy: unchanged.
    EXPECT_EQ(stored.find(QStringLiteral("kind")) ? *stored.find(QStringLiteral("kind")) : QString(),
              QStringLiteral("Other"));
}

TEST(AddItemSheet, CancelCloseAndTheRequiredField)
{
    const struct {
        const char* locale;
        const char* message;
    } languages[] = {{"en", "\"Name\" is required."}, {"fr", "« Name » est obligatoire."}, {"ar", "حقل \"Name\" مطلوب."}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.locale);
        Sheet s(QString::fromLatin1(l.locale));
        s.open(everyType());
        s.typeInto("name", "   ");
        // The message's line is kept, so the buttons stay where the pointer is.
        EXPECT_TRUE(s.probe.idle());
        // Takes the button's top-left corner in scene coordinates. It is compared with the message
        // shown and again after it is gone, so a layout shift in either direction fails.
        const auto saveAt = [&] { return s.probe.byName("addItemSave")->mapToScene({0, 0}); };
        const QPointF before = saveAt();
        s.key(s.probe.byName("addItemSave"), Qt::Key_Return);
        EXPECT_TRUE(s.probe.waitText("addItemError", QString::fromUtf8(l.message)));
        // A refused save leaves the sheet open and its task unfinished.
        EXPECT_FALSE(s.done);
        EXPECT_TRUE(s.probe.idle());
        EXPECT_EQ(saveAt(), before);
        s.typeInto("name", "x");
        EXPECT_TRUE(s.probe.waitHidden("addItemError"));
        EXPECT_TRUE(s.probe.idle());
        EXPECT_EQ(saveAt(), before);
        ASSERT_TRUE(s.closeWith("addItemCancel"));
        EXPECT_EQ(s.answers(), QStringLiteral("<none>"));
    }
    Sheet s;
    s.open(everyType());
    s.typeInto("name", "  Ada");
    // The close button discards a valid answer just as Cancel does, so nothing comes back although
    // the name was filled in.
    ASSERT_TRUE(s.closeWith("addItemClose"));
    EXPECT_EQ(s.answers(), QStringLiteral("<none>"));
    s.open(everyType());
    s.typeInto("name", "  Ada");
    // A date typed, then another chosen in the editor's date picker.
    s.typeInto("started", "2024-03-01");
    s.key(s.in("started", "wizardFieldDateButton"), Qt::Key_Return);
    // Day cells are named by their full date. The wanted day lies in the same month as the date
    // typed above.
    QQuickItem* day = s.probe.waitItem(QStringLiteral("wizardDatePicker-day-2024-03-15"));
    ASSERT_NE(day, nullptr);
    s.key(day, Qt::Key_Return);
    // The picked date must reach the text input before saving, or the saved answer could still be
    // the typed one.
    EXPECT_TRUE(s.probe.waitFor([&] { return s.in("started", "tavInputLine")->property("text") == "2024-03-15"; }));
    ASSERT_TRUE(s.closeWith("addItemSave"));
    EXPECT_EQ(s.answers(), QStringLiteral("name=  Ada;started=2024-03-15"));
}

TEST(AddItemSheetPictures, EveryTypeAndOwners)
{
    // Two languages, two themes and two widths make eight combinations, each saved as two
    // pictures. The images aren't compared with anything; the checks cover only the states needed
    // to take them.
    QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR));
    for (const char* locale : {"en", "ar"})
        for (bool dark : {true, false})
            for (int width : {1280, 700}) {
                const std::optional<WizardCategory> owners = findWizardCategory(
                    QStringLiteral("business-overview"), 2, QStringLiteral("owners"),
                    loadSchemaI18n(QString::fromLatin1(locale)));
                ASSERT_TRUE(owners);
                // Gives a file name part such as "en_dark_1280", so no combination overwrites
                // another.
                const QString tag = QStringLiteral("%1_%2_%3").arg(QLatin1String(locale), dark ? "dark" : "light").arg(width);
                {
                    Sheet s(QString::fromLatin1(locale), dark, {width, 900});
                    WizardItem item;
                    // Turns the conditional field on so that the picture includes it.
                    item.set(QStringLiteral("hasPlan"), QStringLiteral("true"));
                    item.set(QStringLiteral("areas"), QStringLiteral("B"));
                    item.set(QStringLiteral("people"), QStringLiteral("b-old"));
                    s.open(everyType(), item);
                    s.probe.grab().save(QStringLiteral(TAV_SHOTS_DIR "/every_type_%1.png").arg(tag));
                }
                {
                    Sheet s(QString::fromLatin1(locale), dark, {width, 900});
                    WizardItem item;
                    // A blank name makes the save below fail, which puts the error line into the
                    // picture.
                    item.set(QStringLiteral("name"), QStringLiteral(" "));
                    item.set(QStringLiteral("role"), QStringLiteral("Founder"));
                    s.open(*owners, item);
                    s.key(s.probe.byName("addItemSave"), Qt::Key_Return);
                    EXPECT_TRUE(s.probe.waitShown("addItemError"));
                    s.probe.grab().save(QStringLiteral(TAV_SHOTS_DIR "/owners_%1.png").arg(tag));
                }
            }
}
