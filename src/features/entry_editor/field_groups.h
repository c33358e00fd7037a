#pragma once

#include "vaultdata/entry_schema.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QtQmlIntegration>

namespace tav {

class EntryFormController;

// A group card of a form: its heading and the keys of its fields that the
// form shows now, each with whether it takes the card's full width.
struct EditorGroup {
    QString title;
    bool details = false; // the heading is the default "Details"
    QStringList keys;
    QList<bool> fullWidth;

    friend bool operator==(const EditorGroup&, const EditorGroup&) = default;
};

// The group names of a schema: its groups, or the one name "Details"; per
// name, the fields whose group it is (a field without a group counting as
// "Details"), in schema order. Fields of a group not among the names are left
// out.
QList<EditorGroup> editorGroups(const EntrySchema& schema);
// Whether a field takes a card's full inner width in the two-column layout.
bool editorFieldIsFullWidth(const FieldDef& field);
// The groups of a schema with only the fields the form shows now, leaving out
// a group with none.
QList<EditorGroup> visibleEditorGroups(const EntrySchema& schema, const EntryFormController& form);

// The fields of one group card as a list model: rows {key, fullWidth}.
class FieldRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { KeyRole = Qt::UserRole + 1, FullWidthRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Takes these fields, removing and inserting rows; a row whose key stays
    // keeps its delegate.
    void setFields(const QStringList& keys, const QList<bool>& fullWidth);

private:
    QStringList m_keys;
    QList<bool> m_fullWidth;
};

// The group cards a form shows, as a list model: rows {title, details,
// fields}, where fields is the group's FieldRowsModel. A change of what shows
// removes and inserts rows of the groups and of their fields and never resets
// either model: a field's value that shows or hides others changes the rows
// around its own control, which stays, so a select that is still delivering
// its choice (and keeps the focus) is never destroyed under it.
class FieldGroupsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { TitleRole = Qt::UserRole + 1, DetailsRole, FieldsRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_groups.size()); }
    const QList<EditorGroup>& groups() const { return m_groups; }
    // The first shown field, group by group, on which `form` has an error; "" when none.
    QString firstFailingField(const EntryFormController& form) const;
    // The rows of fields the card at `group` lays out: one per full-width
    // field and one per pair of the others in two columns, else one per field.
    Q_INVOKABLE int fieldRows(int group, bool twoColumns) const;
    // Shows these groups; false when they are the ones shown already.
    bool setGroups(const QList<EditorGroup>& groups);

Q_SIGNALS:
    void countChanged();

private:
    QList<EditorGroup> m_groups;
    QList<FieldRowsModel*> m_rows;
};

} // namespace tav
