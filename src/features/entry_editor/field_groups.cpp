/*
 * Arranges a schema's fields into titled groups and serves them as two nested list models. The
 * groups are built from the schema, stripped of hidden fields and of groups left empty, and handed
 * to setGroups. Both models then change row by row through syncRows, so a group that stays keeps
 * its FieldRowsModel. Lists that describe the same rows, m_groups with m_rows and m_keys with
 * m_fullWidth, are matched by index and must change together.
 */
#include "features/entry_editor/field_groups.h"

#include "features/entry_editor/entry_form_controller.h"

#include <functional>

namespace tav {

namespace {

const QString kDetails = QStringLiteral("Details");

// Turns the rows `current` into `wanted` one removal or insertion at a time:
// a row whose key is wanted where it stands stays, a row not wanted from
// there on goes, and a wanted key missing there comes in; the rows past the
// wanted ones go last. `remove(i)` drops row i, `insert(i, j)` puts wanted[j]
// at row i; each also updates `current`.
void syncRows(const QStringList& current, const QStringList& wanted, const std::function<void(qsizetype)>& remove,
              const std::function<void(qsizetype, qsizetype)>& insert)
{
    // Rows before i already match the wanted ones before j. From A, B, C to A, C, D: A stays, B is
    // removed, C stays, and D is inserted at row 2.
    qsizetype i = 0;
    for (qsizetype j = 0; j < wanted.size(); ++j) {
        while (i < current.size() && current.at(i) != wanted.at(j) && !wanted.sliced(j).contains(current.at(i)))
            remove(i);
        if (i < current.size() && current.at(i) == wanted.at(j)) {
            ++i;
            continue;
        }
        insert(i, j);
        ++i;
    }
    // A key that moved up was inserted anew, and its old row goes here: A, B becomes B, A by way
    // of B, A, B.
    while (current.size() > i)
        remove(current.size() - 1);
}

QStringList titlesOf(const QList<EditorGroup>& groups)
{
    QStringList out;
    for (const EditorGroup& group : groups)
        out.append(group.title);
    return out;
}

} // namespace

bool editorFieldIsFullWidth(const FieldDef& field)
{
    switch (field.type) {
    case FieldType::textarea:
    case FieldType::array:
    case FieldType::nestedObject:
    case FieldType::attachment:
    case FieldType::multiselect:
        return true;
    case FieldType::radio:
        return field.options.size() > 4;
    default:
        return false;
    }
}

QList<EditorGroup> editorGroups(const EntrySchema& schema)
{
    const QStringList names = schema.groups.isEmpty() ? QStringList{kDetails} : schema.groups;
    QList<EditorGroup> out;
    for (const QString& name : names) {
        EditorGroup group{name, name == kDetails, {}, {}};
        for (const FieldDef& field : schema.fields) {
            // A field naming no group counts as one of "Details", and is listed only when that
            // name is among the groups.
            if (field.group.value_or(kDetails) != name)
                continue;
            group.keys.append(field.key);
            group.fullWidth.append(editorFieldIsFullWidth(field));
        }
        out.append(group);
    }
    return out;
}

QList<EditorGroup> visibleEditorGroups(const EntrySchema& schema, const EntryFormController& form)
{
    QList<EditorGroup> shown;
    for (const EditorGroup& group : editorGroups(schema)) {
        EditorGroup visible{group.title, group.details, {}, {}};
        for (qsizetype i = 0; i < group.keys.size(); ++i) {
            if (!form.isFieldVisible(group.keys[i]))
                continue;
            // Key and width are copied as a pair, since they are matched by index later on.
            visible.keys.append(group.keys[i]);
            visible.fullWidth.append(group.fullWidth[i]);
        }
        if (!visible.keys.isEmpty())
            shown.append(visible);
    }
    return shown;
}

int FieldRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_keys.size()); }

QVariant FieldRowsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    switch (role) {
    case KeyRole:
        return m_keys.at(index.row());
    case FullWidthRole:
        return m_fullWidth.at(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> FieldRowsModel::roleNames() const { return {{KeyRole, "key"}, {FullWidthRole, "fullWidth"}}; }

void FieldRowsModel::setFields(const QStringList& keys, const QList<bool>& fullWidth)
{
    syncRows(
        m_keys, keys,
        [&](qsizetype i) {
            beginRemoveRows({}, int(i), int(i));
            m_keys.removeAt(i);
            m_fullWidth.removeAt(i);
            endRemoveRows();
        },
        [&](qsizetype i, qsizetype j) {
            beginInsertRows({}, int(i), int(i));
            m_keys.insert(i, keys.at(j));
            // value() gives false past the end of the list, so a key without a width counts as
            // half width.
            m_fullWidth.insert(i, fullWidth.value(j));
            endInsertRows();
        });
    // A key's width follows its field, which a key that stays keeps; a
    // translated schema may still change it.
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        // After the sync m_keys equals keys, so row i and fullWidth entry i belong to the same
        // field.
        if (m_fullWidth.at(i) != fullWidth.value(i)) {
            m_fullWidth[i] = fullWidth.value(i);
            Q_EMIT dataChanged(index(int(i)), index(int(i)), {FullWidthRole});
        }
    }
}

int FieldGroupsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant FieldGroupsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const EditorGroup& group = m_groups.at(index.row());
    switch (role) {
    case TitleRole:
        return group.title;
    case DetailsRole:
        return group.details;
    case FieldsRole:
        return QVariant::fromValue<QObject*>(m_rows.at(index.row()));
    default:
        return {};
    }
}

QHash<int, QByteArray> FieldGroupsModel::roleNames() const
{
    return {{TitleRole, "title"}, {DetailsRole, "details"}, {FieldsRole, "fields"}};
}

int FieldGroupsModel::fieldRows(int group, bool twoColumns) const
{
    if (group < 0 || group >= count())
        return 0;
    const EditorGroup& shown = m_groups.at(group);
    if (!twoColumns)
        return int(shown.keys.size());
    // Half-width fields share a row in pairs, rounded up: one full-width and three half-width
    // fields take 1 + (3 + 1) / 2 = 3 rows.
    const qsizetype halves = shown.fullWidth.count(false);
    return int(shown.fullWidth.size() - halves + (halves + 1) / 2);
}

bool FieldGroupsModel::setGroups(const QList<EditorGroup>& groups)
{
    if (groups == m_groups)
        return false;
    const int before = count();
    // A working copy for syncRows, which reads it after each step; the callbacks change it along
    // with m_groups and m_rows so that all three keep the same length.
    QStringList titles = titlesOf(m_groups);
    syncRows(
        titles, titlesOf(groups),
        [&](qsizetype i) {
            beginRemoveRows({}, int(i), int(i));
            titles.removeAt(i);
            m_groups.removeAt(i);
            // Taken out of the list at once but deleted later, because a view may still be using
            // the model during this removal.
            m_rows.takeAt(i)->deleteLater();
            endRemoveRows();
        },
        [&](qsizetype i, qsizetype j) {
            beginInsertRows({}, int(i), int(i));
            titles.insert(i, groups.at(j).title);
            m_groups.insert(i, groups.at(j));
            auto* rows = new FieldRowsModel(this);
            // Filled before endInsertRows, so a view that reads the new row finds its fields in
            // place.
            rows->setFields(groups.at(j).keys, groups.at(j).fullWidth);
            m_rows.insert(i, rows);
            endInsertRows();
        });
    // The groups that stayed take their fields row by row.
    for (qsizetype i = 0; i < m_groups.size(); ++i) {
        // Compared before the next line overwrites the old group. Titles need no signal, being
        // equal at each index after the sync, and field changes are signalled by the nested model.
        const bool details = m_groups.at(i).details != groups.at(i).details;
        m_groups[i] = groups.at(i);
        m_rows.at(i)->setFields(groups.at(i).keys, groups.at(i).fullWidth);
        if (details)
            Q_EMIT dataChanged(index(int(i)), index(int(i)), {DetailsRole});
    }
    if (count() != before)
        Q_EMIT countChanged();
    return true;
}

// Searches in display order, so the result is the topmost failing field among the groups last set,
// or an empty string when none of them has a code.
QString FieldGroupsModel::firstFailingField(const EntryFormController& form) const
{
    for (const EditorGroup& group : m_groups)
        for (const QString& key : group.keys)
            if (!form.errorCodeOf(key).isEmpty())
                return key;
    return {};
}

} // namespace tav
