#pragma once

#include "design/gadget_list_model.h"
#include "features/death_sequence/data/demo_death_state.h"
#include "l10n/l10n.h"
#include "l10n/message_set.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

namespace tav {

// The vocabulary of the explore mode's control panel: what each of the eleven
// stages is called, what it shows and what to try, which portal suits it, and
// how the five roles are named and drawn; and what the panel derives from the
// record's stage, active role, speed and the two person indexes.

// The stage whose texts a number reads: itself from 1 to 10, the last stage
// for any other number (so 0, 12 and negative numbers read as the last).
int demoVocabularyStage(int stage);

QString demoStageName(const AppLocalizations& messages, int stage);
QString demoStageDescription(const AppLocalizations& messages, int stage);
QString demoStageHint(const AppLocalizations& messages, int stage);
// The portal to look at during a stage (numbers outside 1..10 as the last).
DemoDeathRole demoSuggestedRole(int stage);

// The role buttons' order, which is not the order of DemoDeathRole.
const std::array<DemoDeathRole, demoDeathRoleCount>& demoPanelRoleOrder();
QString demoRoleLabel(const AppLocalizations& messages, DemoDeathRole role);
// The icon's ligature name.
QString demoRoleIcon(DemoDeathRole role);

// How a timeline row looks beside the current stage.
enum class DemoTimelineLook { done, current, later };
DemoTimelineLook demoTimelineLook(int currentStage, int rowStage);
QString demoTimelineLookName(DemoTimelineLook look);
// The ligature name of a look's status mark.
QString demoTimelineMark(DemoTimelineLook look);

// "Back" goes down a stage; there is none below the first.
bool demoBackEnabled(int stage);
// At the last stage the next button is the inert "Sequence complete".
bool demoSequenceComplete(int stage);
// What the next button names: the following stage, or "Sequence complete".
QString demoNextLabel(const AppLocalizations& messages, int stage);
// Whether the active role already is the one the stage suggests.
bool demoSuggestionMet(int stage, DemoDeathRole active);
// The role button that carries the suggestion's dot: the suggested one while
// it is not active, else none.
std::optional<DemoDeathRole> demoDotRole(int stage, DemoDeathRole active);

// The speed switch: "demo" reads as demo speed; anything else as real time.
struct DemoSpeedLook {
    bool demo = true;
    QString label;
    QString tooltip;
    // What a tap stores.
    QString next;
    bool operator==(const DemoSpeedLook&) const = default;
};
DemoSpeedLook demoSpeedLook(const AppLocalizations& messages, const QString& speed);

// The person stepper, shown for the participants' and the beneficiaries'
// portals: the person at the index, their position from 1 and the total.
struct DemoPersonStep {
    bool shown = false;
    QString name;
    int position = 0;
    int total = 0;
    // "Devika Desai-Kingsley (1/3)".
    QString text;
    bool operator==(const DemoPersonStep&) const = default;
};
DemoPersonStep demoPersonStep(const AppLocalizations& messages, DemoDeathRole active, int participantIdx,
                              int beneficiaryIdx);

// "4/11" and "4 / 11".
QString demoStageCount(int stage);
QString demoStageSpacedCount(int stage);

// One row of the timeline.
struct DemoTimelineRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(int number MEMBER number)
    // "3. Vault holder cancellation window (48h)".
    Q_PROPERTY(QString label MEMBER label)
    // "done", "current" or "later".
    Q_PROPERTY(QString look MEMBER look)
    // The status mark's icon: a check, a play mark or an empty circle.
    Q_PROPERTY(QString mark MEMBER mark)
public:
    int number = 0;
    QString label;
    QString look;
    QString mark;
    bool operator==(const DemoTimelineRow&) const = default;
};

// One role button.
struct DemoRoleButton {
    Q_GADGET
    QML_ANONYMOUS
    // The stored name of the role, as DemoDeathController.setRoleNamed takes it.
    Q_PROPERTY(QString role MEMBER role)
    Q_PROPERTY(QString label MEMBER label)
    // The icon's ligature name.
    Q_PROPERTY(QString picture MEMBER picture)
    Q_PROPERTY(bool active MEMBER active)
    Q_PROPERTY(bool dotted MEMBER dotted)
public:
    QString role;
    QString label;
    QString picture;
    bool active = false;
    bool dotted = false;
    bool operator==(const DemoRoleButton&) const = default;
};

QList<DemoTimelineRow> demoTimelineRows(const AppLocalizations& messages, int stage);
QList<DemoRoleButton> demoRoleButtons(const AppLocalizations& messages, int stage, DemoDeathRole active);

// What the panel shows, from the five fields of the record it is given, each
// bound on its own, in the language of `messages` (L10n.tr, so a change of
// language is followed). It writes nothing: the panel calls
// DemoDeathController itself.
class DemoControlPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tav::MessageSet* messages READ messages WRITE setMessages NOTIFY inputsChanged FINAL)
    Q_PROPERTY(int stage READ stage WRITE setStage NOTIFY inputsChanged FINAL)
    // A role's stored name; any other text reads as the reporter.
    Q_PROPERTY(QString activeRole READ activeRole WRITE setActiveRole NOTIFY inputsChanged FINAL)
    Q_PROPERTY(QString speed READ speed WRITE setSpeed NOTIFY inputsChanged FINAL)
    Q_PROPERTY(int participantIdx READ participantIdx WRITE setParticipantIdx NOTIFY inputsChanged FINAL)
    Q_PROPERTY(int beneficiaryIdx READ beneficiaryIdx WRITE setBeneficiaryIdx NOTIFY inputsChanged FINAL)

    Q_PROPERTY(QString countText READ countText NOTIFY changed FINAL)
    Q_PROPERTY(QString spacedCountText READ spacedCountText NOTIFY changed FINAL)
    // stage / 11.
    Q_PROPERTY(double progress READ progress NOTIFY changed FINAL)
    Q_PROPERTY(QString stageName READ stageName NOTIFY changed FINAL)
    Q_PROPERTY(QString stageDescription READ stageDescription NOTIFY changed FINAL)
    Q_PROPERTY(QString stageHint READ stageHint NOTIFY changed FINAL)
    Q_PROPERTY(QString suggestedRole READ suggestedRole NOTIFY changed FINAL)
    Q_PROPERTY(QString suggestedLabel READ suggestedLabel NOTIFY changed FINAL)
    Q_PROPERTY(QString suggestedIcon READ suggestedIcon NOTIFY changed FINAL)
    Q_PROPERTY(bool suggestionMet READ suggestionMet NOTIFY changed FINAL)
    Q_PROPERTY(bool backEnabled READ backEnabled NOTIFY changed FINAL)
    Q_PROPERTY(bool complete READ complete NOTIFY changed FINAL)
    Q_PROPERTY(QString nextLabel READ nextLabel NOTIFY changed FINAL)
    Q_PROPERTY(bool demoSpeed READ demoSpeed NOTIFY changed FINAL)
    Q_PROPERTY(QString speedLabel READ speedLabel NOTIFY changed FINAL)
    Q_PROPERTY(QString speedTooltip READ speedTooltip NOTIFY changed FINAL)
    Q_PROPERTY(QString nextSpeed READ nextSpeed NOTIFY changed FINAL)
    Q_PROPERTY(bool stepperShown READ stepperShown NOTIFY changed FINAL)
    Q_PROPERTY(QString stepperText READ stepperText NOTIFY changed FINAL)
    // The index the stepper's chevrons start from (the participant's or the
    // beneficiary's); the store holds each move within the cast.
    Q_PROPERTY(int stepperIndex READ stepperIndex NOTIFY changed FINAL)
    Q_PROPERTY(tav::GadgetListModel* timeline READ timeline CONSTANT FINAL)
    Q_PROPERTY(tav::GadgetListModel* roles READ roles CONSTANT FINAL)
public:
    explicit DemoControlPanelModel(QObject* parent = nullptr);

    MessageSet* messages() const { return m_messages; }
    void setMessages(MessageSet* messages);
    int stage() const { return m_stage; }
    void setStage(int stage);
    QString activeRole() const { return m_activeRole; }
    void setActiveRole(const QString& role);
    QString speed() const { return m_speed; }
    void setSpeed(const QString& speed);
    int participantIdx() const { return m_participantIdx; }
    void setParticipantIdx(int index);
    int beneficiaryIdx() const { return m_beneficiaryIdx; }
    void setBeneficiaryIdx(int index);

    QString countText() const { return demoStageCount(m_stage); }
    QString spacedCountText() const { return demoStageSpacedCount(m_stage); }
    double progress() const;
    QString stageName() const { return m_stageName; }
    QString stageDescription() const { return m_stageDescription; }
    QString stageHint() const { return m_stageHint; }
    QString suggestedRole() const { return demoDeathRoleName(demoSuggestedRole(m_stage)); }
    QString suggestedLabel() const { return m_suggestedLabel; }
    QString suggestedIcon() const { return demoRoleIcon(demoSuggestedRole(m_stage)); }
    bool suggestionMet() const { return demoSuggestionMet(m_stage, role()); }
    bool backEnabled() const { return demoBackEnabled(m_stage); }
    bool complete() const { return demoSequenceComplete(m_stage); }
    QString nextLabel() const { return m_nextLabel; }
    bool demoSpeed() const { return m_speedLook.demo; }
    QString speedLabel() const { return m_speedLook.label; }
    QString speedTooltip() const { return m_speedLook.tooltip; }
    QString nextSpeed() const { return m_speedLook.next; }
    bool stepperShown() const { return m_step.shown; }
    QString stepperText() const { return m_step.text; }
    int stepperIndex() const;
    GadgetListModel* timeline() const { return m_timeline; }
    GadgetListModel* roles() const { return m_roles; }

Q_SIGNALS:
    void inputsChanged();
    void changed();

private:
    DemoDeathRole role() const;
    void refresh();

    QPointer<MessageSet> m_messages;
    int m_stage = demoDeathFirstStage;
    QString m_activeRole = demoDeathRoleName(DemoDeathRole::reporter);
    QString m_speed = QStringLiteral("demo");
    int m_participantIdx = 0;
    int m_beneficiaryIdx = 0;

    QString m_stageName;
    QString m_stageDescription;
    QString m_stageHint;
    QString m_suggestedLabel;
    QString m_nextLabel;
    DemoSpeedLook m_speedLook;
    DemoPersonStep m_step;
    GadgetListModel* m_timeline;
    GadgetListModel* m_roles;
};

} // namespace tav
