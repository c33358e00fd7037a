/*
 * Works out what each recipient would receive on release, by joining recipients with their
 * assignments and the section entries, and derives the initials for a recipient's badge. Both
 * functions depend on their arguments alone and keep no state between calls.
 */
#include "features/lifecycle/release_package.h"

#include <QRegularExpression>

namespace tav {

QList<ReleasePackage> releasePackagesFor(const QList<Recipient>& recipients, const QString& encryptedName,
                                         const QList<BeneficiaryAssignment>& assignments, const SectionEntries& entries)
{
    QList<ReleasePackage> packages;
    for (const Recipient& r : recipients) {
        if (r.status == RecipientStatus::revoked)
            continue;
        ReleasePackage p;
        p.recipientName = r.decrypted && !r.name.isEmpty() ? r.name : encryptedName;
        p.relationship = r.relationship;
        // Revoked recipients are already skipped, so pending covers each remaining status other
        // than accepted.
        p.status = r.status == RecipientStatus::accepted ? ReleaseRecipientStatus::registered : ReleaseRecipientStatus::pending;
        // Assignments carry the beneficiary's id as text, so the numeric id is compared in decimal
        // form: 7 matches "7" but not "07".
        const QString id = QString::number(r.id);
        for (const BeneficiaryAssignment& assignment : assignments) {
            if (assignment.beneficiaryId != id)
                continue;
            const QList<PackageSection> package = packageFor(assignment, entries);
            for (const PackageSection& section : package)
                p.items.append(section.titles);
            p.itemCount = packageEntryCount(package);
            p.sectionCount = int(package.size());
        }
        packages.append(p);
    }
    return packages;
}

QString releaseInitials(const QString& name)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Dropping empty parts leaves at least one character in each word, which at(0) below relies
    // on. "anna maria lopez" gives "am", then "AM"; a blank name gives no words and an empty
    // result.
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    QString out;
    for (const QString& word : words.mid(0, 2)) {
        // A character outside the basic plane is two code units.
        out += word.left(word.at(0).isHighSurrogate() && word.size() > 1 ? 2 : 1);
    }
    return out.toUpper();
}

} // namespace tav
