#pragma once

#include "design/gadget_list_model.h"
#include "features/legal/data/legal_readiness.h"
#include "navigation/page_scopes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tav {

// One readiness item as the legal services page lists it, under its
// category's heading (shown above the first item of each category). The texts
// are message keys: the heading, the question, the description and the
// importance's label.
struct LegalReadinessRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString itemId MEMBER itemId)
    Q_PROPERTY(QString category MEMBER category)
    Q_PROPERTY(QString headingKey MEMBER headingKey)
    Q_PROPERTY(bool startsGroup MEMBER startsGroup)
    Q_PROPERTY(QString importance MEMBER importance)
    Q_PROPERTY(bool documented MEMBER documented)
    Q_PROPERTY(QString route MEMBER route)
    Q_PROPERTY(QString questionKey MEMBER questionKey)
    Q_PROPERTY(QString descriptionKey MEMBER descriptionKey)
    Q_PROPERTY(QString importanceKey MEMBER importanceKey)
public:
    QString itemId;
    QString category;
    QString headingKey;
    // The first item of its category.
    bool startsGroup = false;
    // "critical", "important" or "recommended".
    QString importance;
    bool documented = false;
    // Where the owner records the document, without the language.
    QString route;
    QString questionKey;
    QString descriptionKey;
    QString importanceKey;

    friend bool operator==(const LegalReadinessRow&, const LegalReadinessRow&) = default;
};

// What the legal services page shows of the readiness: the score and its
// tone, the one status line, the items by category as one list of rows (so a
// change of the set changes rows in place), and whether the
// last read of the vault failed (the page then says the figures may be
// behind). It follows the readiness: the live set, or the stored one while
// the vault is locked.
class LegalServicesModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(int score READ score NOTIFY changed)
    Q_PROPERTY(ScoreTone scoreTone READ scoreTone NOTIFY changed)
    Q_PROPERTY(Status status READ status NOTIFY changed)
    // The number the status line counts: the missing critical items, else the missing ones.
    Q_PROPERTY(int statusCount READ statusCount NOTIFY changed)
    Q_PROPERTY(bool readFailed READ readFailed NOTIFY changed)
    Q_PROPERTY(tav::GadgetListModel* rows READ rows CONSTANT)
public:
    // Good from 80, Fair from 50, else Poor.
    enum class ScoreTone { Poor, Fair, Good };
    Q_ENUM(ScoreTone)
    enum class Status { KeyItemsMissing, ItemsToReview, AllInPlace };
    Q_ENUM(Status)

    explicit LegalServicesModel(QObject* parent = nullptr);

    // Follows this readiness; made in QML it follows the scopes' own.
    void attach(LegalReadiness& readiness);

    static ScoreTone toneOf(int score);
    static Status statusOf(const LegalReadinessState& state);
    // The items of `state` group by group, each with its documented flag and route.
    static QList<LegalReadinessRow> rowsOf(const LegalReadinessState& state);

    int score() const { return m_state.score(); }
    ScoreTone scoreTone() const { return toneOf(score()); }
    Status status() const { return statusOf(m_state); }
    int statusCount() const;
    bool readFailed() const { return m_readiness && m_readiness->readFailed(); }
    GadgetListModel* rows() const { return m_rows; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    void refresh();

    PageScopes* m_scopes = nullptr;
    QPointer<LegalReadiness> m_readiness;
    LegalReadinessState m_state;
    GadgetListModel* m_rows;
};

} // namespace tav
