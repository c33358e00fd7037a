/*
 * Computes what the participants' portal shows from a stage, a participant index and the votes,
 * and offers it to QML. participantPortal() builds the whole snapshot without side effects; the
 * view model keeps the latest one, rebuilds it when the attached controller signals a change or
 * the messages are replaced, and announces it with one changed(). Until a controller is attached,
 * the default state is shown. Choosing a participant and voting are only passed on to the
 * controller, and the snapshot follows when its signals arrive.
 */
#include "features/death_sequence/views/participant_view.h"

#include "core/scope_registry.h"
#include "features/death_sequence/data/demo_death_controller.h"
#include "features/death_sequence/death_sequence_scope.h"
#include "features/death_sequence/views/ds_kit.h"
#include "l10n/app_localizations.h"
#include "l10n/locales.h"

#include <algorithm>

namespace tav {

namespace {

// Call sites give only the end of a message id, so searching the code for a full id will not find
// its use.
QString text(const AppLocalizations& messages, const char* key)
{
    return messages.text(QStringLiteral("demoDeathSequenceParticipantView") + QLatin1String(key));
}

QString format(const AppLocalizations& messages, const char* key, const QHash<QString, QString>& args)
{
    return messages.format(QStringLiteral("demoDeathSequenceParticipantView") + QLatin1String(key), args);
}

// Confirmations needed for the quorum; the number is also put into the quorum text.
constexpr int quorum = 2;
// Below this stage the portal only has the waiting card under the cycler; from votingClosedStage
// on, votes are no longer taken and the recap appears.
constexpr int firstVerificationStage = 5;
constexpr int votingClosedStage = 7;

} // namespace

QString voteToneName(VoteTone tone)
{
    // With no default label, a compiler that checks enum switches can point out a tone that was
    // added but not handled. Neutral shares the return at the end.
    switch (tone) {
    case VoteTone::green:
        return QStringLiteral("green");
    case VoteTone::rose:
        return QStringLiteral("rose");
    case VoteTone::amber:
        return QStringLiteral("amber");
    case VoteTone::neutral:
        break;
    }
    return QStringLiteral("neutral");
}

VoteTone recordedVoteTone(const QString& vote)
{
    if (vote == u"pending")
        return VoteTone::neutral;
    if (vote == u"confirmed")
        return VoteTone::green;
    if (vote == u"disputed")
        return VoteTone::rose;
    // Both "needsTime" and an unknown value end up here, whereas recapVoteTone() gives an unknown
    // value the neutral tone.
    return VoteTone::amber;
}

VoteTone recapVoteTone(const QString& vote)
{
    if (vote == u"confirmed")
        return VoteTone::green;
    if (vote == u"disputed")
        return VoteTone::rose;
    if (vote == u"needsTime")
        return VoteTone::amber;
    return VoteTone::neutral;
}

QString voteLabel(const AppLocalizations& messages, const QString& vote)
{
    if (vote == u"confirmed")
        return text(messages, "VoteConfirmed");
    if (vote == u"disputed")
        return text(messages, "VoteDisputed");
    if (vote == u"needsTime")
        return text(messages, "VoteNeedsTime");
    return text(messages, "VotePending");
}

// With three participants, -1 becomes 0 and 7 becomes 2. The list must not be empty, or the upper
// bound would fall below the lower one.
int clampedParticipantIndex(int index) { return std::clamp(index, 0, int(demoDeathParticipants().size()) - 1); }

QString participantVote(const DemoVotes& votes, const QString& participantId)
{
    // The first entry with the id wins.
    for (const auto& [id, value] : votes)
        if (id == participantId)
            return value;
    return QStringLiteral("pending");
}

// The names are also read back: screen() looks for "waiting" and recapShown() for "recap", so
// renaming one here means changing it there.
QStringList participantSections(int stage)
{
    if (stage < firstVerificationStage)
        return {QStringLiteral("cycler"), QStringLiteral("waiting")};
    QStringList sections{QStringLiteral("cycler"),   QStringLiteral("request"),     QStringLiteral("response"),
                         QStringLiteral("quorum"),   QStringLiteral("evidence"),    QStringLiteral("certificate"),
                         QStringLiteral("statement")};
    if (stage >= votingClosedStage)
        sections << QStringLiteral("recap");
    return sections;
}

ParticipantPortal participantPortal(const AppLocalizations& messages, int stage, int activeIndex,
                                    const DemoVotes& votes)
{
    ParticipantPortal p;
    // Clamped before the lookup on the next line, so a stored index that is out of range cannot
    // read past the list.
    p.index = clampedParticipantIndex(activeIndex);
    const DemoDeathPerson& person = demoDeathParticipants()[std::size_t(p.index)];
    p.participantId = person.id;
    p.fullName = person.fullName;
    p.initials = dsInitials(person.fullName);
    // Lower case because the words go into the middle of a sentence; the recap rows below keep the
    // original case.
    p.relation = relationshipLabel(messages, person.relation).toLower();
    p.sections = participantSections(stage);
    // The placeholder's name in the messages, not a person's name.
    const QString name = QStringLiteral("fullName");
    p.cyclerLabel = format(messages, "CyclerLabel",
                           {{QStringLiteral("n"), QString::number(p.index + 1)},
                            {QStringLiteral("count"), QString::number(demoDeathParticipants().size())},
                            {name, p.fullName}});
    p.vote = participantVote(votes, person.id);
    p.voteLabel = voteLabel(messages, p.vote);
    p.confirmations = confirmedCount(votes);
    p.votingClosed = stage >= votingClosedStage;
    p.canVote = p.vote == u"pending" && !p.votingClosed;
    // Reaching the quorum does not end the voting: two confirmations at stage 5 set this to true,
    // yet a participant who is still pending can vote.
    p.quorumReached = p.confirmations >= quorum;

    p.waitingBody = format(messages, "WaitingBody", {{name, p.fullName}});
    p.requestTitle = format(messages, "RequestTitle", {{name, p.fullName}});
    p.requestBody = format(messages, "RequestBody", {{name, p.fullName}, {QStringLiteral("relation"), p.relation}});
    // canVote already implies a pending vote, so the second branch is reached only when voting
    // closed without an answer, and the last one once an answer is recorded.
    if (p.canVote)
        p.responseText = format(messages, "ActionBody", {{name, p.fullName}});
    else if (p.vote == u"pending")
        p.responseText = text(messages, "ClosedBody");
    else
        p.responseText = text(messages, "RecordedBody");
    p.pillTone = recordedVoteTone(p.vote);
    p.pillText = p.vote == u"pending" ? text(messages, "NoResponse")
                                      : format(messages, "YouVoted", {{QStringLiteral("label"), p.voteLabel}});
    // The number handed over for the plural is the confirmations, while the "count" placeholder
    // carries how many participants there are.
    p.quorumText = messages.plural(QStringLiteral("demoDeathSequenceParticipantViewQuorumCount"), p.confirmations,
                                   {{QStringLiteral("count"), QString::number(demoDeathParticipants().size())},
                                    {QStringLiteral("quorum"), QString::number(quorum)}});
    p.quorumNote = text(messages, p.quorumReached ? "QuorumReached" : "QuorumAwaiting");
    // The statement has a fixed author, whichever participant is shown; only the relationship word
    // changes with the language.
    p.statementBy = format(messages, "StatementBy",
                           {{name, QStringLiteral("Lucas Ortega")},
                            {QStringLiteral("relation"), relationshipLabel(messages, QStringLiteral("nephew")).toLower()}});

    // Rows are built at every stage, in the order of the cast; whether they are seen is decided by
    // the "recap" section.
    for (const DemoDeathPerson& other : demoDeathParticipants()) {
        const QString vote = participantVote(votes, other.id);
        p.recap << ParticipantRecapRow{other.id,
                                       other.fullName,
                                       dsInitials(other.fullName),
                                       relationshipLabel(messages, other.relation),
                                       voteLabel(messages, vote),
                                       voteToneName(recapVoteTone(vote))};
    }
    return p;
}

// The row model is created once and then only refilled, which lets the recap property be CONSTANT.
// The first refresh() gives QML bindings full values before a controller or messages are set.
ParticipantViewModel::ParticipantViewModel(QObject* parent)
    : QObject(parent), m_recap(GadgetListModel::of<ParticipantRecapRow>(this))
{
    refresh();
}

void ParticipantViewModel::attach(DemoDeathController& store)
{
    // Drops every connection to the former controller, which could otherwise still trigger
    // refreshes. It also keeps a second attach() of the same controller from doubling the
    // connections.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    // The controller is not owned; the QPointer turns null when it is destroyed, and a later
    // refresh() falls back to the default state.
    m_store = &store;
    connect(&store, &DemoDeathController::stageChanged, this, &ParticipantViewModel::refresh);
    connect(&store, &DemoDeathController::activeParticipantIdxChanged, this, &ParticipantViewModel::refresh);
    connect(&store, &DemoDeathController::votesChanged, this, &ParticipantViewModel::refresh);
    refresh();
}

// QML calls this after the initial properties are set, so the scopes can be used here but not in
// the constructor. Without a registry the default state stays.
void ParticipantViewModel::componentComplete()
{
    if (ScopeRegistry* registry = registryOf(m_scopes, "walkthrough-participants"))
        attach(registry->get<DeathSequenceScope>().demoDeath());
}

void ParticipantViewModel::setMessages(MessageSet* messages)
{
    if (m_messages == messages)
        return;
    m_messages = messages;
    refresh();
    Q_EMIT messagesChanged();
}

QString ParticipantViewModel::screen() const
{
    return m_portal.sections.contains(QStringLiteral("waiting")) ? QStringLiteral("waiting")
                                                                 : QStringLiteral("verification");
}

void ParticipantViewModel::show(int index)
{
    // The index is passed on as it is; refresh() clamps whatever comes back from the record.
    if (m_store)
        m_store->setActiveParticipant(index);
}

void ParticipantViewModel::castVote(const QString& value)
{
    // Checked here as well as in the view, because QML can call this at any time.
    if (!m_store || !m_portal.canVote)
        return;
    // "pending" is refused too, so an answer cannot be withdrawn this way.
    if (value != u"confirmed" && value != u"disputed" && value != u"needsTime")
        return;
    // Uses the id from the snapshot, so the vote goes to the participant on screen.
    m_store->vote(m_portal.participantId, value);
}

void ParticipantViewModel::refresh()
{
    const AppLocalizations& messages = dsMessagesOf(m_messages);
    if (m_store) {
        const DemoDeathState& state = m_store->state();
        m_portal = participantPortal(messages, state.stage, state.activeParticipantIdx, state.votes);
    } else {
        m_portal = participantPortal(messages, defaultDemoDeathState().stage, 0, defaultDemoDeathState().votes);
    }
    // The snapshot is replaced before the rows are set and changed() is emitted, so whoever reacts
    // to either reads the new values.
    m_recap->setRows(m_portal.recap);
    Q_EMIT changed();
}

} // namespace tav
