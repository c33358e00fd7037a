// The business delivery tab on the Security & Delivery page, in the root view
// over the customer-surface store and the manual clock: the steps, the
// triggers and the period, verifiers, the confirmer dialog, the matrix, the
// summary and the owner's confirmation with its notice, the store's writes
// and their status line, the keyboard, Arabic; pictures of the four steps in
// build/shots/pellory_delivery/.
#include "features/pellory/delivery/delivery_rules.h"
#include "security_delivery/pellory_delivery_tab.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using tav::test::Options;
using tav::test::QuickProbe;
using tav::test::recipient;
using tav::test::Tab;
using tav::test::visibleAllByName;
using tav::test::visibleByName;

namespace {

// The status line shows the first as soon as a change is made, and the second once the write is
// done and the manual clock has moved on, for which the tests advance it by 900 ms.
const QString saving = QStringLiteral("Saving…");
const QString saved = QStringLiteral("All changes saved");

} // namespace

TEST(PelloryDeliveryTab, StepsMoveByBackNextAndTheStepBarAndStartAgainOnStepOne)
{
    Tab p;
    p.open();
    EXPECT_EQ(p.step(), 1);
    // Back is there on step 1, faded and doing nothing.
    QQuickItem* back = p.item("pelloryDeliveryBack");
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->isEnabled());
    EXPECT_DOUBLE_EQ(back->opacity(), 0.4);
    // The click lands on a disabled button, so the step must still be 1 afterwards. Were Back
    // hidden on step 1, the helper would fail to find it.
    p.click("pelloryDeliveryBack");
    EXPECT_EQ(p.step(), 1);
    EXPECT_TRUE(p.item("pelloryDeliveryNext"));
    EXPECT_FALSE(p.item("pelloryDeliveryFinish"));

    p.click("pelloryDeliveryStep3");
    EXPECT_EQ(p.step(), 3);
    p.click("pelloryDeliveryBack");
    EXPECT_EQ(p.step(), 2);
    EXPECT_TRUE(p.item("pelloryDeliveryBack")->isEnabled());
    // From step 2 the two clicks lead to 3 and then to 4, where Finish takes the place of Next.
    p.click("pelloryDeliveryNext");
    p.click("pelloryDeliveryNext");
    EXPECT_EQ(p.step(), 4);
    EXPECT_FALSE(p.item("pelloryDeliveryNext"));
    ASSERT_TRUE(p.item("pelloryDeliveryFinish"));
    // The default settings hold no confirmation by the owner, and Finish stays disabled until
    // there is one.
    EXPECT_FALSE(p.item("pelloryDeliveryFinish")->isEnabled());
    EXPECT_EQ(p.item("pelloryDeliveryStep4")->property("current").toBool(), true);
    EXPECT_EQ(p.item("pelloryDeliveryStep2")->property("reached").toBool(), true);

    // Leaving the business tab and coming back starts on step 1.
    p.click("securityDeliveryTabPersonal");
    // Waiting until the tab is gone makes sure that the next click opens it anew. The step was 4
    // before leaving, so a view that kept its step would fail below.
    ASSERT_TRUE(p.probe.waitHidden(QStringLiteral("pelloryDeliveryTab")));
    p.click("securityDeliveryTabPelloryPro");
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("pelloryDeliveryTab")));
    EXPECT_EQ(p.step(), 1);
}

TEST(PelloryDeliveryTab, TriggersThePeriodAndVerifiersAreWrittenToTheStore)
{
    Options o;
    // The tab does not know this id. It has to survive each rewrite of the list, or a tap on
    // another trigger would drop stored data.
    o.settings.triggers = {QStringLiteral("x_unknown")};
    VerifierProfessional lee{QStringLiteral("v1"), QStringLiteral("Lee Law"), QStringLiteral("Law & Co"),
                             QStringLiteral("lee@law.example"), QStringLiteral("assigned")};
    VerifierProfessional kim{QStringLiteral("v2"), QStringLiteral("Kim Notary"), {}, {}, QStringLiteral("pending")};
    // The same verifier stands twice with another between, so that removing by id can be told from
    // removing by row.
    o.settings.verifiers = {lee, kim, lee};
    Tab p(o);
    p.open();
    // The unknown trigger has no row and stays in the list.
    EXPECT_EQ(visibleAllByName(p.item("pelloryDeliveryTriggersCard"), QStringLiteral("tickBox")).size(), 6);
    EXPECT_EQ(p.text("pelloryDeliveryTrigger_legal_death"), QStringLiteral("Legal confirmation of death"));
    p.click("pelloryDeliveryTrigger_manual_successor");
    EXPECT_EQ(p.status(), saving);
    p.click("pelloryDeliveryTrigger_legal_death");
    // Ticked triggers are appended in the order of the taps, behind what was stored. The extra
    // parentheses keep the preprocessor from splitting the braced list at its commas into several
    // macro arguments.
    EXPECT_EQ(p.stored().triggers, (QStringList{"x_unknown", "manual_successor", "legal_death"}));
    EXPECT_TRUE(p.ticked(QStringLiteral("pelloryDeliveryTrigger_legal_death")));
    // The first click takes manual_successor out and leaves x_unknown and legal_death; the second
    // appends it at the end. A trigger ticked again does not get its old place back.
    p.click("pelloryDeliveryTrigger_manual_successor");
    p.click("pelloryDeliveryTrigger_manual_successor");
    EXPECT_EQ(p.stored().triggers, (QStringList{"x_unknown", "legal_death", "manual_successor"}));

    // The period shows only while the inactivity trigger is ticked, and stays
    // stored when it is not.
    EXPECT_FALSE(p.item("pelloryDeliveryInactivity"));
    p.click("pelloryDeliveryTrigger_business_inactivity");
    ASSERT_TRUE(p.item("pelloryDeliveryInactivity"));
    EXPECT_EQ(p.item("pelloryDeliveryInactivity")->property("displayedLabel").toString(),
              QStringLiteral("Select inactivity period"));
    // Entry 2 of the list is 45 days. Entry 0, chosen further down, is the empty choice and stores
    // an empty string.
    p.probe.choose(p.combo("pelloryDeliveryInactivity"), 2, QuickProbe::By::Keyboard);
    EXPECT_EQ(p.stored().inactivityPeriod, QStringLiteral("45_days"));
    p.click("pelloryDeliveryTrigger_business_inactivity");
    EXPECT_FALSE(p.item("pelloryDeliveryInactivity"));
    EXPECT_EQ(p.stored().inactivityPeriod, QStringLiteral("45_days"));
    p.click("pelloryDeliveryTrigger_business_inactivity");
    EXPECT_EQ(p.item("pelloryDeliveryInactivity")->property("displayedLabel").toString(),
              QStringLiteral("45 days without login"));
    p.probe.choose(p.combo("pelloryDeliveryInactivity"), 0, QuickProbe::By::Mouse);
    EXPECT_EQ(p.stored().inactivityPeriod, QString());

    // Removing a verifier removes every one of its id, at once.
    QQuickItem* first = p.item("pelloryDeliveryVerifier_0");
    ASSERT_TRUE(first);
    EXPECT_EQ(visibleByName(first, QStringLiteral("personStatus"))->property("text").toString(), QStringLiteral("ASSIGNED"));
    p.clickIn("pelloryDeliveryVerifier_0", "personRemove");
    // The list was lee, kim, lee. Removal by id leaves kim alone, who moves up to row 0, so row 1
    // is gone.
    EXPECT_EQ(p.stored().verifiers, (QList<VerifierProfessional>{kim}));
    EXPECT_FALSE(p.item("pelloryDeliveryVerifier_1"));

    // The write is awaited first and the clock moved after it. The status is polled, since it need
    // not change at once.
    test::await(p.surface().flush());
    p.advance(900);
    ASSERT_TRUE(p.probe.waitFor([&] { return p.status() == saved; }));
}

TEST(PelloryDeliveryTab, ConfirmersAreAddedEditedAndRemovedThroughTheDialog)
{
    Options o;
    BusinessConfirmer kept;
    kept.id = QStringLiteral("conf_kept");
    kept.fullName = QStringLiteral("Rae Family");
    kept.email = QStringLiteral("rae@home.example");
    // This role is not among the dialog's choices, so it shows whether an edit keeps a value that
    // the list cannot display.
    kept.role = QStringLiteral("Family Friend");
    kept.phone = QStringLiteral("+1 555 0100");
    o.settings.confirmers = {kept};
    Tab p(o);
    p.open();
    p.click("pelloryDeliveryStep2");
    EXPECT_FALSE(p.item("pelloryDeliveryNoConfirmers"));
    QQuickItem* row = p.item("pelloryDeliveryConfirmer_0");
    ASSERT_TRUE(row);
    // An unknown role is shown as it is.
    EXPECT_EQ(visibleAllByName(row, QStringLiteral("personLine"))[0]->property("text").toString(), QStringLiteral("Family Friend"));

    // A new confirmer: blanks are refused and the values stay.
    p.click("pelloryDeliveryAddConfirmer");
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("confirmerModalContent")));
    EXPECT_EQ(p.text("importTitle"), QStringLiteral("Add Confirmer"));
    // The dialog puts the focus in the name field by itself. Typing before that has happened could
    // be disturbed by the change of focus, so the test waits for it.
    ASSERT_TRUE(p.probe.waitFor([&] {
        QQuickItem* name = p.item("confirmerFullName");
        return name && visibleByName(name, QStringLiteral("tavInputLine"))->hasActiveFocus();
    }));
    // Three blanks count as no name, though the email is filled in. The field keeps them as typed:
    // trimming serves the check and the stored value, not the input.
    p.retype("confirmerFullName", QStringLiteral("   "));
    p.retype("confirmerEmail", QStringLiteral("ada@firm.example"));
    p.click("confirmerSave");
    EXPECT_EQ(p.text("confirmerError"), QStringLiteral("Please enter full name and email."));
    EXPECT_EQ(p.fieldText("confirmerFullName"), QStringLiteral("   "));
    EXPECT_EQ(p.fieldText("confirmerEmail"), QStringLiteral("ada@firm.example"));
    EXPECT_EQ(p.stored().confirmers.size(), 1);
    // The blanks around the name are cut off in the stored value, and a phone of blanks alone
    // becomes no phone, as the comparison with nullopt below shows.
    p.retype("confirmerFullName", QStringLiteral(" Ada Stone "));
    p.retype("confirmerPhone", QStringLiteral("  "));
    p.advance(5000);
    // The new id is made from the clock's time at saving. The manual clock stands still between
    // this reading and the click, so newConfirmerId(now) gives the id that the dialog stored.
    const std::int64_t now = p.t.clock->nowMs();
    p.click("confirmerSave");
    ASSERT_TRUE(p.probe.waitHidden(QStringLiteral("confirmerModalContent")));
    ASSERT_EQ(p.stored().confirmers.size(), 2);
    const BusinessConfirmer added = p.stored().confirmers[1];
    // Lawyer is the role a new confirmer gets when none is picked.
    EXPECT_EQ(added, (BusinessConfirmer{newConfirmerId(now), QStringLiteral("Ada Stone"), QStringLiteral("ada@firm.example"),
                                        QStringLiteral("Lawyer"), std::nullopt, std::nullopt}));

    // Editing the stored one keeps its id and its unknown role; its phone
    // cleared to blanks is none.
    p.clickIn("pelloryDeliveryConfirmer_0", "personEdit");
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("confirmerModalContent")));
    EXPECT_EQ(p.text("importTitle"), QStringLiteral("Edit Confirmer"));
    // The select falls back on Lawyer for the unknown role, but in its display alone: saving
    // without touching it must leave Family Friend in the store.
    EXPECT_EQ(p.item("confirmerRole")->property("displayedLabel").toString(), QStringLiteral("Lawyer"));
    EXPECT_EQ(p.fieldText("confirmerPhone"), QStringLiteral("+1 555 0100"));
    p.retype("confirmerPhone", QStringLiteral("   "));
    p.click("confirmerSave");
    ASSERT_TRUE(p.probe.waitHidden(QStringLiteral("confirmerModalContent")));
    // The phone is the one expected difference. The whole list is compared, so a changed id, role
    // or order would fail as well.
    BusinessConfirmer edited = kept;
    edited.phone = std::nullopt;
    EXPECT_EQ(p.stored().confirmers, (QList<BusinessConfirmer>{edited, added}));

    // A chosen role is taken; cancelling changes nothing.
    p.clickIn("pelloryDeliveryConfirmer_1", "personEdit");
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("confirmerModalContent")));
    // Entry 5 of the role list is Notary. The id must stay the same, because an edit replaces the
    // confirmer in its place and does not add another.
    p.probe.choose(visibleByName(p.item("confirmerRole"), QStringLiteral("tavSelectCombo")), 5, QuickProbe::By::Keyboard);
    p.click("confirmerSave");
    ASSERT_TRUE(p.probe.waitHidden(QStringLiteral("confirmerModalContent")));
    EXPECT_EQ(p.stored().confirmers[1].role, QStringLiteral("Notary"));
    EXPECT_EQ(p.stored().confirmers[1].id, added.id);
    p.click("pelloryDeliveryAddConfirmer");
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("confirmerModalContent")));
    // Both required fields are filled in, so it is Cancel, and not the check for blanks, that
    // keeps this confirmer out.
    p.retype("confirmerFullName", QStringLiteral("Not Saved"));
    p.retype("confirmerEmail", QStringLiteral("no@example.org"));
    p.click("confirmerCancel");
    ASSERT_TRUE(p.probe.waitHidden(QStringLiteral("confirmerModalContent")));
    EXPECT_EQ(p.stored().confirmers.size(), 2);

    // Removing asks first.
    p.clickIn("pelloryDeliveryConfirmer_0", "personRemove");
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("tavConfirmAccept")));
    EXPECT_EQ(p.text("tavConfirmTitle"), QStringLiteral("Remove Confirmer"));
    p.click("tavConfirmCancel");
    ASSERT_TRUE(p.probe.waitHidden(QStringLiteral("tavConfirmAccept")));
    EXPECT_EQ(p.stored().confirmers.size(), 2);
    p.clickIn("pelloryDeliveryConfirmer_0", "personRemove");
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("tavConfirmAccept")));
    p.click("tavConfirmAccept");
    ASSERT_TRUE(p.probe.waitHidden(QStringLiteral("tavConfirmAccept")));
    // A hidden dialog does not prove that the removal has been made, so the store is polled. The
    // confirmer from row 1 is then the first.
    ASSERT_TRUE(p.probe.waitFor([&] { return p.stored().confirmers.size() == 1; }));
    EXPECT_EQ(p.stored().confirmers[0].id, added.id);

    // Entry 2 is the rule that needs everyone. The store gets the key all_required, while the
    // select shows the sentence.
    p.probe.choose(p.combo("pelloryDeliveryRule"), 2, QuickProbe::By::Mouse);
    EXPECT_EQ(p.stored().confirmationRule, QStringLiteral("all_required"));
    EXPECT_EQ(p.item("pelloryDeliveryRule")->property("displayedLabel").toString(),
              QStringLiteral("All listed confirmers must approve"));
}

TEST(PelloryDeliveryTab, TheMatrixShowsBusinessRecipientsNewestFirstAndStoresEachTap)
{
    Tab p;
    p.open();
    p.click("pelloryDeliveryStep3");
    QQuickItem* newer = p.item("pelloryDeliveryRow_b-new");
    QQuickItem* older = p.item("pelloryDeliveryRow_b-old");
    ASSERT_TRUE(newer && older);
    // A smaller y is higher up. The store holds b-old from January before b-new from March, so a
    // page that simply followed the list would fail here.
    EXPECT_LT(newer->mapToScene({}).y(), older->mapToScene({}).y());
    EXPECT_FALSE(p.item("pelloryDeliveryRow_p-home"));
    EXPECT_EQ(visibleByName(older, QStringLiteral("matrixRole"))->property("text").toString(), QStringLiteral("Co-founder"));
    EXPECT_EQ(visibleByName(newer, QStringLiteral("matrixName"))->property("text").toString(), QStringLiteral("Lina Park"));
    QStringList headings;
    // A heading is the start of the section's name, three letters at most, in capitals: Operations
    // gives OPE and HR stays HR. The temporary Latin-1 bytes live until the end of the statement,
    // which is long enough for text().
    for (const QString& section : {"Business", "Operations", "Financial", "Legal", "HR", "Partners", "Digital"})
        headings << p.text(("pelloryDeliveryHeading_" + section).toLatin1().constData());
    EXPECT_EQ(headings, (QStringList{"BUS", "OPE", "FIN", "LEG", "HR", "PAR", "DIG"}));

    // Without an entry a row shows the recipient's own sections.
    auto ticked = [&](const char* cell) {
        // Cell names join the recipient's id and the short heading, as in b-old_LEG, while heading
        // items are named by the full section.
        QQuickItem* it = p.item(QStringLiteral("pelloryDeliveryCell_%1").arg(QLatin1String(cell)));
        return it && it->property("ticked").toBool();
    };
    EXPECT_TRUE(ticked("b-old_BUS"));
    EXPECT_TRUE(ticked("b-old_LEG"));
    EXPECT_EQ(p.text("pelloryDeliveryCell_b-old_LEG"), QStringLiteral("Omar Haddad: Legal"));
    EXPECT_FALSE(ticked("b-old_OPE"));
    // The row has no entry yet, so the first tap starts from the recipient's own Business and
    // Legal, takes Legal out and stores Business. The untouched row of b-new gets no entry.
    p.click("pelloryDeliveryCell_b-old_LEG");
    EXPECT_EQ(p.status(), saving);
    EXPECT_EQ(p.storedMatrix(), (OrderedJson{{"b-old", {"Business"}}}));
    EXPECT_FALSE(ticked("b-old_LEG"));
    // A new key goes last, whatever its name.
    p.click("pelloryDeliveryCell_b-new_OPE");
    // Comparing the dumped text checks the order of the keys too; sorted keys would put b-new
    // first. Its list starts from the recipient's own Financial and has Operations appended.
    EXPECT_EQ(p.storedMatrix().dump(), R"({"b-old":["Business"],"b-new":["Financial","Operations"]})");
    // The last tick removed leaves an empty entry, and the row shows nothing.
    p.click("pelloryDeliveryCell_b-old_BUS");
    // An empty list is not the same as no entry. Were the key dropped instead, the row would fall
    // back on the recipient's own Business and Legal, and both ticks would return.
    EXPECT_EQ(p.storedMatrix().dump(), R"({"b-old":[],"b-new":["Financial","Operations"]})");
    for (const char* cell : {"b-old_BUS", "b-old_LEG", "b-old_OPE"})
        EXPECT_FALSE(ticked(cell)) << cell;

    // A recipient added while the tab shows appears at the top.
    p.advance(1000);
    DemoRecipient later = recipient("", "Zed Later", "business", "");
    p.surface().addRecipient(later);
    ASSERT_TRUE(p.probe.idle());
    p.click("pelloryDeliveryStep4");
    // Two business recipients from the start and the new one make 3; the personal one is not
    // counted.
    EXPECT_EQ(p.summary(3), QStringLiteral("3"));
}

TEST(PelloryDeliveryTab, TheTabLeadsToTheBusinessRecipientsAndTheProfessionalDirectory)
{
    Options o;
    // The list holds one personal recipient, so it is not empty, and the tab has to go by scope to
    // arrive at its text for no recipients.
    o.recipients = {recipient("p-home", "Sam Home", "personal", "2024-02-01T10:00:00.000Z")};
    Tab p(o);
    p.open();
    p.click("pelloryDeliveryStep3");
    EXPECT_FALSE(p.item("pelloryDeliveryMatrix"));
    EXPECT_EQ(p.text("pelloryDeliveryNoRecipientsText"), QStringLiteral("No business recipients configured"));
    p.click("pelloryDeliveryAddRecipients");
    ASSERT_TRUE(p.probe.waitFor([&] { return p.t.scope->router().path() == u"/en/vault/business-recipients"; }))
        << p.t.scope->router().path().toStdString();

    // Verifiers are chosen in the professional directory.
    p.open();
    p.click("pelloryDeliveryAddVerifier");
    // location() is compared here and not path(), because the query, mode=verifier, is part of
    // what the button must pass on.
    ASSERT_TRUE(p.probe.waitFor([&] { return p.t.scope->router().location() == u"/en/professional/find?mode=verifier"; }))
        << p.t.scope->router().location().toStdString();
}

TEST(PelloryDeliveryTab, TheSummaryAndTheOwnersConfirmationWithItsNotice)
{
    Options o;
    o.settings.triggers = {QStringLiteral("key_person_event"), QStringLiteral("legal_death")};
    o.settings.confirmationRule = QStringLiteral("at_least_two");
    Tab p(o);
    p.open();
    p.click("pelloryDeliveryStep4");
    // The stored ids become their wording, joined by a comma in the order given above. Row 3
    // counts the two business recipients of the default options.
    EXPECT_EQ(p.summary(0), QStringLiteral("Key person insurance event triggered, Legal confirmation of death"));
    EXPECT_EQ(p.summary(1), QStringLiteral("At least 2 confirmers must approve"));
    EXPECT_EQ(p.summary(2), QStringLiteral("0"));
    EXPECT_EQ(p.summary(3), QStringLiteral("2"));
    EXPECT_TRUE(p.item("pelloryDeliveryConfirmHint"));
    EXPECT_FALSE(p.item("pelloryDeliveryFinish")->isEnabled());
    p.click("pelloryDeliveryFinish");
    EXPECT_FALSE(p.item("pelloryDeliverySavedNotice"));

    p.click("pelloryDeliveryOwnerConfirm");
    EXPECT_TRUE(p.stored().ownerConfirmed);
    // Ticking the box must leave the other settings as they were; the triggers are checked as a
    // sample of them.
    EXPECT_EQ(p.stored().triggers, o.settings.triggers);
    EXPECT_FALSE(p.item("pelloryDeliveryConfirmHint"));
    ASSERT_TRUE(p.item("pelloryDeliveryFinish")->isEnabled());
    // The status has to be back at saved before Finish is clicked. Otherwise the saving text below
    // could still belong to the tick and would prove nothing about Finish.
    test::await(p.surface().flush());
    p.advance(900);
    ASSERT_TRUE(p.probe.waitFor([&] { return p.status() == saved; }));

    // The final save confirms again, says so for three seconds and stays.
    p.click("pelloryDeliveryFinish");
    // The stored confirmation was true already, yet the final save still starts a write.
    EXPECT_EQ(p.status(), saving);
    EXPECT_TRUE(p.stored().ownerConfirmed);
    EXPECT_EQ(p.step(), 4);
    EXPECT_EQ(p.text("pelloryDeliverySavedText"),
              QStringLiteral("Your Pellory Pro Delivery settings are saved. You can change them at any time."));
    // After 2999 ms the notice is still up, and one more makes 3000, which takes it away. The two
    // steps pin the limit to the millisecond.
    p.advance(2999);
    EXPECT_TRUE(p.probe.waitShown(QStringLiteral("pelloryDeliverySavedNotice")));
    p.advance(1);
    EXPECT_TRUE(p.probe.waitHidden(QStringLiteral("pelloryDeliverySavedNotice")));

    // Unticking after the save stores false and shows the hint again.
    p.click("pelloryDeliveryOwnerConfirm");
    EXPECT_FALSE(p.stored().ownerConfirmed);
    EXPECT_TRUE(p.item("pelloryDeliveryConfirmHint"));
    EXPECT_FALSE(p.item("pelloryDeliveryFinish")->isEnabled());

    // Leaving within the three seconds ends the notice with the tab.
    p.click("pelloryDeliveryOwnerConfirm");
    p.click("pelloryDeliveryFinish");
    EXPECT_TRUE(p.item("pelloryDeliverySavedNotice"));
    p.click("securityDeliveryTabPersonal");
    ASSERT_TRUE(p.probe.waitHidden(QStringLiteral("pelloryDeliveryTab")));
    // A full three seconds pass while the tab is gone. Coming back must not bring the notice up
    // again, while the confirmation itself is stored and so keeps the hint hidden.
    p.advance(3000);
    ASSERT_TRUE(p.probe.idle());
    p.click("securityDeliveryTabPelloryPro");
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("pelloryDeliveryTab")));
    EXPECT_EQ(p.step(), 1);
    p.click("pelloryDeliveryStep4");
    EXPECT_FALSE(p.item("pelloryDeliverySavedNotice"));
    EXPECT_FALSE(p.item("pelloryDeliveryConfirmHint"));
}

TEST(PelloryDeliveryTab, DefaultsSummariseAsNothingSetAndTheTestScenarioChangesNothing)
{
    Options o;
    o.recipients = {};
    Tab p(o);
    p.open();
    p.click("pelloryDeliveryStep4");
    EXPECT_EQ(p.summary(0), QStringLiteral("No triggers set"));
    // No rule was chosen, so this is the wording of the default, under which one confirmer is
    // enough.
    EXPECT_EQ(p.summary(1), QStringLiteral("Any 1 confirmer can approve"));
    EXPECT_EQ(p.summary(2), QStringLiteral("0"));
    EXPECT_EQ(p.summary(3), QStringLiteral("0"));
    EXPECT_FALSE(p.ticked(QStringLiteral("pelloryDeliveryOwnerConfirm")));
    EXPECT_TRUE(p.item("pelloryDeliveryConfirmHint"));

    // The whole document is compared and not just the delivery settings, so a change anywhere in
    // the customer surface would show. The status is kept too, since a write would turn it to
    // saving.
    const std::string before = p.surface().state().toDocument();
    const QString status = p.status();
    p.click("pelloryDeliverySimulate");
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("pelloryDeliverySimOk")));
    EXPECT_EQ(p.text("pelloryDeliverySimTitle"), QStringLiteral("Test Scenario"));
    p.click("pelloryDeliverySimOk");
    ASSERT_TRUE(p.probe.waitHidden(QStringLiteral("pelloryDeliverySimOk")));
    EXPECT_EQ(p.surface().state().toDocument(), before);
    EXPECT_EQ(p.status(), status);
}

TEST(PelloryDeliveryTab, AFailedStoreWriteShowsTheFailureLine)
{
    Tab p;
    p.open();
    // The preference file cannot be replaced while its path is a folder.
    QFile::remove(p.t.prefsPath());
    ASSERT_TRUE(QDir().mkdir(p.t.prefsPath()));
    p.click("pelloryDeliveryTrigger_legal_death");
    EXPECT_EQ(p.status(), saving);
    p.advance(900);
    ASSERT_TRUE(p.probe.waitFor([&] { return p.status() == QStringLiteral("Your last change could not be saved."); }))
        << p.status().toStdString();
    // An empty folder can be removed, which frees the path. The next click unticks the trigger
    // again, and this new change brings another write, which succeeds and replaces the failure
    // text.
    ASSERT_TRUE(QDir().rmdir(p.t.prefsPath()));
    p.click("pelloryDeliveryTrigger_legal_death");
    p.advance(900);
    ASSERT_TRUE(p.probe.waitFor([&] { return p.status() == saved; })) << p.status().toStdString();

    // The final save's notice goes as soon as its write fails, well within
    // its three seconds.
    p.click("pelloryDeliveryStep4");
    p.click("pelloryDeliveryOwnerConfirm");
    // This write has to end before the path is blocked, or the failure could belong to the tick
    // and not to Finish. It also puts the file back, so its removal can be asserted this time.
    test::await(p.surface().flush());
    ASSERT_TRUE(QFile::remove(p.t.prefsPath()));
    ASSERT_TRUE(QDir().mkdir(p.t.prefsPath()));
    p.click("pelloryDeliveryFinish");
    // The clock has not moved since the click, so the three seconds cannot have run out: it is the
    // failed write that hides the notice.
    ASSERT_TRUE(p.probe.waitHidden(QStringLiteral("pelloryDeliverySavedNotice")));
    p.advance(900);
    ASSERT_TRUE(p.probe.waitFor([&] { return p.status() == QStringLiteral("Your last change could not be saved."); }))
        << p.status().toStdString();
    ASSERT_TRUE(QDir().rmdir(p.t.prefsPath()));
}

TEST(PelloryDeliveryTab, DrivenFromTheKeyboard)
{
    Tab p;
    p.open();
    auto tabTo = [&](const QString& name) {
        // The bound makes a control that cannot be reached give false instead of an endless loop.
        // The focus is checked before each press, so an item that already has it needs none.
        for (int presses = 0; presses < 60; ++presses) {
            QQuickItem* focused = p.probe.window()->activeFocusItem();
            if (focused && focused->objectName() == name)
                return true;
            QTest::keyClick(p.probe.window(), Qt::Key_Tab);
            // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
            // return a bool.
            EXPECT_TRUE(p.probe.idle());
        }
        return false;
    };
    // Gives the walk a known start. From here Tab alone moves the focus until the notice shows,
    // each search going on from where the last one ended.
    p.item("securityDeliveryTabPelloryPro")->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(tabTo(QStringLiteral("pelloryDeliveryStep3")));
    QTest::keyClick(p.probe.window(), Qt::Key_Return);
    ASSERT_TRUE(p.probe.idle());
    EXPECT_EQ(p.step(), 3);
    ASSERT_TRUE(tabTo(QStringLiteral("pelloryDeliveryCell_b-new_BUS")));
    QTest::keyClick(p.probe.window(), Qt::Key_Space);
    ASSERT_TRUE(p.probe.idle());
    // Business is appended to the recipient's own Financial, so the stored order follows the taps
    // and not the columns, where Business comes first.
    EXPECT_EQ(p.storedMatrix().dump(), R"({"b-new":["Financial","Business"]})");
    ASSERT_TRUE(tabTo(QStringLiteral("pelloryDeliveryNext")));
    QTest::keyClick(p.probe.window(), Qt::Key_Return);
    ASSERT_TRUE(p.probe.idle());
    EXPECT_EQ(p.step(), 4);
    ASSERT_TRUE(tabTo(QStringLiteral("pelloryDeliveryOwnerConfirm")));
    QTest::keyClick(p.probe.window(), Qt::Key_Space);
    ASSERT_TRUE(p.probe.idle());
    EXPECT_TRUE(p.stored().ownerConfirmed);
    // The confirmation just given has enabled Finish. Before it Tab would pass the button by,
    // since Qt Quick skips disabled items.
    ASSERT_TRUE(tabTo(QStringLiteral("pelloryDeliveryFinish")));
    QTest::keyClick(p.probe.window(), Qt::Key_Return);
    EXPECT_TRUE(p.probe.waitShown(QStringLiteral("pelloryDeliverySavedNotice")));

    // The confirmer dialog from the keyboard: Escape closes it unsaved.
    p.press("pelloryDeliveryStep2");
    p.press("pelloryDeliveryAddConfirmer");
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("confirmerModalContent")));
    QTest::keyClick(p.probe.window(), Qt::Key_Escape);
    ASSERT_TRUE(p.probe.waitHidden(QStringLiteral("confirmerModalContent")));
    EXPECT_TRUE(p.stored().confirmers.isEmpty());
}

TEST(PelloryDeliveryTab, ArabicIsMirroredAndWorded)
{
    Options o;
    o.locale = QStringLiteral("ar");
    o.settings.triggers = {QStringLiteral("legal_death")};
    Tab p(o);
    p.open();
    QQuickItem* first = p.item("pelloryDeliveryStep1");
    QQuickItem* last = p.item("pelloryDeliveryStep4");
    ASSERT_TRUE(first && last);
    // Read from right to left, step 1 has the larger x of the two; the same holds for Back and
    // Next below.
    EXPECT_GT(first->mapToScene({}).x(), last->mapToScene({}).x());
    EXPECT_EQ(first->property("text").toString(), QStringLiteral("المحفزات"));
    EXPECT_EQ(p.text("pelloryDeliveryTrigger_legal_death"), QStringLiteral("تأكيد قانوني للوفاة"));
    QQuickItem* back = p.item("pelloryDeliveryBack");
    QQuickItem* next = p.item("pelloryDeliveryNext");
    EXPECT_GT(back->mapToScene({}).x(), next->mapToScene({}).x());
    p.click("pelloryDeliveryStep4");
    EXPECT_EQ(p.summary(0), QStringLiteral("تأكيد قانوني للوفاة"));
    // No rule is set in the options, so this is the Arabic wording of the default.
    EXPECT_EQ(p.summary(1), QStringLiteral("يكفي موافقة مؤكِّد واحد"));
}

// Each step with two business recipients and with none, in English and
// Arabic, dark and light, 700 and 1280 wide.
TEST(PelloryDeliveryTab, Pictures)
{
    // Two locales, two themes, two widths and two sets of data give 16 rounds of six pictures, 96
    // in all: four steps, the verifiers, and either the dialog or the simulation. An ASSERT that
    // fails here ends the test with all its remaining rounds.
    for (const QString locale : {QStringLiteral("en"), QStringLiteral("ar")})
        for (const bool dark : {true, false})
            for (const int width : {700, 1280})
                for (const bool withRecipients : {true, false}) {
                    // Options and tab are built anew in each round, so nothing clicked in one
                    // round reaches the next.
                    Options o;
                    o.locale = locale;
                    o.dark = dark;
                    o.size = {width, 1000};
                    if (withRecipients) {
                        o.settings.triggers = {QStringLiteral("legal_death"), QStringLiteral("business_inactivity")};
                        o.settings.inactivityPeriod = QStringLiteral("60_days");
                        // One verifier of each status, two confirmers.
                        o.settings.verifiers = {{QStringLiteral("v1"), QStringLiteral("Lee Law"), QStringLiteral("Law & Co"),
                                                 QStringLiteral("lee@law.example"), QStringLiteral("assigned")},
                                                {QStringLiteral("v2"), QStringLiteral("Kim Notary"), {},
                                                 QStringLiteral("kim@notary.example"), QStringLiteral("pending")},
                                                {QStringLiteral("v3"), QStringLiteral("Sol Audit"), QStringLiteral("Audit LLP"),
                                                 {}, QStringLiteral("completed")}};
                        BusinessConfirmer c;
                        c.id = QStringLiteral("conf_1");
                        c.fullName = QStringLiteral("Ada Stone");
                        c.email = QStringLiteral("ada@firm.example");
                        c.role = QStringLiteral("Notary");
                        BusinessConfirmer d;
                        d.id = QStringLiteral("conf_2");
                        d.fullName = QStringLiteral("Rae Family");
                        d.email = QStringLiteral("rae@home.example");
                        d.role = QStringLiteral("Family Friend");
                        o.settings.confirmers = {c, d};
                        // Step 4 needs this further down, where Finish has to be enabled for its
                        // notice to be in the picture.
                        o.settings.ownerConfirmed = true;
                        // Only b-old gets an entry. b-new has none and shows its own Financial, so
                        // the picture has a row of either kind.
                        o.matrix = OrderedJson{{"b-old", {"Business", "Legal", "HR"}}};
                    } else {
                        o.recipients = {};
                    }
                    Tab p(o);
                    p.open();
                    // The first call fills %1 and %2 together, and each later one fills the lowest
                    // placeholder left. One result is en-dark-700-two, from which the first
                    // picture becomes step1-en-dark-700-two.png.
                    const QString stem = QStringLiteral("%1-%2-%3-%4")
                                             .arg(locale, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                             .arg(width)
                                             .arg(withRecipients ? QStringLiteral("two") : QStringLiteral("none"));
                    for (int step = 1; step <= 4; ++step) {
                        p.click(QStringLiteral("pelloryDeliveryStep%1").arg(step));
                        // The clock is not moved after this click, so the notice is still up when
                        // the picture is taken.
                        if (step == 4 && withRecipients)
                            p.click("pelloryDeliveryFinish");
                        QQuickItem* tab = p.item("pelloryDeliveryTab");
                        p.probe.reveal(tab);
                        p.shot(QStringLiteral("step%1-").arg(step) + stem);
                        if (step == 1) {
                            p.probe.reveal(p.item("pelloryDeliveryAutoSaved"));
                            p.shot(QStringLiteral("verifiers-") + stem);
                        }
                        if (step == 2 && withRecipients) {
                            p.clickIn("pelloryDeliveryConfirmer_0", "personEdit");
                            ASSERT_TRUE(p.probe.waitShown(QStringLiteral("confirmerModalContent")));
                            // A blank name makes the save fail, so the picture has the error text
                            // in it. Escape then closes the dialog, which has to be gone before
                            // the step bar is clicked again.
                            p.retype("confirmerFullName", QStringLiteral(" "));
                            p.click("confirmerSave");
                            p.shot(QStringLiteral("dialog-") + stem);
                            QTest::keyClick(p.probe.window(), Qt::Key_Escape);
                            ASSERT_TRUE(p.probe.waitHidden(QStringLiteral("confirmerModalContent")));
                        }
                        if (step == 4 && !withRecipients) {
                            p.click("pelloryDeliverySimulate");
                            ASSERT_TRUE(p.probe.waitShown(QStringLiteral("pelloryDeliverySimOk")));
                            p.shot(QStringLiteral("simulation-") + stem);
                            p.click("pelloryDeliverySimOk");
                        }
                    }
                }
}

TEST(PelloryDeliveryTab, ANewOwnersRoundStaysAfterLeavingAndARestart)
{
    std::optional<QString> document;
    {
        // The block ends the first run, window and scope included, before the second one starts;
        // the document alone is carried over.
        Tab p;
        p.open();
        p.click("pelloryDeliveryTrigger_business_inactivity");
        // Entry 3 of the list is 60 days, stored as 60_days.
        p.probe.choose(p.combo("pelloryDeliveryInactivity"), 3, QuickProbe::By::Mouse);
        p.click("pelloryDeliveryNext");
        p.click("pelloryDeliveryAddConfirmer");
        ASSERT_TRUE(p.probe.waitShown(QStringLiteral("confirmerModalContent")));
        p.retype("confirmerFullName", QStringLiteral("Ada Stone"));
        p.retype("confirmerEmail", QStringLiteral("ada@firm.example"));
        p.click("confirmerSave");
        ASSERT_TRUE(p.probe.waitHidden(QStringLiteral("confirmerModalContent")));
        p.click("pelloryDeliveryNext");
        // The row starts from the recipient's own Financial, so this tap stores Financial and
        // Legal, and both must be ticked in the second run.
        p.click("pelloryDeliveryCell_b-new_LEG");
        p.click("pelloryDeliveryNext");
        p.click("pelloryDeliveryOwnerConfirm");
        p.click("pelloryDeliveryFinish");
        EXPECT_TRUE(p.item("pelloryDeliverySavedNotice"));

        // Leaving and coming back: step 1 with the stored values.
        p.t.scope->router().go(QStringLiteral("/en/vault/access-roles"));
        ASSERT_TRUE(p.probe.waitHidden(QStringLiteral("pelloryDeliveryTab")));
        p.open();
        EXPECT_EQ(p.step(), 1);
        EXPECT_TRUE(p.ticked(QStringLiteral("pelloryDeliveryTrigger_business_inactivity")));
        EXPECT_EQ(p.item("pelloryDeliveryInactivity")->property("displayedLabel").toString(),
                  QStringLiteral("60 days without login"));
        // The surface goes first, since its document has to be in the preferences before those are
        // flushed. The string is read after both, while the scope still exists.
        test::await(p.surface().flush());
        test::await(p.t.scope->preferences().flush());
        document = p.t.scope->preferences().getString(customerSurfaceKey);
    }
    ASSERT_TRUE(document);

    // A new run over the stored document.
    Options o;
    // The default options carry recipients and settings too, but the stored document takes their
    // place, so the values checked from here on come out of the first run.
    o.document = document;
    Tab r(o);
    r.open();
    EXPECT_EQ(r.step(), 1);
    EXPECT_TRUE(r.ticked(QStringLiteral("pelloryDeliveryTrigger_business_inactivity")));
    EXPECT_EQ(r.item("pelloryDeliveryInactivity")->property("displayedLabel").toString(),
              QStringLiteral("60 days without login"));
    r.click("pelloryDeliveryStep2");
    QQuickItem* row = r.item("pelloryDeliveryConfirmer_0");
    ASSERT_TRUE(row);
    EXPECT_EQ(visibleByName(row, QStringLiteral("personName"))->property("text").toString(), QStringLiteral("Ada Stone"));
    r.click("pelloryDeliveryStep3");
    EXPECT_TRUE(r.item("pelloryDeliveryCell_b-new_LEG")->property("ticked").toBool());
    EXPECT_TRUE(r.item("pelloryDeliveryCell_b-new_FIN")->property("ticked").toBool());
    r.click("pelloryDeliveryStep4");
    EXPECT_TRUE(r.ticked(QStringLiteral("pelloryDeliveryOwnerConfirm")));
    EXPECT_EQ(r.summary(0), QStringLiteral("Business inactivity timer reached"));
    EXPECT_EQ(r.summary(2), QStringLiteral("1"));
    // The confirmation is stored, so Finish is enabled from the start. The notice is not carried
    // over, although Finish was clicked in the first run.
    EXPECT_TRUE(r.item("pelloryDeliveryFinish")->isEnabled());
    EXPECT_FALSE(r.item("pelloryDeliverySavedNotice"));
    EXPECT_EQ(r.stored().inactivityPeriod, QStringLiteral("60_days"));
    EXPECT_EQ(r.storedMatrix().dump(), R"({"b-new":["Financial","Legal"]})");
}
