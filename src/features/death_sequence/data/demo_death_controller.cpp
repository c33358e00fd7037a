/*
 * Runs a demo walkthrough whose whole progress sits in one state value, m_state, and keeps it in
 * the preference store. reload reads the stored document and publish writes it; both pass the new
 * state through take, which swaps it in and signals the fields that differ. The actions describe
 * their change as a patch of named fields, and the steps worth recording also add an event to the
 * audit log. The vote and audit lists shown to QML are copies that take refreshes from the state.
 */
#include "features/death_sequence/data/demo_death_controller.h"

#include "core/background.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/death_sequence/death_sequence_scope.h"
#include "platform/preference_store.h"
#include "surface/demo_surface_controller.h"

#include <QDebug>
#include <QJSEngine>
#include <QQmlEngine>

#include <algorithm>
#include <utility>

namespace tav {

namespace {

const QString area = QStringLiteral("walkthrough");

QList<DemoVoteRow> voteRows(const DemoVotes& votes)
{
    // Rows keep the order of the votes, which is the order in which participants first voted.
    QList<DemoVoteRow> rows;
    rows.reserve(votes.size());
    for (const auto& [id, vote] : votes)
        rows.append({id, vote});
    return rows;
}

QList<DemoAuditRow> auditRows(const QList<DemoAuditEvent>& events)
{
    QList<DemoAuditRow> rows;
    rows.reserve(events.size());
    // The time becomes a double, the number type of JavaScript, which holds millisecond times
    // exactly. A missing meta or hash becomes an empty string, so a row does not tell the two
    // apart.
    for (const DemoAuditEvent& event : events)
        rows.append({event.id, double(event.ts), event.eventKey, event.meta.value_or(QString()),
                     event.hash.value_or(QString())});
    return rows;
}

// No time becomes an invalid QVariant, which QML sees as undefined, so it stays distinct from a
// time of 0.
QVariant optionalTime(const std::optional<std::int64_t>& ms) { return ms ? QVariant(qint64(*ms)) : QVariant(); }

// Clamps before narrowing to int: 4294967297 becomes `high`, where narrowing first would turn it
// into 1. std::clamp needs low to be no greater than high.
int clamped(qint64 value, int low, int high) { return int(std::clamp<qint64>(value, low, high)); }

} // namespace

DemoDeathController::DemoDeathController(PreferenceStore& store, Clock& clock, DemoIdSource& ids, QObject* parent)
    : QObject(parent), m_store(store), m_clock(clock), m_ids(ids), m_votes(GadgetListModel::of<DemoVoteRow>(this)),
      m_auditLog(GadgetListModel::of<DemoAuditRow>(this))
{
    // Comes after both list models exist, since take may fill them.
    reload();
}

DemoDeathController::~DemoDeathController() = default;

DemoDeathController* DemoDeathController::create(QQmlEngine* engine, QJSEngine*)
{
    DemoDeathController* controller = &ScopeRegistry::fromEngine(engine).get<DeathSequenceScope>().demoDeath();
    // The engine would otherwise own the singleton it gets from this function and delete it,
    // although the object belongs to the scope.
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}

void DemoDeathController::reload()
{
    const DemoDeathLoad load = readDemoDeathDocument(m_store.getString(demoDeathStateKey));
    // The flag still holds the previous load's answer here, so repeated reloads of the same newer
    // document warn once.
    if (load.newer && !m_keepStored)
        qWarning().noquote() << QStringLiteral("[%1] the stored walkthrough was written by a later version; it is "
                                               "left as it is and this run is not stored")
                                    .arg(area);
    // Set before take, whose signals can lead to a publish that reads this flag. A later reload
    // that finds no newer document turns storing on again.
    m_keepStored = load.newer;
    take(load.state);
}

void DemoDeathController::take(DemoDeathState next)
{
    // The new state is in place before any signal, so a handler that reads several properties sees
    // them all from the same state. Both lists are refreshed first for the same reason.
    const DemoDeathState previous = std::exchange(m_state, std::move(next));
    if (previous.votes != m_state.votes)
        m_votes->setRows(voteRows(m_state.votes));
    if (previous.auditLog != m_state.auditLog)
        m_auditLog->setRows(auditRows(m_state.auditLog));
    if (previous.stage != m_state.stage)
        Q_EMIT stageChanged();
    if (previous.activeRole != m_state.activeRole)
        Q_EMIT activeRoleChanged();
    if (previous.activeParticipantIdx != m_state.activeParticipantIdx)
        Q_EMIT activeParticipantIdxChanged();
    if (previous.activeBeneficiaryIdx != m_state.activeBeneficiaryIdx)
        Q_EMIT activeBeneficiaryIdxChanged();
    if (previous.speed != m_state.speed)
        Q_EMIT speedChanged();
    if (previous.holderCancelled != m_state.holderCancelled)
        Q_EMIT holderCancelledChanged();
    if (previous.reportSubmittedAt != m_state.reportSubmittedAt)
        Q_EMIT reportSubmittedAtChanged();
    if (previous.votes != m_state.votes)
        Q_EMIT votesChanged();
    if (previous.lawyerAuthorizedAt != m_state.lawyerAuthorizedAt)
        Q_EMIT lawyerAuthorizedAtChanged();
    if (previous.authorizationCertHash != m_state.authorizationCertHash)
        Q_EMIT authorizationCertHashChanged();
    if (previous.auditLog != m_state.auditLog)
        Q_EMIT auditLogChanged();
}

void DemoDeathController::publish(DemoDeathState next)
{
    take(std::move(next));
    // Listeners hear of each publish, even one that changed no field or that is not stored because
    // a newer document is being kept.
    Q_EMIT published(m_state);
    if (m_keepStored)
        return;
    // Started, never awaited: the store keeps writes in order and joins those
    // waiting, so a burst of publishes ends with the last record in the file.
    runInBackground(m_store.setString(demoDeathStateKey, QString::fromStdString(demoDeathDocument(m_state))), this,
                    {area, {}});
}

void DemoDeathController::reset() { publish(defaultDemoDeathState()); }

void DemoDeathController::setStage(qint64 stage)
{
    set({.stage = clamped(stage, demoDeathFirstStage, demoDeathLastStage)});
}

// Stops at the last stage, so a further call leaves the stage where it is.
void DemoDeathController::nextStage() { set({.stage = std::min(demoDeathLastStage, m_state.stage + 1)}); }

void DemoDeathController::prevStage() { set({.stage = std::max(demoDeathFirstStage, m_state.stage - 1)}); }

void DemoDeathController::setRole(DemoDeathRole role) { set({.activeRole = role}); }

bool DemoDeathController::setRoleNamed(const QString& name)
{
    // An unknown name leaves the role as it was, and the caller learns of it from the false
    // result.
    const std::optional<DemoDeathRole> role = demoDeathRoleNamed(name);
    if (role)
        setRole(*role);
    return role.has_value();
}

void DemoDeathController::setSpeed(const QString& speed) { set({.speed = speed}); }

void DemoDeathController::setActiveParticipant(qint64 index)
{
    set({.activeParticipantIdx = clamped(index, 0, int(demoDeathParticipants().size()) - 1)});
}

void DemoDeathController::setActiveBeneficiary(qint64 index)
{
    set({.activeBeneficiaryIdx = clamped(index, 0, int(demoBeneficiaryDeliveries().size()) - 1)});
}

void DemoDeathController::submitReport()
{
    set({.reportSubmittedAt = m_clock.nowMs()});
    appendAudit(QStringLiteral("reportSubmitted"), QStringLiteral("Lucas Ortega"));
}

void DemoDeathController::vote(const QString& participantId, const QString& value)
{
    // Works on a copy, as m_state must stay unchanged for take to find the difference. A second
    // vote by the same participant replaces the first in its place, so the votes hold one entry
    // per participant while the audit log gains an event each time.
    DemoVotes votes = m_state.votes;
    const auto it = std::find_if(votes.begin(), votes.end(), [&](const auto& v) { return v.first == participantId; });
    if (it != votes.end())
        it->second = value;
    else
        votes.append({participantId, value});
    set({.votes = std::move(votes)});
    const auto& people = demoDeathParticipants();
    const auto person = std::find_if(people.begin(), people.end(), [&](const auto& p) { return p.id == participantId; });
    // An id that matches no participant is still recorded, with the id itself standing in for the
    // name.
    appendAudit(QStringLiteral("vote.") + value, person != people.end() ? person->fullName : participantId);
}

void DemoDeathController::holderCancel()
{
    set({.stage = demoDeathFirstStage, .holderCancelled = true});
    // The event has neither meta nor hash. The votes and earlier audit events are not part of the
    // patch above.
    appendAudit(QStringLiteral("holderCancelled"));
}

void DemoDeathController::authorize()
{
    const std::int64_t now = m_clock.nowMs();
    // Made once and used three times, so the state and the first and last events below carry the
    // same hash; another genHash call would draw a new number. The events are appended in the
    // order in which the log shows them.
    const QString certificate = genHash(QStringLiteral("0xC0FF"));
    set({.lawyerAuthorizedAt = now, .authorizationCertHash = certificate});
    appendAudit(QStringLiteral("lawyerAuthorized"), std::nullopt, certificate);
    appendAudit(QStringLiteral("quorumVerified"));
    appendAudit(QStringLiteral("legalAuthorityConfirmed"));
    appendAudit(QStringLiteral("packagesUnlocked"));
    appendAudit(QStringLiteral("secretGardenDestroyed"), std::nullopt, genHash(QStringLiteral("0xDEAD")));
    appendAudit(QStringLiteral("certificateGenerated"), std::nullopt, certificate);
}

void DemoDeathController::appendAudit(const QString& eventKey, std::optional<QString> meta, std::optional<QString> hash)
{
    // The id and the time come from one reading of the clock.
    const std::int64_t now = m_clock.nowMs();
    DemoAuditEvent event;
    // The second part tells apart events of the same millisecond, which authorize can produce with
    // its six in a row. It is in base 36: time 1700000000000 and number 36 give
    // "1700000000000-10".
    event.id = QString::number(now) + QLatin1Char('-') + QString::number(m_ids.next(), 36);
    event.ts = now;
    event.eventKey = eventKey;
    event.meta = std::move(meta);
    event.hash = std::move(hash);
    // Appending to the copy detaches it from the log in m_state, so take can still compare the old
    // log with the new one.
    QList<DemoAuditEvent> log = m_state.auditLog;
    log.append(std::move(event));
    set({.auditLog = std::move(log)});
}

QString DemoDeathController::genHash(const QString& prefix)
{
    // Nothing is hashed: the result is the prefix, an ellipsis and the next number in hex, padded
    // to eight digits. Prefix 0xC0FF and number 255 give "0xC0FF…000000ff". The numbers come from
    // the same source as the event ids.
    return prefix + QChar(0x2026) + QStringLiteral("%1").arg(m_ids.next(), 8, 16, QLatin1Char('0'));
}

QVariant DemoDeathController::reportSubmittedAt() const { return optionalTime(m_state.reportSubmittedAt); }
QVariant DemoDeathController::lawyerAuthorizedAt() const { return optionalTime(m_state.lawyerAuthorizedAt); }

QString DemoDeathController::voteOf(const QString& participantId) const
{
    // An empty string means that the participant has not voted.
    return m_state.voteOf(participantId).value_or(QString());
}

} // namespace tav
