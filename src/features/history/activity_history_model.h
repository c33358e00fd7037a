#pragma once

#include "design/gadget_list_model.h"
#include "features/history/data/activity_timeline.h"
#include "features/history/keyed_rows.h"
#include "navigation/page_scopes.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace tav {

class AppLocalizations;
class Clock;
class HistoryScope;

// The heading of a day: "Today", "Yesterday", or the language's medium date
// without the year, as the day stands against today.
QString activityDayLabel(const AppLocalizations& messages, const QString& locale, QDate day, QDate today);

// One event as a row shows it.
struct ActivityRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString entryId MEMBER entryId)
    Q_PROPERTY(QString sectionId MEMBER sectionId)
    Q_PROPERTY(QString schemaSlug MEMBER schemaSlug)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString sectionIcon MEMBER icon)
    Q_PROPERTY(QString kindLabel MEMBER kindLabel)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QString time MEMBER time)
public:
    QString key; // the entry and the kind
    QString entryId;
    QString sectionId;
    QString schemaSlug;
    QString title;
    QString icon;      // the section's icon
    QString kindLabel; // "Created" or "Updated"
    QString detail;    // the kind, " · ", "in " and the section's full label
    QString time;      // the time of day
    bool operator==(const ActivityRow&) const = default;
};

// The event rows of one day, changed row by row.
class ActivityRows : public KeyedRowsModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { EntryIdRole = Qt::UserRole + 1, SectionIdRole, SchemaSlugRole, TitleRole, IconRole, KindLabelRole, DetailRole, TimeRole };
    using KeyedRowsModel::KeyedRowsModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<ActivityRow>& rows);
    const QList<ActivityRow>& rows() const { return m_rows; }

private:
    QList<ActivityRow> m_rows;
};

// The days of the timeline, newest first, each with its heading (in
// capitals) and its rows; a day that stays keeps its rows model.
class ActivityDays : public KeyedRowsModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { DayKeyRole = Qt::UserRole + 1, LabelRole, RowsRole };
    struct Day {
        QString key; // the ISO date
        QString label;
        QList<ActivityRow> rows;
    };
    using KeyedRowsModel::KeyedRowsModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_days.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setDays(const QList<Day>& days);
    QString label(int day) const { return m_days.value(day).label; }
    ActivityRows* rows(int day) const { return m_days.value(day).rows; }

private:
    struct Held {
        QString key;
        QString label;
        ActivityRows* rows = nullptr;
    };
    QList<Held> m_days;
};

// One chip of the section filter.
struct ActivityChip {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString sectionId MEMBER sectionId)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool selected MEMBER selected)
public:
    QString sectionId; // "" for all sections
    QString label;
    bool selected = false;
    bool operator==(const ActivityChip&) const = default;
};

// The vault history page's model: what the body shows, the section filter
// (the page's own, "" for every section, never stored), its chips and the
// day groups of the filtered timeline.
class ActivityHistoryModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    // Times of day in 24 hours; the system's setting unless set.
    Q_PROPERTY(bool use24Hour READ use24Hour WRITE setUse24Hour NOTIFY changed)
    // "locked", "loading", "error" or "timeline".
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(QString filter READ filter NOTIFY changed)
    // True when the unfiltered timeline holds an event (the chips show).
    Q_PROPERTY(bool hasEvents READ hasEvents NOTIFY changed)
    // True when the filtered timeline holds none (the empty card shows).
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(tav::GadgetListModel* chips READ chips CONSTANT)
    Q_PROPERTY(tav::ActivityDays* days READ days CONSTANT)
public:
    explicit ActivityHistoryModel(QObject* parent = nullptr);

    // Follows the scope; a model made by QML does this itself once complete.
    void attach(HistoryScope& scope, Clock& clock);

    QString locale() const { return m_locale; }
    void setLocale(const QString& locale);
    bool use24Hour() const { return m_use24Hour; }
    void setUse24Hour(bool on);
    QString body() const;
    QString filter() const { return m_filter; }
    bool hasEvents() const { return m_hasEvents; }
    bool empty() const { return m_empty; }
    GadgetListModel* chips() const { return m_chips; }
    ActivityDays* days() const { return m_days; }

    // Sets the filter to a section, or "" for all; the selected chip changes nothing.
    Q_INVOKABLE void chooseSection(const QString& sectionId);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();
    void localeChanged();

private:
    void followScope();
    void refresh();

    PageScopes* m_scopes = nullptr;
    QPointer<HistoryScope> m_scope;
    Clock* m_clock = nullptr;
    QString m_locale = QStringLiteral("en");
    bool m_use24Hour = false;
    QString m_filter;
    bool m_hasEvents = false;
    bool m_empty = true;
    GadgetListModel* m_chips;
    ActivityDays* m_days;
};

} // namespace tav
