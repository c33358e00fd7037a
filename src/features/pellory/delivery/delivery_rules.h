#pragma once

#include "features/pellory/data/pellory_pro_settings.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>

namespace tav {

class AppLocalizations;
class Clock;

// The rules of the business delivery tab, free of the tab. The values the
// settings hold are stored as they are; each label function answers the
// value itself for a value outside its table.

// The six trigger values, in the order of their rows.
const QStringList& pelloryTriggerValues();
// The four inactivity periods, in menu order.
const QStringList& inactivityValues();
// The three confirmation rules, in menu order.
const QStringList& confirmationRuleValues();
// The nine confirmer roles, in menu order; stored as their English labels.
const QStringList& confirmerRoles();

// The trigger that shows the inactivity period.
inline const QString inactivityTrigger = QStringLiteral("business_inactivity");

QString pelloryTriggerLabel(const AppLocalizations& messages, const QString& trigger);
QString inactivityLabel(const AppLocalizations& messages, const QString& period);
QString confirmationRuleLabel(const AppLocalizations& messages, const QString& rule);
QString confirmerRoleLabel(const AppLocalizations& messages, const QString& role);

// A tap on a trigger's row: every occurrence removed when the list holds it,
// else the trigger appended.
QStringList toggledTriggers(const QStringList& triggers, const QString& trigger);

// A confirmer back from the dialog replaces, in place, every confirmer with
// its id, or is appended when none has it.
QList<BusinessConfirmer> withConfirmer(const QList<BusinessConfirmer>& confirmers, const BusinessConfirmer& confirmer);
// The list without every record of that id.
QList<BusinessConfirmer> withoutConfirmer(const QList<BusinessConfirmer>& confirmers, const QString& id);
QList<VerifierProfessional> withoutVerifier(const QList<VerifierProfessional>& verifiers, const QString& id);

// A verifier's status pill: green for "completed", blue for "assigned",
// amber for any other status ("pending" for a new verifier).
struct VerifierStatusTone {
    QColor text;
    QColor fill;
    bool operator==(const VerifierStatusTone&) const = default;
};
VerifierStatusTone verifierStatusTone(const QString& status);

// The summary's triggers: their labels joined by ", ", or "No triggers set".
QString triggersSummary(const AppLocalizations& messages, const QStringList& triggers);

// The recipient-by-section matrix in its stored order: recipient id and the
// section labels ticked for that recipient.
using DeliveryMatrix = QList<std::pair<QString, QStringList>>;

// A recipient's ticked sections: the matrix entry under its id when there is
// one (even an empty one), else the recipient's own sections.
QStringList tickedSections(const DeliveryMatrix& matrix, const QString& recipientId, const QStringList& ownSections);
// A tap on a cell: the section removed from the ticked ones (every
// occurrence) or appended, stored under the recipient's id; an existing
// entry keeps its place, a new one goes last.
DeliveryMatrix toggledCell(const DeliveryMatrix& matrix, const QString& recipientId, const QStringList& ownSections,
                           const QString& section);
// A column's heading: the label's first three letters, in capitals.
QString sectionHeading(const QString& section);

// What the confirmer dialog holds while it is open.
struct ConfirmerDraft {
    QString fullName;
    QString email;
    QString role = QStringLiteral("Lawyer");
    QString phone;
    QString notes;

    bool operator==(const ConfirmerDraft&) const = default;
};
// The dialog's opening values: the confirmer's, with empty texts for absent
// ones; a new confirmer's role is "Lawyer".
ConfirmerDraft confirmerDraftOf(const std::optional<BusinessConfirmer>& confirmer);
// "conf_" and the milliseconds since the epoch in base 36.
QString newConfirmerId(std::int64_t epochMs);
// The confirmer a save gives: none while the trimmed name or e-mail is empty.
// It keeps the edited confirmer's id, or takes a new one from the clock; its
// texts are trimmed, a blank phone or notes is none, and the role is the
// draft's as it is.
std::optional<BusinessConfirmer> confirmerFromDraft(const ConfirmerDraft& draft,
                                                    const std::optional<BusinessConfirmer>& editing, const Clock& clock);

} // namespace tav
