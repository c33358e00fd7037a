#pragma once

#include "features/beneficiaries/assignments.h"
#include "features/recipients/recipient.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tav {

// registered: the recipient accepted the invitation; pending: not registered
// yet, their items wait in escrow.
enum class ReleaseRecipientStatus { registered, pending };

// What one recipient would receive once a release completes.
struct ReleasePackage {
    QString recipientName;
    QString relationship; // may be empty
    ReleaseRecipientStatus status = ReleaseRecipientStatus::pending;
    int itemCount = 0;
    QStringList items; // the titles of the entries the package shows, section by section
    int sectionCount = 0; // the sections assigned, their entries shown or not

    friend bool operator==(const ReleasePackage&, const ReleasePackage&) = default;
};

// One package per recipient, in the list's order, revoked recipients left
// out: the recipient's name when their profile opened and the name is not
// empty, else `encryptedName`; registered only when accepted; the entries of
// the recipient's assignment as packageFor shows them (titles and counts
// only), none without an assignment.
QList<ReleasePackage> releasePackagesFor(const QList<Recipient>& recipients, const QString& encryptedName,
                                         const QList<BeneficiaryAssignment>& assignments = {},
                                         const SectionEntries& entries = {});

// The badge of a recipient: the first character of each of the first two
// words (split at runs of white space), upper-cased; empty for a name without
// a word.
QString releaseInitials(const QString& name);

} // namespace tav
