// The recipient picker's state over a scope's customer-surface store on the
// manual clock: five business recipients, one in each invitation state, and a
// personal one; then the picker on screen: its chips, dots, reminders and
// empty state.
#include "app/router/router.h"
#include "design/tav_palette.h"
#include "features/onboarding/onboarding_scope.h"
#include "features/pellory/recipients/invite_recipient_model.h"
#include "features/pellory/recipients/recipient_status.h"
#include "features/pellory/wizard_inputs.h"
#include "invitation_records.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "navigation/page_scopes.h"
#include "prefs/preferences.h"
#include "session/session_scope.h"
#include "session/vault_session.h"
#include "support/test_owner.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <optional>

using namespace tav;
using namespace tav::test;

namespace {

// Builds a store document with known recipients and invitations, puts it in the preferences before
// a scope starts, and checks what the picker makes of it. The first tests talk to the model
// directly; the later ones load the picker in a window and work it by mouse and keyboard. The
// answer is one string of ids joined by `|||`, and it may hold repeated, removed or personal ids,
// which the picker must leave out of its count without rewriting the string. Statuses come from
// the invitations and the clock, so the fixed start time decides which invitation has expired.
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
    // The personal recipient sits between R3 and R4, so leaving it out must close the gap without
    // disturbing the order of the others.
    s.recipients = {r1, r2, person("R3", "business", "Tomas Berg"), person("P", "personal", "Private Person"),
                    person("R4", "business", "Lena Vogel"), person("R5", "business", "Rui Costa")};
    // R3 is stored as sent, with an expiry one day before the start. Nothing in the record says
    // expired; that status has to come from comparing with the clock. R5 has no record at all,
    // which reads as pending.
    s.recipientInvitations = {invitation("R1", "registered", isoAt(startMs + 9 * dayMs)),
                              invitation("R2", "sent", isoAt(startMs + 9 * dayMs)),
                              invitation("R3", "sent", isoAt(startMs - dayMs)),
                              invitation("R4", "revoked", isoAt(startMs + 9 * dayMs))};
    return s;
}

// The model over a real scope, without a window. The owner's name is handed over as a callback
// that captures `this`, so a Picker must stay where it was built. The model is declared last and
// so goes first, before the scope whose surface and clock it points to.
struct Picker {
    explicit Picker(DemoSurfaceState state = fixtureState())
        : t(QHash<QString, PreferenceStore::Value>{
              {customerSurfaceKey, QString::fromStdString(state.toDocument())}})
    {
        model.attach({.surface = &surface(), .clock = t.clock.get(), .ownerName = [this] { return ownerName; }});
    }
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    // Ids come out in the order of the rows, which is the store's order, whatever the order in the
    // answer.
    QStringList ids(bool chosenOnly) const
    {
        QStringList out;
        for (const PickerRow& row : model.rows()->rows<PickerRow>())
            if (!chosenOnly || row.chosen)
                out.append(row.id);
        return out;
    }
    // Gives each reminder as id and mode, such as `R5:send`, in the order the model lists them.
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

// The English line for an empty selection. It is also used to check that other languages do not
// fall back to it.
const QString nobody = QStringLiteral("Nobody selected. This entry will not be delivered to anyone.");

} // namespace

TEST(BeneficiaryPicker, SelectionTable)
{
    // One answer string and what the picker must derive from it. `warning` is compared only where
    // reminders are expected.
    struct Case {
        const char* value;
        QStringList chosen;
        QString count;
        QStringList reminders;
        QString warning;
    };
    // Take `R5|||R1|||R2`: the chips follow the store (R1, R2, R5) while the reminders follow the
    // answer (R5, then R2), and R1 needs none because it is registered. In `R3|||R4|||R3` the
    // repeated id counts once, giving 2. An expired or revoked invitation asks for a new send;
    // only one still open is resent.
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
    // One picker serves all the cases, so each new value must fully replace the selection left by
    // the one before.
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
    // The label is the relationship for R1 and the role for R2; it is empty for the others, which
    // have neither.
    for (const PickerRow& row : rows)
        seen.append(row.id + u':' + row.status + u':' + row.label);
    EXPECT_EQ(seen, (QStringList{"R1:registered:Business partner", "R2:sent:Lawyer", "R3:expired:", "R4:revoked:",
                                 "R5:pending:"}));
    EXPECT_TRUE(rows[0].registered());
    EXPECT_FALSE(rows[4].registered());

    WizardInputs inputs;
    // Taking out R1 removes both of its occurrences and leaves R2. An id that is not yet in the
    // answer is added at the end, as the next line shows.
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
        // Zero has its own sentence, and it must be translated too.
        EXPECT_NE(pickerCountText(messages, 0), nobody);
    }
    Picker p;
    p.model.setLocale(QStringLiteral("ar"));
    // The removed id is skipped in Arabic as well, so the count is 1 and not 2.
    p.model.setValue(QStringLiteral("R1|||gone"));
    EXPECT_EQ(p.model.countText(), QStringLiteral("تم اختيار 1"));
}

TEST(BeneficiaryPicker, StatusesAreReadOncePerStoreChange)
{
    Picker p;
    // The starting count is taken after the model is attached, so reads made while attaching do
    // not matter.
    const int reads = p.model.statusReads();
    // Selections of different sizes, ending with an empty one, must all be worked out from the
    // statuses already held.
    for (const char* value : {"R1", "R1|||R2", "R5|||R1|||R2", ""})
        p.model.setValue(QString::fromLatin1(value));
    EXPECT_EQ(p.model.statusReads(), reads);

    // An invitation sent to R5 turns its reminder to resend, and R5's dot amber.
    p.model.setValue(QStringLiteral("R5"));
    // One change to the store must cost exactly one more read, though it alters both a row and a
    // reminder.
    p.surface().addRecipientInvitation(invitation("R5", "sent", isoAt(startMs + 9 * dayMs)));
    EXPECT_EQ(p.model.statusReads(), reads + 1);
    EXPECT_EQ(p.reminders(), QStringList{"R5:resend"});
    // R5 is the last row because it was added last.
    EXPECT_EQ(p.model.rows()->rows<PickerRow>().last().status, QStringLiteral("sent"));
}

TEST(BeneficiaryPicker, RemovedRecipientsAreNoLongerCounted)
{
    Picker p;
    p.model.setValue(QStringLiteral("R5|||R2"));
    EXPECT_EQ(p.model.chosenCount(), 2);
    // R5 leaves the store but stays in the answer. The count falls from 2 to 1 and its reminder
    // goes, while the string keeps both ids.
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
    // With no name from the callback, the model uses the fixed display name.
    EXPECT_EQ(p.model.ownerName(), ownerDisplayNameOr(std::nullopt));
    // Only the test's own field changes and the model is not told, so the new name shows that the
    // callback is asked again on each call.
    p.ownerName = QStringLiteral("Amal Rahman");
    EXPECT_EQ(p.model.ownerName(), QStringLiteral("Amal Rahman"));
    // A name of spaces counts as no name, so a reminder is not signed with a blank.
    p.ownerName = QStringLiteral("   ");
    EXPECT_EQ(p.model.ownerName(), ownerDisplayNameOr(std::nullopt));
}

TEST(BeneficiaryPicker, NoBusinessRecipientNoChips)
{
    DemoSurfaceState state = fixtureState();
    state.recipients = {person("P", "personal", "Private Person")};
    Picker p(state);
    // The chosen id does exist in the store, but as a personal recipient, so it gives neither a
    // chip nor a count.
    p.model.setValue(QStringLiteral("P"));
    EXPECT_EQ(p.model.rows()->rowCount(), 0);
    EXPECT_EQ(p.model.reminders()->rowCount(), 0);
    EXPECT_EQ(p.model.countText(), nobody);
}

namespace {

// The picker alone in a window over the fixture, holding its answer as the
// add-item sheet does.
const QByteArray pickerWindow = R"(
import QtQuick
import Testavia.Design
import Testavia.Features.Pellory
import Testavia.L10n
import Testavia.Navigation

Window {
    id: window
    width: 900
    height: 800
    color: TavTheme.palette.background
    property PageScopes scopes: null
    property string value
    Loader {
        x: 20
        y: 20
        width: parent.width - 40
        active: window.scopes !== null
        LayoutMirroring.enabled: L10n.rtl
        LayoutMirroring.childrenInherit: true
        sourceComponent: BeneficiaryPicker {
            scopes: window.scopes
            value: window.value
            onAnswered: answer => window.value = answer
        }
    }
}
)";

// The picker in a window over its own scope. The first constructor turns a state and a theme into
// preference values and passes them to the second, which does the work. Both have to be given
// everything the scope reads at its start, since the values go in before it is built.
struct Screen {
    explicit Screen(DemoSurfaceState state = fixtureState(), const QString& locale = QStringLiteral("en"),
                    bool dark = true, QSize size = {900, 800})
        : Screen(valuesOf(state, dark, {}), {}, locale, size)
    {
    }
    // With more preference values and options (a core, say).
    Screen(QHash<QString, PreferenceStore::Value> values, const std::function<void(AppScopeOptions&)>& adjust,
           const QString& locale = QStringLiteral("en"), QSize size = {900, 800})
        : t(std::move(values),
            [&](AppScopeOptions& o) {
                // Set before `adjust` runs, so a test's own options are applied last and can
                // override it.
                o.reduceMotion = true;
                if (adjust)
                    adjust(o);
            }),
          probe(*t.scope, pickerWindow, size)
    {
        // Size and language come before the scopes. The window's Loader stays inactive while
        // `scopes` is null, so setting that property last means the picker is created once,
        // already in the right size and language.
        probe.window()->resize(size);
        t.scope->l10n().setLocale(locale);
        probe.window()->setProperty("scopes", QVariant::fromValue(&scopes));
        EXPECT_TRUE(probe.idle());
    }
    // `more` is a copy that is added to and returned. The document and the theme are inserted
    // last, so they win over entries with the same keys.
    static QHash<QString, PreferenceStore::Value> valuesOf(const DemoSurfaceState& state, bool dark,
                                                          QHash<QString, PreferenceStore::Value> more)
    {
        more.insert(customerSurfaceKey, QString::fromStdString(state.toDocument()));
        more.insert(PrefKeys::themeMode, dark ? QStringLiteral("dark") : QStringLiteral("light"));
        return more;
    }
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    QQuickItem* visible(const QString& name) const { return visibleByName(probe.window()->contentItem(), name); }
    QString value() const { return probe.window()->property("value").toString(); }
    void setValue(const char* value)
    {
        // Sets the window's property, which the picker's value is bound to, then waits for the
        // screen to settle so that later checks see the new selection.
        probe.window()->setProperty("value", QString::fromLatin1(value));
        EXPECT_TRUE(probe.idle());
    }
    // Null whenever the invitation's content is not on screen. The tests use this both to wait for
    // the dialog to open and to see that it has closed.
    QObject* dialog() const
    {
        QQuickItem* content = visible(QStringLiteral("inviteRecipientContent"));
        return content ? content->findChild<InviteRecipientModel*>() : nullptr;
    }
    // Focus from the keyboard, then Return.
    void press(QQuickItem* item)
    {
        // A failed assertion here leaves only this helper and not the test that called it, so the
        // lines after a failed press still run.
        ASSERT_NE(item, nullptr);
        // The tab reason makes this count as keyboard focus, so the press takes the path of
        // someone working without a mouse.
        item->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(probe.window(), Qt::Key_Return);
        EXPECT_TRUE(probe.idle());
    }
    void press(const QString& name) { press(visible(name)); }

    TestScope t;
    // Declared between the scope and the probe. The window holds a pointer to it, so the probe has
    // to be destroyed first, and the registry it refers to has to outlive it.
    PageScopes scopes{t.scope->registry()};
    QuickProbe probe;
};

DemoSurfaceState withAddresses()
{
    DemoSurfaceState state = fixtureState();
    DemoList<DemoRecipient> recipients;
    for (const auto& stored : state.recipients) {
        // Works on a copy of each stored recipient and builds a new list, which replaces the old
        // one at the end; order and all other fields are kept.
        DemoRecipient r = stored.value();
        r.email = r.id.toLower() + QStringLiteral("@corp.example");
        recipients.append(r);
    }
    state.recipients = recipients;
    return state;
}

} // namespace

TEST(BeneficiaryPickerOnScreen, ChipsTapDotsAndFaintUnregisteredOnes)
{
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Must match the theme given to the screen, because two of the dot colours are taken from
        // the palette.
        const TavPalette& pal = dark ? darkPalette() : lightPalette();
        Screen s(fixtureState(), QStringLiteral("en"), dark);
        EXPECT_EQ(s.probe.text(QStringLiteral("beneficiaryPickerCount")), nobody);
        // Business recipients exist, so an empty selection must not bring up the empty state.
        EXPECT_EQ(s.visible(QStringLiteral("beneficiaryPickerEmpty")), nullptr);

        // The dot of each status: its colour, and whether it glows.
        const struct {
            // Registered, sent and pending have fixed colours in both themes and glow. Expired and
            // revoked use the theme's secondary text colour without a glow, and expired is drawn
            // at 0.6 of its strength.
            const char* id;
            QColor colour;
            bool glows;
        } dots[] = {
            {"R1", QColor(0x34, 0xD3, 0x99), true},
            {"R2", QColor(0xFB, 0xBF, 0x24), true},
            {"R3", withAlpha(pal.textSecondary, 0.6), false},
            {"R4", pal.textSecondary, false},
            {"R5", QColor(0xFB, 0x71, 0x85), true},
        };
        for (const auto& d : dots) {
            SCOPED_TRACE(d.id);
            QQuickItem* dot = s.visible(QStringLiteral("pickerDot-") + QString::fromLatin1(d.id));
            ASSERT_NE(dot, nullptr);
            EXPECT_EQ(dot->width(), 8);
            EXPECT_EQ(dot->property("colour").value<QColor>(), d.colour);
            QQuickItem* glow = visibleByName(dot, QStringLiteral("pickerDotGlow"));
            EXPECT_EQ(glow != nullptr, d.glows);
            if (glow) {
                EXPECT_EQ(glow->property("color").value<QColor>(), withAlpha(d.colour, 0.3));
                // The glow reaches 3 beyond the dot on each side, so 8 becomes 14.
                EXPECT_EQ(glow->width(), 8 + 2 * 3);
            }
        }

        // Opacity: unregistered and unchosen is faint; chosen or registered is whole.
        const auto opacity = [&](const char* id) {
            // A missing chip gives -1, which matches no expected opacity, so the check fails
            // plainly instead of following a null pointer.
            QQuickItem* chip = s.visible(QStringLiteral("pickerChip-") + QString::fromLatin1(id));
            return chip ? chip->opacity() : -1.0;
        };
        EXPECT_EQ(opacity("R5"), 0.8);
        EXPECT_EQ(opacity("R1"), 1.0);
        // The tap goes round the whole loop: the picker answers, the window stores the new value,
        // and the binding brings it back to the chip, which turns whole.
        s.probe.click(s.visible(QStringLiteral("pickerChip-R5")));
        EXPECT_TRUE(s.probe.idle());
        EXPECT_EQ(s.value(), QStringLiteral("R5"));
        EXPECT_EQ(opacity("R5"), 1.0);
        EXPECT_EQ(s.probe.text(QStringLiteral("beneficiaryPickerCount")), QStringLiteral("1 selected"));
        EXPECT_EQ(s.probe.text(QStringLiteral("beneficiaryPickerWarningTitle")),
                  QStringLiteral("1 of your selected recipients have not registered yet"));
        // A tap takes out every occurrence.
        s.setValue("R1|||R2|||R1");
        // Pressed from the keyboard where R5 was clicked with the mouse, so both ways of toggling
        // a chip are covered.
        s.press(QStringLiteral("pickerChip-R1"));
        EXPECT_EQ(s.value(), QStringLiteral("R2"));
        // R1 is no longer chosen but stays whole, because being registered is enough.
        EXPECT_EQ(opacity("R1"), 1.0);
        s.press(QStringLiteral("pickerChip-R3"));
        EXPECT_EQ(s.value(), QStringLiteral("R2|||R3"));
    }
}

TEST(BeneficiaryPickerOnScreen, RemindersOpenTheInvitationInTheirModeSignedByTheOwner)
{
    Screen s(withAddresses());
    // Three ids but a warning for 2: the unknown one is not counted among the recipients still to
    // register.
    s.setValue("R2|||gone|||R5");
    EXPECT_EQ(s.probe.text(QStringLiteral("beneficiaryPickerWarningTitle")),
              QStringLiteral("2 of your selected recipients have not registered yet"));
    const struct {
        const char* id;
        const char* mode;
    } cases[] = {{"R2", "resend"}, {"R5", "send"}};
    // R2 is opened and closed again, while R5 comes last and leaves its dialog open at step 2,
    // where the sending below carries on. Changing the order of the cases would break that.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        s.press(QStringLiteral("pickerReminder-") + QString::fromLatin1(c.id));
        // The dialog appears some time after the press, so the test waits for it before reading
        // its properties.
        ASSERT_TRUE(s.probe.waitFor([&] { return s.dialog() != nullptr; }));
        EXPECT_EQ(s.dialog()->property("mode").toString(), QString::fromLatin1(c.mode));
        EXPECT_EQ(s.dialog()->property("recipientId").toString(), QString::fromLatin1(c.id));
        // No profile while the session is locked: the fixed name signs.
        s.press(QStringLiteral("inviteNext"));
        ASSERT_EQ(s.dialog()->property("step").toInt(), 2);
        EXPECT_TRUE(s.probe.text(QStringLiteral("inviteCounter"))
                        .startsWith(QStringLiteral("The message is signed by ") + ownerDisplayNameOr(std::nullopt) + u'.'));
        // Leaves before the Escape below, so that the invitation for R5 is still open after the
        // loop.
        if (QString::fromLatin1(c.id) == u"R5")
            break;
        QTest::keyClick(s.probe.window(), Qt::Key_Escape);
        ASSERT_TRUE(s.probe.waitFor([&] { return s.dialog() == nullptr; }));
    }
    // Sending to R5: a token of 192 random bits that does not name the recipient.
    s.press(QStringLiteral("inviteNext"));
    s.press(QStringLiteral("inviteSend"));
    // The dialog is checked for null on each try, since the condition may run at a moment when its
    // model is not there.
    ASSERT_TRUE(s.probe.waitFor([&] { return s.dialog() && s.dialog()->property("step").toInt() == 4; }));
    // Worked out from the store with the scope's own clock, so it reports what was really saved
    // and not what the dialog shows.
    const RecipientStatus sent =
        recipientStatusOf(s.surface().state().recipientInvitations, QStringLiteral("R5"), demoNowIso(*s.t.clock));
    // Stops here if no invitation was stored, because the next line reads through the optional.
    ASSERT_TRUE(sent.latest);
    const QString token = (*sent.latest)->token;
    // 24 bytes are the 192 bits, as 24 times 8 is 192.
    EXPECT_EQ(QByteArray::fromBase64(token.toLatin1(), QByteArray::Base64UrlEncoding).size(), 24) << token.toStdString();
    EXPECT_FALSE(token.contains(QStringLiteral("R5"), Qt::CaseInsensitive));
    QTest::keyClick(s.probe.window(), Qt::Key_Escape);
    ASSERT_TRUE(s.probe.waitFor([&] { return s.dialog() == nullptr; }));
    // Back on the picker: R5's dot turned amber and its reminder resends.
    EXPECT_TRUE(s.probe.waitFor([&] {
        QQuickItem* dot = s.visible(QStringLiteral("pickerDot-R5"));
        return dot && dot->property("colour").value<QColor>() == QColor(0xFB, 0xBF, 0x24);
    }));
    // Opened once more to see that the mode follows the store: the same reminder that said send
    // before now says resend.
    s.press(QStringLiteral("pickerReminder-R5"));
    ASSERT_TRUE(s.probe.waitFor([&] { return s.dialog() != nullptr; }));
    EXPECT_EQ(s.dialog()->property("mode").toString(), QStringLiteral("resend"));
}

#ifdef TAV_REAL_CORE
TEST(BeneficiaryPickerOnScreen, OnceTheSessionIsOpenTheProfilesNameSignsTheReminder)
{
    // An owner whose sign-up profile is sealed to them, opened by the real core.
    const OwnerWithProfile amal = makeOwnerWithProfile(*realCore(), R"({"name":"Amal Rahman","email":"amal@example.org"})");
    // The profile's preference values are merged with the surface document, so the scope starts
    // with both in place.
    Screen s(Screen::valuesOf(withAddresses(), true, amal.values), [](AppScopeOptions& o) { o.coreLib = realCore(); });
    s.setValue("R5");
    // The picker is already on screen with R5 chosen when the session opens, so the name has to
    // arrive in a running picker.
    s.t.scope->feature<SessionScope>().session().unlock(amal.owner.userId, QStringLiteral("a.b.c"), amal.owner.keys);
    OnboardingScope& onboarding = s.t.scope->feature<OnboardingScope>();
    // The profile becomes readable some time after the unlock. Opening the dialog sooner could
    // still find the fixed name signing.
    ASSERT_TRUE(s.probe.waitFor([&] { return onboarding.profileFirstName() == u"Amal"; }));

    s.press(QStringLiteral("pickerReminder-R5"));
    ASSERT_TRUE(s.probe.waitFor([&] { return s.dialog() != nullptr; }));
    // Only the first name is passed on, though the profile holds the full one.
    EXPECT_EQ(s.dialog()->property("ownerName").toString(), QStringLiteral("Amal"));
    s.press(QStringLiteral("inviteNext"));
    EXPECT_TRUE(s.probe.text(QStringLiteral("inviteCounter")).startsWith(u"The message is signed by Amal."));
}
#endif

TEST(BeneficiaryPickerOnScreen, TheEmptyStateLeadsToTheRecipientsPageWithAnArrowForTheDirection)
{
    DemoSurfaceState state = fixtureState();
    // One personal recipient is left, so the store is not empty but the picker has nobody to
    // offer.
    state.recipients = {person("P", "personal", "Private Person")};
    for (const char* locale : {"en", "ar"}) {
        SCOPED_TRACE(locale);
        Screen s(state, QString::fromLatin1(locale));
        // The sheet stands over a page in its language.
        s.t.scope->router().go(QStringLiteral("/%1/vault").arg(QLatin1String(locale)));
        // The answer is not empty here, which shows that the empty state depends on having no
        // business recipients and not on having no selection.
        s.setValue("P");
        EXPECT_NE(s.visible(QStringLiteral("beneficiaryPickerEmpty")), nullptr);
        for (const char* hidden : {"beneficiaryPickerCount", "beneficiaryPickerWarning", "pickerChip-P"})
            EXPECT_EQ(s.visible(QString::fromLatin1(hidden)), nullptr) << hidden;
        QQuickItem* manage = s.visible(QStringLiteral("beneficiaryPickerManage"));
        ASSERT_NE(manage, nullptr);
        // Arabic reads from right to left, so the arrow that leads onward there is the one named
        // back.
        EXPECT_EQ(manage->property("iconName").toString(),
                  std::string(locale) == "ar" ? QStringLiteral("arrow_back") : QStringLiteral("arrow_forward"));
        s.press(manage);
        // The target keeps the language of the page below the sheet, so the Arabic case must end
        // under `/ar/`. On failure the location actually reached is printed.
        EXPECT_TRUE(s.probe.waitFor([&] {
            return s.t.scope->router().location() == QStringLiteral("/%1/vault/business-recipients").arg(QLatin1String(locale));
        })) << s.t.scope->router().location().toStdString();
    }
}

TEST(BeneficiaryPickerPictures, WithAWarningAndEmpty)
{
    DemoSurfaceState empty = fixtureState();
    empty.recipients = {person("P", "personal", "Private Person")};
    // The pictures are saved for each look and are not compared with anything here, so a changed
    // appearance does not fail the test.
    for (const PictureLook& look : pictureLooks()) {
        SCOPED_TRACE(look.name().toStdString());
        {
            // The inner block destroys this screen, with its window and scope, before the empty
            // one is built.
            Screen s(fixtureState(), look.locale, look.dark, look.size);
            // A registered recipient between two unregistered ones puts whole chips, the count,
            // the warning and both kinds of reminder in one picture.
            s.setValue("R5|||R1|||R2");
            saveShot(s.probe, QStringLiteral(TAV_SHOTS_DIR), look.name() + QStringLiteral("-warning"));
        }
        Screen s(empty, look.locale, look.dark, look.size);
        saveShot(s.probe, QStringLiteral(TAV_SHOTS_DIR), look.name() + QStringLiteral("-empty"));
    }
}
