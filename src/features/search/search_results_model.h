#pragma once

#include "design/gadget_list_model.h"
#include "features/search/search_scope.h"
#include "navigation/page_scopes.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tav {

class Clock;

// One result as the panel's list shows it.
struct SearchResultRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    // The result's place, joined and in capitals.
    Q_PROPERTY(QString breadcrumb MEMBER breadcrumb)
    Q_PROPERTY(QString actionLabel MEMBER actionLabel)
public:
    QString type;
    QString icon;
    QString title;
    QString subtitle;
    QString breadcrumb;
    QString actionLabel;

    friend bool operator==(const SearchResultRow&, const SearchResultRow&) = default;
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
    // Given by the panel's host: the clock and the search scope are read from them.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool open READ open WRITE setOpen NOTIFY changed)
    Q_PROPERTY(QString vaultContext READ vaultContext WRITE setVaultContext NOTIFY changed)
    Q_PROPERTY(QString settledQuery READ settledQuery NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(tav::GadgetListModel* rows READ rows CONSTANT)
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
    // The results shown, in order, one SearchResultRow each; made once per
    // search, changing only the rows that differ from the last answer's.
    GadgetListModel* rows() const { return m_rowModel; }
    int count() const { return m_rowModel->rowCount(); }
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
    GadgetListModel* m_rowModel;
    PageScopes* m_scopes = nullptr;
    Clock* m_clock = nullptr;
    SearchFeatureScope* m_scope = nullptr;
};

} // namespace tav
