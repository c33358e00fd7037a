/*
 * Provides the rules behind the delivery settings: the known values with their labels, the edits
 * of the trigger, confirmer, verifier and matrix lists, and the step from form text to a
 * confirmer. The edits leave their input alone and return a changed copy, so nothing happens until
 * the caller stores the result. In the matrix a recipient has an entry only after a first toggle;
 * until then the recipient's own sections stand in.
 */
#include "features/pellory/delivery/delivery_rules.h"

#include "core/clock.h"
#include "features/pellory/access/access_vocabulary.h"
#include "l10n/app_localizations.h"

#include <algorithm>

namespace tav {

namespace {

// The label under `prefix` and the value's words, for a value of the table;
// the value itself for any other.
QString labelOf(const AppLocalizations& messages, const char* prefix, const QStringList& table, const QString& value)
{
    // A value outside the table, perhaps from a stored document, never reaches the message lookup
    // and is shown as it stands.
    return table.contains(value) ? messages.text(wordsKey(prefix, value)) : value;
}

template <typename R>
QList<R> withoutId(const QList<R>& records, const QString& id)
{
    // Drops every record with the id, not just the first; an unknown id gives an equal copy.
    QList<R> out;
    for (const R& record : records)
        if (record.id != id)
            out.append(record);
    return out;
}

std::optional<QString> noneIfEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

// labelOf() looks up a message for each value in this table, so a value added here needs a message
// for its words too. The same holds for the three tables below.
const QStringList& pelloryTriggerValues()
{
    static const QStringList values{QStringLiteral("legal_death"),      QStringLiteral("court_incapacity"),
                                    inactivityTrigger,                  QStringLiteral("manual_successor"),
                                    QStringLiteral("regulatory_intervention"), QStringLiteral("key_person_event")};
    return values;
}

const QStringList& inactivityValues()
{
    static const QStringList values{QStringLiteral("30_days"), QStringLiteral("45_days"), QStringLiteral("60_days"),
                                    QStringLiteral("90_days")};
    return values;
}

const QStringList& confirmationRuleValues()
{
    // "any_one" is also the default rule of PelloryProSettings, so it has to stay listed for an
    // untouched setting to get a translated label.
    static const QStringList values{QStringLiteral("any_one"), QStringLiteral("at_least_two"),
                                    QStringLiteral("all_required")};
    return values;
}

const QStringList& confirmerRoles()
{
    // The words are stored as they are written here, and "Lawyer" is the default role of a new
    // BusinessConfirmer; rewording one leaves stored records with a value outside the table.
    static const QStringList values{
        QStringLiteral("Lawyer"),       QStringLiteral("Accountant"), QStringLiteral("Business Partner"),
        QStringLiteral("Board Member"), QStringLiteral("Executor"),   QStringLiteral("Notary"),
        QStringLiteral("Compliance Officer"), QStringLiteral("Data Protection Officer"), QStringLiteral("Other"),
    };
    return values;
}

QString pelloryTriggerLabel(const AppLocalizations& messages, const QString& trigger)
{
    return labelOf(messages, "pelloryTrigger", pelloryTriggerValues(), trigger);
}

QString inactivityLabel(const AppLocalizations& messages, const QString& period)
{
    return labelOf(messages, "pelloryInactivity", inactivityValues(), period);
}

QString confirmationRuleLabel(const AppLocalizations& messages, const QString& rule)
{
    return labelOf(messages, "pelloryRule", confirmationRuleValues(), rule);
}

QString confirmerRoleLabel(const AppLocalizations& messages, const QString& role)
{
    return labelOf(messages, "pelloryConfirmerRole", confirmerRoles(), role);
}

QStringList toggledTriggers(const QStringList& triggers, const QString& trigger)
{
    // The number removed tells whether the trigger was on. Switching "a" off and on again in {"a",
    // "b"} gives {"b"}, then {"b", "a"}: it returns at the end.
    QStringList out = triggers;
    if (out.removeAll(trigger) == 0)
        out.append(trigger);
    return out;
}

QList<BusinessConfirmer> withConfirmer(const QList<BusinessConfirmer>& confirmers, const BusinessConfirmer& confirmer)
{
    QList<BusinessConfirmer> out = confirmers;
    // A known id is replaced where it stands, so an edited confirmer keeps its place in the list;
    // an unknown one goes to the end.
    bool replaced = false;
    for (BusinessConfirmer& one : out) {
        if (one.id == confirmer.id) {
            one = confirmer;
            replaced = true;
        }
    }
    if (!replaced)
        out.append(confirmer);
    return out;
}

QList<BusinessConfirmer> withoutConfirmer(const QList<BusinessConfirmer>& confirmers, const QString& id)
{
    return withoutId(confirmers, id);
}

QList<VerifierProfessional> withoutVerifier(const QList<VerifierProfessional>& verifiers, const QString& id)
{
    return withoutId(verifiers, id);
}

QString triggersSummary(const AppLocalizations& messages, const QStringList& triggers)
{
    if (triggers.isEmpty())
        return messages.text(QStringLiteral("pelloryDeliveryNoTriggers"));
    QStringList labels;
    for (const QString& trigger : triggers)
        labels.append(pelloryTriggerLabel(messages, trigger));
    return labels.join(QStringLiteral(", "));
}

QStringList tickedSections(const DeliveryMatrix& matrix, const QString& recipientId, const QStringList& ownSections)
{
    // An entry counts even when its list is empty: a recipient with every section unticked stays
    // that way and does not fall back to ownSections.
    const auto entry = std::find_if(matrix.begin(), matrix.end(), [&](const auto& e) { return e.first == recipientId; });
    return entry != matrix.end() ? entry->second : ownSections;
}

DeliveryMatrix toggledCell(const DeliveryMatrix& matrix, const QString& recipientId, const QStringList& ownSections,
                           const QString& section)
{
    // The first toggle starts from the recipient's own sections: with own {"a", "b"} and no entry,
    // toggling "a" stores {"b"}. From then on the entry decides, and later changes of ownSections
    // no longer show.
    QStringList sections = tickedSections(matrix, recipientId, ownSections);
    if (sections.removeAll(section) == 0)
        sections.append(section);
    DeliveryMatrix out = matrix;
    const auto entry = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.first == recipientId; });
    // The entry is kept even when its last section goes, since removing it would make
    // tickedSections() return ownSections again.
    if (entry != out.end())
        entry->second = sections;
    else
        out.append({recipientId, sections});
    return out;
}

VerifierStatusTone verifierStatusTone(const QString& status)
{
    // The colours are read as ARGB, and fromRgba() is needed to keep the alpha: 0x26 is 38 of 255,
    // about 15 percent. Any status not named here, "pending" included, gets the last pair.
    if (status == u"completed")
        return {QColor::fromRgba(0xFF34D399), QColor::fromRgba(0x2634D399)};
    if (status == u"assigned")
        return {QColor::fromRgba(0xFF60A5FA), QColor::fromRgba(0x263B82F6)};
    return {QColor::fromRgba(0xFFE0A53C), QColor::fromRgba(0x26E0A53C)};
}

// Text shorter than three characters is taken whole; "legal" gives "LEG".
QString sectionHeading(const QString& section) { return section.left(3).toUpper(); }

// No confirmer gives ConfirmerDraft's own defaults. The values are passed by position, so their
// order has to follow ConfirmerDraft. An absent phone or notes becomes empty text, which
// confirmerFromDraft() turns back into none.
ConfirmerDraft confirmerDraftOf(const std::optional<BusinessConfirmer>& confirmer)
{
    if (!confirmer)
        return {};
    return {confirmer->fullName, confirmer->email, confirmer->role, confirmer->phone.value_or(QString()),
            confirmer->notes.value_or(QString())};
}

// Base 36 keeps the id short: 1000 gives "conf_rs".
QString newConfirmerId(std::int64_t epochMs) { return QStringLiteral("conf_") + QString::number(epochMs, 36); }

std::optional<BusinessConfirmer> confirmerFromDraft(const ConfirmerDraft& draft,
                                                    const std::optional<BusinessConfirmer>& editing, const Clock& clock)
{
    // Trimmed before the test, so a name or email of blanks alone counts as missing and no
    // confirmer is made.
    const QString name = draft.fullName.trimmed();
    const QString email = draft.email.trimmed();
    if (name.isEmpty() || email.isEmpty())
        return std::nullopt;
    BusinessConfirmer out;
    // An edited confirmer keeps its id, which is what lets withConfirmer() replace the old record
    // instead of adding a second; the clock is read only for a new one.
    out.id = editing ? editing->id : newConfirmerId(clock.nowMs());
    out.fullName = name;
    out.email = email;
    out.role = draft.role;
    out.phone = noneIfEmpty(draft.phone.trimmed());
    out.notes = noneIfEmpty(draft.notes.trimmed());
    return out;
}

} // namespace tav
