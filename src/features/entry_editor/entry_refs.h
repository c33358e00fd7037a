#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration>

namespace tav {

// A record an entry-references field may link: its id, the section it belongs
// to and its title.
struct EntryRefRecord {
    QString id;
    QString sectionId;
    QString title;

    friend bool operator==(const EntryRefRecord&, const EntryRefRecord&) = default;
};

// The records the entry-references fields of a page link to, in the store's
// order. The page keeps it in step with the store (setRecords after each
// change of the store's entry list); the fields follow `recordsChanged`.
class EntryRecordList : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The records come from the page that shows the form.")
public:
    explicit EntryRecordList(QObject* parent = nullptr) : QObject(parent) {}

    const QList<EntryRefRecord>& records() const { return m_records; }
    void setRecords(QList<EntryRefRecord> records);

Q_SIGNALS:
    void recordsChanged();

private:
    QList<EntryRefRecord> m_records;
};

// The ids a value links: split at ",", empty pieces dropped, pieces not
// trimmed.
QStringList readRefIds(const QString& stored);
// Takes every occurrence of the id out when it is linked, else links it at the
// end; "" when nothing is left (the value is then removed).
QString toggleRefId(const QString& stored, const QString& id);
// The label of a link whose record is gone: the id, cut to its first 8
// characters, followed by "…".
QString orphanRefLabel(const QString& id);

// What the field shows for its ids over the records of its section.
struct EntryRefsView {
    QList<EntryRefRecord> linked; // per id in value order, every candidate with that id
    QStringList orphans;          // ids without a candidate, in value order
    QStringList validIds;         // ids with a candidate, in value order
    QList<EntryRefRecord> available; // candidates not linked, in record order

    bool showsNone() const { return linked.isEmpty() && orphans.isEmpty(); }
    // The add button reads "Add" (else the text that there is nothing to add).
    bool addReadsAdd() const { return !available.isEmpty() || !validIds.isEmpty(); }
    bool addEnabled() const { return !available.isEmpty(); }
};

// Candidates are the records of `sectionId`; without a section there are none.
QList<EntryRefRecord> refCandidates(const QList<EntryRefRecord>& records, const QString& sectionId);
EntryRefsView deriveEntryRefs(const QStringList& ids, const QList<EntryRefRecord>& candidates);

} // namespace tav
