/*
 * Holds the rows as QVariants and reads their properties for views by role. The constructor
 * numbers the roles, data() turns a role back into a property index, and replaceRows() compares
 * rows by position before growing or shrinking the tail.
 */
#include "design/gadget_list_model.h"

#include <QMetaProperty>

namespace tav {

GadgetListModel::GadgetListModel(const QMetaObject& gadget, QMetaType type, QObject* parent)
    : QAbstractListModel(parent)
    , m_gadget(gadget)
    , m_type(type)
{
    // Starting at propertyOffset() leaves properties inherited from a base gadget without a role.
    for (int i = gadget.propertyOffset(); i < gadget.propertyCount(); ++i)
        m_roles.insert(Qt::UserRole + 1 + i, gadget.property(i).name());
}

QVariant GadgetListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.parent().isValid() || index.row() >= m_rows.size())
        return {};
    // Undoes the constructor's numbering: Qt::UserRole + 3 gives property 2, while Qt::DisplayRole
    // comes out negative and yields an empty value.
    const int property = role - Qt::UserRole - 1;
    if (property < m_gadget.propertyOffset() || property >= m_gadget.propertyCount())
        return {};
    return m_gadget.property(property).readOnGadget(m_rows.at(index.row()).constData());
}

QHash<int, QByteArray> GadgetListModel::roleNames() const
{
    return m_roles;
}

QVariant GadgetListModel::get(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : QVariant();
}

void GadgetListModel::replaceRows(QList<QVariant> rows)
{
    const qsizetype kept = std::min(m_rows.size(), rows.size());
    for (qsizetype i = 0; i < kept; ++i) {
        // Without an equality operator, each kept row counts as changed.
        if (!m_type.isEqualityComparable() || !(m_rows.at(i) == rows.at(i))) {
            m_rows[i] = std::move(rows[i]);
            const QModelIndex at = index(int(i));
            emit dataChanged(at, at);
        }
    }
    if (rows.size() > m_rows.size()) {
        // The range is inclusive: growing from 3 rows to 5 announces 3 to 4.
        beginInsertRows({}, int(m_rows.size()), int(rows.size() - 1));
        for (qsizetype i = m_rows.size(); i < rows.size(); ++i)
            m_rows.append(std::move(rows[i]));
        endInsertRows();
        emit countChanged();
    } else if (rows.size() < m_rows.size()) {
        beginRemoveRows({}, int(rows.size()), int(m_rows.size() - 1));
        m_rows.resize(rows.size());
        endRemoveRows();
        emit countChanged();
    }
}

} // namespace tav
