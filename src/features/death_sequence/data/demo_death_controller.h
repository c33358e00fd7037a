#pragma once

#include "design/gadget_list_model.h"
#include "features/death_sequence/data/demo_death_state.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace tav {

class Clock;
class DemoIdSource;
class PreferenceStore;

// One vote as a row of the votes model.
struct DemoVoteRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString participantId MEMBER participantId)
    Q_PROPERTY(QString value MEMBER value)
public:
    QString participantId;
    QString value;
    bool operator==(const DemoVoteRow&) const = default;
};

// One audit event as a row of the log model.
struct DemoAuditRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString eventId MEMBER eventId)
    Q_PROPERTY(double ts MEMBER ts)
    Q_PROPERTY(QString eventKey MEMBER eventKey)
    Q_PROPERTY(QString meta MEMBER meta)
    Q_PROPERTY(QString hash MEMBER hash)
public:
    QString eventId;
    double ts = 0; // milliseconds since the epoch
    QString eventKey;
    QString meta; // empty when the event has none
    QString hash; // empty when the event has none
    bool operator==(const DemoAuditRow&) const = default;
};

// Holds the walkthrough's record for the life of the scope and is the one way
// to change it. Every operation ends in one or more publishes: the record is
// replaced, each field that changed signals on its own (so a view reading the
// stage is not touched when a vote changes), published() carries the whole
// record, and the whole document is written under demoDeathStateKey in the
// background, never awaited. A failed write is one "[walkthrough]" line; the
// record in memory stays, and the next publish writes all of it again.
//
// The record is read from the store when the controller is made and on
// reload(). It holds only the fixed demonstration cast, its votes and the
// simulated times and hashes, nothing of the owner's, so it is stored as plain
// text. A stored document of a later form is left as it is: the walkthrough
// then runs from the default record in memory and writes nothing.
//
// Time is the clock's, in milliseconds; event ids and hashes draw from the
// given source, which nothing else of the walkthrough shares.
class DemoDeathController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int stage READ stage NOTIFY stageChanged FINAL)
    Q_PROPERTY(QString activeRole READ activeRole NOTIFY activeRoleChanged FINAL)
    Q_PROPERTY(int activeParticipantIdx READ activeParticipantIdx NOTIFY activeParticipantIdxChanged FINAL)
    Q_PROPERTY(int activeBeneficiaryIdx READ activeBeneficiaryIdx NOTIFY activeBeneficiaryIdxChanged FINAL)
    Q_PROPERTY(QString speed READ speed NOTIFY speedChanged FINAL)
    Q_PROPERTY(bool holderCancelled READ holderCancelled NOTIFY holderCancelledChanged FINAL)
    // Optional times: a number of milliseconds, or undefined when absent.
    Q_PROPERTY(QVariant reportSubmittedAt READ reportSubmittedAt NOTIFY reportSubmittedAtChanged FINAL)
    Q_PROPERTY(QVariant lawyerAuthorizedAt READ lawyerAuthorizedAt NOTIFY lawyerAuthorizedAtChanged FINAL)
    // Empty when absent.
    Q_PROPERTY(QString authorizationCertHash READ authorizationCertHash NOTIFY authorizationCertHashChanged FINAL)
    Q_PROPERTY(tav::GadgetListModel* votes READ votesModel CONSTANT FINAL)
    Q_PROPERTY(int confirmedCount READ confirmedVotes NOTIFY votesChanged FINAL)
    Q_PROPERTY(tav::GadgetListModel* auditLog READ auditLogModel CONSTANT FINAL)
public:
    DemoDeathController(PreferenceStore& store, Clock& clock, DemoIdSource& ids, QObject* parent = nullptr);
    ~DemoDeathController() override;
    // The scope's controller (QML reaches it through the registry).
    static DemoDeathController* create(QQmlEngine* engine, QJSEngine*);

    const DemoDeathState& state() const { return m_state; }
    // Whether publishes are written (false while the stored document is of a
    // later form).
    bool writes() const { return !m_keepStored; }

    // Reads the stored document again, as when the controller was made; writes
    // nothing.
    void reload();

    Q_INVOKABLE void reset();
    Q_INVOKABLE void setStage(qint64 stage);
    Q_INVOKABLE void nextStage();
    Q_INVOKABLE void prevStage();
    void setRole(DemoDeathRole role);
    // A role by its stored name; false, changing nothing, for any other text.
    Q_INVOKABLE bool setRoleNamed(const QString& name);
    Q_INVOKABLE void setSpeed(const QString& speed);
    Q_INVOKABLE void setActiveParticipant(qint64 index);
    Q_INVOKABLE void setActiveBeneficiary(qint64 index);
    Q_INVOKABLE void submitReport();
    Q_INVOKABLE void vote(const QString& participantId, const QString& value);
    Q_INVOKABLE void holderCancel();
    Q_INVOKABLE void authorize();
    void appendAudit(const QString& eventKey, std::optional<QString> meta = std::nullopt,
                     std::optional<QString> hash = std::nullopt);

    // The prefix, "…" and a random value below 2^32 as eight lower-case
    // hexadecimal digits.
    QString genHash(const QString& prefix);

    int stage() const { return m_state.stage; }
    QString activeRole() const { return demoDeathRoleName(m_state.activeRole); }
    int activeParticipantIdx() const { return m_state.activeParticipantIdx; }
    int activeBeneficiaryIdx() const { return m_state.activeBeneficiaryIdx; }
    QString speed() const { return m_state.speed; }
    bool holderCancelled() const { return m_state.holderCancelled; }
    QVariant reportSubmittedAt() const;
    QVariant lawyerAuthorizedAt() const;
    QString authorizationCertHash() const { return m_state.authorizationCertHash.value_or(QString()); }
    GadgetListModel* votesModel() const { return m_votes; }
    int confirmedVotes() const { return confirmedCount(m_state.votes); }
    GadgetListModel* auditLogModel() const { return m_auditLog; }
    // The vote under a participant id; empty when it has none.
    Q_INVOKABLE QString voteOf(const QString& participantId) const;

Q_SIGNALS:
    // After every publish, with the record published.
    void published(const tav::DemoDeathState& state);
    void stageChanged();
    void activeRoleChanged();
    void activeParticipantIdxChanged();
    void activeBeneficiaryIdxChanged();
    void speedChanged();
    void holderCancelledChanged();
    void reportSubmittedAtChanged();
    void votesChanged();
    void lawyerAuthorizedAtChanged();
    void authorizationCertHashChanged();
    void auditLogChanged();

private:
    void publish(DemoDeathState next);
    void take(DemoDeathState next);
    void set(DemoDeathState::Changes changes) { publish(m_state.copyWith(std::move(changes))); }

    PreferenceStore& m_store;
    Clock& m_clock;
    DemoIdSource& m_ids;
    DemoDeathState m_state;
    bool m_keepStored = false;
    GadgetListModel* m_votes;
    GadgetListModel* m_auditLog;
};

} // namespace tav
