#pragma once

#include "design/gadget_list_model.h"
#include "vaultdata/vault_context.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tav {

class AppLocalizations;

// Columns of the section grid for a window width: 4 from 1000, 3 from 680,
// 2 from 460, else 1.
int sectionGridColumns(qreal windowWidth);

// One card of the section grid.
struct SectionCardState {
    VaultSection section;
    QString label;
    QString descriptor;
    int count = 0;
    int cap = 0;         // the larger of the item count and the count
    double progress = 0; // count / cap in 0..1; 0 when cap is 0
    QString route;       // the full path, locale included
    bool dimmed = false;
    bool highlighted = false;
};

// What the section info dialog shows: the first 18 example items as chips and
// how many more there are.
struct SectionInfo {
    QString title;
    QString descriptor;
    QString icon;
    QStringList chips;
    int more = 0;
    QString route;
};

// The example items of a section in a context: the catalogue's for a personal
// section, the business table's for a business one.
QStringList sectionInfoItems(VaultContext context, const QString& sectionId);
SectionInfo sectionInfo(const AppLocalizations& messages, const QString& locale, VaultContext context,
                        const VaultSection& section);

// The cards of a context for the count map (personal ids only; other ids
// are ignored) and the query (blank dims nothing).
QList<SectionCardState> sectionCards(const AppLocalizations& messages, const QString& locale, VaultContext context,
                                     const QHash<QString, int>& counts, const QString& query);

// One card of the section grid as the grid shows it.
struct SectionGridCard {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString sectionId MEMBER sectionId)
    Q_PROPERTY(QString iconName MEMBER iconName)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString descriptor MEMBER descriptor)
    // "count/cap".
    Q_PROPERTY(QString countText MEMBER countText)
    Q_PROPERTY(double progress MEMBER progress)
    Q_PROPERTY(QString route MEMBER route)
    Q_PROPERTY(bool dimmed MEMBER dimmed)
    Q_PROPERTY(bool highlighted MEMBER highlighted)
public:
    QString sectionId;
    QString iconName;
    QString label;
    QString descriptor;
    QString countText;
    double progress = 0;
    QString route;
    bool dimmed = false;
    bool highlighted = false;

    friend bool operator==(const SectionGridCard&, const SectionGridCard&) = default;
};

// Section texts for QML pages: labels, descriptors and what the info dialog
// shows, for a page's locale (an unsupported one reads as English).
class SectionTextsQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SectionTexts)
    QML_SINGLETON
public:
    explicit SectionTextsQml(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE QString fullLabel(const QString& locale, const QString& sectionId) const;
    Q_INVOKABLE QString descriptor(const QString& locale, const QString& sectionId) const;
    // {title, descriptor, icon, chips, more, route} of a section of the
    // context ("personal" or "pelloryPro"); empty for an id it does not show.
    Q_INVOKABLE QVariantMap info(const QString& locale, const QString& context, const QString& sectionId) const;
};

// The classic section grid's state: the search text, whether the results
// panel was dismissed, and the cards derived from them.
class SectionGridModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    Q_PROPERTY(QString context READ context WRITE setContext NOTIFY changed)
    // Entries per section id, looked up by id: a dictionary, not a record.
    Q_PROPERTY(QVariantMap counts READ counts WRITE setCounts NOTIFY changed)
    Q_PROPERTY(QString query READ query NOTIFY changed)
    Q_PROPERTY(bool dismissed READ dismissed NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(bool panelOpen READ panelOpen NOTIFY changed)
    Q_PROPERTY(QString scopeWord READ scopeWord NOTIFY changed)
    Q_PROPERTY(tav::GadgetListModel* cards READ cards CONSTANT)
public:
    explicit SectionGridModel(QObject* parent = nullptr);

    QString locale() const { return m_locale; }
    void setLocale(const QString& locale);
    QString context() const;
    void setContext(const QString& context);
    QVariantMap counts() const { return m_countsRaw; }
    void setCounts(const QVariantMap& counts);
    QString query() const { return m_query; }
    bool dismissed() const { return m_dismissed; }
    bool searching() const { return !m_query.trimmed().isEmpty(); }
    bool panelOpen() const { return m_query.trimmed().size() >= 2 && !m_dismissed; }
    QString scopeWord() const { return vaultContextScopeWord(m_context); }
    // The cards in order, one SectionGridCard each; a change rewrites only
    // the cards it changed.
    GadgetListModel* cards() const { return m_cards; }

    void classBegin() override {}
    void componentComplete() override;

    // The field's text changed.
    Q_INVOKABLE void textEdited(const QString& text);
    // The close icon.
    Q_INVOKABLE void clearTapped();
    // The panel chose a result and is about to navigate.
    Q_INVOKABLE void resultChosen();
    // The panel's Escape.
    Q_INVOKABLE void escaped();
    Q_INVOKABLE int columnsFor(qreal windowWidth) const { return sectionGridColumns(windowWidth); }

Q_SIGNALS:
    void changed();

private:
    const AppLocalizations& messages() const;
    // Renews the cards and signals.
    void touch();

    QString m_locale = QStringLiteral("en");
    VaultContext m_context = VaultContext::personal;
    QVariantMap m_countsRaw;
    QHash<QString, int> m_counts;
    QString m_query;
    bool m_dismissed = false;
    GadgetListModel* m_cards;
    // The cards are first made once QML has set every property.
    bool m_complete = false;
};

} // namespace tav
