#pragma once

#include "core/live_query.h"
#include "design/gadget_list_model.h"
#include "features/beneficiaries/assignments.h"
#include "navigation/page_scopes.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/vault_repository.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tav {

class ScopeRegistry;
class VaultScope;

// One section as a beneficiary would receive it: its deliverable entries, in
// the repository's order, never none.
struct LegacyPreviewSection {
    VaultSection section;
    QList<VaultEntry> entries;

    friend bool operator==(const LegacyPreviewSection&, const LegacyPreviewSection&) = default;
};

// The personal vault as it would be delivered: the sections that keep at
// least one entry, in catalogue order, and how many entries are marked to be
// destroyed on death (counted, never shown). Restricted entries are delivered.
struct LegacyPreviewEstate {
    QList<LegacyPreviewSection> sections;
    int destroyedCount = 0;

    friend bool operator==(const LegacyPreviewEstate&, const LegacyPreviewEstate&) = default;
};

// Reads the eight personal sections one after the other; business sections
// are never part of it.
QCoro::Task<LegacyPreviewEstate> loadLegacyPreviewEstate(std::shared_ptr<VaultRepository> repository);

// The estate's entries by section, as the beneficiaries' packages count them.
SectionEntries packageEntriesOf(const LegacyPreviewEstate& estate);

// The estate as delivered under these assignments: every section while none
// exists, else only the sections someone receives (deliveredSections).
LegacyPreviewEstate assignedEstate(const LegacyPreviewEstate& estate, const QList<BeneficiaryAssignment>& assignments);

// The second line of a delivered entry: the first of "assetCategory",
// "documentType" and "maritalStatus" that it holds (an empty value counts),
// else its schema's title, else its schema slug.
QString legacyPreviewSubtitle(const VaultEntry& entry);

// One delivered entry as the legacy preview lists it.
struct LegacyPreviewEntryRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(int attachments MEMBER attachments)
    Q_PROPERTY(bool restricted MEMBER restricted)
public:
    QString title;
    QString subtitle;
    QString icon;
    int attachments = 0;
    bool restricted = false;

    friend bool operator==(const LegacyPreviewEntryRow&, const LegacyPreviewEntryRow&) = default;
};

// One delivered section: its catalogue title in upper case, its icon, how
// many entries it delivers and those entries.
struct LegacyPreviewSectionRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString sectionId MEMBER sectionId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(int count MEMBER count)
    Q_PROPERTY(QList<tav::LegacyPreviewEntryRow> entries MEMBER entries)
public:
    QString sectionId;
    QString title;
    QString icon;
    int count = 0;
    QList<LegacyPreviewEntryRow> entries;

    friend bool operator==(const LegacyPreviewSectionRow&, const LegacyPreviewSectionRow&) = default;
};

// What the legacy preview page lays out: the state of the estate and, once
// loaded, its sections as rows (those assigned to someone once any assignment
// exists; `assigned` then holds).
class LegacyPreviewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(tav::GadgetListModel* sections READ sections CONSTANT)
    Q_PROPERTY(int destroyedCount READ destroyedCount NOTIFY changed)
    Q_PROPERTY(bool assigned READ assigned NOTIFY changed)
public:
    enum class Status { Loading, Failed, Ready };
    Q_ENUM(Status)

    explicit LegacyPreviewModel(QObject* parent = nullptr);

    // Follows this estate; made in QML it follows the engine's.
    void attach(LiveQuery<LegacyPreviewEstate>& estate);
    // Follows the owner's assignments too; until they are read (or when they
    // cannot be) the whole estate shows.
    void attachAssignments(LiveQuery<QList<BeneficiaryAssignment>>& assignments);

    Status status() const { return m_status; }
    GadgetListModel* sections() const { return m_sections; }
    int destroyedCount() const { return m_destroyed; }
    bool assigned() const { return m_assigned; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    PageScopes* m_scopes = nullptr;
    void refresh();

    QPointer<LiveQuery<LegacyPreviewEstate>> m_estate;
    QPointer<LiveQuery<QList<BeneficiaryAssignment>>> m_assignments;
    bool m_assigned = false;
    Status m_status = Status::Loading;
    GadgetListModel* m_sections;
    int m_destroyed = 0;
};

} // namespace tav
