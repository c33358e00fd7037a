// The stored text of every field type, worked out without QML: options and
// their labels, multi-select, radio, checkbox, arrays, nested sub-fields,
// dates and the picker's range and month grid, and the error messages.
#include "features/entry_editor/field_qml.h"
#include "features/entry_editor/field_values.h"
#include "l10n/app_localizations.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

using namespace tav;

namespace {

FieldDef withOptions(QStringList options, QStringList labels = {})
{
    FieldDef f;
    f.key = QStringLiteral("pick");
    f.label = QStringLiteral("Pick");
    f.type = FieldType::multiselect;
    f.options = std::move(options);
    f.optionLabels = std::move(labels);
    return f;
}

} // namespace

TEST(FieldValues, OptionLabelsComeFromTheOptionsFirstPositionElseTheValue)
{
    const FieldDef f = withOptions({"A", "B", "A", "C"}, {"Alpha", "Beta", "Second A"});
    EXPECT_EQ(optionDisplayLabel(f, "A"), "Alpha"); // first position, not the second
    EXPECT_EQ(optionDisplayLabel(f, "B"), "Beta");
    EXPECT_EQ(optionDisplayLabel(f, "C"), "C");     // no label at its position
    EXPECT_EQ(optionDisplayLabel(f, "Z"), "Z");     // not an option at all
    EXPECT_EQ(optionDisplayLabel(withOptions({"A"}), "A"), "A");
}

TEST(FieldValues, MultiSelectKeepsTheOrderOfChoosing)
{
    struct Case {
        const char* stored;
        const char* toggled;
        const char* expected;
    };
    const Case cases[] = {
        {"", "C", "C"},
        {"C", "A", "C,A"},     // chosen order, not option order
        {"C,A", "C", "A"},     // deselecting keeps the rest in order
        {"A", "A", ""},        // the last one off: no value
        {",,A,,C,", "B", "A,C,B"}, // empty pieces drop out on the next write
        {"A,B,A", "A", "B"},   // every occurrence goes
    };
    for (const Case& c : cases)
        EXPECT_EQ(toggleMultiSelect(c.stored, c.toggled), QString::fromUtf8(c.expected))
            << c.stored << " toggling " << c.toggled;
    EXPECT_EQ(readMultiSelect(",,A,,C,"), (QStringList{"A", "C"}));
    EXPECT_EQ(readMultiSelect(" A, B"), (QStringList{" A", " B"})); // pieces are not trimmed
    EXPECT_TRUE(readMultiSelect("").isEmpty());
}

TEST(FieldValues, RadioAndCheckbox)
{
    EXPECT_EQ(tapRadio("", "Yes"), "Yes");
    EXPECT_EQ(tapRadio("No", "Yes"), "Yes");
    EXPECT_EQ(tapRadio("Yes", "Yes"), ""); // tapping the chosen chip clears it
    EXPECT_EQ(tapRadio("Unknown", "Yes"), "Yes");

    EXPECT_EQ(checkboxText(true), "true");
    EXPECT_EQ(checkboxText(false), "");
    EXPECT_TRUE(isCheckboxOn("true"));
    for (const char* other : {"", "True", "1", "yes", " true"})
        EXPECT_FALSE(isCheckboxOn(other)) << other;
}

TEST(FieldValues, ArraysStoreTheirNonEmptyItemsJoinedByBars)
{
    EXPECT_TRUE(readArrayItems("").isEmpty());
    EXPECT_EQ(readArrayItems("x"), QStringList{"x"});
    EXPECT_EQ(readArrayItems("x||y|"), (QStringList{"x", "", "y", ""})); // rows as stored
    struct Case {
        QStringList rows;
        const char* expected;
    };
    const Case cases[] = {
        {{""}, ""},            // Add on an empty field stores nothing
        {{"x"}, "x"},
        {{"x", "y"}, "x|y"},
        {{"y"}, "y"},
        {{"", "y", ""}, "y"},  // empty rows are shown, never stored
        {{" "}, " "},          // a blank is text
    };
    for (const Case& c : cases)
        EXPECT_EQ(writeArrayItems(c.rows), QString::fromUtf8(c.expected)) << c.rows.join('/').toStdString();
}

TEST(FieldValues, ANamespacedSubFieldKeepsOnlyWhatTheControlsUse)
{
    FieldDef parent;
    parent.key = QStringLiteral("bank");
    parent.type = FieldType::nestedObject;
    FieldDef sub;
    sub.key = QStringLiteral("pin");
    sub.label = QStringLiteral("PIN");
    sub.type = FieldType::select;
    sub.placeholder = QStringLiteral("0000");
    sub.required = true;
    sub.options = {"a", "b"};
    sub.optionLabels = {"A"};
    sub.helpText = QStringLiteral("help");
    sub.sensitive = true;
    sub.group = QStringLiteral("Group");
    sub.showIf = ShowIf{QStringLiteral("x"), QStringLiteral("y")};
    sub.min = 1;
    sub.max = 9;
    sub.suffix = QStringLiteral("kg");
    sub.accept = QStringLiteral("image/*");
    sub.multiple = false;
    sub.maxSizeMb = 5;
    sub.refSectionId = QStringLiteral("family-beneficiaries");
    sub.children = {FieldDef{}};

    FieldDef expected;
    expected.key = QStringLiteral("bank.pin");
    expected.label = sub.label;
    expected.type = sub.type;
    expected.placeholder = sub.placeholder;
    expected.required = true;
    expected.options = sub.options;
    expected.optionLabels = sub.optionLabels;
    expected.helpText = sub.helpText;
    expected.sensitive = true;
    expected.multiple = true;
    expected.maxSizeMb = 50;
    EXPECT_EQ(namespacedField(parent, sub), expected);
}

TEST(FieldValues, DatesAreStoredZeroPadded)
{
    EXPECT_EQ(formatStoredDate(QDate(2031, 3, 5)), "2031-03-05");
    EXPECT_EQ(formatStoredDate(QDate(1900, 1, 1)), "1900-01-01");
    EXPECT_EQ(formatStoredDate(QDate(987, 12, 31)), "0987-12-31");

    struct Case {
        const char* stored;
        QDate expected; // invalid: does not read
    };
    const Case cases[] = {
        {"2031-03-05", QDate(2031, 3, 5)},
        {"2031-03-05T10:20:30", QDate(2031, 3, 5)},
        {"1850-01-01", QDate(1850, 1, 1)},
        {"garbage", QDate()},
        {"", QDate()},
        {"2031-02-30", QDate()},
        {"5/3/2031", QDate()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readStoredDate(c.stored).value_or(QDate()), c.expected) << c.stored;
}

TEST(FieldValues, ThePickerOpensInsideItsRange)
{
    const QDate today(2026, 12, 14);
    const DateRange range = datePickerRange(today);
    EXPECT_EQ(range.first, QDate(1900, 1, 1));
    EXPECT_EQ(range.last, QDate(2076, 1, 1));
    struct Case {
        const char* stored;
        QDate expected;
    };
    const Case cases[] = {
        {"2031-03-05", QDate(2031, 3, 5)},
        {"1850-01-01", QDate(1900, 1, 1)}, // before the range: its first day
        {"2090-06-01", QDate(2076, 1, 1)}, // after it: its last
        {"2076-01-02", QDate(2076, 1, 1)},
        {"garbage", today},
        {"", today},
    };
    for (const Case& c : cases)
        EXPECT_EQ(datePickerInitialDate(c.stored, today), c.expected) << c.stored;
}

// A typed date against the range of a picker opened on 14 December 2026
// (1900-01-01 to 2076-01-01).
TEST(FieldValues, TypedDatesAreRealCalendarDaysInsideTheRange)
{
    const DateRange range = datePickerRange(QDate(2026, 12, 14));
    struct Case {
        const char* typed;
        QDate date;        // invalid: none
        const char* error; // "" for none
    };
    const Case cases[] = {
        {"", QDate(), ""},
        {"   ", QDate(), ""},
        {"1984-06-30", QDate(1984, 6, 30), ""},
        {" 1984-06-30 ", QDate(1984, 6, 30), ""},
        {"1984-6-3", QDate(1984, 6, 3), ""}, // one digit for the month or the day
        {"\u0661\u0669\u0668\u0664-\u0660\u0666-\u0663\u0660", QDate(1984, 6, 30), ""}, // Arabic-Indic digits
        {"\u06f1\u06f9\u06f8\u06f4-\u06f0\u06f6-\u06f3\u06f0", QDate(1984, 6, 30), ""}, // Eastern ones
        // Leap years: every fourth, not a century's unless the fourth.
        {"2024-02-29", QDate(2024, 2, 29), ""},
        {"2000-02-29", QDate(2000, 2, 29), ""},
        {"2023-02-29", QDate(), "dateNotReal"},
        {"1900-02-29", QDate(), "dateNotReal"},
        {"2024-04-31", QDate(), "dateNotReal"},
        {"2024-13-01", QDate(), "dateNotReal"},
        {"2024-00-10", QDate(), "dateNotReal"},
        {"2024-0-5", QDate(), "dateNotReal"},
        {"2024-03-00", QDate(), "dateNotReal"},
        // The range's ends are in it; the year is looked at first.
        {"1900-01-01", QDate(1900, 1, 1), ""},
        {"2076-01-01", QDate(2076, 1, 1), ""},
        {"1899-12-31", QDate(), "dateOutOfRange"},
        {"2076-01-02", QDate(), "dateOutOfRange"},
        {"1850-02-30", QDate(), "dateOutOfRange"},
        {"0000-01-01", QDate(), "dateOutOfRange"},
        {"9999-12-31", QDate(), "dateOutOfRange"},
        // Still being typed.
        {"1", QDate(), "dateIncomplete"},
        {"1984", QDate(), "dateIncomplete"},
        {"1984-", QDate(), "dateIncomplete"},
        {"1984-06", QDate(), "dateIncomplete"},
        {"1984-06-", QDate(), "dateIncomplete"},
        {"1984-06-0", QDate(), "dateIncomplete"},
        // Any other text.
        {"84-06-30", QDate(), "dateFormat"},
        {"30/06/1984", QDate(), "dateFormat"},
        {"1984/06/30", QDate(), "dateFormat"},
        {"19840630", QDate(), "dateFormat"},
        {"1984-06-30T10:00", QDate(), "dateFormat"},
        {"1984-006-30", QDate(), "dateFormat"},
        {"1984-06-301", QDate(), "dateFormat"},
        {"June 30, 1984", QDate(), "dateFormat"},
        {"1984-06-3x", QDate(), "dateFormat"},
        {"\u00b9\u00b2\u00b3\u00b9-01-01", QDate(), "dateFormat"}, // superscripts are not digits
    };
    for (const Case& c : cases) {
        const TypedDate typed = readTypedDate(QString::fromUtf8(c.typed), range);
        EXPECT_EQ(typed.date.value_or(QDate()), c.date) << c.typed;
        EXPECT_EQ(typed.error, QString::fromUtf8(c.error)) << c.typed;
    }
}

TEST(FieldValues, ErrorMessagesUseTheDisplayedLabel)
{
    const AppLocalizations& en = lookupAppLocalizations(u"en");
    const AppLocalizations& fr = lookupAppLocalizations(u"fr");
    EXPECT_EQ(fieldErrorMessage(en, "fieldRequired", "Full name"), "Full name is required");
    EXPECT_EQ(fieldErrorMessage(en, "invalidEmail", "E"), "Enter a valid email address");
    EXPECT_EQ(fieldErrorMessage(en, "invalidNumber", "N"), "Enter a valid number");
    EXPECT_EQ(fieldErrorMessage(en, "numberTooSmall", "N"), "Value is below the minimum");
    EXPECT_EQ(fieldErrorMessage(en, "numberTooLarge", "N"), "Value is above the maximum");
    EXPECT_EQ(fieldErrorMessage(en, "somethingElse", "N"), "somethingElse");
    // Every date code has its own message in every language.
    for (const char16_t* locale : {u"en", u"ar", u"fr", u"es"}) {
        const AppLocalizations& messages = lookupAppLocalizations(locale);
        QStringList seen;
        for (const QString& code : {FieldErrors::dateIncomplete, FieldErrors::dateFormat, FieldErrors::dateNotReal,
                                    FieldErrors::dateOutOfRange}) {
            const QString message = fieldErrorMessage(messages, code, "D");
            EXPECT_NE(message, code) << code.toStdString();
            EXPECT_FALSE(seen.contains(message)) << message.toStdString();
            seen.append(message);
        }
    }
    const QString frRequired = fieldErrorMessage(fr, "fieldRequired", "Nom complet");
    EXPECT_TRUE(frRequired.contains("Nom complet")) << frRequired.toStdString();
    EXPECT_NE(frRequired, "Nom complet is required");
}

TEST(DatePickerModel, TheGridAndItsNavigationStayInsideTheRange)
{
    ManualClock clock(QDateTime(QDate(2026, 12, 14), QTime(12, 0)).toMSecsSinceEpoch());
    DatePickerModel picker;
    picker.setClock(&clock);
    picker.setLocale(QStringLiteral("en"));
    picker.open(QStringLiteral("1900-03-20"));
    EXPECT_EQ(picker.title(), "March 1900");
    EXPECT_EQ(picker.firstDate(), "1900-01-01");
    EXPECT_EQ(picker.lastDate(), "2076-01-01");
    picker.prevYear(); // held at the first month
    EXPECT_EQ(picker.title(), "January 1900");
    EXPECT_FALSE(picker.canPrevMonth());
    EXPECT_FALSE(picker.canPrevYear());

    // The first week starts on the locale's first day: 1 January 1900 was a
    // Monday, the first cell in English (weeks from Sunday) is a blank.
    const QList<DateCell> cells = picker.cells();
    ASSERT_EQ(cells.size(), 42);
    EXPECT_EQ(cells[0].dayOfMonth, 0);
    EXPECT_EQ(cells[1].date, "1900-01-01");
    EXPECT_EQ(cells[31].date, "1900-01-31");
    EXPECT_EQ(cells[32].dayOfMonth, 0);

    picker.open(QStringLiteral("2075-12-31"));
    EXPECT_TRUE(picker.canNextMonth());
    picker.nextYear(); // held at the last month, whose later days are out of range
    EXPECT_EQ(picker.title(), "January 2076");
    EXPECT_FALSE(picker.canNextMonth());
    int enabled = 0;
    for (const DateCell& cell : picker.cells())
        enabled += cell.inRange ? 1 : 0;
    EXPECT_EQ(enabled, 1);

    // A year chosen from the list keeps the month, held inside the range.
    const QList<int> years = picker.years();
    ASSERT_EQ(years.size(), 177);
    EXPECT_EQ(years.first(), 1900);
    EXPECT_EQ(years.last(), 2076);
    picker.open(QStringLiteral("2026-06-15"));
    picker.showYear(1980);
    EXPECT_EQ(picker.title(), "June 1980");
    picker.showYear(2076);
    EXPECT_EQ(picker.title(), "January 2076");
    picker.showYear(1850);
    EXPECT_EQ(picker.title(), "January 1900");

    // An unreadable stored text opens on today.
    picker.open(QStringLiteral("garbage"));
    EXPECT_EQ(picker.initialDate(), "2026-12-14");
}
