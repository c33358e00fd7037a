#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace tav {

struct PageEntry;

// The pages of one frame in history order, the page on top last. Updates keep
// the rows of pages that stay (same key), so their views keep their state;
// only pages that leave or arrive are removed or inserted.
class PageStackModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { KeyRole = Qt::UserRole + 1, PageNameRole, ParamsRole, GateRole, LocaleRole };

    explicit PageStackModel(QObject* parent = nullptr);
    ~PageStackModel() override;

    int count() const { return int(m_rows.size()); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEntries(const QList<PageEntry>& entries);

Q_SIGNALS:
    void countChanged();

private:
    QList<PageEntry> m_rows;
};

} // namespace tav
