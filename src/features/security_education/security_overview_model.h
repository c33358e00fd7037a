#pragma once

#include "design/gadget_list_model.h"
#include "features/security_education/data/sec_sections.h"
#include "navigation/page_scopes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tav {

class SecurityProgress;

// One chapter's node on the journey map, in its act's row.
struct SecJourneyNode {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString slug MEMBER slug)
    Q_PROPERTY(int number MEMBER number)
    Q_PROPERTY(QString numberText MEMBER numberText)
    Q_PROPERTY(bool completed MEMBER completed)
    Q_PROPERTY(bool first MEMBER first)
    Q_PROPERTY(bool goldBefore MEMBER goldBefore)
    Q_PROPERTY(QString accessibleName MEMBER accessibleName)
public:
    QString slug;
    int number = 0;
    QString numberText; // "09"
    bool completed = false;
    // The first node of its row: no connector stands before it.
    bool first = false;
    // The connector before this node is gold: this chapter and the one before
    // it in the same act are both completed.
    bool goldBefore = false;
    // "Chapter 09": the same English words in every language.
    QString accessibleName;
    bool operator==(const SecJourneyNode&) const = default;
};

// One chapter's card in its act's grid. Cards do not show completion.
struct SecChapterCard {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString slug MEMBER slug)
    Q_PROPERTY(int number MEMBER number)
    Q_PROPERTY(QString numberText MEMBER numberText)
    Q_PROPERTY(bool opensAct MEMBER opensAct)
public:
    QString slug;
    int number = 0;
    QString numberText;
    // Carries its act's opener tag: chapters 1, 3 and 9.
    bool opensAct = false;
    bool operator==(const SecChapterCard&) const = default;
};

// What the security course's overview page shows that follows from the
// completed chapters: the counter, the percentage, each node's look and each
// connector's colour; and the fixed parts it lays out: the cards of each act
// and how many columns they take for a window's width. It follows the
// course's progress as it changes.
class SecurityOverviewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: the progress is read from them.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(int completedCount READ completedCount NOTIFY changed)
    Q_PROPERTY(int total READ total CONSTANT)
    Q_PROPERTY(int percent READ percent NOTIFY changed)
    // The filled part of the progress bar, 0 to 1.
    Q_PROPERTY(qreal fraction READ fraction NOTIFY changed)
public:
    static constexpr int kTotal = 12;
    static constexpr int kCardGap = 12;

    explicit SecurityOverviewModel(QObject* parent = nullptr);

    // Follows this progress; made in QML it follows the scopes' own.
    void attach(SecurityProgress& progress);

    // count × 100 / 12 rounded to the nearest whole number.
    static int percentOf(int completedCount);
    // The nodes of an act's row in course order, given the completed slugs.
    static QList<SecJourneyNode> nodesOf(SecAct act, const QStringList& completed);
    // The cards of an act in course order.
    static QList<SecChapterCard> cardsOf(SecAct act);
    // Card columns for the window's width: 3 from 900, 2 from 600, else 1.
    Q_INVOKABLE static int columnsFor(qreal windowWidth);
    // The width of one card in a row of `columns` cards 12 apart.
    Q_INVOKABLE static qreal cardWidthFor(qreal available, int columns);

    // The rows of act 0, 1 or 2 (an item model each, kept for the model's
    // life); null for any other number.
    Q_INVOKABLE tav::GadgetListModel* nodes(int act) const;
    Q_INVOKABLE tav::GadgetListModel* cards(int act) const;

    int completedCount() const { return int(m_completed.size()); }
    int total() const { return kTotal; }
    int percent() const { return percentOf(completedCount()); }
    qreal fraction() const { return qreal(completedCount()) / kTotal; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    void refresh();

    PageScopes* m_scopes = nullptr;
    QPointer<SecurityProgress> m_progress;
    QStringList m_completed;
    QList<GadgetListModel*> m_nodes;
    QList<GadgetListModel*> m_cards;
};

} // namespace tav
