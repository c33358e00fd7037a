/*
 * Works out what the walkthrough's control panel shows from a few inputs: the messages, stage,
 * active role, speed and two person indexes. The free functions each derive one piece from their
 * arguments alone, and the model keeps the inputs and stores the results. A setter that really
 * changes an input signals inputsChanged(), then refresh() derives everything again and ends with
 * changed().
 */
#include "features/death_sequence/demo_control_panel.h"

#include "l10n/app_localizations.h"

#include <algorithm>

namespace tav {

namespace {

// The message key of one of a stage's texts: "deathSequencePanelStage3Hint".
QString stageKey(int stage, const char* part)
{
    // The stage is first brought to one that has texts, so both 0 and 12 give the keys of stage
    // 11.
    return QStringLiteral("deathSequencePanelStage%1%2").arg(demoVocabularyStage(stage)).arg(QLatin1String(part));
}

struct RoleWords {
    const char* labelKey;
    const char* icon;
};

// By DemoDeathRole's index.
constexpr std::array<RoleWords, demoDeathRoleCount> roleWords{{
    {"deathSequencePanelRoleVaultHolder", "person_outline"},
    {"deathSequencePanelRoleReporter", "send"},
    {"deathSequencePanelRoleParticipants", "people_outline"},
    {"deathSequencePanelRoleLawyer", "gavel"},
    {"deathSequencePanelRoleBeneficiaries", "card_giftcard"},
}};

// By DemoTimelineLook's order: the name QML reads and the status mark.
struct LookWords {
    const char* name;
    const char* mark;
};
// Looked up by the enumerator's number, so a new or moved DemoTimelineLook value needs the same
// change here.
constexpr std::array<LookWords, 3> timelineLooks{{
    {"done", "check_circle"},
    {"current", "play_circle"},
    {"later", "radio_button_unchecked"},
}};

// Falls back to the English texts when there is no message set, so refresh() can run without one.
const AppLocalizations& englishUnless(const MessageSet* messages)
{
    return messages ? messages->messages() : lookupAppLocalizations(u"en");
}

} // namespace

// Any stage outside 1..11 counts as 11, those below the first included: 10 stays 10, while 0, -3
// and 12 all give 11.
int demoVocabularyStage(int stage)
{
    return stage >= demoDeathFirstStage && stage < demoDeathLastStage ? stage : demoDeathLastStage;
}

QString demoStageName(const AppLocalizations& messages, int stage) { return messages.text(stageKey(stage, "Name")); }

QString demoStageDescription(const AppLocalizations& messages, int stage)
{
    return messages.text(stageKey(stage, "Description"));
}

QString demoStageHint(const AppLocalizations& messages, int stage) { return messages.text(stageKey(stage, "Hint")); }

DemoDeathRole demoSuggestedRole(int stage)
{
    using R = DemoDeathRole;
    // One entry per stage, the entry for stage n at n - 1: stage 5 takes index 4, participants,
    // and stage 10 takes index 9, beneficiaries. A stage out of range counts as 11 and so suggests
    // the lawyer.
    static constexpr std::array<R, demoDeathLastStage> suggested{
        R::reporter,     R::reporter, R::vaultHolder, R::vaultHolder,   R::participants, R::participants,
        R::lawyer,       R::lawyer,   R::vaultHolder, R::beneficiaries, R::lawyer,
    };
    return suggested.at(std::size_t(demoVocabularyStage(stage) - 1));
}

// The order of the buttons only. It differs from the enum's, which has vaultHolder first, so it
// must not be used to index tables kept by the role's number.
const std::array<DemoDeathRole, demoDeathRoleCount>& demoPanelRoleOrder()
{
    using R = DemoDeathRole;
    static constexpr std::array<R, demoDeathRoleCount> order{R::reporter, R::vaultHolder, R::participants, R::lawyer,
                                                             R::beneficiaries};
    return order;
}

QString demoRoleLabel(const AppLocalizations& messages, DemoDeathRole role)
{
    return messages.text(QLatin1String(roleWords.at(std::size_t(role)).labelKey));
}

QString demoRoleIcon(DemoDeathRole role) { return QLatin1String(roleWords.at(std::size_t(role)).icon); }

// The stage is compared as given, without clamping: at 0 all rows are later, at 11 the last row is
// current rather than done, and at 12 all are done.
DemoTimelineLook demoTimelineLook(int currentStage, int rowStage)
{
    if (rowStage < currentStage)
        return DemoTimelineLook::done;
    return rowStage == currentStage ? DemoTimelineLook::current : DemoTimelineLook::later;
}

QString demoTimelineLookName(DemoTimelineLook look) { return QLatin1String(timelineLooks.at(std::size_t(look)).name); }

QString demoTimelineMark(DemoTimelineLook look) { return QLatin1String(timelineLooks.at(std::size_t(look)).mark); }

bool demoBackEnabled(int stage) { return stage > demoDeathFirstStage; }

bool demoSequenceComplete(int stage) { return stage >= demoDeathLastStage; }

QString demoNextLabel(const AppLocalizations& messages, int stage)
{
    if (demoSequenceComplete(stage))
        return messages.text(QStringLiteral("deathSequencePanelComplete"));
    // Names the stage after this one, so 3 gives the name of stage 4. The lower bound of 0 makes
    // any stage below the first lead to stage 1, where demoStageName() on its own would fall to
    // stage 11.
    return demoStageName(messages, std::max(stage, demoDeathFirstStage - 1) + 1);
}

bool demoSuggestionMet(int stage, DemoDeathRole active) { return demoSuggestedRole(stage) == active; }

// The role to mark with a dot: the suggested one, or none once it is the active one.
std::optional<DemoDeathRole> demoDotRole(int stage, DemoDeathRole active)
{
    if (demoSuggestionMet(stage, active))
        return std::nullopt;
    return demoSuggestedRole(stage);
}

// The last value is the speed opposite to the one shown: "demo" carries "realtime", and any other
// text is shown as real time and carries "demo".
DemoSpeedLook demoSpeedLook(const AppLocalizations& messages, const QString& speed)
{
    if (speed == u"demo")
        return {true, messages.text(QStringLiteral("deathSequencePanelDemoSpeed")),
                messages.text(QStringLiteral("deathSequencePanelDemoSpeedTip")), QStringLiteral("realtime")};
    return {false, messages.text(QStringLiteral("deathSequencePanelRealTime")),
            messages.text(QStringLiteral("deathSequencePanelRealTimeTip")), QStringLiteral("demo")};
}

DemoPersonStep demoPersonStep(const AppLocalizations& messages, DemoDeathRole active, int participantIdx,
                              int beneficiaryIdx)
{
    DemoPersonStep step;
    if (active == DemoDeathRole::participants) {
        const auto& people = demoDeathParticipants();
        // An index outside the list is held to its nearest end, so at() cannot throw: with three
        // participants, index 7 becomes 2 and shows as position 3 of 3.
        const std::size_t at = std::size_t(std::clamp(participantIdx, 0, int(people.size()) - 1));
        step = {true, people.at(at).fullName, int(at) + 1, int(people.size()), {}};
    } else if (active == DemoDeathRole::beneficiaries) {
        const auto& people = demoBeneficiaryDeliveries();
        const std::size_t at = std::size_t(std::clamp(beneficiaryIdx, 0, int(people.size()) - 1));
        step = {true, people.at(at).fullName, int(at) + 1, int(people.size()), {}};
    } else {
        // The other three roles have no person to step through, so the step goes back as it was
        // made, without a text.
        return step;
    }
    // Filled in last because the text is put together from the name, position and total set above.
    step.text = messages.format(QStringLiteral("deathSequencePanelPerson"),
                                {{QStringLiteral("name"), step.name},
                                 {QStringLiteral("position"), QString::number(step.position)},
                                 {QStringLiteral("total"), QString::number(step.total)}});
    return step;
}

QString demoStageCount(int stage) { return QStringLiteral("%1/%2").arg(stage).arg(demoDeathLastStage); }

QString demoStageSpacedCount(int stage) { return QStringLiteral("%1 / %2").arg(stage).arg(demoDeathLastStage); }

QList<DemoTimelineRow> demoTimelineRows(const AppLocalizations& messages, int stage)
{
    QList<DemoTimelineRow> rows;
    for (int n = demoDeathFirstStage; n <= demoDeathLastStage; ++n) {
        // At stage 3, rows 1 and 2 are done, row 3 is current and rows 4 to 11 are later.
        const DemoTimelineLook look = demoTimelineLook(stage, n);
        rows.append({n, QStringLiteral("%1. %2").arg(n).arg(demoStageName(messages, n)), demoTimelineLookName(look),
                     demoTimelineMark(look)});
    }
    return rows;
}

QList<DemoRoleButton> demoRoleButtons(const AppLocalizations& messages, int stage, DemoDeathRole active)
{
    // Worked out once for all buttons. An empty optional equals no role, so no button has the dot
    // when the suggestion is met; at stage 5 with reporter active, only the participants button
    // has it.
    const std::optional<DemoDeathRole> dot = demoDotRole(stage, active);
    QList<DemoRoleButton> buttons;
    for (const DemoDeathRole role : demoPanelRoleOrder())
        buttons.append({demoDeathRoleName(role), demoRoleLabel(messages, role), demoRoleIcon(role), role == active,
                        dot == role});
    return buttons;
}

DemoControlPanelModel::DemoControlPanelModel(QObject* parent)
    : QObject(parent), m_timeline(GadgetListModel::of<DemoTimelineRow>(this)),
      m_roles(GadgetListModel::of<DemoRoleButton>(this))
{
    // Fills the texts and rows before any setter is called; both lists must already exist, as
    // refresh() sets their rows.
    refresh();
}

// As in the other setters, an equal value returns early, so neither signal is sent and the rows
// are not rebuilt. inputsChanged() goes out before refresh(), so a listener to it still finds the
// former texts and should wait for changed() to read them.
void DemoControlPanelModel::setMessages(MessageSet* messages)
{
    if (m_messages == messages)
        return;
    m_messages = messages;
    Q_EMIT inputsChanged();
    refresh();
}

void DemoControlPanelModel::setStage(int stage)
{
    if (m_stage == stage)
        return;
    m_stage = stage;
    Q_EMIT inputsChanged();
    refresh();
}

void DemoControlPanelModel::setActiveRole(const QString& role)
{
    if (m_activeRole == role)
        return;
    m_activeRole = role;
    Q_EMIT inputsChanged();
    refresh();
}

void DemoControlPanelModel::setSpeed(const QString& speed)
{
    if (m_speed == speed)
        return;
    m_speed = speed;
    Q_EMIT inputsChanged();
    refresh();
}

void DemoControlPanelModel::setParticipantIdx(int index)
{
    if (m_participantIdx == index)
        return;
    m_participantIdx = index;
    Q_EMIT inputsChanged();
    refresh();
}

void DemoControlPanelModel::setBeneficiaryIdx(int index)
{
    if (m_beneficiaryIdx == index)
        return;
    m_beneficiaryIdx = index;
    Q_EMIT inputsChanged();
    refresh();
}

double DemoControlPanelModel::progress() const
{
    // The clamp keeps the result within 0..1, and the cast avoids integer division: stage 3 gives
    // 3/11, about 0.27, not 0.
    return double(std::clamp(m_stage, 0, demoDeathLastStage)) / demoDeathLastStage;
}

int DemoControlPanelModel::stepperIndex() const
{
    // Gives the participant index for every role but beneficiaries, and gives it as set, not held
    // to the list as in demoPersonStep().
    return role() == DemoDeathRole::beneficiaries ? m_beneficiaryIdx : m_participantIdx;
}

DemoDeathRole DemoControlPanelModel::role() const
{
    // A text that names no role counts as reporter, the same fallback the stored record uses.
    return demoDeathRoleNamed(m_activeRole).value_or(DemoDeathRole::reporter);
}

// Derives everything again whichever input changed, so a new input cannot leave a stale text
// behind. changed() must stay last: its listeners then find texts, step and rows that all belong
// to the same inputs.
void DemoControlPanelModel::refresh()
{
    const AppLocalizations& messages = englishUnless(m_messages);
    m_stageName = demoStageName(messages, m_stage);
    m_stageDescription = demoStageDescription(messages, m_stage);
    m_stageHint = demoStageHint(messages, m_stage);
    m_suggestedLabel = demoRoleLabel(messages, demoSuggestedRole(m_stage));
    m_nextLabel = demoNextLabel(messages, m_stage);
    m_speedLook = demoSpeedLook(messages, m_speed);
    m_step = demoPersonStep(messages, role(), m_participantIdx, m_beneficiaryIdx);
    m_timeline->setRows(demoTimelineRows(messages, m_stage));
    m_roles->setRows(demoRoleButtons(messages, m_stage, role()));
    Q_EMIT changed();
}

} // namespace tav
