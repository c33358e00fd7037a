#pragma once

#include "design/gadget_list_model.h"
#include "features/death_sequence/data/demo_death_state.h"
#include "l10n/l10n.h"
#include "l10n/message_set.h"
#include "navigation/page_scopes.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tav {

class AppLocalizations;
class DemoDeathController;

// ---- The participants' portal ----

// The tone an outcome is marked with.
enum class VoteTone { neutral, green, rose, amber };
QString voteToneName(VoteTone tone);

// The tone of the recorded-vote pill: neutral for "pending" (the box without a
// vote), green for "confirmed", rose for "disputed", amber for any other value.
VoteTone recordedVoteTone(const QString& vote);
// The tone of a recap row's pill: the three answers their own, anything else
// neutral.
VoteTone recapVoteTone(const QString& vote);
// The label of a vote; any value but the three answers reads "Pending".
QString voteLabel(const AppLocalizations& messages, const QString& vote);

// The shown participant for a stored index: the nearest of the three.
int clampedParticipantIndex(int index);
// The vote under a participant's id; "pending" when there is none.
QString participantVote(const DemoVotes& votes, const QString& participantId);

// The sections the portal shows at a stage, top to bottom: "cycler" and
// "waiting" up to stage 4; from 5 "request", "response", "quorum",
// "evidence", "certificate" and "statement"; from 7 also "recap".
QStringList participantSections(int stage);

struct ParticipantRecapRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString participantId MEMBER participantId)
    Q_PROPERTY(QString fullName MEMBER fullName)
    Q_PROPERTY(QString initials MEMBER initials)
    // The relationship's words as they are (not lower-cased).
    Q_PROPERTY(QString relation MEMBER relation)
    // The vote's label (shown in capitals).
    Q_PROPERTY(QString label MEMBER label)
    // "neutral", "green", "rose" or "amber".
    Q_PROPERTY(QString tone MEMBER tone)
public:
    QString participantId;
    QString fullName;
    QString initials;
    QString relation;
    QString label;
    QString tone;
    bool operator==(const ParticipantRecapRow&) const = default;
};

// Everything the portal shows, from the three fields of the record it reads.
struct ParticipantPortal {
    int index = 0;
    QString participantId;
    QString fullName;
    QString initials;
    // The relationship's words, lower case.
    QString relation;
    QStringList sections;
    QString cyclerLabel;
    QString vote;
    QString voteLabel;
    int confirmations = 0;
    bool votingClosed = false;
    bool canVote = false;
    bool quorumReached = false;
    QString waitingBody;
    QString requestTitle;
    QString requestBody;
    QString responseText;
    // "pending" shows the box without a vote; else the pill in its tone.
    VoteTone pillTone = VoteTone::neutral;
    QString pillText;
    QString quorumText;
    QString quorumNote;
    // "Lucas Ortega, nephew" in the language's own comma.
    QString statementBy;
    QList<ParticipantRecapRow> recap;
};
ParticipantPortal participantPortal(const AppLocalizations& messages, int stage, int activeIndex,
                                    const DemoVotes& votes);

// The participants' portal as QML shows it. It follows the record's stage,
// shown participant and votes (those three fields' own signals), and its
// only effects are choosing the shown participant and that participant's
// vote, while voting is open and they have not voted.
class ParticipantViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(tav::MessageSet* messages READ messages WRITE setMessages NOTIFY messagesChanged FINAL)
    Q_PROPERTY(int index READ index NOTIFY changed FINAL)
    Q_PROPERTY(int count READ count CONSTANT FINAL)
    Q_PROPERTY(QString participantId READ participantId NOTIFY changed FINAL)
    Q_PROPERTY(QString fullName READ fullName NOTIFY changed FINAL)
    Q_PROPERTY(QString initials READ initials NOTIFY changed FINAL)
    // "waiting" or "verification".
    Q_PROPERTY(QString screen READ screen NOTIFY changed FINAL)
    Q_PROPERTY(QStringList sections READ sections NOTIFY changed FINAL)
    Q_PROPERTY(QString cyclerLabel READ cyclerLabel NOTIFY changed FINAL)
    Q_PROPERTY(QString vote READ vote NOTIFY changed FINAL)
    Q_PROPERTY(bool canVote READ canVote NOTIFY changed FINAL)
    Q_PROPERTY(bool votingClosed READ votingClosed NOTIFY changed FINAL)
    Q_PROPERTY(bool quorumReached READ quorumReached NOTIFY changed FINAL)
    Q_PROPERTY(int confirmations READ confirmations NOTIFY changed FINAL)
    Q_PROPERTY(QString waitingBody READ waitingBody NOTIFY changed FINAL)
    Q_PROPERTY(QString requestTitle READ requestTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString requestBody READ requestBody NOTIFY changed FINAL)
    Q_PROPERTY(QString responseText READ responseText NOTIFY changed FINAL)
    Q_PROPERTY(QString pillTone READ pillTone NOTIFY changed FINAL)
    Q_PROPERTY(QString pillText READ pillText NOTIFY changed FINAL)
    Q_PROPERTY(QString quorumText READ quorumText NOTIFY changed FINAL)
    Q_PROPERTY(QString quorumNote READ quorumNote NOTIFY changed FINAL)
    Q_PROPERTY(QString statementBy READ statementBy NOTIFY changed FINAL)
    Q_PROPERTY(bool recapShown READ recapShown NOTIFY changed FINAL)
    Q_PROPERTY(tav::GadgetListModel* recap READ recap CONSTANT FINAL)
public:
    explicit ParticipantViewModel(QObject* parent = nullptr);

    // Follows this record from now on (tests, and componentComplete with the
    // scopes' record).
    void attach(DemoDeathController& store);

    void classBegin() override {}
    void componentComplete() override;

    MessageSet* messages() const { return m_messages; }
    void setMessages(MessageSet* messages);

    int index() const { return m_portal.index; }
    static int count() { return 3; }
    QString participantId() const { return m_portal.participantId; }
    QString fullName() const { return m_portal.fullName; }
    QString initials() const { return m_portal.initials; }
    QString screen() const;
    QStringList sections() const { return m_portal.sections; }
    QString cyclerLabel() const { return m_portal.cyclerLabel; }
    QString vote() const { return m_portal.vote; }
    bool canVote() const { return m_portal.canVote; }
    bool votingClosed() const { return m_portal.votingClosed; }
    bool quorumReached() const { return m_portal.quorumReached; }
    int confirmations() const { return m_portal.confirmations; }
    QString waitingBody() const { return m_portal.waitingBody; }
    QString requestTitle() const { return m_portal.requestTitle; }
    QString requestBody() const { return m_portal.requestBody; }
    QString responseText() const { return m_portal.responseText; }
    QString pillTone() const { return voteToneName(m_portal.pillTone); }
    QString pillText() const { return m_portal.pillText; }
    QString quorumText() const { return m_portal.quorumText; }
    QString quorumNote() const { return m_portal.quorumNote; }
    QString statementBy() const { return m_portal.statementBy; }
    bool recapShown() const { return m_portal.sections.contains(QStringLiteral("recap")); }
    GadgetListModel* recap() const { return m_recap; }

    // Shows another participant.
    Q_INVOKABLE void show(int index);
    // The shown participant's vote ("confirmed", "disputed" or "needsTime");
    // nothing once they have voted or voting has closed, or for another value.
    Q_INVOKABLE void castVote(const QString& value);

Q_SIGNALS:
    void messagesChanged();
    void changed();

private:
    void refresh();

    PageScopes* m_scopes = nullptr;
    QPointer<MessageSet> m_messages;
    QPointer<DemoDeathController> m_store;
    ParticipantPortal m_portal;
    GadgetListModel* m_recap;
};

} // namespace tav
