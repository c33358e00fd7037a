// The concierge application form in the root view over store fixtures, on
// the manual clock in Paris's time zone (the clock's moment is in winter, so
// the zone reads "CET"): opening blank or from a stored application, the
// rules of Next and Submit, the certifications field, the chips' order, the
// writes of each button, the approval timer, a submission that cannot be
// written, and pictures of the five steps and the thank-you view.
#include "design/snack_messenger.h"
#include "features/concierge/apply/concierge_apply_flow_page.h"
#include "features/concierge/concierge_scope.h"
#include "features/concierge/data/concierge_records.h"
#include "features/concierge/data/concierge_surface_controller.h"
#include "l10n/app_localizations.h"
#include "navigation/routes.h"
#include "prefs/sealed_value.h"
#include "support/fixed_time_zone.h"
#include "support/keyboard_page.h"
#include "support/read_only_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>

using namespace tav;
using tav::test::await;
using tav::test::KeyboardPage;

namespace {

// The scope's clock starts at 2023-11-14T22:13:20Z.
const QString clockIso = QStringLiteral("2023-11-14T22:13:20.000Z");

// The values are picked for the checks below: a title with markup characters, a specialty outside
// the options, and two certifications that the field shows joined as "CFP, STEP". They also meet
// the rule of Next on each step, so a test can page through the form without typing.
ConciergeApplication storedApplication(const QString& status)
{
    ConciergeApplication a = blankConciergeApplication();
    a.id = QStringLiteral("app_x_1");
    a.status = status;
    a.submittedAt = QStringLiteral("2023-11-01T10:00:00.000Z");
    a.yearsExperience = 12;
    a.currentTitle = QStringLiteral("Notary <b>senior</b>");
    a.currentFirm = QStringLiteral("Etude Marceau");
    a.whyJoin = QStringLiteral("To help families prepare.");
    a.specialties = {QStringLiteral("cross_border"), QStringLiteral("no_such_specialty")};
    a.languages = {QStringLiteral("fr")};
    a.certifications = {QStringLiteral("CFP"), QStringLiteral("STEP")};
    a.hoursPerWeek = 10;
    a.timezone = QStringLiteral("Europe/Paris");
    a.tiers = {QStringLiteral("plus")};
    // The blank second entry keeps the list at two references, the number a blank form also opens
    // with.
    a.references = {{QStringLiteral("Jeanne Roux"), QStringLiteral("Partner"), QStringLiteral("jeanne@example.org")},
                    {}};
    return a;
}

// Without an application the map stays empty, so the key is absent rather than holding an empty
// document; the first test checks just that. With one, the document goes in as conciergeDocument
// writes it, with no sealing done here.
QHash<QString, PreferenceStore::Value> storeWith(const std::optional<ConciergeApplication>& app)
{
    QHash<QString, PreferenceStore::Value> values;
    if (app)
        values.insert(conciergeSurfaceKey, QString::fromStdString(conciergeDocument({{}, app})));
    return values;
}

// Runs the app opened at the form's route and drives it as a user would, through items found by
// object name. A field, chip or checkbox name is a fixed prefix plus the key of its value, so the
// helpers take the bare key. What the form holds is read through draft(), what was written through
// stored(); many tests compare the two.
struct ApplyForm : KeyboardPage {
    explicit ApplyForm(const std::optional<ConciergeApplication>& app = std::nullopt,
                       const QString& locale = QStringLiteral("en"), QSize size = {1280, 900}, bool dark = true)
        : KeyboardPage(storeWith(app), locale, dark, size, Routes::conciergeApply())
    {
        // A constructor cannot use the ASSERT macros, which return from the function, so a form
        // that never appears is reported here and the test body still runs.
        EXPECT_TRUE(probe.waitShown(QStringLiteral("conciergeApplyFlowScreen")));
    }
    ConciergeSurfaceController& store() { return t.scope->feature<ConciergeScope>().surface(); }
    // Looked up again on each call, because some tests leave the form and come back to it. Null
    // while the form's screen is not visible.
    ConciergeApplyFlowPage* page() const
    {
        QQuickItem* screen = visible(QStringLiteral("conciergeApplyFlowScreen"));
        return screen ? screen->findChild<ConciergeApplyFlowPage*>() : nullptr;
    }
    // Call it only while the form is on screen, since page() is null otherwise.
    const ConciergeApplication& draft() const { return page()->draft(); }
    // The raw stored value once every write has ended; none before the first.
    std::optional<QString> storedRaw()
    {
        // Writes end later than the press that starts them; without the flush the read could
        // return the value from before that press.
        await(store().flush());
        return t.scope->preferences().getString(conciergeSurfaceKey);
    }
    // The application the stored document holds.
    std::optional<ConciergeApplication> stored()
    {
        // Each test that calls this starts from an empty store, so a raw value found here was
        // written during the test and must be sealed. It is opened under the same key it is stored
        // under.
        const std::optional<QString> raw = storedRaw();
        if (!raw)
            return std::nullopt;
        EXPECT_TRUE(isSealedValue(*raw));
        return readConciergeDocument(await(openSealedValue(t.sealer, conciergeSurfaceKey, *raw)).text).application;
    }
    QQuickItem* field(const QString& key) const { return visible(QStringLiteral("conciergeApplyField-") + key); }
    QString fieldText(const QString& key) const
    {
        QQuickItem* input = test::QuickProbe::tavInput(field(key));
        // The marker keeps a missing field apart from an empty one; otherwise a check for a blank
        // field would also pass when the field is not there at all.
        return input ? input->property("text").toString() : QStringLiteral("<absent>");
    }
    // Replaces the field's text, so an empty string clears it.
    void type(const QString& key, const QString& text) { probe.retype(field(key), text); }
    // An item that is not shown counts as disabled too. Where the difference matters, check
    // visible() as well.
    bool enabled(const QString& name) const
    {
        QQuickItem* item = visible(name);
        return item && item->isEnabled();
    }
    QString stepLine() const { return text(QStringLiteral("conciergeApplyScroll"), QStringLiteral("conciergeApplyStepLine")); }
    // Zero stands for "no form", as the steps run from 1 to 5.
    int step() const { return page() ? page()->step() : 0; }
    // Specialties, languages and travel regions share this prefix. A press toggles, so a second
    // one takes the choice back.
    void chip(const QString& key) { press(QStringLiteral("conciergeApplyChip-") + key); }
    void check(const QString& key) { press(QStringLiteral("conciergeApplyCheck-") + key); }
    void next()
    {
        // The step is read before the press, and the check wants exactly one more. A disabled Next
        // therefore fails here, near its cause, and not in some later check.
        const int before = step();
        press(QStringLiteral("conciergeApplyNext"));
        EXPECT_EQ(step(), before + 1);
    }
    // Fills step 1 to 4 with what Next needs and stops on the given step.
    void fillTo(int last)
    {
        // Each block fills one step and leaves it, so fillTo(3) runs the first two blocks and
        // stops on step 3 with its hours still empty. It needs a fresh form on step 1: the chips
        // toggle, and an already chosen one would be switched off. The firm and the link are left
        // out because Next does not ask for them.
        if (last > 1) {
            type(QStringLiteral("yearsExperience"), QStringLiteral("7"));
            type(QStringLiteral("currentTitle"), QStringLiteral("Estate planner"));
            type(QStringLiteral("whyJoin"), QStringLiteral("I like helping families."));
            next();
        }
        if (last > 2) {
            chip(QStringLiteral("estate_planning"));
            chip(QStringLiteral("fr"));
            next();
        }
        if (last > 3) {
            type(QStringLiteral("hoursPerWeek"), QStringLiteral("6"));
            next();
        }
        if (last > 4) {
            press(QStringLiteral("conciergeApplyTier-setup"));
            next();
        }
    }
    // Ticks the three agreements that Submit asks for and leaves marketing alone. The presses
    // toggle, so the boxes must be unticked and the form on step 5.
    void agreeToAll()
    {
        for (const char* key : {"agreeBackgroundCheck", "agreeEthics", "agreeRevenueShare"})
            check(QLatin1String(key));
    }
};

class ConciergeApplyFlowTest : public ::testing::Test {
private:
    // As a member of the fixture it is set before the test body opens a form and outlasts that
    // form. The blank draft takes its "CET" from this zone, so the result does not depend on the
    // machine's own zone.
    test::FixedTimeZone m_zone{"Europe/Paris"};
};

// A form page over no store: its rules through the same calls the fields make.
struct BareForm {
    BareForm() { page.attach(nullptr, nullptr); }
    ConciergeApplyFlowPage page;
};

} // namespace

TEST_F(ConciergeApplyFlowTest, OpeningWithNothingStoredShowsABlankFirstStepAndWritesNothing)
{
    // No application is passed, so the preferences start without the form's key.
    ApplyForm f;
    EXPECT_EQ(f.stepLine(), QStringLiteral("Step 1 of 5"));
    for (const char* key : {"yearsExperience", "currentTitle", "currentFirm", "linkedinUrl", "whyJoin"})
        EXPECT_EQ(f.fieldText(QLatin1String(key)), QString()) << key;
    EXPECT_EQ(f.draft().timezone, QStringLiteral("CET"));
    EXPECT_EQ(f.draft().references.size(), 2);
    // Back has no step to go to, and Next waits for the years, the title and the reason. Save
    // draft has no such condition and works on a blank form.
    EXPECT_FALSE(f.enabled(QStringLiteral("conciergeApplyBackStep")));
    EXPECT_FALSE(f.enabled(QStringLiteral("conciergeApplyNext")));
    EXPECT_TRUE(f.enabled(QStringLiteral("conciergeApplySaveDraft")));
    EXPECT_FALSE(f.t.scope->preferences().contains(conciergeSurfaceKey));
    EXPECT_FALSE(f.store().state().application);

    // Typing changes only the form's copy.
    f.type(QStringLiteral("currentTitle"), QStringLiteral("Planner"));
    EXPECT_EQ(f.draft().currentTitle, QStringLiteral("Planner"));
    // storedRaw() flushes first, so a write started by the typing would be seen here and not slip
    // past.
    EXPECT_FALSE(f.storedRaw());

    // The first save writes a draft, with the zone shown on step 3.
    f.press(QStringLiteral("conciergeApplySaveDraft"));
    const std::optional<ConciergeApplication> saved = f.stored();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->status, QStringLiteral("draft"));
    EXPECT_FALSE(saved->id.isEmpty());
    EXPECT_EQ(saved->currentTitle, QStringLiteral("Planner"));
    EXPECT_EQ(saved->timezone, QStringLiteral("CET"));
    EXPECT_EQ(f.step(), 1);
}

TEST_F(ConciergeApplyFlowTest, OpeningWithASubmittedApplicationShowsItsValuesFromStepOne)
{
    const ConciergeApplication submitted = storedApplication(QStringLiteral("submitted"));
    ApplyForm f(submitted);
    EXPECT_EQ(f.step(), 1);
    EXPECT_EQ(f.draft(), submitted);
    EXPECT_EQ(f.fieldText(QStringLiteral("yearsExperience")), QStringLiteral("12"));
    // Shown as typed, never as markup.
    EXPECT_EQ(f.fieldText(QStringLiteral("currentTitle")), QStringLiteral("Notary <b>senior</b>"));
    // Next is on at once because the stored years, title and reason already satisfy step 1.
    EXPECT_TRUE(f.enabled(QStringLiteral("conciergeApplyNext")));
    f.next();
    EXPECT_EQ(f.fieldText(QStringLiteral("certifications")), QStringLiteral("CFP, STEP"));
    // A stored value outside the options has no chip and stays in the list.
    EXPECT_EQ(f.visible(QStringLiteral("conciergeApplyChip-no_such_specialty")), nullptr);
    // A new choice goes to the end of the list, after the stored value that has no chip;
    // rebuilding the list from the visible chips would lose that value.
    f.chip(QStringLiteral("tax_planning"));
    EXPECT_EQ(f.draft().specialties, QStringList({QStringLiteral("cross_border"), QStringLiteral("no_such_specialty"),
                                                  QStringLiteral("tax_planning")}));
    // The store's later changes do not reach the open form.
    await(f.store().submitApplication());
    // The fixture was submitted on 1 November and the clock stands at 14 November, so a time taken
    // over from a new submission would show up as a different value.
    EXPECT_EQ(f.draft().submittedAt, submitted.submittedAt);
}

TEST(ConciergeApplyRules, NextByStep)
{
    using Fields = QList<std::pair<const char*, QString>>;
    const QString title = QStringLiteral("Planner");
    const QString why = QStringLiteral("Because");
    // Each row names just what is set on an otherwise blank form. Step 1 wants years above zero,
    // so "0" is refused, while a title of three blanks passes because it is not empty. Step 3
    // wants a whole number of hours: "0", "-1" and " 12 " pass, but "1.5", "x" and a number too
    // large to hold do not. Step 2 needs both a specialty and a language, step 4 a tier, and step
    // 5 nothing.
    const struct {
        int step;
        // Pairs of a field's key and its typed text. They go in through setText, so the reading of
        // numbers is tested together with the rule.
        Fields texts;
        QStringList specialties;
        QStringList languages;
        QStringList tiers;
        bool enabled;
    } cases[] = {
        {1, {{"currentTitle", title}, {"whyJoin", why}}, {}, {}, {}, false},
        {1, {{"yearsExperience", "0"}, {"currentTitle", title}, {"whyJoin", why}}, {}, {}, {}, false},
        {1, {{"yearsExperience", "x"}, {"currentTitle", title}, {"whyJoin", why}}, {}, {}, {}, false},
        {1, {{"yearsExperience", "5"}, {"currentTitle", title}, {"whyJoin", why}}, {}, {}, {}, true},
        {1, {{"yearsExperience", "5"}, {"currentTitle", "   "}, {"whyJoin", why}}, {}, {}, {}, true},
        {1, {{"yearsExperience", "5"}, {"whyJoin", why}}, {}, {}, {}, false},
        {1, {{"yearsExperience", "5"}, {"currentTitle", title}}, {}, {}, {}, false},
        {2, {}, {QStringLiteral("retirement")}, {}, {}, false},
        {2, {}, {QStringLiteral("retirement")}, {QStringLiteral("es")}, {}, true},
        {3, {{"hoursPerWeek", "0"}}, {}, {}, {}, true},
        {3, {{"hoursPerWeek", ""}}, {}, {}, {}, false},
        {3, {{"hoursPerWeek", "x"}}, {}, {}, {}, false},
        {3, {{"hoursPerWeek", "-1"}}, {}, {}, {}, true},
        {3, {{"hoursPerWeek", " 12 "}}, {}, {}, {}, true},
        {3, {{"hoursPerWeek", "1.5"}}, {}, {}, {}, false},
        {3, {{"hoursPerWeek", "99999999999999999999"}}, {}, {}, {}, false},
        {4, {}, {}, {}, {}, false},
        {4, {}, {}, {}, {QStringLiteral("private")}, true},
        {5, {}, {}, {}, {}, true},
    };
    for (const auto& c : cases) {
        // A new form for every row, so no choice carries over from the row before.
        BareForm f;
        // The label of a failing row, such as 3 hoursPerWeek="1.5". It holds the step and the
        // texts but not the chips.
        QStringList what{QString::number(c.step)};
        for (const auto& [key, text] : c.texts) {
            f.page.setText(QLatin1String(key), text);
            what.append(QLatin1String(key) + u'=' + u'"' + text + u'"');
        }
        for (const QString& key : c.specialties)
            f.page.toggle(QStringLiteral("specialties"), key);
        for (const QString& key : c.languages)
            f.page.toggle(QStringLiteral("languages"), key);
        for (const QString& key : c.tiers)
            f.page.toggle(QStringLiteral("tiers"), key);
        // The rule is asked directly with the row's step, so the form need not be walked there
        // first.
        EXPECT_EQ(conciergeCanNext(f.page.draft(), c.step), c.enabled) << what.join(u' ').toStdString();
    }
}

TEST(ConciergeApplyRules, SubmitNeedsTheThreeAgreementsAndNotTheReferences)
{
    const QStringList required{QStringLiteral("agreeBackgroundCheck"), QStringLiteral("agreeEthics"),
                               QStringLiteral("agreeRevenueShare")};
    // Both values of marketing must give the same answer, which shows that this box has no say in
    // submitting.
    for (bool marketing : {false, true}) {
        BareForm f;
        for (const QString& key : required)
            f.page.setFlag(key, true);
        f.page.setFlag(QStringLiteral("agreeMarketing"), marketing);
        EXPECT_TRUE(f.page.canSubmit()) << marketing;
        // The references are still those of a blank application, so canSubmit() was true without
        // them.
        EXPECT_EQ(f.page.draft().references, blankConciergeApplication().references);
    }
    for (const QString& missing : required) {
        BareForm f;
        for (const QString& key : required)
            f.page.setFlag(key, key != missing);
        // Marketing is ticked here so that three ticked boxes are on the form, and still the
        // missing one decides.
        f.page.setFlag(QStringLiteral("agreeMarketing"), true);
        EXPECT_FALSE(f.page.canSubmit()) << missing.toStdString();
    }
}

TEST(ConciergeApplyRules, APatchGoesThroughTheStoredFormAndReferencesChangeOneField)
{
    BareForm f;
    f.page.setReference(1, QStringLiteral("contact"), QStringLiteral("+33 1 23"));
    // The three values are name, role and contact of the first reference. An absent one leaves its
    // field as it was, so the role stays blank in the check below.
    f.page.patchReference(0, QStringLiteral("Ana"), std::nullopt, QStringLiteral("ana@example.org"));
    f.page.setReference(2, QStringLiteral("name"), QStringLiteral("Nobody")); // no third reference
    EXPECT_EQ(f.page.draft().references,
              QList<ConciergeReference>({{QStringLiteral("Ana"), QString(), QStringLiteral("ana@example.org")},
                                         {QString(), QString(), QStringLiteral("+33 1 23")}}));
    // A value of the wrong type is not made; a number is kept whole.
    f.page.setText(QStringLiteral("yearsExperience"), QStringLiteral("9"));
    // The text "yes" is not read as true. The years set before the patch stay 9, so a patch leaves
    // the fields it does not name.
    f.page.patch(nlohmann::ordered_json{{"willingToTravel", "yes"}});
    EXPECT_FALSE(f.page.draft().willingToTravel);
    EXPECT_EQ(f.page.draft().yearsExperience, 9);
    // The fraction is cut off, not rounded: 7.9 gives 7. Typed text is stricter, as "1.5" above
    // counts as no number.
    f.page.patch(nlohmann::ordered_json{{"hoursPerWeek", 7.9}});
    EXPECT_EQ(f.page.draft().hoursPerWeek, 7);
}

TEST_F(ConciergeApplyFlowTest, CertificationsKeepTheTypedTextAndListTheNames)
{
    ApplyForm f;
    f.fillTo(2);
    // Cut at the commas, the text gives "  CFP ", " ", "STEP" and "  ". Trimming leaves two names
    // and two blanks, and the blanks are dropped.
    f.type(QStringLiteral("certifications"), QStringLiteral("  CFP , ,STEP,  "));
    EXPECT_EQ(f.draft().certifications, QStringList({QStringLiteral("CFP"), QStringLiteral("STEP")}));
    // Were the field refilled from the list, it would read "CFP, STEP", and a comma just typed
    // would vanish before the next name could follow.
    EXPECT_EQ(f.fieldText(QStringLiteral("certifications")), QStringLiteral("  CFP , ,STEP,  "));
}

TEST_F(ConciergeApplyFlowTest, ChipsKeepTheOrderOfChoosing)
{
    ApplyForm f;
    f.fillTo(2);
    // Reads the draft again on every call, so each check sees the list after the latest presses.
    auto specialties = [&] { return f.draft().specialties; };
    f.chip(QStringLiteral("retirement"));
    // The second press takes the first one back, and the list is empty again.
    f.chip(QStringLiteral("retirement"));
    EXPECT_EQ(specialties(), QStringList());
    f.chip(QStringLiteral("fr"));
    f.chip(QStringLiteral("en"));
    EXPECT_EQ(f.draft().languages, QStringList({QStringLiteral("fr"), QStringLiteral("en")}));
    // The fourth press removes retirement, which leaves cryptocurrency and civil_law in the order
    // they were chosen.
    for (const char* key : {"cryptocurrency", "retirement", "civil_law", "retirement"})
        f.chip(QLatin1String(key));
    EXPECT_EQ(specialties(), QStringList({QStringLiteral("cryptocurrency"), QStringLiteral("civil_law")}));
    // Chosen again, retirement goes to the end and does not return to its old place in the middle.
    f.chip(QStringLiteral("retirement"));
    EXPECT_EQ(specialties(), QStringList({QStringLiteral("cryptocurrency"), QStringLiteral("civil_law"),
                                          QStringLiteral("retirement")}));
    // Selected chips say so.
    EXPECT_TRUE(f.visible(QStringLiteral("conciergeApplyChip-retirement"))->property("selected").toBool());
    EXPECT_FALSE(f.visible(QStringLiteral("conciergeApplyChip-tax_planning"))->property("selected").toBool());
    // The language chips: flag, a blank and the native name.
    EXPECT_EQ(f.visible(QStringLiteral("conciergeApplyChip-ar"))->property("label").toString(),
              QStringLiteral("🇸🇦 العربية"));

    // Step 3: unticking travel hides the regions and keeps them.
    f.next();
    EXPECT_EQ(f.visible(QStringLiteral("conciergeApplyRegions")), nullptr);
    // The region chips exist on screen only while this box is ticked, so it has to come before
    // them.
    f.check(QStringLiteral("willingToTravel"));
    f.chip(QStringLiteral("MENA"));
    f.chip(QStringLiteral("UK"));
    f.check(QStringLiteral("willingToTravel"));
    EXPECT_EQ(f.visible(QStringLiteral("conciergeApplyRegions")), nullptr);
    EXPECT_FALSE(f.draft().willingToTravel);
    EXPECT_EQ(f.draft().travelRegions, QStringList({QStringLiteral("MENA"), QStringLiteral("UK")}));
    // Only the box reacts, not its label.
    f.probe.click(f.visible(QStringLiteral("conciergeApplyCheckLabel-willingToTravel")));
    EXPECT_FALSE(f.draft().willingToTravel);
}

TEST_F(ConciergeApplyFlowTest, NextAndBackWriteAndSaveDraftStays)
{
    ApplyForm f;
    f.fillTo(2);
    EXPECT_EQ(f.stepLine(), QStringLiteral("Step 2 of 5"));
    // Nothing but Next has been pressed so far, so what is stored must come from it.
    std::optional<ConciergeApplication> saved = f.stored();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->yearsExperience, 7);
    EXPECT_EQ(saved->whyJoin, QStringLiteral("I like helping families."));

    f.chip(QStringLiteral("digital_assets"));
    f.press(QStringLiteral("conciergeApplyBackStep"));
    EXPECT_EQ(f.step(), 1);
    // The chip was chosen after the last Next, so Back itself must have written it.
    EXPECT_EQ(f.stored()->specialties, QStringList({QStringLiteral("digital_assets")}));
    // The step's fields are made anew from the form's copy.
    EXPECT_EQ(f.fieldText(QStringLiteral("yearsExperience")), QStringLiteral("7"));

    // A cleared number saves as none, which keeps the stored one; Next stays off.
    f.type(QStringLiteral("yearsExperience"), QString());
    f.press(QStringLiteral("conciergeApplySaveDraft"));
    EXPECT_EQ(f.step(), 1);
    EXPECT_EQ(f.stored()->yearsExperience, 7);
    EXPECT_FALSE(f.draft().yearsExperience);
    EXPECT_FALSE(f.enabled(QStringLiteral("conciergeApplyNext")));
    f.type(QStringLiteral("yearsExperience"), QStringLiteral("abc"));
    EXPECT_FALSE(f.enabled(QStringLiteral("conciergeApplyNext")));
    f.type(QStringLiteral("yearsExperience"), QStringLiteral("8"));
    EXPECT_TRUE(f.enabled(QStringLiteral("conciergeApplyNext")));
}

TEST_F(ConciergeApplyFlowTest, SubmittingShowsTheThankYouAndTheTimerChangesNothing)
{
    ApplyForm f;
    f.fillTo(5);
    EXPECT_EQ(f.stepLine(), QStringLiteral("Step 5 of 5"));
    // The last step has Submit in the place of Next, and it stays off until the agreements are
    // ticked.
    EXPECT_EQ(f.visible(QStringLiteral("conciergeApplyNext")), nullptr);
    EXPECT_FALSE(f.enabled(QStringLiteral("conciergeApplySubmit")));
    f.agreeToAll();
    EXPECT_TRUE(f.enabled(QStringLiteral("conciergeApplySubmit")));
    auto& clock = *f.t.clock;
    // Other timers may be running on the same clock, so the checks compare with this count and not
    // with zero.
    const std::size_t timersBefore = clock.activeTimers();
    f.press(QStringLiteral("conciergeApplySubmit"));
    ASSERT_TRUE(f.probe.waitShown(QStringLiteral("conciergeApplyThanks")));
    EXPECT_EQ(f.visible(QStringLiteral("conciergeApplyScroll")), nullptr);
    std::optional<ConciergeApplication> saved = f.stored();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->status, QStringLiteral("submitted"));
    // The manual clock has not been moved yet, so the stamp equals its starting moment.
    EXPECT_EQ(saved->submittedAt, clockIso);
    EXPECT_EQ(saved->tiers, QStringList({QStringLiteral("setup")}));
    EXPECT_TRUE(saved->agreeRevenueShare);
    EXPECT_EQ(clock.activeTimers(), timersBefore + 1);

    // The approval 1.5 s later writes nothing and changes nothing.
    const std::optional<QString> raw = f.storedRaw();
    // Set up after the submission's own change has been made, so it counts only what the approval
    // timer brings about.
    QSignalSpy changed(&f.store(), &ConciergeSurfaceController::changed);
    clock.advanceMs(1500);
    EXPECT_EQ(clock.activeTimers(), timersBefore);
    EXPECT_EQ(f.storedRaw(), raw);
    EXPECT_EQ(changed.size(), 0);

    // Back to the section, which shows the application under review.
    f.press(QStringLiteral("conciergeApplyBackToConcierge"));
    ASSERT_TRUE(f.probe.waitShown(QStringLiteral("vaultConciergePending")));

    // Opened again: step 1 of the stored application; a save keeps its status.
    f.go(QStringLiteral("/en") + Routes::conciergeApply());
    // The scroll area is missing in the thank-you view, so waiting for it proves that the form
    // itself is back.
    ASSERT_TRUE(f.probe.waitShown(QStringLiteral("conciergeApplyScroll")));
    EXPECT_EQ(f.step(), 1);
    EXPECT_EQ(f.fieldText(QStringLiteral("currentTitle")), QStringLiteral("Estate planner"));
    f.type(QStringLiteral("currentFirm"), QStringLiteral("Rive Gauche"));
    f.press(QStringLiteral("conciergeApplySaveDraft"));
    saved = f.stored();
    // Save draft does not turn a submitted application back into a draft, nor does it stamp a new
    // time.
    EXPECT_EQ(saved->status, QStringLiteral("submitted"));
    EXPECT_EQ(saved->submittedAt, clockIso);
    EXPECT_EQ(saved->currentFirm, QStringLiteral("Rive Gauche"));
}

// As a new owner would: fill three steps, leave on the fourth, come back, go
// on to submit, look at the section, start again.
TEST_F(ConciergeApplyFlowTest, LeavingComingBackSubmittingAndStartingAgain)
{
    // Declared outside the block so that it outlives the first run, which must be gone before the
    // second one starts.
    ConciergeSurfaceState kept;
    {
        ApplyForm f;
        f.fillTo(4);
        f.press(QStringLiteral("conciergeApplyBack"));
        ASSERT_TRUE(f.probe.waitShown(QStringLiteral("vaultConciergeSectionScreen")));
        f.go(QStringLiteral("/en") + Routes::conciergeApply());
        ASSERT_TRUE(f.probe.waitShown(QStringLiteral("conciergeApplyScroll")));
        // The form was left on step 4, but the step is not remembered; only the values are.
        EXPECT_EQ(f.step(), 1);
        EXPECT_EQ(f.fieldText(QStringLiteral("whyJoin")), QStringLiteral("I like helping families."));
        // Steps 1 to 3 pass with the values stored before leaving. No tier had been chosen yet, so
        // step 4 alone needs a press.
        for (int step = 1; step < 5; ++step) {
            if (step == 4)
                f.press(QStringLiteral("conciergeApplyTier-private"));
            f.next();
        }
        f.agreeToAll();
        f.press(QStringLiteral("conciergeApplySubmit"));
        ASSERT_TRUE(f.probe.waitShown(QStringLiteral("conciergeApplyThanks")));
        f.press(QStringLiteral("conciergeApplyBackToConcierge"));
        ASSERT_TRUE(f.probe.waitShown(QStringLiteral("vaultConciergePending")));
        // The clock's 22:13 UTC is 23:13 in Paris, still 14 November, so the date is the same in
        // both zones.
        EXPECT_TRUE(f.text(QStringLiteral("vaultConciergePending"), QStringLiteral("vaultConciergePendingHeadingText"))
                        .contains(QStringLiteral("November 14, 2023")));
        const std::optional<QString> raw = f.storedRaw();
        ASSERT_TRUE(raw);
        // The sealer belongs to the first run, so the document has to be opened before that run
        // ends.
        kept = readConciergeDocument(await(openSealedValue(f.t.sealer, conciergeSurfaceKey, *raw)).text);
    }
    // A new run over what the last one stored.
    KeyboardPage again(storeWith(kept.application), QStringLiteral("en"), true, {1280, 900}, Routes::vaultConcierge());
    ASSERT_TRUE(again.probe.waitShown(QStringLiteral("vaultConciergePending")));
}

TEST_F(ConciergeApplyFlowTest, ClosingBeforeTheApprovalCancelsItsTimer)
{
    ApplyForm f;
    f.fillTo(5);
    f.agreeToAll();
    const std::size_t timersBefore = f.t.clock->activeTimers();
    f.press(QStringLiteral("conciergeApplySubmit"));
    ASSERT_TRUE(f.probe.waitShown(QStringLiteral("conciergeApplyThanks")));
    EXPECT_EQ(f.t.clock->activeTimers(), timersBefore + 1);
    f.go(QStringLiteral("/en") + Routes::vaultConcierge());
    // The clock is never advanced here, so the timer cannot have fired; the count can fall back
    // only through cancelling. The wait allows for a page that is taken down some time after the
    // navigation.
    ASSERT_TRUE(f.probe.waitFor([&] { return f.t.clock->activeTimers() == timersBefore; }));
}

TEST_F(ConciergeApplyFlowTest, ASubmissionThatCannotBeWrittenStaysOnTheLastStep)
{
    ApplyForm f;
    f.fillTo(5);
    f.agreeToAll();
    {
        // Locked only now, because each Next on the way to step 5 writes as well. The guard ends
        // with the block, and the retry below relies on the folder being writable again.
        test::ReadOnlyFolder guard(f.t.dir.path());
        // Some users can write regardless of the folder's permissions; the write would then
        // succeed and there would be no failure to test.
        if (!guard.readOnly())
            GTEST_SKIP() << "this file system cannot make a folder read-only for this user";
        f.press(QStringLiteral("conciergeApplySubmit"));
        // The failure is known only once the write has ended, so the flag is waited for before the
        // screen is checked.
        ASSERT_TRUE(f.probe.waitFor([&] { return f.page()->submitFailed(); }));
        EXPECT_EQ(f.step(), 5);
        EXPECT_EQ(f.visible(QStringLiteral("conciergeApplyThanks")), nullptr);
        EXPECT_EQ(f.text(QStringLiteral("conciergeApplyScroll"), QStringLiteral("conciergeApplySubmitError")),
                  lookupAppLocalizations(u"en").text(QStringLiteral("conciergeApplySubmitFailed")));
        // The failure is told twice, each with its own text: beside the form about the submission,
        // and in the snack message about the write.
        EXPECT_EQ(f.t.scope->registry().get<SnackMessenger>().current().title,
                  lookupAppLocalizations(u"en").text(QStringLiteral("customerSurfaceWriteFailed")));
        EXPECT_TRUE(f.enabled(QStringLiteral("conciergeApplySubmit")));
    }
    // Writable again: "Submit application" tries again and goes through.
    f.press(QStringLiteral("conciergeApplySubmit"));
    ASSERT_TRUE(f.probe.waitShown(QStringLiteral("conciergeApplyThanks")));
    EXPECT_EQ(f.stored()->status, QStringLiteral("submitted"));
}

// Tab from the back link runs through the fields in reading order, passes the
// disabled Back and Next by and reaches Save draft.
TEST_F(ConciergeApplyFlowTest, KeyboardReachesTheFormInReadingOrder)
{
    ApplyForm f;
    QQuickItem* back = f.visible(QStringLiteral("conciergeApplyBack"));
    ASSERT_NE(back, nullptr);
    back->forceActiveFocus(Qt::TabFocusReason);
    QStringList order;
    // Six presses cover the five fields and Save draft. Back and Next are disabled on a blank
    // first step, so focus must skip them.
    for (int i = 0; i < 6; ++i) {
        f.key(Qt::Key_Tab);
        QQuickItem* focused = f.probe.window()->activeFocusItem();
        // Focus may sit on an unnamed item inside a field, so the walk goes up to the nearest item
        // with a form name. The scroll area, card and navigation row are passed over because they
        // merely enclose the controls. If nothing matches, no name is added and the list comes out
        // short, which fails the comparison.
        for (QQuickItem* item = focused; item; item = item->parentItem())
            if (item->objectName().startsWith(u"conciergeApply") && item->objectName() != u"conciergeApplyScroll"
                && item->objectName() != u"conciergeApplyCard" && item->objectName() != u"conciergeApplyNav") {
                order.append(item->objectName());
                break;
            }
    }
    EXPECT_EQ(order, QStringList({QStringLiteral("conciergeApplyField-yearsExperience"),
                                  QStringLiteral("conciergeApplyField-currentTitle"),
                                  QStringLiteral("conciergeApplyField-currentFirm"),
                                  QStringLiteral("conciergeApplyField-linkedinUrl"),
                                  QStringLiteral("conciergeApplyField-whyJoin"),
                                  QStringLiteral("conciergeApplySaveDraft")}));
}

TEST(ConciergeApplyFlowPictures, FiveStepsAndTheThankYou)
{
    // This test has no fixture, so it sets the zone itself, before the first form opens.
    test::FixedTimeZone zone("Europe/Paris");
    const QString dir = QStringLiteral(TAV_SHOTS_DIR);
    QDir().mkpath(dir);
    // Both widths and both themes appear, and Arabic is taken at each width because its layout
    // runs from right to left.
    for (const auto& [locale, size, dark] :
         {std::tuple{"en", QSize(1280, 900), true}, std::tuple{"fr", QSize(700, 900), false},
          std::tuple{"ar", QSize(1280, 900), false}, std::tuple{"ar", QSize(700, 900), true}}) {
        ApplyForm f(storedApplication(QStringLiteral("draft")), QLatin1String(locale), size, dark);
        // Keeps the four runs apart in one folder, for example "_fr_700_light.png".
        const QString suffix = u'_' + QLatin1String(locale) + u'_' + QString::number(size.width())
                               + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")) + QStringLiteral(".png");
        for (int step = 1; step <= 5; ++step) {
            // With travel ticked the region chips are part of the picture of step 3.
            if (step == 3)
                f.check(QStringLiteral("willingToTravel"));
            EXPECT_TRUE(f.probe.idle());
            // The check is that the picture could be saved; it is not compared with an earlier
            // one.
            EXPECT_TRUE(f.probe.grab().save(dir + QStringLiteral("/apply_step") + QString::number(step) + suffix));
            if (step < 5)
                f.next();
        }
        f.agreeToAll();
        f.press(QStringLiteral("conciergeApplySubmit"));
        ASSERT_TRUE(f.probe.waitShown(QStringLiteral("conciergeApplyThanks")));
        EXPECT_TRUE(f.probe.grab().save(dir + QStringLiteral("/apply_thanks") + suffix));
    }
}
