// The field controls offscreen over a real form: what each one stores, the
// date picker, masking, messages in other languages, plain text, Tab order,
// mirroring, and screenshots of one card holding every control type.
#include "prefs/preferences.h"
#include "support.h"
#include "vaultdata/entry_schemas.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QTest>

using namespace tav;
using namespace tav::test;

namespace {

// Every control type once, under the slug of a catalogue schema whose
// translations name "fullName".
EntrySchemaPtr cardSchema()
{
    auto s = std::make_shared<EntrySchema>();
    s->slug = QStringLiteral("edit-person-entry");
    s->title = QStringLiteral("Person");
    // Names the field that titles the entry, which is also one of the required ones, so validating
    // an empty card gives it a message.
    s->titleFieldKey = QStringLiteral("fullName");
    FieldDef fullName = makeField("fullName", FieldType::text, "Full name", true);
    fullName.placeholder = QStringLiteral("As on the passport");
    FieldDef notes = makeField("notes", FieldType::textarea, "Private notes");
    // Sensitive on a text area and, below, on one-line text: the masking test needs both, since
    // the first is never masked and the second is.
    notes.sensitive = true;
    notes.helpText = QStringLiteral("Only you and your recipients can read this.");
    FieldDef pin = makeField("pin", FieldType::text, "Safe PIN");
    pin.sensitive = true;
    FieldDef weight = makeField("weight", FieldType::number, "Weight");
    weight.suffix = QStringLiteral("kg");
    FieldDef relation = makeField("relation", FieldType::select, "Relationship");
    relation.options = {"Spouse", "Child", "Parent", "Other"};
    FieldDef tags = makeField("tags", FieldType::multiselect, "Tags");
    tags.options = {"A", "B", "C"};
    FieldDef agree = makeField("agree", FieldType::radio, "Agreed", true);
    // Required as well, so a form passes validation only once a choice has been made here or the
    // profile does not matter for it.
    agree.options = {"Yes", "No"};
    FieldDef consent = makeField("consent", FieldType::checkbox, "Share with my lawyer");
    consent.helpText = QStringLiteral("You can change this later.");
    FieldDef bank = makeField("bank", FieldType::nestedObject, "Bank");
    FieldDef branch = makeField("branch", FieldType::text, "Branch", true);
    FieldDef code = makeField("code", FieldType::text, "Access code");
    code.sensitive = true;
    // The sub-fields are stored under dotted keys, "bank.branch" and "bank.code", and their
    // controls are named the same way. The branch is marked required to show that sub-fields are
    // not validated.
    bank.children = {branch, code};
    FieldDef aliases = makeField("aliases", FieldType::array, "Other names");
    FieldDef people = makeField("people", FieldType::entryRefs, "People involved (linked)");
    people.refSectionId = SectionIds::familyBeneficiaries;
    people.helpText = QStringLiteral("Link the people this concerns.");
    // The order of this list is the order on the card. The test that walks the tab stops compares
    // against it, so moving a field here means moving it there.
    s->fields = {fullName,
                 notes,
                 pin,
                 weight,
                 makeField("email", FieldType::email, "Email"),
                 makeField("mobile", FieldType::phone, "Mobile"),
                 makeField("born", FieldType::date, "Date of birth"),
                 relation,
                 tags,
                 agree,
                 consent,
                 bank,
                 aliases,
                 makeField("proof", FieldType::attachment, "Proof"),
                 people};
    return s;
}

QString name(const char* n) { return QString::fromUtf8(n); }

// A control that was never made counts as not shown, the same as a hidden one. Tests that need the
// item to exist ask for it with require() or check byName() themselves.
bool shown(FieldCard& card, const char* objectName)
{
    QQuickItem* item = card.p().byName(name(objectName));
    return item && item->isVisible();
}

// An item's own position is relative to its parent. Mapping to the scene makes rectangles of items
// from different parents comparable, as the mirroring and clipping checks need.
QRectF sceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// Opens the date field's picker and returns it (the picker's content column).
QQuickItem* openPicker(FieldCard& card, const char* key)
{
    // The names are built from the field's key, so "born" gives "field-born-pick" and
    // "field-born-picker". Callers check the result against null before going on.
    card.p().click(QStringLiteral("field-%1-pick").arg(name(key)));
    return card.p().byName(QStringLiteral("field-%1-picker").arg(name(key)));
}

} // namespace

TEST(FieldRenderer, ChipsStoreOptionValuesInTheOrderChosen)
{
    TestScope t;
    FieldCard card(t, cardSchema());
    // Each step taps a chip and the value grows or shrinks: C, then A gives "C,A" although A comes
    // first in the options, C again leaves "A", and A again leaves nothing.
    const struct {
        const char* click;
        const char* expected;
    } steps[] = {{"C", "C"}, {"A", "C,A"}, {"C", "A"}, {"A", ""}};
    for (const auto& step : steps) {
        card.p().click(QStringLiteral("field-tags-option-%1").arg(name(step.click)));
        EXPECT_EQ(card.value("tags"), name(step.expected)) << "after " << step.click;
    }
    // The last step compared equal to an empty text, which a key stored with an empty value would
    // also do. This tells the two apart.
    EXPECT_FALSE(card.has("tags"));
}

TEST(FieldRenderer, EmptyPiecesOfAMultiSelectAreNotChoices)
{
    TestScope t;
    // Split at the commas this has four empty pieces beside A and C. They must neither select a
    // chip nor stop the real ones from being selected.
    FieldCard card(t, cardSchema(), EntryData{{"tags", ",,A,,C,"}});
    for (const char* option : {"A", "B", "C"})
        EXPECT_EQ(card.p().property(QStringLiteral("field-tags-option-%1").arg(name(option)), "chosen").toBool(),
                  std::string(option) != "B")
            << option;
}

TEST(FieldRenderer, RadioTappedTwiceHasNoValueAndCountsEmpty)
{
    TestScope t;
    FieldCard card(t, cardSchema());
    card.p().click(QStringLiteral("field-agree-option-Yes"));
    EXPECT_EQ(card.value("agree"), "Yes");
    card.p().click(QStringLiteral("field-agree-option-No"));
    EXPECT_EQ(card.value("agree"), "No");
    // Tapping the chosen option again clears it, where tapping the other one replaced it. The key
    // goes away, so the required check sees no value.
    card.p().click(QStringLiteral("field-agree-option-No"));
    EXPECT_FALSE(card.has("agree"));
    card.form->validateAll();
    EXPECT_EQ(card.form->errorCodeOf("agree"), "fieldRequired");
    // The chips have no error line.
    EXPECT_EQ(card.p().byName(QStringLiteral("field-agree-error")), nullptr);
}

TEST(FieldRenderer, CheckboxOnThenOffLeavesNoValueAndACleanForm)
{
    TestScope t;
    FieldCard card(t, cardSchema());
    card.p().click(QStringLiteral("field-consent-switch"));
    EXPECT_EQ(card.value("consent"), "true");
    EXPECT_TRUE(card.form->isDirty());
    card.p().click(QStringLiteral("field-consent-switch"));
    // Switching off removes the key instead of storing "false". The entry is then equal to what
    // the form began with, which is why it is no longer dirty.
    EXPECT_FALSE(card.has("consent"));
    EXPECT_FALSE(card.form->isDirty());
    EXPECT_FALSE(card.p().property(QStringLiteral("field-consent-switch"), "checked").toBool());
    // No label row: the label sits in the switch row only.
    EXPECT_EQ(card.p().byName(QStringLiteral("field-consent-label")), nullptr);
}

TEST(FieldRenderer, ArrayRowsStoreOnlyWhatTheyHold)
{
    TestScope t;
    FieldCard card(t, cardSchema());
    card.p().click(QStringLiteral("field-aliases-add"));
    // The new row is on screen but holds nothing, so the entry does not get the key until text is
    // typed into it.
    EXPECT_FALSE(card.has("aliases"));
    ASSERT_NE(card.p().byName(QStringLiteral("field-aliases-row-0")), nullptr);
    card.p().type(QStringLiteral("field-aliases-row-0"), QStringLiteral("x"));
    EXPECT_EQ(card.value("aliases"), "x");
    card.p().click(QStringLiteral("field-aliases-add"));
    card.p().type(QStringLiteral("field-aliases-row-1"), QStringLiteral("y"));
    // Rows are joined with a bar, unlike the commas of the chips.
    EXPECT_EQ(card.value("aliases"), "x|y");
    card.p().click(QStringLiteral("field-aliases-remove-0"));
    EXPECT_EQ(card.value("aliases"), "y");
    // Rows are named by position. With the first one removed, "y" moves from row 1 to row 0 and
    // the name for row 1 is free again.
    EXPECT_EQ(card.p().text(QStringLiteral("field-aliases-row-0")), "y");
    EXPECT_EQ(card.p().byName(QStringLiteral("field-aliases-row-1")), nullptr);
}

TEST(FieldRenderer, ADateChosenInThePickerIsStoredZeroPadded)
{
    TestScope t; // the manual clock stands in November 2023
    FieldCard card(t, cardSchema());
    EXPECT_EQ(card.p().text(QStringLiteral("field-born-date")), "");
    ASSERT_NE(openPicker(card, "born"), nullptr);
    // Nothing is stored, so the picker opens on the month of the clock.
    EXPECT_EQ(card.p().text(QStringLiteral("field-born-picker-title")), "November 2023");
    // Seven years lead from November 2023 to November 2030, and the four months below pass the
    // turn of the year to reach March 2031.
    for (int i = 0; i < 7; ++i)
        card.p().click(QStringLiteral("field-born-picker-nextYear"));
    for (int i = 0; i < 4; ++i)
        card.p().click(QStringLiteral("field-born-picker-nextMonth"));
    EXPECT_EQ(card.p().text(QStringLiteral("field-born-picker-title")), "March 2031");
    // Both the month and the day have one digit, so the stored text shows whether each is padded
    // with a zero.
    card.p().click(QStringLiteral("field-born-picker-day-2031-03-05"));
    EXPECT_EQ(card.value("born"), "2031-03-05");
    EXPECT_EQ(card.p().text(QStringLiteral("field-born-date")), "2031-03-05");

    // Dismissing changes nothing.
    ASSERT_NE(openPicker(card, "born"), nullptr);
    card.p().click(QStringLiteral("field-born-picker-cancel"));
    EXPECT_EQ(card.value("born"), "2031-03-05");
    EXPECT_FALSE(shown(card, "field-born-picker"));
}

// A birth date decades back: the title opens the years, one of them shows
// that year at the same month, and the days come back.
TEST(FieldRenderer, TheTitleOpensTheYearsToReachABirthDateAtOnce)
{
    TestScope t; // the manual clock stands in November 2023
    FieldCard card(t, cardSchema());
    ASSERT_NE(openPicker(card, "born"), nullptr);
    EXPECT_FALSE(shown(card, "field-born-picker-years"));
    card.p().click(QStringLiteral("field-born-picker-chooseYear"));
    ASSERT_TRUE(shown(card, "field-born-picker-years"));
    EXPECT_FALSE(shown(card, "field-born-picker-day-2023-11-05"));
    // The list opens around the shown year with no row cut at either edge,
    // and scrolls to the others.
    QQuickItem* years = card.p().byName(QStringLiteral("field-born-picker-years"));
    // A row is cut when it overlaps the visible area without lying wholly inside it. Rows entirely
    // outside do not count, as the list may keep some there.
    const auto noRowCut = [&] {
        const QRectF view = sceneRect(years);
        // The rows of a list view are children of its content item, not of the view itself.
        for (QQuickItem* cell : years->property("contentItem").value<QQuickItem*>()->childItems())
            if (cell->isVisible() && sceneRect(cell).intersects(view) && !view.contains(sceneRect(cell)))
                return false;
        return true;
    };
    // The list finds its position after it is shown, so the check is repeated until it holds
    // instead of being made once.
    EXPECT_TRUE(card.p().waitFor([&] { return shown(card, "field-born-picker-year-2023") && noRowCut(); }));
    // The list starts at 1900, so a row's index is its year less 1900: 1980 is row 80. A list view
    // makes rows near its visible part, so this one has to be scrolled to before it can be
    // clicked.
    QMetaObject::invokeMethod(years, "positionViewAtIndex", Q_ARG(int, 1980 - 1900), Q_ARG(int, 4 /* Center */));
    EXPECT_TRUE(card.p().idle());
    QDir().mkpath(QStringLiteral(TAV_SHOT_DIR));
    // A picture of the part of the window around the picker, kept for looking at. Nothing is
    // compared with it.
    card.p().grab().copy(0, 600, 560, 700).save(QStringLiteral(TAV_SHOT_DIR "/picker-years-en-dark.png"));
    card.p().click(QStringLiteral("field-born-picker-year-1980"));
    EXPECT_FALSE(shown(card, "field-born-picker-years"));
    // Choosing a year changes the year alone; November stays from the month shown before.
    EXPECT_EQ(card.p().text(QStringLiteral("field-born-picker-title")), "November 1980");
    card.p().click(QStringLiteral("field-born-picker-day-1980-11-04"));
    EXPECT_EQ(card.value("born"), "1980-11-04");

    // The next opening shows the days again.
    ASSERT_NE(openPicker(card, "born"), nullptr);
    // The years are left open when the picker is cancelled, so the next opening has to return to
    // the days by itself.
    card.p().click(QStringLiteral("field-born-picker-chooseYear"));
    card.p().click(QStringLiteral("field-born-picker-cancel"));
    ASSERT_NE(openPicker(card, "born"), nullptr);
    EXPECT_FALSE(shown(card, "field-born-picker-years"));
    EXPECT_TRUE(shown(card, "field-born-picker-day-1980-11-04"));
}

TEST(FieldRenderer, ThePickerOpensOnTheStoredDateBroughtIntoRangeOrToday)
{
    // Dates out of range are moved to the first of January of the nearest year allowed, so July
    // 2200 opens on January 2073. Text that is no date opens on the clock's day, 14 November 2023.
    const struct {
        const char* stored;
        const char* title;
        const char* selectedDay;
    } cases[] = {
        {"1850-01-01", "January 1900", "1900-01-01"},
        {"2200-07-09", "January 2073", "2073-01-01"}, // 50 years after 2023
        {"garbage", "November 2023", "2023-11-14"},
        {"2031-03-05", "March 2031", "2031-03-05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case gets its own scope and card, so nothing chosen or opened in one carries over
        // to the next.
        TestScope t;
        FieldCard card(t, cardSchema(), EntryData{{"born", c.stored}});
        EXPECT_EQ(card.p().text(QStringLiteral("field-born-date")), name(c.stored)); // shown as stored
        ASSERT_NE(openPicker(card, "born"), nullptr);
        EXPECT_EQ(card.p().text(QStringLiteral("field-born-picker-title")), name(c.title));
        QQuickItem* day = card.p().byName(QStringLiteral("field-born-picker-day-%1").arg(name(c.selectedDay)));
        ASSERT_NE(day, nullptr);
        EXPECT_TRUE(day->property("selected").toBool());
        QTest::keyClick(card.p().window(), Qt::Key_Escape);
        EXPECT_TRUE(card.p().idle());
        // Opening the picker on another day than the stored one must not write that day back.
        // Closing it with Escape leaves even "garbage" as it was.
        EXPECT_EQ(card.value("born"), name(c.stored));
    }
}

// A date typed from the keyboard alone: kept as typed while in the box, its
// message shown once the box is left and gone once the text is a date, Enter
// storing it as "YYYY-MM-DD", and the picker opened from the box on it.
TEST(FieldRenderer, ATypedDateIsCheckedOnceLeftAndKeptInStepWithThePicker)
{
    TestScope t; // the manual clock stands in November 2023
    FieldCard card(t, cardSchema());
    QQuickWindow* window = card.p().window();
    window->requestActivate();
    // Key events and focus go to the active window, so the test cannot go on before the window has
    // become it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QQuickItem* box = card.p().require(QStringLiteral("field-born-date"));
    // Gives an empty text while the message line is hidden, so one comparison covers both whether
    // a message shows and what it says.
    const auto error = [&] { return shown(card, "field-born-error") ? card.p().text("field-born-error") : QString(); };
    box->forceActiveFocus(Qt::TabFocusReason);

    // 2023 is not a leap year, so this day does not exist. The text is stored all the same while
    // the box has the keys, and no message shows yet.
    card.p().type(box, QStringLiteral("2023-02-29"));
    EXPECT_EQ(card.value("born"), "2023-02-29");
    EXPECT_EQ(error(), "");
    // Leaving the box is what brings up the message. The next stop is the calendar button of the
    // same field.
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_EQ(window->activeFocusItem()->objectName(), "field-born-pick");
    EXPECT_TRUE(card.p().waitFor([&] { return error() == "There is no such day in the calendar"; })) << error().toStdString();
    QDir().mkpath(QStringLiteral(TAV_SHOT_DIR));
    card.p().grab().copy(0, 500, 560, 300).save(QStringLiteral(TAV_SHOT_DIR "/typed-date-error-en-dark.png"));

    // Back into the box: the message follows the text, and goes with a real day.
    QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(window->activeFocusItem(), box);
    // Two characters off the end leave "2023-02-", which is unfinished and no longer a wrong day,
    // so the message changes while the box is being edited.
    QTest::keyClick(window, Qt::Key_Backspace);
    QTest::keyClick(window, Qt::Key_Backspace);
    EXPECT_TRUE(card.p().waitFor([&] { return error() == "Finish the date: YYYY-MM-DD"; })) << error().toStdString();
    // Selects the whole text, so what is typed next replaces it instead of being added to it.
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    // A real day, since 2024 is a leap year. The single-digit month is accepted as typed and
    // padded to "02" when Enter is pressed.
    card.p().type(box, QStringLiteral("2024-2-29"));
    EXPECT_TRUE(card.p().waitFor([&] { return error().isEmpty(); })) << error().toStdString();
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(card.p().waitFor([&] { return card.p().text("field-born-date") == "2024-02-29"; }));
    EXPECT_EQ(card.value("born"), "2024-02-29");
    // Enter stores the date without moving on, so the keys stay in the box.
    EXPECT_EQ(window->activeFocusItem(), box);

    // Alt+Down opens the picker on the typed day; a day chosen there shows in
    // the box, which has the keys again.
    QTest::keyClick(window, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(card.p().waitFor([&] { return shown(card, "field-born-picker"); }));
    EXPECT_EQ(card.p().text(QStringLiteral("field-born-picker-title")), "February 2024");
    card.p().click(QStringLiteral("field-born-picker-day-2024-02-10"));
    EXPECT_TRUE(card.p().waitFor([&] { return !shown(card, "field-born-picker"); }));
    EXPECT_EQ(card.value("born"), "2024-02-10");
    EXPECT_EQ(card.p().text(QStringLiteral("field-born-date")), "2024-02-10");
    // The focus comes back after the picker has closed, which may take a moment, so this waits for
    // it.
    EXPECT_TRUE(card.p().waitFor([&] { return window->activeFocusItem() == box; }));

    // A date outside the picker's range, then a save that finds it.
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    // A real date one day before the first one allowed. The box still has the keys, so it is the
    // validation that brings up the message here.
    card.p().type(box, QStringLiteral("1899-12-31"));
    EXPECT_FALSE(card.form->validateAll());
    EXPECT_TRUE(card.p().waitFor([&] { return error() == "Enter a date from 1900 up to 50 years from now"; }));
}

// In Arabic: the box mirrored, its calendar button at the left, digits typed
// in the Arabic script read as the date, and the messages in Arabic.
TEST(FieldRenderer, ATypedDateInArabicIsMirroredAndReadsArabicDigits)
{
    TestScope t;
    FieldCard card(t, cardSchema(), {}, QStringLiteral("ar"));
    QQuickWindow* window = card.p().window();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QQuickItem* box = card.p().require(QStringLiteral("field-born-date"));
    const QRectF boxRect = sceneRect(box);
    const QRectF pick = sceneRect(card.p().require(QStringLiteral("field-born-pick")));
    // The centres are compared, which holds whatever the sizes of the box and the button are.
    EXPECT_LT(pick.center().x(), boxRect.center().x());
    EXPECT_GT(box->property("rightPadding").toReal(), 0);
    // The button stands at the left here, so the text keeps more room on that side than on the
    // right.
    EXPECT_GT(box->property("leftPadding").toReal(), box->property("rightPadding").toReal());

    box->forceActiveFocus(Qt::TabFocusReason);
    // The Arabic-Indic digits for 2023-02-29 with plain hyphens. The message about a day that does
    // not exist shows that the digits were read as a date, not refused as text.
    card.p().type(box, QStringLiteral("\u0662\u0660\u0662\u0663-\u0660\u0662-\u0662\u0669"));
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_TRUE(card.p().waitFor([&] { return shown(card, "field-born-error"); }));
    EXPECT_EQ(card.p().text(QStringLiteral("field-born-error")), QStringLiteral("لا يوجد هذا اليوم في التقويم"));
    QDir().mkpath(QStringLiteral(TAV_SHOT_DIR));
    card.p().grab().copy(0, 500, 560, 300).save(QStringLiteral(TAV_SHOT_DIR "/typed-date-error-ar-dark.png"));
    QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(window->activeFocusItem(), box);
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    card.p().type(box, QStringLiteral("\u0662\u0660\u0662\u0664-\u0660\u0662-\u0662\u0669"));
    QTest::keyClick(window, Qt::Key_Return);
    // The date typed is 2024-02-29. After Enter the entry holds it in Western digits, so stored
    // dates look the same in every language tested here.
    EXPECT_TRUE(card.p().waitFor([&] { return card.value("born") == "2024-02-29"; })) << card.value("born").toStdString();
    EXPECT_FALSE(shown(card, "field-born-error"));
    EXPECT_EQ(card.p().text(QStringLiteral("field-born-date")), "2024-02-29");
}

TEST(FieldRenderer, SensitiveOneLineTextIsMaskedUntilRevealedAndNeverPredicted)
{
    TestScope t;
    FieldCard card(t, cardSchema(), EntryData{{"pin", "4321"}, {"notes", "under the stairs"}});
    QQuickItem* pin = card.p().require(QStringLiteral("field-pin-input"));
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->property("echoMode").toInt(), 2); // Password
    // Four characters stored, four bullets shown, and none of the digits.
    EXPECT_EQ(pin->property("displayText").toString(), QString(4, QChar(0x2022)));
    EXPECT_EQ(card.p().property(QStringLiteral("field-pin-reveal"), "tooltip").toString(), "Reveal");
    card.p().click(QStringLiteral("field-pin-reveal"));
    EXPECT_EQ(pin->property("echoMode").toInt(), 0); // Normal
    EXPECT_EQ(pin->property("displayText").toString(), "4321");
    EXPECT_EQ(card.p().property(QStringLiteral("field-pin-reveal"), "tooltip").toString(), "Hide");
    // Read after the text has been revealed: the keyboard must not learn or predict it even while
    // it is readable.
    const int hints = pin->property("inputMethodHints").toInt();
    EXPECT_TRUE(hints & Qt::ImhNoPredictiveText);
    EXPECT_TRUE(hints & Qt::ImhSensitiveData);

    // A sensitive textarea is never masked, and no more predicted.
    QQuickItem* notes = card.p().require(QStringLiteral("field-notes-area"));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->property("text").toString(), "under the stairs");
    EXPECT_TRUE(notes->property("inputMethodHints").toInt() & Qt::ImhNoPredictiveText);
    // Holds both when the text area has no reveal button and when it has a hidden one.
    EXPECT_FALSE(shown(card, "field-notes-reveal"));
    // A plain field is neither.
    QQuickItem* fullName = card.p().require(QStringLiteral("field-fullName-input"));
    EXPECT_EQ(fullName->property("echoMode").toInt(), 0);
    EXPECT_FALSE(fullName->property("inputMethodHints").toInt() & Qt::ImhNoPredictiveText);
}

// A click anywhere in a text area's box, empty or not, puts the keys there.
TEST(FieldRenderer, AClickAnywhereInATextAreasBoxTakesTheKeys)
{
    TestScope t;
    // The empty area and the filled one are both tried, because the text itself covers little or
    // nothing of the box and the clicks must work beside it.
    for (const QString& stored : {QString(), QStringLiteral("under the stairs")}) {
        FieldCard card(t, cardSchema(), stored.isEmpty() ? EntryData{} : EntryData{{QStringLiteral("notes"), stored}});
        QQuickItem* area = card.p().require(QStringLiteral("field-notes-area"));
        ASSERT_TRUE(area);
        // The box is the scrolling frame around the text.
        QQuickItem* box = area->parentItem() ? area->parentItem()->parentItem() : nullptr;
        // A flickable holds its content in an inner item, so the frame is two parents up from the
        // text. The check on the class stops the test if that nesting changes.
        ASSERT_TRUE(box && box->inherits("QQuickFlickable"));
        // Just inside the top edge, the middle, and just inside the bottom edge, which lies below
        // a short text.
        for (const qreal y : {6.0, box->height() / 2, box->height() - 6}) {
            // The keys are moved to another field before every click, so each click has to bring
            // them back by itself.
            card.p().click(QStringLiteral("field-fullName-input"));
            ASSERT_FALSE(area->hasActiveFocus());
            const QPointF at = box->mapToScene(QPointF(box->width() / 2, y));
            // Sent to the window at a point in the scene, because a click on a named item would
            // not reach chosen spots of the box beside the text.
            QTest::mouseClick(card.p().window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
            EXPECT_TRUE(card.p().waitFocus(QStringLiteral("field-notes-area"))) << stored.toStdString() << " at " << y << " of " << box->height();
        }
        // A typed letter shows that the focus is real: it has to arrive in the notes and not in
        // the field that had the keys before.
        QTest::keyClick(card.p().window(), Qt::Key_X);
        EXPECT_TRUE(card.value("notes").contains(u'x')) << card.value("notes").toStdString();
        EXPECT_FALSE(card.value("fullName").contains(u'x'));
    }
}

TEST(FieldRenderer, TextIsWrittenWholeAndTheTextModelIsMadeOnce)
{
    TestScope t;
    FieldCard card(t, cardSchema());
    // The spaces at both ends are part of what is stored; nothing is trimmed.
    card.p().type(QStringLiteral("field-fullName-input"), QStringLiteral(" Ann "));
    EXPECT_EQ(card.value("fullName"), " Ann ");
    // A change made elsewhere does not reach the shown text.
    card.form->setField(QStringLiteral("fullName"), QStringLiteral("Other"));
    EXPECT_TRUE(card.p().waitText(QStringLiteral("field-fullName-input"), " Ann "));
    // The nested sub-field stores under its dotted key.
    card.p().type(QStringLiteral("field-bank.branch-input"), QStringLiteral("Main"));
    EXPECT_EQ(card.value("bank.branch"), "Main");
    EXPECT_EQ(card.p().property(QStringLiteral("field-bank.code-input"), "echoMode").toInt(), 2);
    // Never validated, even when required.
    card.form->setField(QStringLiteral("bank.branch"), QString());
    card.form->setField(QStringLiteral("agree"), QStringLiteral("Yes"));
    // The required branch is empty at this point, yet the form passes. The name and the choice
    // were filled in above so that no other required field could fail it.
    EXPECT_TRUE(card.form->validateAll());
}

TEST(FieldRenderer, MessagesAndLabelsFollowTheLanguageAndStoredValuesDoNot)
{
    {
        TestScope t;
        FieldCard card(t, cardSchema(), {}, QStringLiteral("fr"));
        card.form->validateAll();
        EXPECT_TRUE(card.p().waitText(QStringLiteral("field-fullName-error"), "Nom complet est obligatoire"));
        // The label is shown in capitals, while the message uses the translated name in its
        // ordinary form.
        EXPECT_EQ(card.p().text(QStringLiteral("field-fullName-label")), "NOM COMPLET");
    }
    {
        TestScope t;
        FieldCard card(t, cardSchema(), {}, QStringLiteral("ar"));
        EXPECT_EQ(card.p().text(QStringLiteral("field-agree-option-Yes")), QStringLiteral("نعم"));
        card.p().click(QStringLiteral("field-agree-option-Yes"));
        // The chip shows the Arabic word but the entry gets the option's own value, so it reads
        // the same after a change of language.
        EXPECT_EQ(card.value("agree"), "Yes");
        QObject* combo = card.p().require(QStringLiteral("field-relation-select"));
        // Emits the control's signal directly, as if a row had been chosen. Index 1 is the second
        // option, "Child".
        QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, 1));
        EXPECT_TRUE(card.p().idle());
        EXPECT_EQ(card.value("relation"), "Child");
        EXPECT_EQ(card.p().text(QStringLiteral("field-relation-selectText")), QStringLiteral("طفل"));
        // Mirrored: the labels start at the right edge, chips run right to left.
        const QRectF cardRect = sceneRect(card.p().require(QStringLiteral("card")));
        const QRectF label = sceneRect(card.p().require(QStringLiteral("field-fullName-label")));
        // The label ends 20 from the right edge of the card, with 1 allowed for rounding.
        EXPECT_NEAR(cardRect.right() - label.right(), 20, 1);
        // A comes before B in the options, so from right to left it has the larger x.
        EXPECT_GT(sceneRect(card.p().require(QStringLiteral("field-tags-option-A"))).x(),
                  sceneRect(card.p().require(QStringLiteral("field-tags-option-B"))).x());
    }
}

TEST(FieldRenderer, ASelectKeepsAValueOutsideItsOptionsAndShowsNoChoice)
{
    TestScope t;
    FieldCard card(t, cardSchema(), EntryData{{"relation", "Cousin"}});
    EXPECT_EQ(card.p().property(QStringLiteral("field-relation-select"), "currentIndex").toInt(), -1);
    EXPECT_EQ(card.p().text(QStringLiteral("field-relation-selectText")), QStringLiteral("Select…"));
    // Showing the placeholder must not replace the stored value, or opening an entry would already
    // change it.
    EXPECT_EQ(card.value("relation"), "Cousin");
}

// The drop-down list is made on first use: it must open, by the mouse and by
// the keyboard, with every option, and choosing one stores it.
TEST(FieldRenderer, ASelectsListOpensWithItsOptionsAndStoresTheChoice)
{
    TestScope t;
    FieldCard card(t, cardSchema());
    QQuickWindow* window = card.p().window();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QQuickItem* combo = card.p().require(QStringLiteral("field-relation-select"));
    // Looks up the list through the variable combo, which is captured by reference. It therefore
    // follows when combo is pointed at the second form's select further down.
    auto listOpen = [&] {
        const QVariant popup = combo->property("popup");
        QObject* list = popup.value<QObject*>();
        return list && list->property("opened").toBool();
    };

    card.p().click(combo);
    ASSERT_TRUE(card.p().waitFor(listOpen));
    // Rows are named after the options' stored values, so a missing option shows up by name.
    for (const char* option : {"Spouse", "Child", "Parent", "Other"})
        EXPECT_TRUE(card.p().byName(QStringLiteral("field-relation-item-") + option)) << option;
    card.p().click(QStringLiteral("field-relation-item-Parent"));
    ASSERT_TRUE(card.p().waitFor([&] { return !listOpen(); }));
    EXPECT_EQ(card.value("relation"), "Parent");
    EXPECT_EQ(card.p().text(QStringLiteral("field-relation-selectText")), QStringLiteral("Parent"));

    // From the keyboard, on a select of a new form that was never pressed.
    FieldCard fresh(t, cardSchema());
    QQuickWindow* freshWindow = fresh.p().window();
    freshWindow->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(freshWindow));
    combo = fresh.p().require(QStringLiteral("field-relation-select"));
    combo->forceActiveFocus(Qt::TabFocusReason);
    // Space opens the list with nothing chosen. One step down then goes to the first option, which
    // Enter stores as "Spouse".
    QTest::keyClick(freshWindow, Qt::Key_Space);
    ASSERT_TRUE(fresh.p().waitFor(listOpen));
    QTest::keyClick(freshWindow, Qt::Key_Down);
    QTest::keyClick(freshWindow, Qt::Key_Return);
    ASSERT_TRUE(fresh.p().waitFor([&] { return !listOpen(); }));
    EXPECT_EQ(fresh.value("relation"), "Spouse");
}

TEST(FieldRenderer, TextsFromTheEntryArePlainText)
{
    TestScope t;
    FieldCard card(t, cardSchema(), EntryData{{"born", "<b>x</b>"}, {"relation", "<b>x</b>"}});
    QQuickItem* date = card.p().require(QStringLiteral("field-born-date"));
    // The text property would be the same for rich text, so this line alone does not settle how it
    // is drawn. The width below does.
    EXPECT_EQ(date->property("text").toString(), "<b>x</b>");
    // Plain text lays out every character, the brackets included.
    EXPECT_GT(date->property("contentWidth").toReal(), 40);
}

TEST(FieldRenderer, MarksOfTheLabel)
{
    TestScope t;
    // The same fields in a record about the owner, which takes the profile.
    auto owners = std::make_shared<EntrySchema>(*cardSchema());
    // The slug is changed on a copy of the card's schema, which keeps the fields and differs in
    // the kind of record.
    owners->slug = QStringLiteral("edit-property");
    FieldCard card(t, owners);
    // The marks are independent of each other: the lock goes with sensitive fields, the star with
    // required ones, and the profile mark with the name and the email here, but not with the
    // weight.
    const struct {
        const char* key;
        bool required, locked, profile;
    } cases[] = {
        {"fullName", true, false, true}, // covered by the profile, though empty
        {"pin", false, true, false},
        {"email", false, false, true},
        {"weight", false, false, false},
        {"agree", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = name(c.key);
        // The three marks exist for each of these fields and differ in being visible, so require()
        // fits even where a mark is not expected to show.
        EXPECT_EQ(card.p().require("field-" + key + "-required")->isVisible(), c.required);
        EXPECT_EQ(card.p().require("field-" + key + "-lock")->isVisible(), c.locked);
        EXPECT_EQ(card.p().require("field-" + key + "-profile")->isVisible(), c.profile);
    }
    // An attachment field shows its label only.
    EXPECT_TRUE(card.p().require(QStringLiteral("field-proof-label"))->isVisible());
}

TEST(FieldRenderer, TabMovesThroughTheControlsInSchemaOrder)
{
    auto s = std::make_shared<EntrySchema>();
    s->slug = QStringLiteral("tab-order");
    FieldDef kind = makeField("kind", FieldType::radio, "Kind");
    kind.options = {"Yes", "No"};
    FieldDef level = makeField("level", FieldType::select, "Level");
    level.options = {"Low", "High"};
    s->fields = {makeField("first", FieldType::text, "First"), level, kind,
                 makeField("ok", FieldType::checkbox, "OK"), makeField("when", FieldType::date, "When"),
                 makeField("last", FieldType::textarea, "Last")};
    TestScope t;
    FieldCard card(t, s);
    QQuickWindow* window = card.p().window();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    card.p().require(QStringLiteral("field-first-input"))->forceActiveFocus(Qt::TabFocusReason);
    QStringList order{window->activeFocusItem()->objectName()};
    // Seven steps for eight stops. Six fields give eight because each radio option is a stop and
    // the date has two, its box and its button.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        // With no item in focus an empty name is recorded, so the comparison fails with the whole
        // order in view instead of the test crashing.
        order.append(window->activeFocusItem() ? window->activeFocusItem()->objectName() : QString());
    }
    EXPECT_EQ(order, (QStringList{"field-first-input", "field-level-select", "field-kind-option-Yes",
                                  "field-kind-option-No", "field-ok-switch", "field-when-date", "field-when-pick",
                                  "field-last-area"}));
}

TEST(FieldRenderer, EveryTabStopIsNamedAfterItsFieldAndAnnounced)
{
    TestScope t;
    // The alias gives the array a row to stop at, and the unknown id gives an orphan with a remove
    // button. Without them these fields would have fewer stops.
    FieldCard card(t, cardSchema(), EntryData{{"aliases", "x"}, {"people", "gone"}});
    // One record that is not linked yet, so the add button is enabled and can take the focus.
    card.records.setRecords({{"rec-ben", SectionIds::familyBeneficiaries, "Ben Example"}});
    QQuickWindow* window = card.p().window();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QQuickItem* first = card.p().require(QStringLiteral("field-fullName-input"));
    first->forceActiveFocus(Qt::TabFocusReason);
    QStringList seen;
    // The walk normally ends when Tab comes back to the first control. The limit keeps it from
    // running on if that does not happen.
    for (int i = 0; i < 60; ++i) {
        QQuickItem* item = window->activeFocusItem();
        ASSERT_NE(item, nullptr);
        const QString objectName = item->objectName();
        if (i > 0 && item == first)
            break;
        seen.append(objectName);
        EXPECT_TRUE(objectName.startsWith("field-") || objectName.startsWith("entry-ref-")) << objectName.toStdString();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
        ASSERT_NE(accessible, nullptr) << objectName.toStdString();
        // The name a screen reader would announce. It has to be there for every stop reached,
        // including the small buttons for revealing, picking and removing.
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << objectName.toStdString();
        QTest::keyClick(window, Qt::Key_Tab);
    }
    // Every field with a control of its own has a stop, in schema order.
    const QStringList expectedStarts = {"field-fullName-input", "field-notes-area", "field-pin-input",
                                        "field-pin-reveal", "field-weight-input", "field-email-input",
                                        "field-mobile-input", "field-born-date", "field-born-pick",
                                        "field-relation-select",
                                        "field-tags-option-A", "field-agree-option-Yes", "field-consent-switch",
                                        "field-bank.branch-input", "field-aliases-row-0", "entry-ref-remove-gone",
                                        "entry-ref-add"};
    // Starts below any index. A stop that was not seen has index -1, which is not greater than
    // this either, so a missing one fails like one out of order.
    qsizetype at = -1;
    for (const QString& expected : expectedStarts) {
        const qsizetype found = seen.indexOf(expected);
        EXPECT_GT(found, at) << expected.toStdString() << " in " << seen.join(' ').toStdString();
        // Keeps the furthest position reached, so one missing stop does not lower the mark for
        // those after it.
        at = std::max(at, found);
    }
}

TEST(FieldRenderer, ScreenshotsOfEveryControlInBothLanguagesAndThemes)
{
    const QString dir = QStringLiteral(TAV_SHOT_DIR);
    QDir().mkpath(dir);
    for (const char* locale : {"en", "ar"}) {
        for (const bool dark : {true, false}) {
            TestScope t;
            // The theme is set, and waited for, before the card is made, so the card is built in
            // the colours it is photographed in.
            await(t.scope->themeModeController().set(dark ? ThemeMode::Dark : ThemeMode::Light));
            FieldCard card(t, cardSchema(),
                           EntryData{{"fullName", "Ann Example"}, {"pin", "4321"}, {"weight", "72.5"},
                                     {"born", "1984-06-30"}, {"relation", "Spouse"}, {"tags", "C,A"},
                                     {"agree", "Yes"}, {"consent", "true"}, {"bank.branch", "Main street"},
                                     {"aliases", "Annie|A. E."}, {"people", "rec-ben,deadbeef1234"},
                                     {"email", "not-an-address"}},
                           QString::fromLatin1(locale));
            // The first record is linked and the second is left for the picker, while the other
            // stored id has no record. The picture thus shows a chip, an orphan and a row to pick.
            card.records.setRecords({{"rec-ben", SectionIds::familyBeneficiaries, "Ben Example"},
                                     {"rec-cleo", SectionIds::familyBeneficiaries, "Cleo Example"}});
            // Brings up the messages, here for the email, which is not an address.
            card.form->validateAll();
            card.p().click(QStringLiteral("entry-ref-add"));
            EXPECT_TRUE(card.p().idle());
            // Taken before the date picker opens, which would cover part of the card.
            const QImage shot = card.p().grab();
            const QString file = QStringLiteral("%1/fields-%2-%3.png").arg(dir, name(locale), dark ? "dark" : "light");
            EXPECT_TRUE(shot.save(file)) << file.toStdString();
            // The date picker over the card, open on the stored date.
            ASSERT_NE(openPicker(card, "born"), nullptr);
            EXPECT_TRUE(card.p().idle());
            const QString pickerFile = QStringLiteral("%1/picker-%2-%3.png").arg(dir, name(locale), dark ? "dark" : "light");
            // Cuts out the part of the window where the picker stands. The saving is checked here,
            // so an empty cut or a folder that cannot be written fails the test.
            EXPECT_TRUE(card.p().grab().copy(0, 600, 560, 700).save(pickerFile)) << pickerFile.toStdString();
        }
    }
}
