// The entry-references field's rules over a real form: reading, toggling,
// orphans, the add button, the picker's closing and following the records.
#include "features/entry_editor/entry_form_controller.h"
#include "features/entry_editor/entry_refs.h"
#include "features/entry_editor/field_qml.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace tav;

namespace {

// The schema, the fixture and the assertions share this key and section. rec() falls back on the
// section, so a record made without naming one is a candidate for the field.
const QString kKey = QStringLiteral("people");
const QString kSection = QStringLiteral("family-beneficiaries");

EntrySchemaPtr refsSchema()
{
    auto schema = std::make_shared<EntrySchema>();
    schema->slug = QStringLiteral("refs-form");
    schema->title = QStringLiteral("Refs");
    FieldDef f;
    f.key = kKey;
    f.label = QStringLiteral("People involved (linked)");
    f.type = FieldType::entryRefs;
    f.refSectionId = kSection;
    schema->fields = {f};
    return schema;
}

// The arguments come as id, title, section, but the record is filled as id, section, title. Keep
// the two orders apart when adding a field.
EntryRefRecord rec(const char* id, const char* title, const QString& section = kSection)
{
    return {QString::fromUtf8(id), section, QString::fromUtf8(title)};
}

// Keeps the order and the repeats of the records, so comparisons made through it check both.
QStringList ids(const QList<EntryRefRecord>& records)
{
    QStringList out;
    for (const EntryRefRecord& r : records)
        out.append(r.id);
    return out;
}

// The order of the members matters: the form takes the clock, so the clock is declared first. The
// model comes last and is therefore destroyed first, while the form and the records it points to
// still exist.
class EntryRefsTest : public ::testing::Test {
protected:
    EntryRefsTest() : form(std::nullopt, nullptr, nullptr, refsSchema(), clock)
    {
        records.setRecords({rec("a", "Anna"), rec("b", "Ben"), rec("x", "Elsewhere", QStringLiteral("other")),
                            rec("c", "Carla")});
        model.setForm(&form);
        model.setFieldKey(kKey);
        model.setSectionId(kSection);
        model.setRecords(&records);
    }

    ManualClock clock{1'700'000'000'000};
    EntryFormController form;
    EntryRecordList records;
    EntryRefsModel model;
};

} // namespace

TEST(EntryRefs, ReadingAndToggling)
{
    // Empty pieces are dropped but spaces are kept, so " a" is a different id from "a".
    EXPECT_EQ(readRefIds("a,,b,"), (QStringList{"a", "b"}));
    EXPECT_EQ(readRefIds(" a"), QStringList{" a"});
    struct Case {
        const char* stored;
        const char* id;
        const char* expected;
    };
    // Toggling rewrites the whole value from the ids read out of it. "a,,b," reads as a and b, so
    // adding c gives "a,b,c" and the stray commas are gone.
    const Case cases[] = {
        {"", "a", "a"},
        {"a", "b", "a,b"},
        {"a,b,a", "a", "b"}, // every occurrence goes
        {"a", "a", ""},      // the last link: no value
        {"a,,b,", "c", "a,b,c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toggleRefId(c.stored, c.id), QString::fromUtf8(c.expected)) << c.stored << " " << c.id;
}

TEST(EntryRefs, OrphanLabels)
{
    // The ellipsis is there even when nothing was cut. Fourteen characters are shortened to the
    // first eight, while six stay as they are.
    EXPECT_EQ(orphanRefLabel("abcdef"), "abcdef…");
    EXPECT_EQ(orphanRefLabel("abcdefgh"), "abcdefgh…");
    EXPECT_EQ(orphanRefLabel("abcdefghijklmn"), "abcdefgh…");
}

TEST(EntryRefs, DerivedFromIdsAndCandidates)
{
    const QList<EntryRefRecord> candidates = {rec("a", "Anna"), rec("b", "Ben"), rec("c", "Carla")};
    // Linked entries follow the stored order with their repeats, not the order of the candidates.
    // "gone" matches no candidate and becomes an orphan, and c is what remains to offer.
    const EntryRefsView view = deriveEntryRefs({"b", "gone", "b", "a"}, candidates);
    EXPECT_EQ(ids(view.linked), (QStringList{"b", "b", "a"}));
    EXPECT_EQ(view.orphans, QStringList{"gone"});
    EXPECT_EQ(view.validIds, (QStringList{"b", "b", "a"}));
    EXPECT_EQ(ids(view.available), QStringList{"c"});

    struct Case {
        QStringList ids;
        QList<EntryRefRecord> candidates;
        bool none, readsAdd, enabled;
    };
    // The wording depends on there being candidates at all, the enabled state on one of them still
    // being unlinked. An orphan is enough to stop the field reading as empty.
    const Case cases[] = {
        {{}, {}, true, false, false},                     // no section: nothing to offer
        {{"old"}, {}, false, false, false},               // only an orphan
        {{}, candidates, true, true, true},
        {{"a", "b", "c"}, candidates, false, true, false}, // every candidate linked: "Add", disabled
    };
    for (const Case& c : cases) {
        const EntryRefsView v = deriveEntryRefs(c.ids, c.candidates);
        EXPECT_EQ(v.showsNone(), c.none) << c.ids.join(',').toStdString();
        EXPECT_EQ(v.addReadsAdd(), c.readsAdd) << c.ids.join(',').toStdString();
        EXPECT_EQ(v.addEnabled(), c.enabled) << c.ids.join(',').toStdString();
    }
    EXPECT_TRUE(refCandidates({rec("a", "Anna")}, QString()).isEmpty());
}

TEST_F(EntryRefsTest, PickingTheLastCandidateClosesThePickerAndOneOfSeveralKeepsItOpen)
{
    EXPECT_EQ(model.available().size(), 3); // the other section's record is no candidate
    model.toggleOpen();
    ASSERT_TRUE(model.pickerShown());
    model.pick(QStringLiteral("b"));
    EXPECT_EQ(form.valueOf(kKey), "b");
    EXPECT_TRUE(model.pickerShown());
    EXPECT_EQ(model.available().size(), 2);
    model.pick(QStringLiteral("a"));
    EXPECT_TRUE(model.pickerShown());
    // The third of three candidates: with nothing left to offer, the pick itself closes the
    // picker.
    model.pick(QStringLiteral("c"));
    EXPECT_EQ(form.valueOf(kKey), "b,a,c");
    EXPECT_FALSE(model.isOpen());
    EXPECT_FALSE(model.addEnabled());
    model.toggleOpen(); // disabled: stays closed
    EXPECT_FALSE(model.isOpen());
    model.pick(QStringLiteral("a")); // no longer offered: nothing is unlinked
    EXPECT_EQ(form.valueOf(kKey), "b,a,c");
}

TEST_F(EntryRefsTest, ARepeatedIdShowsTwiceAndOneRemovalDropsBoth)
{
    form.setField(kKey, QStringLiteral("a,,a,b,"));
    EXPECT_EQ(model.linked().size(), 3);
    // Toggling a linked id takes out both of its occurrences and the empty pieces with them,
    // leaving "b".
    model.toggle(QStringLiteral("a"));
    EXPECT_EQ(form.valueOf(kKey), "b");
    model.toggle(QStringLiteral("b"));
    EXPECT_FALSE(form.values().contains(kKey)); // the last link removes the value
    EXPECT_TRUE(model.showsNone());
}

TEST_F(EntryRefsTest, FollowsTheRecordsAndNothingElse)
{
    // No record has this id yet, so it starts as an orphan. The spy is made after this change and
    // counts the record updates alone.
    form.setField(kKey, QStringLiteral("d"));
    ASSERT_EQ(model.orphans().size(), 1);
    QSignalSpy spy(&model, &EntryRefsModel::viewChanged);
    QList<EntryRefRecord> more = records.records();
    more.append(rec("d", "Dora"));
    records.setRecords(more); // quick-added while the field is open
    EXPECT_EQ(spy.size(), 1);
    EXPECT_TRUE(model.orphans().isEmpty());
    ASSERT_EQ(model.linked().size(), 1);
    EXPECT_EQ(model.linked().first().title, "Dora");
    // The first record is "a". Of the rest, "d" is linked and "x" belongs to another section,
    // which leaves b and c to offer.
    more.removeFirst();
    records.setRecords(more);
    EXPECT_EQ(model.available().size(), 2); // Anna is gone from the picker
}
