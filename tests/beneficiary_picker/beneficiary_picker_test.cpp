// The recipient picker's state over a scope's customer-surface store on the
// manual clock: five business recipients, one in each invitation state, and a
// personal one.
#include "features/pellory/recipients/recipient_status.h"
#include "features/pellory/wizard_inputs.h"
#include "invitation_records.h"
#include "l10n/app_localizations.h"
#include "prefs/preferences.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tav;
using namespace tav::test;

namespace {

DemoRecipient person(const char* id, const char* scope, const char* name)
{
    DemoRecipient r;
    r.id = QString::fromLatin1(id);
    r.scope = QString::fromLatin1(scope);
    r.name = QString::fromUtf8(name);
    r.createdAt = nowText;
    return r;
}

// R1 registered, R2 sent, R3 sent and past its expiry, R4 revoked, R5 never
// invited, added in that order; P personal.
DemoSurfaceState fixtureState()
{
    DemoSurfaceState s;
    DemoRecipient r1 = person("R1", "business", "Omar Haddad");
    r1.relationship = QStringLiteral("Business partner");
    DemoRecipient r2 = person("R2", "business", "Ivy Chen");
    r2.role = QStringLiteral("Lawyer");
    s.recipients = {r1, r2, person("R3", "business", "Tomas Berg"), person("P", "personal", "Private Person"),
                    person("R4", "business", "Lena Vogel"), person("R5", "business", "Rui Costa")};
    s.recipientInvitations = {invitation("R1", "registered", isoAt(startMs + 9 * dayMs)),
                              invitation("R2", "sent", isoAt(startMs + 9 * dayMs)),
                              invitation("R3", "sent", isoAt(startMs - dayMs)),
                              invitation("R4", "revoked", isoAt(startMs + 9 * dayMs))};
    return s;
}

struct Picker {
    explicit Picker(DemoSurfaceState state = fixtureState())
        : t(QHash<QString, PreferenceStore::Value>{
              {customerSurfaceKey, QString::fromStdString(state.toDocument())}})
    {
        model.attach({.surface = &surface(), .clock = t.clock.get(), .ownerName = [this] { return ownerName; }});
    }
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    QStringList ids(bool chosenOnly) const
    {
        QStringList out;
        for (const PickerRow& row : model.rows()->rows<PickerRow>())
            if (!chosenOnly || row.chosen)
                out.append(row.id);
        return out;
    }
    QStringList reminders() const
    {
        QStringList out;
        for (const PickerReminder& r : model.reminders()->rows<PickerReminder>())
            out.append(r.id + u':' + r.mode);
        return out;
    }

    TestScope t;
    std::optional<QString> ownerName;
    BeneficiaryPickerModel model;
};

const QString nobody = QStringLiteral("Nobody selected. This entry will not be delivered to anyone.");

} // namespace

TEST(BeneficiaryPicker, SelectionTable)
{
    struct Case {
        const char* value;
        QStringList chosen;
        QString count;
        QStringList reminders;
        QString warning;
    };
    const QList<Case> cases = {
        {"", {}, nobody, {}, {}},
        {"R1", {"R1"}, "1 selected", {}, {}},
        {"R5|||R1|||R2", {"R1", "R2", "R5"}, "3 selected", {"R5:send", "R2:resend"},
         "2 of your selected recipients have not registered yet"},
        {"R1|||R1", {"R1"}, "1 selected", {}, {}},
        {"gone", {}, nobody, {}, {}},
        {"P", {}, nobody, {}, {}},
        {"gone|||R1", {"R1"}, "1 selected", {}, {}},
        {"R3|||R4|||R3", {"R3", "R4"}, "2 selected", {"R3:send", "R4:send"},
         "2 of your selected recipients have not registered yet"},
    };
    Picker p;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        p.model.setValue(QString::fromLatin1(c.value));
        EXPECT_EQ(p.ids(true), c.chosen);
        EXPECT_EQ(p.model.countText(), c.count);
        EXPECT_EQ(p.reminders(), c.reminders);
        if (!c.reminders.isEmpty())
            EXPECT_EQ(p.model.warningText(), c.warning);
        // The answer is never rewritten by reading it.
        EXPECT_EQ(p.model.value(), QString::fromLatin1(c.value));
    }
}

TEST(BeneficiaryPicker, ChipsInStoreOrderWithLabelsAndStatuses)
{
    Picker p;
    const QList<PickerRow> rows = p.model.rows()->rows<PickerRow>();
    ASSERT_EQ(rows.size(), 5);
    QStringList seen;
    for (const PickerRow& row : rows)
        seen.append(row.id + u':' + row.status + u':' + row.label);
    EXPECT_EQ(seen, (QStringList{"R1:registered:Business partner", "R2:sent:Lawyer", "R3:expired:", "R4:revoked:",
                                 "R5:pending:"}));
    EXPECT_TRUE(rows[0].registered());
    EXPECT_FALSE(rows[4].registered());

    WizardInputs inputs;
    EXPECT_EQ(inputs.pickerToggle(QStringLiteral("R1|||R2|||R1"), QStringLiteral("R1")), QStringLiteral("R2"));
    EXPECT_EQ(inputs.pickerToggle(QStringLiteral("R2"), QStringLiteral("R3")), QStringLiteral("R2|||R3"));
}

TEST(BeneficiaryPicker, CountLineInFourLanguages)
{
    struct Case {
        const char* locale;
        QString one;
        QString three;
    };
    for (const Case& c : QList<Case>{{"fr", "1 sélectionné(s)", "3 sélectionné(s)"},
                                     {"es", "1 seleccionado(s)", "3 seleccionado(s)"},
                                     {"ar", "تم اختيار 1", "تم اختيار 3"}}) {
        SCOPED_TRACE(c.locale);
        const AppLocalizations& messages = lookupAppLocalizations(QString::fromLatin1(c.locale));
        EXPECT_EQ(pickerCountText(messages, 1), c.one);
        EXPECT_EQ(pickerCountText(messages, 3), c.three);
        EXPECT_NE(pickerCountText(messages, 0), nobody);
    }
    Picker p;
    p.model.setLocale(QStringLiteral("ar"));
    p.model.setValue(QStringLiteral("R1|||gone"));
    EXPECT_EQ(p.model.countText(), QStringLiteral("تم اختيار 1"));
}

TEST(BeneficiaryPicker, StatusesAreReadOncePerStoreChange)
{
    Picker p;
    const int reads = p.model.statusReads();
    for (const char* value : {"R1", "R1|||R2", "R5|||R1|||R2", ""})
        p.model.setValue(QString::fromLatin1(value));
    EXPECT_EQ(p.model.statusReads(), reads);

    // An invitation sent to R5 turns its reminder to resend, and R5's dot amber.
    p.model.setValue(QStringLiteral("R5"));
    p.surface().addRecipientInvitation(invitation("R5", "sent", isoAt(startMs + 9 * dayMs)));
    EXPECT_EQ(p.model.statusReads(), reads + 1);
    EXPECT_EQ(p.reminders(), QStringList{"R5:resend"});
    EXPECT_EQ(p.model.rows()->rows<PickerRow>().last().status, QStringLiteral("sent"));
}

TEST(BeneficiaryPicker, RemovedRecipientsAreNoLongerCounted)
{
    Picker p;
    p.model.setValue(QStringLiteral("R5|||R2"));
    EXPECT_EQ(p.model.chosenCount(), 2);
    p.surface().removeRecipient(QStringLiteral("R5"));
    EXPECT_EQ(p.model.chosenCount(), 1);
    EXPECT_EQ(p.reminders(), QStringList{"R2:resend"});
    EXPECT_EQ(p.model.value(), QStringLiteral("R5|||R2"));
}

TEST(BeneficiaryPicker, TheOwnerNameSignsReminders)
{
    Picker p;
    p.model.setValue(QStringLiteral("R5"));
    EXPECT_EQ(p.model.reminders()->rows<PickerReminder>().value(0).tooltip, QStringLiteral("Send invitation to Rui Costa"));
    EXPECT_EQ(p.model.ownerName(), ownerDisplayNameOr(std::nullopt));
    p.ownerName = QStringLiteral("Amal Rahman");
    EXPECT_EQ(p.model.ownerName(), QStringLiteral("Amal Rahman"));
    p.ownerName = QStringLiteral("   ");
    EXPECT_EQ(p.model.ownerName(), ownerDisplayNameOr(std::nullopt));
}

TEST(BeneficiaryPicker, NoBusinessRecipientNoChips)
{
    DemoSurfaceState state = fixtureState();
    state.recipients = {person("P", "personal", "Private Person")};
    Picker p(state);
    p.model.setValue(QStringLiteral("P"));
    EXPECT_EQ(p.model.rows()->rowCount(), 0);
    EXPECT_EQ(p.model.reminders()->rowCount(), 0);
    EXPECT_EQ(p.model.countText(), nobody);
}
