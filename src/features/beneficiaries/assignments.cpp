/*
 * Stores the owner's assignments as one sealed JSON text in the preferences, and works out from a
 * list of them what a package may show. A save goes from encodeAssignments through the sealer to
 * the preference write. A read goes the other way, and a value that does not open or does not
 * parse ends as the same AssignmentsUnreadableException. The package functions at the end touch no
 * store: they compute from the lists they are given, with -1 standing for a count that is not
 * disclosed.
 */
#include "features/beneficiaries/assignments.h"

#include "features/beneficiaries/inheritance_service.h"
#include "platform/preference_store.h"
#include "prefs/sealed_value.h"
#include "session/vault_session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tav {

namespace {

// One table serves both directions, so a word written is read back as the same value. The words
// are part of the stored document: renaming one makes documents that hold the old word unreadable.
struct DisclosureWord {
    AssignmentDisclosure disclosure;
    const char* word;
};
constexpr DisclosureWord disclosureWords[] = {
    {AssignmentDisclosure::titles, "titles"},
    {AssignmentDisclosure::contents, "contents"},
    {AssignmentDisclosure::attachments, "attachments"},
};

bool isInheritable(const QString& sectionId)
{
    for (const InheritableSection& section : inheritableSections())
        if (section.sectionId == sectionId)
            return true;
    return false;
}

// An absent key yields an undefined value, so absent, null and non-text values all throw alike. An
// empty text passes.
QString requiredText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        throw FormatException(QStringLiteral("assignment without its %1").arg(QLatin1String(key)));
    return value.toString();
}

} // namespace

QString disclosureWord(AssignmentDisclosure disclosure)
{
    for (const DisclosureWord& one : disclosureWords)
        if (one.disclosure == disclosure)
            return QString::fromLatin1(one.word);
    // Reached only by a value with no row in the table. A new disclosure needs its row there, or
    // it would be stored as an empty word that decodeAssignments refuses.
    return {};
}

std::optional<AssignmentDisclosure> disclosureFromWord(const QString& word)
{
    for (const DisclosureWord& one : disclosureWords)
        if (word == QLatin1String(one.word))
            return one.disclosure;
    return std::nullopt;
}

std::set<AssignmentDisclosure> BeneficiaryAssignment::effectiveDisclosures() const
{
    std::set<AssignmentDisclosure> all = disclosures;
    // The order matters, since each step feeds the next: {attachments} gains contents here and
    // titles below. With the two swapped, {attachments} would end without titles.
    if (all.contains(AssignmentDisclosure::attachments))
        all.insert(AssignmentDisclosure::contents);
    if (all.contains(AssignmentDisclosure::contents))
        all.insert(AssignmentDisclosure::titles);
    return all;
}

QString encodeAssignments(const QList<BeneficiaryAssignment>& assignments)
{
    QJsonArray list;
    for (const BeneficiaryAssignment& one : assignments) {
        QJsonArray disclosures;
        // The set iterates in enum order, so the same choices give the same text however they were
        // ticked. The disclosures are written as chosen, without the ones they include.
        for (AssignmentDisclosure disclosure : one.disclosures)
            disclosures.append(disclosureWord(disclosure));
        list.append(QJsonObject{
            {QStringLiteral("id"), one.beneficiaryId},
            {QStringLiteral("name"), one.name},
            {QStringLiteral("sections"), QJsonArray::fromStringList(one.sectionIds)},
            {QStringLiteral("disclosures"), disclosures},
            {QStringLiteral("notify"), one.notifyOnRelease},
            {QStringLiteral("others"), one.mayKnowOthers},
        });
    }
    const QJsonObject document{{QStringLiteral("v"), assignmentsDocumentVersion},
                               {QStringLiteral("assignments"), list}};
    return QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact));
}

QList<BeneficiaryAssignment> decodeAssignments(const QString& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw FormatException(QStringLiteral("the assignments are not a JSON object"));
    const QJsonObject root = document.object();
    const QJsonValue version = root.value(QStringLiteral("v"));
    // Compared as a double, so that 1.5 is refused rather than cut to 1. A version written as text
    // is refused too.
    if (!version.isDouble() || version.toDouble() != assignmentsDocumentVersion)
        throw FormatException(QStringLiteral("assignments of a version this build does not read"));
    if (!root.value(QStringLiteral("assignments")).isArray())
        throw FormatException(QStringLiteral("the assignments are not a list"));
    QList<BeneficiaryAssignment> assignments;
    for (const QJsonValue& item : root.value(QStringLiteral("assignments")).toArray()) {
        if (!item.isObject())
            throw FormatException(QStringLiteral("an assignment is not an object"));
        const QJsonObject object = item.toObject();
        BeneficiaryAssignment one;
        one.beneficiaryId = requiredText(object, "id");
        one.name = requiredText(object, "name");
        // Ids are kept in their stored order. One unknown id refuses the whole document, so that
        // no assignment is shown, or later saved, with a section silently dropped.
        for (const QJsonValue& section : object.value(QStringLiteral("sections")).toArray()) {
            if (!section.isString() || !isInheritable(section.toString()))
                throw FormatException(QStringLiteral("an assignment names a section this build does not know"));
            one.sectionIds.append(section.toString());
        }
        for (const QJsonValue& word : object.value(QStringLiteral("disclosures")).toArray()) {
            // An item that is not text becomes an empty string here, matches no word and is
            // refused like an unknown one.
            const std::optional<AssignmentDisclosure> disclosure = disclosureFromWord(word.toString());
            if (!disclosure)
                throw FormatException(QStringLiteral("an assignment holds a disclosure this build does not know"));
            one.disclosures.insert(*disclosure);
        }
        // Unlike the id and the name, the flags are optional: a missing or non-boolean one reads
        // as false.
        one.notifyOnRelease = object.value(QStringLiteral("notify")).toBool();
        one.mayKnowOthers = object.value(QStringLiteral("others")).toBool();
        assignments.append(std::move(one));
    }
    return assignments;
}

// The preference store is held by reference and must outlive this object. The sealer is shared and
// may be null.
AssignmentsStore::AssignmentsStore(PreferenceStore& prefs, std::shared_ptr<ValueSealer> sealer)
    : m_prefs(prefs), m_sealer(std::move(sealer))
{
}

AssignmentsStore::~AssignmentsStore() = default;

QCoro::Task<QList<BeneficiaryAssignment>> AssignmentsStore::read()
{
    const std::optional<QString> stored = m_prefs.getString(AssignmentsKeys::stored);
    // Tested before the sealer, so a locked session with nothing stored gets an empty list instead
    // of an exception. An empty text counts as nothing stored.
    if (!stored || stored->isEmpty())
        co_return QList<BeneficiaryAssignment>();
    if (!m_sealer)
        throw VaultLockedException();
    const SealedValueRead opened = co_await openSealedValue(m_sealer, AssignmentsKeys::stored, stored);
    if (!opened.isReadable())
        throw AssignmentsUnreadableException(opened.reason);
    try {
        co_return decodeAssignments(opened.text);
    } catch (const FormatException& e) {
        throw AssignmentsUnreadableException(e.message());
    }
}

QCoro::Task<void> AssignmentsStore::persist(QList<BeneficiaryAssignment> assignments)
{
    if (!m_sealer)
        throw VaultLockedException();
    // Sealing comes before the preferences are touched, so a failure here leaves the stored value
    // as it was. The earlier value is read only after this wait, so it is the one in place right
    // before the write.
    const QString sealed = co_await sealValue(m_sealer, AssignmentsKeys::stored, encodeAssignments(assignments));
    const std::optional<QString> before = m_prefs.getString(AssignmentsKeys::stored);
    // A handler cannot contain co_await, so the failure is carried out of the catch block and the
    // restoring is done after it.
    std::exception_ptr failure;
    try {
        co_await m_prefs.setString(AssignmentsKeys::stored, sealed);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // The store's memory took the new value at once: put the earlier one
    // back, so that a later write of any key does not carry it.
    try {
        // With no earlier value the key is removed, so that it reads as nothing stored again. A
        // standard exception from this restoring is swallowed, which lets the caller see the
        // failure of the write itself.
        if (before)
            co_await m_prefs.setString(AssignmentsKeys::stored, *before);
        else
            co_await m_prefs.remove(AssignmentsKeys::stored);
    } catch (const std::exception&) {
    }
    std::rethrow_exception(failure);
}

// Take a section with two entries holding 1 and 2 attachments. Disclosing titles gives both
// titles, an entryCount of 2 and an attachmentCount of -1; disclosing attachments also sets
// contents and gives an attachmentCount of 3. With nothing disclosed the row carries only the
// section id. A section missing from `entries` counts as having none, so its disclosed count is 0,
// not -1.
QList<PackageSection> packageFor(const BeneficiaryAssignment& assignment, const SectionEntries& entries)
{
    const std::set<AssignmentDisclosure> shown = assignment.effectiveDisclosures();
    QList<PackageSection> package;
    for (const QString& sectionId : assignment.sectionIds) {
        PackageSection section{.sectionId = sectionId};
        const QList<PackageEntry> inSection = entries.value(sectionId);
        if (shown.contains(AssignmentDisclosure::titles)) {
            for (const PackageEntry& entry : inSection)
                section.titles.append(entry.title);
            section.entryCount = int(inSection.size());
        }
        section.contents = shown.contains(AssignmentDisclosure::contents);
        if (shown.contains(AssignmentDisclosure::attachments)) {
            // The sum has to start from 0: added onto the default of -1, attachments of 1 and 2
            // would come to 2.
            section.attachmentCount = 0;
            for (const PackageEntry& entry : inSection)
                section.attachmentCount += entry.attachmentCount;
        }
        package.append(std::move(section));
    }
    return package;
}

int packageEntryCount(const QList<PackageSection>& package)
{
    int count = 0;
    // An undisclosed count of -1 adds nothing: counts of 3, -1 and 2 make 5, not 4.
    for (const PackageSection& section : package)
        count += std::max(section.entryCount, 0);
    return count;
}

std::optional<QSet<QString>> deliveredSections(const QList<BeneficiaryAssignment>& assignments)
{
    // No assignments and assignments without sections differ: the first gives nullopt, the second
    // an empty set. Callers must not treat the two alike.
    if (assignments.isEmpty())
        return std::nullopt;
    QSet<QString> sections;
    // A section assigned to several beneficiaries appears once. Each assignment passed in counts,
    // as nothing here checks whether its beneficiary is still a live one.
    for (const BeneficiaryAssignment& one : assignments)
        for (const QString& id : one.sectionIds)
            sections.insert(id);
    return sections;
}

} // namespace tav
