#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QMetaObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <type_traits>

namespace tav {

// Rows of one Q_GADGET type, shown to QML as a list model whose roles are the
// gadget's properties under their own names (a delegate declares
// `required property string name` for a gadget's `name`).
//
// setRows() changes what differs and nothing else: a row equal to the one in
// its place keeps its delegate, a changed row emits dataChanged, and rows are
// inserted or removed at the end. So a view keeps its focus and scroll
// position across a refresh that changed one row.
class GadgetListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    // A model of T rows; T is a Q_GADGET with operator==.
    template <typename T>
    static GadgetListModel* of(QObject* parent)
    {
        static_assert(QtPrivate::IsGadgetHelper<T>::IsRealGadget, "rows must be a Q_GADGET");
        return new GadgetListModel(T::staticMetaObject, QMetaType::fromType<T>(), parent);
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    template <typename T>
    void setRows(const QList<T>& rows)
    {
        Q_ASSERT(QMetaType::fromType<T>() == m_type);
        QList<QVariant> values;
        values.reserve(rows.size());
        for (const T& r : rows)
            values.append(QVariant::fromValue(r));
        replaceRows(std::move(values));
    }

    template <typename T>
    T row(int i) const
    {
        Q_ASSERT(QMetaType::fromType<T>() == m_type);
        return i >= 0 && i < m_rows.size() ? m_rows.at(i).template value<T>() : T{};
    }

    template <typename T>
    QList<T> rows() const
    {
        QList<T> out;
        out.reserve(m_rows.size());
        for (const QVariant& v : m_rows)
            out.append(v.template value<T>());
        return out;
    }

    // The row as its gadget (QML reads its properties by name); undefined
    // outside the rows.
    Q_INVOKABLE QVariant get(int row) const;

    // The role of a gadget property, for a test or a proxy reading data().
    int roleOf(const QByteArray& property) const { return m_roles.key(property, -1); }

Q_SIGNALS:
    void countChanged();

private:
    GadgetListModel(const QMetaObject& gadget, QMetaType type, QObject* parent);
    void replaceRows(QList<QVariant> rows);

    const QMetaObject& m_gadget;
    QMetaType m_type;
    QHash<int, QByteArray> m_roles;
    QList<QVariant> m_rows;
};

} // namespace tav
