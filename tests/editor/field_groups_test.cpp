// The cards of a form as list models: the width rule, the rows a card lays
// out, and a change of what shows applied as row removals and insertions that
// leave the rows which stay (and so their controls) in place.
#include "features/entry_editor/field_groups.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace tav;

namespace {

// The options are named "0", "1" and so on: the width rule is tested on how many there are, so
// their text carries no meaning.
FieldDef field(const char* key, FieldType type, int options = 0)
{
    FieldDef f;
    f.key = QString::fromLatin1(key);
    f.type = type;
    for (int i = 0; i < options; ++i)
        f.options.append(QString::number(i));
    return f;
}

// Reads the rows through the model interface in row order, so comparing the result checks the
// order of the rows as well as which ones exist.
QStringList keysOf(const QAbstractItemModel& model)
{
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        out.append(model.index(i, 0).data(FieldRowsModel::KeyRole).toString());
    return out;
}

// The last list runs parallel to the keys and must have the same length; false marks a field as
// not wide.
EditorGroup group(const QString& title, const QStringList& keys)
{
    return EditorGroup{title, false, keys, QList<bool>(keys.size(), false)};
}

} // namespace

TEST(FieldGroups, WideFieldsAreThoseOfTheRule)
{
    // The two radio rows mark the edge of the rule: four options still fit half a row, five take
    // the whole. A select with nine options stays narrow, so its option count does not widen it.
    const struct {
        FieldDef field;
        bool wide;
    } widths[] = {{field("t", FieldType::text), false},          {field("d", FieldType::date), false},
                  {field("s", FieldType::select, 9), false},     {field("ta", FieldType::textarea), true},
                  {field("m", FieldType::multiselect), true},    {field("n", FieldType::nestedObject), true},
                  {field("ar", FieldType::array), true},         {field("at", FieldType::attachment), true},
                  {field("r4", FieldType::radio, 4), false},     {field("r5", FieldType::radio, 5), true}};
    for (const auto& w : widths)
        EXPECT_EQ(editorFieldIsFullWidth(w.field), w.wide) << w.field.key.toStdString();
}

TEST(FieldGroups, AChangeOfWhatShowsMovesOnlyTheRowsThatChange)
{
    const struct {
        QStringList from;
        QStringList to;
        int inserted;
        int removed;
    } cases[] = {
        {{"a", "b", "c"}, {"a", "c"}, 0, 1},       // a choice hides a field
        {{"a", "c"}, {"a", "b", "c"}, 1, 0},       // and shows it again
        {{}, {"a", "b"}, 2, 0},
        {{"a", "b"}, {}, 0, 2},
        {{"a", "b"}, {"b", "c"}, 1, 1},
        {{"a", "x", "b", "y"}, {"a", "b"}, 0, 2},
        {{"a", "b", "c"}, {"a", "b", "c"}, 0, 0},
        {{"a", "b", "c"}, {"c", "b", "a"}, 2, 2}, // an order no schema gives still ends right
    };
    for (const auto& c : cases) {
        FieldRowsModel rows;
        // This first fill comes before the spies are attached, so its own insertions stay out of
        // the counts below.
        rows.setFields(c.from, QList<bool>(c.from.size(), false));
        QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
        rows.setFields(c.to, QList<bool>(c.to.size(), false));
        const std::string what = (c.from.join(',') + " -> " + c.to.join(',')).toStdString();
        EXPECT_EQ(keysOf(rows), c.to) << what;
        // The spies count signals, not rows. Going from nothing to "a,b" expects two, so rows must
        // be inserted one by one; a single signal for both would fail.
        EXPECT_EQ(inserted.count(), c.inserted) << what;
        EXPECT_EQ(removed.count(), c.removed) << what;
        // A reset would also end with the right keys, but a view drops its delegates on it, and
        // with them the control being typed in.
        EXPECT_EQ(reset.count(), 0) << what;
    }
}

TEST(FieldGroups, AGroupThatStaysKeepsItsFieldsModelAndTakesItsRowsInPlace)
{
    FieldGroupsModel groups;
    QSignalSpy count(&groups, &FieldGroupsModel::countChanged);
    EXPECT_TRUE(groups.setGroups({group("Status", {"maritalStatus"}), group("Contact", {"email"})}));
    ASSERT_EQ(groups.rowCount(), 2);
    // Going from no groups to two is one change of the count, whatever the number of rows
    // inserted.
    EXPECT_EQ(count.count(), 1);
    auto fieldsOf = [&](int row) {
        // The role hands out a plain QObject pointer, so the cast gives null for another type; the
        // assertion below stops the test before a spy is put on it.
        return qobject_cast<FieldRowsModel*>(groups.index(row).data(FieldGroupsModel::FieldsRole).value<QObject*>());
    };
    FieldRowsModel* status = fieldsOf(0);
    ASSERT_TRUE(status);

    QSignalSpy outerInserted(&groups, &QAbstractItemModel::rowsInserted);
    QSignalSpy outerRemoved(&groups, &QAbstractItemModel::rowsRemoved);
    QSignalSpy outerReset(&groups, &QAbstractItemModel::modelReset);
    QSignalSpy innerInserted(status, &QAbstractItemModel::rowsInserted);

    // Choosing "Married" shows the spouse's name beside the select.
    EXPECT_TRUE(groups.setGroups({group("Status", {"maritalStatus", "spouseName"}), group("Contact", {"email"})}));
    EXPECT_EQ(fieldsOf(0), status);
    EXPECT_EQ(keysOf(*status), (QStringList{"maritalStatus", "spouseName"}));
    EXPECT_EQ(innerInserted.count(), 1);
    EXPECT_EQ(outerInserted.count() + outerRemoved.count() + outerReset.count(), 0);
    // Giving the model its own groups back changes nothing, and the return value says so.
    EXPECT_FALSE(groups.setGroups(groups.groups()));

    // A group that empties goes, one that fills comes, in schema order.
    EXPECT_TRUE(groups.setGroups({group("Status", {"maritalStatus"}), group("Spouse", {"spouseBorn"})}));
    EXPECT_EQ(fieldsOf(0), status);
    EXPECT_EQ(groups.index(1).data(FieldGroupsModel::TitleRole).toString(), QStringLiteral("Spouse"));
    EXPECT_EQ(outerInserted.count(), 1);
    EXPECT_EQ(outerRemoved.count(), 1);
    EXPECT_EQ(outerReset.count(), 0);
    // One group went and one came, so the count is two again and the single signal is still that
    // of the first fill.
    EXPECT_EQ(count.count(), 1);
}

TEST(FieldGroups, ACardLaysOutOneRowPerWideFieldAndPairsTheOthers)
{
    FieldGroupsModel groups;
    groups.setGroups({EditorGroup{"A", false, {"a", "b", "c", "w"}, {false, false, false, true}}});
    EXPECT_EQ(groups.fieldRows(0, true), 3); // a b | c | w
    EXPECT_EQ(groups.fieldRows(0, false), 4);
    // Row 1 lies past the last group and gives zero rows.
    EXPECT_EQ(groups.fieldRows(1, true), 0);
}
