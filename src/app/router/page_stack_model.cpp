/*
 * Presents the stack of pages as a flat list model. A new stack is compared with the current rows
 * by key from the bottom up: the shared beginning stays in place, the rest is removed and the new
 * tail appended. Views can therefore keep the items of pages that remain.
 */
#include "app/router/page_stack_model.h"

#include "app/router/router.h"

namespace tav {

PageStackModel::PageStackModel(QObject* parent) : QAbstractListModel(parent) {}

PageStackModel::~PageStackModel() = default;

int PageStackModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant PageStackModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PageEntry& entry = m_rows.at(index.row());
    switch (role) {
    case KeyRole: return entry.key;
    case PageNameRole: return entry.page.type;
    case ParamsRole: return entry.page.params;
    case GateRole: return gateTypeName(entry.page.gate);
    case LocaleRole: return entry.locale;
    default: return {};
    }
}

QHash<int, QByteArray> PageStackModel::roleNames() const
{
    return {{KeyRole, "pageKey"}, {PageNameRole, "pageName"}, {ParamsRole, "params"}, {GateRole, "gate"}, {LocaleRole, "locale"}};
}

void PageStackModel::setEntries(const QList<PageEntry>& entries)
{
    const int before = count();
    qsizetype kept = 0;
    // Stops at the first differing key. With rows a, b, c and entries a, d, kept is 1: rows 1 to 2
    // are removed, then d is inserted as row 1.
    while (kept < m_rows.size() && kept < entries.size() && m_rows.at(kept).key == entries.at(kept).key)
        ++kept;

    // Pages that stay take the new location's values (its language, say).
    for (qsizetype i = 0; i < kept; ++i) {
        // Compared before the assignment below overwrites the old entry.
        const bool changed = !(m_rows.at(i).page == entries.at(i).page && m_rows.at(i).locale == entries.at(i).locale);
        m_rows[i] = entries.at(i);
        if (changed)
            Q_EMIT dataChanged(index(int(i)), index(int(i)), {ParamsRole, LocaleRole, GateRole});
    }
    // Removal comes before insertion, so that appending puts the first new entry at row kept, as
    // announced to the views.
    if (kept < m_rows.size()) {
        beginRemoveRows({}, int(kept), int(m_rows.size() - 1));
        m_rows.erase(m_rows.begin() + kept, m_rows.end());
        endRemoveRows();
    }
    if (kept < entries.size()) {
        beginInsertRows({}, int(kept), int(entries.size() - 1));
        for (qsizetype i = kept; i < entries.size(); ++i)
            m_rows.append(entries.at(i));
        endInsertRows();
    }
    // Replacing a, b with a, c changes rows but leaves the count at 2, so no signal is sent.
    if (count() != before)
        Q_EMIT countChanged();
}

} // namespace tav
