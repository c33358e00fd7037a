#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace tav {

// A list model whose rows carry a key: a new list changes the rows that differ
// and nothing else. Rows whose key is gone are removed, new keys inserted in
// place, rows that moved are moved, and a kept row that changed emits
// dataChanged; no reset. So a write to the vault redraws the rows it touched.
class KeyedRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;

Q_SIGNALS:
    void countChanged();

protected:
    // keyOf(row) gives a row's key; merge(current, wanted) brings the current
    // row to the wanted one and answers whether anything changed.
    template <typename T, typename KeyOf, typename Merge>
    void syncRows(QList<T>& rows, const QList<T>& wanted, KeyOf keyOf, Merge merge)
    {
        const int before = int(rows.size());
        QSet<QString> keys;
        keys.reserve(wanted.size());
        for (const T& row : wanted)
            keys.insert(keyOf(row));
        for (qsizetype i = rows.size() - 1; i >= 0; --i) {
            if (keys.contains(keyOf(rows.at(i))))
                continue;
            qsizetype first = i;
            while (first > 0 && !keys.contains(keyOf(rows.at(first - 1))))
                --first;
            beginRemoveRows({}, int(first), int(i));
            rows.remove(first, i - first + 1);
            endRemoveRows();
            i = first;
        }
        QSet<QString> present;
        for (const T& row : std::as_const(rows))
            present.insert(keyOf(row));
        for (qsizetype at = 0; at < wanted.size(); ++at) {
            const T& row = wanted.at(at);
            const QString key = keyOf(row);
            if (!present.contains(key)) {
                beginInsertRows({}, int(at), int(at));
                rows.insert(at, row);
                endInsertRows();
                present.insert(key);
                continue;
            }
            // The rows before `at` are the wanted ones already: this one is at `at` or after.
            qsizetype from = at;
            while (keyOf(rows.at(from)) != key)
                ++from;
            if (from != at) {
                beginMoveRows({}, int(from), int(from), {}, int(at));
                rows.move(from, at);
                endMoveRows();
            }
            if (merge(rows[at], row))
                Q_EMIT dataChanged(index(int(at)), index(int(at)));
        }
        if (int(rows.size()) != before)
            Q_EMIT countChanged();
    }
};

} // namespace tav
