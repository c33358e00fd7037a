#pragma once

#include "features/search/search_scope.h"

#include <QAbstractListModel>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tav {

class Clock;

// The rows of the results list, one role per key of a result's map. A new
// answer refills the rows in place: the rows both answers have change their
// data, and only the difference in number is inserted or removed, so the
// list keeps the rows it has built.
class SearchResultRows : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void setRows(const QVariantList& rows);
    const QVariantList& rows() const { return m_rows; }

private:
    QVariantList m_rows;
};

// The state behind the search results panel. The host sets the query; the
// query settles 100 ms after its last change on the scope's clock (a timer
// whose query has moved on does nothing), and only the settled query is
// searched. The panel shows when `open` and the trimmed settled query has at
// least 2 characters.
class SearchResultsModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool open READ open WRITE setOpen NOTIFY changed)
    Q_PROPERTY(QString vaultContext READ vaultContext WRITE setVaultContext NOTIFY changed)
    Q_PROPERTY(QString settledQuery READ settledQuery NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QVariantList results READ results NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE select NOTIFY selectionChanged)
    Q_PROPERTY(bool allVaults READ allVaults WRITE setAllVaults NOTIFY changed)
public:
    explicit SearchResultsModel(QObject* parent = nullptr);
    ~SearchResultsModel() override;

    void classBegin() override {}
    void componentComplete() override;

    QString query() const { return m_query; }
    void setQuery(const QString& query);
    bool open() const { return m_open; }
    void setOpen(bool open);
    QString vaultContext() const { return m_vaultContext; }
    void setVaultContext(const QString& context);
    QString settledQuery() const { return m_settled; }
    bool shown() const;
    // One map per result shown, in order: type, icon, title, subtitle,
    // breadcrumb (joined, in capitals) and actionLabel; made once per search.
    QVariantList results() const { return m_rowModel.rows(); }
    int count() const { return m_rowModel.rowCount(); }
    // The same results as a list model, for the list that shows them.
    QAbstractItemModel* rows() { return &m_rowModel; }
    int total() const { return m_answer.total; }
    int selectedIndex() const { return m_selected; }
    void select(int index);
    bool allVaults() const;
    void setAllVaults(bool all);

    Q_INVOKABLE void moveDown();
    Q_INVOKABLE void moveUp();
    // The path under the locale prefix that the result at `index` opens; ""
    // when there is no such result.
    Q_INVOKABLE QString pathAt(int index) const;
    // The text cut into pieces in order, each {text, hit}: the pieces the
    // query's words match have hit true. Joined, they give the text back.
    Q_INVOKABLE QVariantList highlightSegments(const QString& text) const;
    // Whether the text reads from right to left (its first strong letter).
    Q_INVOKABLE bool rightToLeft(const QString& text) const { return text.isRightToLeft(); }

Q_SIGNALS:
    void queryChanged();
    // The answer, the settled query, the scope or whether the panel shows.
    void changed();
    void selectionChanged();

private:
    // Searches the settled query again; a new query starts at the first row.
    void search(bool fromTheTop = false);

    QString m_query;
    QString m_settled;
    bool m_open = false;
    QString m_vaultContext = QStringLiteral("personal");
    int m_selected = 0;
    bool m_complete = false;
    SearchAnswer m_answer;
    SearchResultRows m_rowModel;
    Clock* m_clock = nullptr;
    SearchFeatureScope* m_scope = nullptr;
};

} // namespace tav
