// The entry-references field on screen: its chips, orphans, add pill and
// picker, by the object names the editor's tests and tools find them by.
#include "support.h"
#include "vaultdata/entry_schemas.h"

#include <gtest/gtest.h>

using namespace tav;
using namespace tav::test;

namespace {

// Without a section the field keeps its type but has no candidates, whatever records exist.
EntrySchemaPtr refsSchema(bool withSection)
{
    auto s = std::make_shared<EntrySchema>();
    s->slug = QStringLiteral("edit-memory-entry");
    FieldDef people = makeField("people", FieldType::entryRefs, "People involved (linked)");
    if (withSection)
        people.refSectionId = SectionIds::familyBeneficiaries;
    s->fields = {people};
    return s;
}

// Makes records in the section the schema refers to, titled after their ids, so "a" becomes "Title
// a". The order of the ids is the order of the records.
QList<EntryRefRecord> family(std::initializer_list<const char*> ids)
{
    QList<EntryRefRecord> out;
    for (const char* id : ids)
        out.append({QString::fromUtf8(id), SectionIds::familyBeneficiaries, QStringLiteral("Title ") + id});
    return out;
}

// A card with the one field, its records and short ways to ask what is on screen. An empty stored
// text gives an entry without the key, not a key holding an empty value, so the field starts as it
// would in a new entry.
struct RefsCard : FieldCard {
    RefsCard(TestScope& t, const char* stored, QList<EntryRefRecord> recs, bool withSection = true)
        : FieldCard(t, refsSchema(withSection), *stored ? EntryData{{"people", stored}} : EntryData{})
    {
        // The records arrive after the base class has built the card, so the field has to pick
        // them up from the change. Waiting for idle lets the items settle before a test looks at
        // them.
        records.setRecords(std::move(recs));
        EXPECT_TRUE(p().idle());
    }
    bool visible(const QString& objectName) { return visibleByName(p().window()->contentItem(), objectName); }
    // Counts visible items whose object name starts with the prefix, over the whole window. A full
    // name works as a prefix too, which is how two chips of one repeated id are counted, but
    // "entry-ref-chip-a" would also match a chip for "ab".
    int count(const QString& prefix)
    {
        int n = 0;
        // A std::function held by name, because the walk has to call itself for the children. It
        // captures by reference and is used up before the method returns.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->isVisible() && item->objectName().startsWith(prefix))
                ++n;
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(p().window()->contentItem());
        return n;
    }
    QString addText() { return p().text(QStringLiteral("entry-ref-add")); }
    bool addEnabled() { return p().property(QStringLiteral("entry-ref-add"), "enabled").toBool(); }
    qreal addOpacity() { return p().property(QStringLiteral("entry-ref-add"), "opacity").toReal(); }
};

} // namespace

TEST(EntryRefsField, WithoutASectionOnlyOrphansShow)
{
    TestScope t;
    {
        // Two records exist, yet the field names no section, so neither is offered and the add
        // button asks for an entry first.
        RefsCard card(t, "", family({"a", "b"}), false);
        EXPECT_TRUE(card.visible(QStringLiteral("entry-ref-none")));
        EXPECT_EQ(card.addText(), "No entries available - add one first");
        EXPECT_FALSE(card.addEnabled());
        EXPECT_DOUBLE_EQ(card.addOpacity(), 0.5);
    }
    TestScope t2;
    RefsCard card(t2, "a,b", family({"a", "b"}), false);
    // Records with these very ids exist, but without a section they are not candidates, so both
    // links show as orphans instead of chips.
    EXPECT_EQ(card.count(QStringLiteral("entry-ref-chip-")), 0);
    EXPECT_EQ(card.count(QStringLiteral("entry-ref-orphan-")), 2);
    EXPECT_FALSE(card.visible(QStringLiteral("entry-ref-none")));
    EXPECT_EQ(card.addText(), "No entries available - add one first");
}

TEST(EntryRefsField, EveryCandidateLinkedReadsAddButIsDisabled)
{
    TestScope t;
    RefsCard card(t, "a,b", family({"a", "b"}));
    // The text says "Add" because candidates exist, and the button is disabled because both are
    // already linked. The two states are decided separately.
    EXPECT_EQ(card.addText(), "Add");
    EXPECT_FALSE(card.addEnabled());
    EXPECT_DOUBLE_EQ(card.addOpacity(), 0.5);
    // The click goes to a disabled button and must not open the picker.
    card.p().click(QStringLiteral("entry-ref-add"));
    EXPECT_FALSE(card.visible(QStringLiteral("entry-ref-picker")));
}

TEST(EntryRefsField, LinkingTheLastCandidateClosesThePicker)
{
    TestScope t;
    RefsCard card(t, "", family({"a", "b", "c"}));
    EXPECT_TRUE(card.visible(QStringLiteral("entry-ref-none")));
    card.p().click(QStringLiteral("entry-ref-add"));
    ASSERT_TRUE(card.visible(QStringLiteral("entry-ref-picker")));
    EXPECT_EQ(card.count(QStringLiteral("entry-ref-pick-")), 3);
    card.p().click(QStringLiteral("entry-ref-pick-b"));
    EXPECT_EQ(card.value("people"), "b");
    EXPECT_TRUE(card.visible(QStringLiteral("entry-ref-picker")));
    EXPECT_EQ(card.count(QStringLiteral("entry-ref-pick-")), 2); // one row shorter
    EXPECT_TRUE(card.visible(QStringLiteral("entry-ref-chip-b")));
    // After b, these two picks use up the candidates: the one for a leaves c on offer, and the one
    // for c closes the picker.
    card.p().click(QStringLiteral("entry-ref-pick-a"));
    card.p().click(QStringLiteral("entry-ref-pick-c"));
    // The ids are stored in the order they were picked, not in the order of the records.
    EXPECT_EQ(card.value("people"), "b,a,c");
    EXPECT_FALSE(card.visible(QStringLiteral("entry-ref-picker")));
    EXPECT_FALSE(card.addEnabled());
}

TEST(EntryRefsField, EmptyPiecesRepeatsAndRemoval)
{
    TestScope t;
    RefsCard card(t, "a,,b,", family({"a", "b"}));
    EXPECT_EQ(card.count(QStringLiteral("entry-ref-chip-")), 2);
    EXPECT_EQ(card.count(QStringLiteral("entry-ref-orphan-")), 0);

    TestScope t2;
    RefsCard repeated(t2, "a,b,a", family({"a", "b"}));
    EXPECT_EQ(repeated.count(QStringLiteral("entry-ref-chip-a")), 2);
    // Both chips of the repeated id have a remove button of this name. Removal goes by id, so one
    // click drops both and "a,b,a" becomes "b".
    repeated.p().click(QStringLiteral("entry-ref-remove-a"));
    EXPECT_EQ(repeated.value("people"), "b");
    EXPECT_EQ(repeated.count(QStringLiteral("entry-ref-chip-a")), 0);
    repeated.p().click(QStringLiteral("entry-ref-remove-b"));
    EXPECT_FALSE(repeated.has("people")); // removed, not stored empty
    EXPECT_TRUE(repeated.visible(QStringLiteral("entry-ref-none")));
}

TEST(EntryRefsField, OrphansAreLabelledByTheirIdsStart)
{
    TestScope t;
    RefsCard card(t, "abcdef,abcdefgh,abcdefghijklmn", family({"a"}));
    const struct {
        const char* id;
        const char* label;
    } cases[] = {{"abcdef", "abcdef…"}, {"abcdefgh", "abcdefgh…"}, {"abcdefghijklmn", "abcdefgh…"}};
    for (const auto& c : cases) {
        // The object name carries the whole id while the label shows its start. The last two
        // orphans have the same label, so the name is what tells them apart.
        const QString chip = QStringLiteral("entry-ref-orphan-") + QString::fromUtf8(c.id);
        EXPECT_EQ(card.p().property(chip, "label").toString(), QString::fromUtf8(c.label)) << c.id;
        QObject* tip = card.p().require(chip)->findChild<QObject*>(QStringLiteral("entry-ref-orphan-tip-") +
                                                                   QString::fromUtf8(c.id));
        ASSERT_NE(tip, nullptr) << c.id;
        EXPECT_EQ(tip->property("text").toString(), "Linked entry no longer exists");
    }
    // This id is the beginning of the longer one. Whole ids are compared, so the longer one stays,
    // and the remaining two keep their order.
    card.p().click(QStringLiteral("entry-ref-remove-abcdefgh"));
    EXPECT_EQ(card.value("people"), "abcdef,abcdefghijklmn");
}

TEST(EntryRefsField, ARecordQuickAddedWhileOpenAppearsInThePicker)
{
    TestScope t;
    RefsCard card(t, "", family({"a"}));
    card.p().click(QStringLiteral("entry-ref-add"));
    ASSERT_TRUE(card.visible(QStringLiteral("entry-ref-pick-a")));
    QList<EntryRefRecord> more = card.records.records();
    more.append(family({"new"}));
    more.append({QStringLiteral("elsewhere"), SectionIds::homePossessions, QStringLiteral("Not family")});
    // The picker is already open here, so its rows must follow the new list. The record from the
    // other section has to stay out of it.
    card.records.setRecords(more);
    EXPECT_TRUE(card.p().idle());
    EXPECT_TRUE(card.visible(QStringLiteral("entry-ref-pick-new")));
    EXPECT_FALSE(card.visible(QStringLiteral("entry-ref-pick-elsewhere")));
}

TEST(EntryRefsField, ThePickerIsAtMost192High)
{
    TestScope t;
    QList<EntryRefRecord> many;
    for (int i = 0; i < 12; ++i)
        many.append({QStringLiteral("r%1").arg(i), SectionIds::familyBeneficiaries,
                     QStringLiteral("<b>Record %1</b>").arg(i)});
    // Linking r0 puts its title on a chip before the picker opens and leaves eleven records to
    // fill the picker.
    RefsCard card(t, "r0", many);
    // Titles from the store are plain text.
    QQuickItem* title = card.p().byText(QStringLiteral("<b>Record 0</b>"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("textFormat").toInt(), Qt::PlainText);
    card.p().click(QStringLiteral("entry-ref-add"));
    QQuickItem* picker = card.p().require(QStringLiteral("entry-ref-picker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_LE(picker->height(), 192);
    // The lower bound shows that the rows really fill the picker up to its cap. A collapsed or
    // nearly empty list would pass the upper bound alone.
    EXPECT_GT(picker->height(), 150);
}
