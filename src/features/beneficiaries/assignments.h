#pragma once

#include "core/tav_exception.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <set>

namespace tav {

class PreferenceStore;
class ValueSealer;

// What an assignment lets its beneficiary see of each section assigned. Each
// value includes the ones before it: contents shows the titles too, and
// attachments the contents. With none chosen the beneficiary learns only that
// the section was left to them, not how many entries it holds nor what they
// are called.
enum class AssignmentDisclosure {
    titles,      // the entries' titles and their count
    contents,    // the entries' fields, as the owner wrote them
    attachments, // the files attached to those entries
};

// The disclosure's stored word ("titles", ...), and back; none for a word
// this version does not know.
QString disclosureWord(AssignmentDisclosure disclosure);
std::optional<AssignmentDisclosure> disclosureFromWord(const QString& word);

// The sections one beneficiary receives and what of them is disclosed.
// `name` is the recipient's name when last saved, so that the assignment of a
// recipient since revoked or removed can still be told apart.
// `notifyOnRelease`: the beneficiary is written to when the release window
// opens, rather than only when the release completes.
// `mayKnowOthers`: the beneficiary's package names the other beneficiaries,
// not what they receive; otherwise each package reads as if it were the only one.
struct BeneficiaryAssignment {
    QString beneficiaryId;
    QString name;
    QStringList sectionIds; // in the order of inheritableSections(), never empty
    std::set<AssignmentDisclosure> disclosures;
    bool notifyOnRelease = false;
    bool mayKnowOthers = false;

    // The disclosures with what each one includes filled in.
    std::set<AssignmentDisclosure> effectiveDisclosures() const;
    bool discloses(AssignmentDisclosure disclosure) const { return effectiveDisclosures().contains(disclosure); }

    friend bool operator==(const BeneficiaryAssignment&, const BeneficiaryAssignment&) = default;
};

// A section id that is not one of the inheritable sections.
class UnknownSectionException : public TavException {
public:
    explicit UnknownSectionException(const QString& sectionId)
        : TavException(QStringLiteral("UnknownSectionException"),
                       QStringLiteral("\"%1\" is not a section that can be inherited").arg(sectionId)),
          m_sectionId(sectionId)
    {
    }
    const QString& sectionId() const { return m_sectionId; }

private:
    QString m_sectionId;
};

// The stored assignments could not be read (a later version, another owner's
// seal, damage): they are left as they are, and nothing is written over them.
using AssignmentsUnreadableException = NamedException<"AssignmentsUnreadableException">;

// The assignments document: compact JSON {"v": 1, "assignments": [{"id",
// "name", "sections", "disclosures", "notify", "others"}]}.
inline constexpr int assignmentsDocumentVersion = 1;
QString encodeAssignments(const QList<BeneficiaryAssignment>& assignments);
// Throws FormatException for a text this version does not read: not the
// document, another version, a section or disclosure it does not know.
QList<BeneficiaryAssignment> decodeAssignments(const QString& text);

namespace AssignmentsKeys {
inline const QString stored = QStringLiteral("testavia.beneficiary-assignments");
} // namespace AssignmentsKeys

// Keeps the assignments in the preference store under one key, sealed to the
// owner's keys (sealed_value.h over the owner's sealer). Without a sealer (no
// unlocked session) nothing is read or written. A value stored in the clear is
// read and written back sealed at the next save.
class AssignmentsStore {
public:
    AssignmentsStore(PreferenceStore& prefs, std::shared_ptr<ValueSealer> sealer);
    virtual ~AssignmentsStore();

    bool canSeal() const { return m_sealer != nullptr; }
    // The stored assignments, none when nothing is stored. Throws
    // AssignmentsUnreadableException for a value it cannot read, and
    // VaultLockedException without a sealer when a value is stored.
    virtual QCoro::Task<QList<BeneficiaryAssignment>> read();
    // Replaces the stored assignments. When the write fails the earlier value
    // is put back and the failure thrown. Throws VaultLockedException without a
    // sealer.
    virtual QCoro::Task<void> persist(QList<BeneficiaryAssignment> assignments);

private:
    PreferenceStore& m_prefs;
    std::shared_ptr<ValueSealer> m_sealer;
};

// One inheritable section's entries, as far as a preview needs them.
struct PackageEntry {
    QString title;
    int attachmentCount = 0;
};
using SectionEntries = QHash<QString, QList<PackageEntry>>; // by section id

// One section of a beneficiary's package as the previews show it: the titles
// and count only when the assignment discloses titles (an empty list and a
// count of -1 otherwise), the count of attachments only when it discloses
// them (-1 otherwise).
struct PackageSection {
    QString sectionId;
    QStringList titles;
    int entryCount = -1;
    bool contents = false;
    int attachmentCount = -1;

    friend bool operator==(const PackageSection&, const PackageSection&) = default;
};

// What a beneficiary's package holds: one row per assigned section, in the
// assignment's order.
QList<PackageSection> packageFor(const BeneficiaryAssignment& assignment, const SectionEntries& entries);
// The number of entries a package shows (sections whose titles are disclosed).
int packageEntryCount(const QList<PackageSection>& package);
// The sections any beneficiary receives; none (meaning every section) while no
// assignment exists.
std::optional<QSet<QString>> deliveredSections(const QList<BeneficiaryAssignment>& assignments);

} // namespace tav
