/*
 * Turns a stage number, the time of the report and a cancelled flag into what the reporter's and
 * the vault holder's portals show. Free functions map the stage to a screen, a progress look or a
 * card and build the localized texts. The two view models store the inputs, cache the texts in
 * refresh() and ignore a setter call that changes nothing. The screen and card signals are sent
 * only when the mapped result differs, not at each new stage.
 */
#include "features/death_sequence/views/portal_views.h"

#include "features/death_sequence/views/ds_kit.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"

#include <array>

namespace tav {

namespace {

// A step is active from activeFrom until doneFrom, where it counts as done; doneFrom must be the
// later stage.
struct ProgressStep {
    const char* labelKey;
    int activeFrom;
    int doneFrom;
};

// Steps may overlap: at stage 9 the first two are done and the last two both active, and at stage
// 11 all four are done.
constexpr std::array<ProgressStep, 4> progressSteps{{
    {"demoDeathSequenceReporterViewStepHolderWindow", 3, 5},
    {"demoDeathSequenceReporterViewStepVerification", 5, 7},
    {"demoDeathSequenceReporterViewStepLawyer", 7, 11},
    {"demoDeathSequenceReporterViewStepDelivery", 9, 11},
}};

// The relation is a key for relationshipLabel(), not a text to show, and lastSeen is a ready-made
// date string that is never parsed.
struct Vault {
    const char* id;
    const char* fullName;
    const char* relation;
    const char* lastSeen;
};

// The cast's names are the same in every language.
constexpr std::array<Vault, 4> vaultList{{
    {"samuel", "Samuel Ortega", "uncle", "2026-04-28"},
    {"devika", "Devika Desai-Kingsley", "aunt", "2026-05-02"},
    {"torsten", "Torsten Lindqvist", "familyFriend", "2025-12-11"},
    {"idris", "Idris Haddad", "friend", "2026-03-19"},
}};

} // namespace

ReporterScreen reporterScreen(int stage)
{
    if (stage <= 1)
        return ReporterScreen::selection;
    if (stage == 2)
        return ReporterScreen::form;
    // There is no upper limit: each stage from 3 on stays on the status screen.
    return ReporterScreen::status;
}

QString reporterScreenName(ReporterScreen screen)
{
    switch (screen) {
    case ReporterScreen::selection:
        return QStringLiteral("selection");
    case ReporterScreen::form:
        return QStringLiteral("form");
    case ReporterScreen::status:
        break;
    }
    return QStringLiteral("status");
}

ReporterRowLook reporterRowLook(int stage, int activeFrom, int doneFrom)
{
    // Done is tested first, because a stage past doneFrom is past activeFrom too; the other way
    // round, finished steps would stay active.
    if (stage >= doneFrom)
        return ReporterRowLook::done;
    if (stage >= activeFrom)
        return ReporterRowLook::active;
    return ReporterRowLook::pending;
}

QList<ReporterProgressRow> reporterProgressRows(const AppLocalizations& messages, int stage)
{
    QList<ReporterProgressRow> rows;
    for (const ProgressStep& step : progressSteps) {
        ReporterProgressRow row;
        row.label = messages.text(QLatin1String(step.labelKey));
        // The look is a fixed name that does not depend on the language; the status next to it is
        // the translated word.
        switch (reporterRowLook(stage, step.activeFrom, step.doneFrom)) {
        case ReporterRowLook::done:
            row.look = QStringLiteral("done");
            row.status = messages.text(QStringLiteral("demoDeathSequenceReporterViewComplete"));
            break;
        case ReporterRowLook::active:
            row.look = QStringLiteral("active");
            row.status = messages.text(QStringLiteral("demoDeathSequenceReporterViewActive"));
            break;
        case ReporterRowLook::pending:
            row.look = QStringLiteral("pending");
            row.status = messages.text(QStringLiteral("demoDeathSequenceReporterViewPending"));
            break;
        }
        rows << row;
    }
    return rows;
}

QList<ReporterVaultRow> reporterVaults(const AppLocalizations& messages)
{
    QList<ReporterVaultRow> rows;
    for (const Vault& v : vaultList) {
        ReporterVaultRow row;
        row.vaultId = QLatin1String(v.id);
        row.fullName = QString::fromUtf8(v.fullName);
        row.relation = relationshipLabel(messages, QLatin1String(v.relation));
        // The date is isolated before it goes into the sentence, so only the date is forced left
        // to right and not the words around it.
        row.lastSeen = messages.format(QStringLiteral("demoDeathSequenceReporterViewVaultLastSeen"),
                                       {{QStringLiteral("date"), dsLeftToRight(messages, QLatin1String(v.lastSeen))}});
        // Marks the one vault whose id equals reporterTargetVault(); if the id changes in the
        // list, it must change there as well, or no row is the target.
        row.target = row.vaultId == reporterTargetVault();
        rows << row;
    }
    return rows;
}

QString reporterTargetVault() { return QStringLiteral("samuel"); }

QString reporterStatusBody(const AppLocalizations& messages, std::optional<std::int64_t> reportSubmittedAt)
{
    // Without a report time the sentence carries "..." in its place.
    return messages.format(QStringLiteral("demoDeathSequenceReporterViewStatusBody"),
                           {{QStringLiteral("time"), dsLeftToRight(messages, dsTimestamp(reportSubmittedAt))}});
}

// Both row models must exist before refresh() fills them; they are children of this object and are
// reused for each later update.
ReporterViewModel::ReporterViewModel(QObject* parent)
    : QObject(parent), m_vaults(GadgetListModel::of<ReporterVaultRow>(this)),
      m_rows(GadgetListModel::of<ReporterProgressRow>(this))
{
    refresh();
}

void ReporterViewModel::setMessages(MessageSet* messages)
{
    if (m_messages == messages)
        return;
    m_messages = messages;
    refresh();
    Q_EMIT inputsChanged();
}

void ReporterViewModel::setStage(int stage)
{
    if (m_stage == stage)
        return;
    // The old screen has to be worked out before m_stage is overwritten. Going from 2 to 3 changes
    // form to status and signals; going from 3 to 4 stays on status and does not.
    const ReporterScreen before = reporterScreen(m_stage);
    m_stage = stage;
    refresh();
    Q_EMIT inputsChanged();
    // Sent last, so a listener finds the texts and rows already refreshed.
    if (reporterScreen(stage) != before)
        Q_EMIT screenChanged();
}

void ReporterViewModel::setReportSubmittedAt(const QVariant& at)
{
    // Compares the times, not the variants: undefined and null are both "none", and the same
    // number held in another numeric type is no change.
    if (dsOptionalTime(m_reportSubmittedAt) == dsOptionalTime(at))
        return;
    m_reportSubmittedAt = at;
    refresh();
    Q_EMIT inputsChanged();
}

void ReporterViewModel::refresh()
{
    const AppLocalizations& messages = dsMessagesOf(m_messages);
    // All three results are renewed before changed() goes out, so no listener sees a mix of old
    // and new.
    m_statusBody = reporterStatusBody(messages, dsOptionalTime(m_reportSubmittedAt));
    m_vaults->setRows(reporterVaults(messages));
    m_rows->setRows(reporterProgressRows(messages, m_stage));
    Q_EMIT changed();
}

HolderCard holderCard(int stage, bool cancelled)
{
    // A cancellation wins over any stage, even a completed one.
    if (cancelled)
        return HolderCard::cancelled;
    if (stage <= 2)
        return HolderCard::quiet;
    if (stage == 3)
        return HolderCard::firstAlert;
    if (stage == 4)
        return HolderCard::finalReminder;
    // The earlier tests leave stages 5 to 10 for this one: 7 gives veto and 11 falls through to
    // complete.
    if (stage <= 10)
        return HolderCard::veto;
    return HolderCard::complete;
}

QString holderCardName(HolderCard card)
{
    switch (card) {
    case HolderCard::cancelled:
        return QStringLiteral("cancelled");
    case HolderCard::quiet:
        return QStringLiteral("quiet");
    case HolderCard::firstAlert:
        return QStringLiteral("firstAlert");
    case HolderCard::finalReminder:
        return QStringLiteral("finalReminder");
    case HolderCard::veto:
        return QStringLiteral("veto");
    case HolderCard::complete:
        break;
    }
    return QStringLiteral("complete");
}

HolderAlert holderAlert(const AppLocalizations& messages, bool first)
{
    // Becomes the middle of the message ids: for the first alert, "Eyebrow" is looked up as
    // demoDeathSequenceVaultHolderViewFirstEyebrow.
    const QString part = first ? QStringLiteral("First") : QStringLiteral("Final");
    const auto text = [&](const char* what) {
        return messages.text(QStringLiteral("demoDeathSequenceVaultHolderView") + part + QLatin1String(what));
    };
    // Values are filled in by position, so their order has to follow the fields of HolderAlert.
    // The last one is a fixed name and is not translated.
    return {text("Eyebrow"), text("Heading"), text("Message"), text("Countdown"),
            first ? QStringLiteral("warning_amber") : QStringLiteral("notifications_active")};
}

QString holderSubmitted(const AppLocalizations& messages, std::optional<std::int64_t> reportSubmittedAt)
{
    return messages.format(QStringLiteral("demoDeathSequenceVaultHolderViewSubmitted"),
                           {{QStringLiteral("timestamp"), dsLeftToRight(messages, dsTimestamp(reportSubmittedAt))}});
}

VaultHolderViewModel::VaultHolderViewModel(QObject* parent) : QObject(parent) { refresh(); }

void VaultHolderViewModel::setMessages(MessageSet* messages)
{
    if (m_messages == messages)
        return;
    m_messages = messages;
    refresh();
    Q_EMIT inputsChanged();
}

void VaultHolderViewModel::setStage(int stage)
{
    if (m_stage == stage)
        return;
    const HolderCard before = holderCard(m_stage, m_cancelled);
    m_stage = stage;
    refresh();
    Q_EMIT inputsChanged();
    // While cancelled, the card is the same before and after, so a new stage does not send this
    // signal.
    if (holderCard(m_stage, m_cancelled) != before)
        Q_EMIT cardChanged();
}

void VaultHolderViewModel::setCancelled(bool cancelled)
{
    if (m_cancelled == cancelled)
        return;
    const HolderCard before = holderCard(m_stage, m_cancelled);
    m_cancelled = cancelled;
    // No refresh() here: the cached alert is chosen without regard to the flag, and the submitted
    // text depends only on the time and the messages.
    Q_EMIT inputsChanged();
    if (holderCard(m_stage, m_cancelled) != before)
        Q_EMIT cardChanged();
}

void VaultHolderViewModel::setReportSubmittedAt(const QVariant& at)
{
    // Returning early leaves the old variant in place, which reads as the same time.
    if (dsOptionalTime(m_reportSubmittedAt) == dsOptionalTime(at))
        return;
    m_reportSubmittedAt = at;
    refresh();
    Q_EMIT inputsChanged();
}

void VaultHolderViewModel::refresh()
{
    const AppLocalizations& messages = dsMessagesOf(m_messages);
    // Passing false makes the alert follow the stage alone. Only stage 4 gives the final wording;
    // every other stage holds the first alert's texts, even when its card is a different one.
    m_alert = holderAlert(messages, holderCard(m_stage, false) != HolderCard::finalReminder);
    m_submitted = holderSubmitted(messages, dsOptionalTime(m_reportSubmittedAt));
    Q_EMIT changed();
}

} // namespace tav
