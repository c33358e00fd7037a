// A newcomer's first visit, end to end in the application's window against the
// local services with the real core: the new-vault wizard and sign-in, the
// empty dashboard, a section opened from the wheel, one entry saved inline and
// one through the editor with a typed date and a file, the dashboard after both, the entry
// opened again from recent activity and its file saved (once where no folder
// is, once where one is), My Identity filled from "Start here", the classical
// grid searched for "passport", a business vault and back, a typed name kept
// past a quick pick, and a recipient without an address kept uninvited. The
// sign-in starts from a guarded page and comes back to it.
// Pictures of each stop go to build/shots/newcomer/.
#include "entry_editor/editor_fixture.h"
#include "session/session_scope.h"
#include "support/signed_in_page.h"

#include "features/dashboard/dashboard_model.h"
#include "features/dashboard/section_grid_model.h"
#include "features/onboarding/new_vault_flow.h"
#include "features/onboarding/onboarding_controller.h"
#include "features/onboarding/onboarding_scope.h"
#include "prefs/preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace tav;
using namespace tav::test;

namespace {

// Sign-in sends this through QChar::toLatin1 one key at a time, so every character in it has to be
// Latin-1.
const QString kPassphrase = QStringLiteral("Lantern orchard 2047");
// One id serves four uses below: the last part of the section's route, the end of the wheel
// wedge's object name, the key in the dashboard's counts and a card's sectionId.
const QString kIdentity = QStringLiteral("personal-identification");

// A valid value for each key the identity's completeness measures.
const QList<std::pair<QString, QString>> kIdentityValues{
    {QStringLiteral("legalFirstName"), QStringLiteral("Nadia")},
    {QStringLiteral("legalLastName"), QStringLiteral("Karim")},
    {QStringLiteral("dateOfBirth"), QStringLiteral("1984-07-09")},
    {QStringLiteral("placeOfBirthCountry"), QStringLiteral("Morocco")},
    {QStringLiteral("primaryNationality"), QStringLiteral("Moroccan")},
    {QStringLiteral("mothersMaidenName"), QStringLiteral("Benali")},
    {QStringLiteral("primaryEmail"), QStringLiteral("nadia@example.test")},
    {QStringLiteral("mobile"), QStringLiteral("+212 600 000 000")},
    {QStringLiteral("currentAddress"), QStringLiteral("4 Rue des Orangers, Rabat")},
    {QStringLiteral("maritalStatus"), QStringLiteral("Single")},
    {QStringLiteral("habitualResidence"), QStringLiteral("Morocco")},
    {QStringLiteral("taxResidence"), QStringLiteral("Morocco")},
    {QStringLiteral("primaryIdType"), QStringLiteral("Passport")},
    {QStringLiteral("primaryIdCountry"), QStringLiteral("Morocco")},
    {QStringLiteral("primaryIdNumber"), QStringLiteral("MA1234567")},
    {QStringLiteral("primaryIdExpiresOn"), QStringLiteral("2032-01-15")},
};

// Drives one application window by object name. The helpers look an item up again on each call
// instead of keeping it, because a change of page or a rebuilt list can replace it. A failed
// ASSERT in a helper leaves only that helper, so the test asks HasFatalFailure() after the two
// long ones.
class NewcomerPathTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first: the probe is built over the application that app() returns.
        ScriptedDialogsTest::SetUp();
        probe = std::make_unique<QuickProbe>(app(), QSize(1440, 900));
    }

    // Carries the locale and the query as well as the path, as in "/en/assistant?x=1".
    QString location() { return app().router().location(); }
    // Finds only what is visible and gives null otherwise, so the same call serves to fetch an
    // item and to check that it is not shown.
    QQuickItem* item(const QString& name) { return visibleByName(probe->window()->contentItem(), name); }
    testing::AssertionResult waitShown(const QString& name, int ms = 10'000) { return probe->waitShown(name, ms); }
    bool waitAt(const QString& where, int ms = 10'000)
    {
        // The whole location is compared, query included. A route that ends in a generated id has
        // to be checked by its beginning instead.
        return probe->waitFor([&] { return location() == where; }, ms);
    }

    void press(const QString& name)
    {
        QQuickItem* target = item(name);
        ASSERT_TRUE(target) << "nothing visible named " << name.toStdString();
        probe->reveal(target);
        // Settling may have rebuilt the rows.
        target = item(name);
        ASSERT_TRUE(target) << name.toStdString();
        probe->click(target);
    }
    // The item is handed on without a check here, so a caller first waits for the step that holds
    // the field.
    void typeInto(const QString& field, const QString& text) { probe->typeIntoField(item(field), text); }

    // Null while any other page is shown. Waits therefore test the pointer before they read the
    // model, as in `dashboard() && dashboard()->filled() == 1`.
    DashboardModel* dashboard()
    {
        QQuickItem* screen = item(QStringLiteral("dashboardScreen"));
        return screen ? screen->property("model").value<DashboardModel*>() : nullptr;
    }
    QString text(const QString& name)
    {
        QQuickItem* found = item(name);
        // A missing item fails the test but does not stop it, and the caller gets an empty string.
        // Inside a wait this check runs at each poll, so the item should already be showing by
        // then.
        EXPECT_TRUE(found) << "nothing visible named " << name.toStdString();
        return found ? found->property("text").toString() : QString();
    }
    // -1 stands for a ring that is not shown, which keeps it apart from a ring showing 0 percent.
    int ring(const QString& name)
    {
        QQuickItem* found = item(name);
        return found ? found->property("percent").toInt() : -1;
    }
    QStringList activityTitles()
    {
        QStringList titles;
        // Titles come in the order in which the lookup returns the rows; the test compares that
        // order with newest first.
        for (QQuickItem* row : visibleAllByName(probe->window()->contentItem(), QStringLiteral("activityTitle")))
            titles.append(row->property("text").toString());
        return titles;
    }

    void shoot(const QString& name)
    {
        const QString dir = QStringLiteral(TAV_SHOTS_DIR);
        QDir().mkpath(dir);
        // The window settles before the grab, so the picture shows the finished page. These are
        // EXPECTs: a picture that cannot be saved fails the test, yet the visit goes on.
        EXPECT_TRUE(probe->idle());
        EXPECT_TRUE(probe->grab().save(dir + u'/' + name + QStringLiteral(".png"))) << name.toStdString();
    }

    // The new-vault wizard from the empty device to the locked vault.
    void createVault(const QString& email)
    {
        // Every step below waits for its own item before anything is typed or pressed, since the
        // next page is not there the moment a button is clicked.
        app().router().go(QStringLiteral("/"));
        ASSERT_TRUE(waitShown(QStringLiteral("pathSelection")));
        shoot(QStringLiteral("01-first-screen"));
        press(QStringLiteral("pathSetUp"));
        ASSERT_TRUE(waitShown(QStringLiteral("wizardEmailStep")));
        typeInto(QStringLiteral("wizardEmailField"), email);
        press(QStringLiteral("wizardEmailContinue"));
        ASSERT_TRUE(waitShown(QStringLiteral("wizardNameStep")));
        typeInto(QStringLiteral("wizardNameField"), QStringLiteral("Nadia Karim"));
        press(QStringLiteral("wizardNameContinue"));
        // These four pages need nothing but their continue button, so the button itself is what
        // each round waits for.
        for (const char* step : {"wizardW1Continue", "wizardW2Continue", "wizardW3Continue", "wizardEduContinue"}) {
            ASSERT_TRUE(waitShown(QString::fromLatin1(step), 20'000)) << step;
            press(QString::fromLatin1(step));
        }
        ASSERT_TRUE(waitShown(QStringLiteral("wizardDisplayStep"), 20'000));
        // The phrase is taken from the controller's state, not read off the screen, and copied so
        // that it is still at hand on the verify step. With no phrase, value_or gives an empty
        // list and the size check stops here, before any word is indexed.
        const OnboardingState& state = app().feature<OnboardingScope>().onboardingController().state();
        const QStringList phrase = state.phrase.value_or(QStringList());
        ASSERT_EQ(phrase.size(), 33);
        press(QStringLiteral("wizardDisplayContinue"));
        ASSERT_TRUE(waitShown(QStringLiteral("wizardVerifyStep")));
        // The wizard's model decides which words are asked for, so the test has to ask it rather
        // than assume fixed places.
        auto* wizard = qobject_cast<NewVaultFlowModel*>(
            item(QStringLiteral("newVaultFlow"))->property("wizard").value<QObject*>());
        ASSERT_TRUE(wizard);
        // Positions are indexes into the phrase, counted from 0. If the second one were 7,
        // wizardWordField1 would get phrase[7], the eighth word.
        const QList<int> positions = wizard->verifyPositions();
        ASSERT_EQ(positions.size(), 3);
        for (int i = 0; i < 3; ++i)
            typeInto(QStringLiteral("wizardWordField%1").arg(i), phrase[positions[i]]);
        press(QStringLiteral("wizardConfirmRow"));
        press(QStringLiteral("wizardVerifyButton"));
        ASSERT_TRUE(waitShown(QStringLiteral("wizardCodeStep"), 20'000));
        const qint64 code = control->codeSentTo(email);
        // Zero counts as a code here; only a negative number means that none was found for this
        // address.
        ASSERT_GE(code, 0);
        // Padded on the left to six digits: a code held as the number 4271 is typed as "004271".
        typeInto(QStringLiteral("wizardCodeField"), QStringLiteral("%1").arg(code, 6, 10, QLatin1Char('0')));
        press(QStringLiteral("wizardCodeVerify"));
        ASSERT_TRUE(waitShown(QStringLiteral("secureDeviceStep"), 20'000));
        // Both boxes are filled through their text property. Typing the passphrase key by key is
        // left to signIn().
        item(QStringLiteral("secureDevicePassphrase"))->setProperty("text", kPassphrase);
        item(QStringLiteral("secureDeviceConfirmation"))->setProperty("text", kPassphrase);
        press(QStringLiteral("secureDeviceSubmit"));
        ASSERT_TRUE(waitShown(QStringLiteral("confirmationEnterButton"), 20'000)) << location().toStdString();
        press(QStringLiteral("confirmationEnterButton"));
        // The number of slides is not fixed here: the loop stops as soon as the vault opens, and
        // after eight presses at the latest. The assertion after it reports a carousel that never
        // led there.
        for (int slide = 0; slide < 8 && location() != QStringLiteral("/en/vault"); ++slide) {
            ASSERT_TRUE(waitShown(QStringLiteral("carouselNext")));
            press(QStringLiteral("carouselNext"));
            EXPECT_TRUE(probe->idle());
        }
        ASSERT_EQ(location(), QStringLiteral("/en/vault"));
    }

    // From the locked page at `guarded` through the sign-in page back to it,
    // unlocked.
    void signIn(const QString& guarded)
    {
        // While the vault is locked, this route shows the locked view and the location is kept for
        // the way back.
        app().router().go(guarded);
        ASSERT_TRUE(waitShown(QStringLiteral("vaultLockedView")));
        shoot(QStringLiteral("02-locked-vault"));
        press(QStringLiteral("vaultLockedSignIn"));
        ASSERT_TRUE(waitShown(QStringLiteral("signInPassphrase")));
        // The field has the keys; Enter signs in.
        QQuickItem* input = visibleByName(item(QStringLiteral("signInPassphrase")), QStringLiteral("onboardingFieldInput"));
        // Key clicks go to the window, which passes them to whatever has the focus. Typed any
        // earlier, the first characters could miss the field.
        ASSERT_TRUE(probe->waitFor([&] { return input->hasActiveFocus(); }));
        for (const QChar c : kPassphrase)
            QTest::keyClick(probe->window(), c.toLatin1());
        QTest::keyClick(probe->window(), Qt::Key_Return);
        // Unlocking is waited for apart from the return to the page, so a failure tells a refused
        // passphrase from a lost destination.
        ASSERT_TRUE(probe->waitFor([&] { return !app().feature<SessionScope>().session().isLocked(); }, 20'000));
        ASSERT_TRUE(waitAt(guarded)) << location().toStdString();
    }
};

} // namespace

TEST_F(NewcomerPathTest, FromAnEmptyDeviceThroughTheFirstEntriesToACompleteIdentity)
{
    // The time in milliseconds gives each run its own address, so an account left in the services
    // by an earlier run does not get in the way.
    const QString email = QStringLiteral("nadia.%1@example.org").arg(QDateTime::currentMSecsSinceEpoch());
    createVault(email);
    // createVault() can only return early from itself; without this check the test would go on
    // with no vault.
    if (HasFatalFailure())
        return;
    // The assistant, opened while locked, is where the sign-in leads back to.
    signIn(QStringLiteral("/en/assistant?x=1"));
    if (HasFatalFailure())
        return;
    // Sign-in ended on the assistant, so the dashboard has to be opened by hand.
    app().router().go(QStringLiteral("/en/vault"));
    ASSERT_TRUE(probe->waitFor([&] { return dashboard() != nullptr; }, 10'000)) << location().toStdString();

    // The empty dashboard: the wheel, nothing documented, nothing recent.
    ASSERT_EQ(location(), QStringLiteral("/en/vault"));
    ASSERT_TRUE(waitShown(QStringLiteral("vaultWheel")));
    // The empty state is waited for instead of checked at once, as the list may still be loading
    // when the wheel appears.
    ASSERT_TRUE(probe->waitFor([&] { return item(QStringLiteral("recentActivityEmpty")) != nullptr; }));
    EXPECT_EQ(ring(QStringLiteral("documentedRing")), 0);
    EXPECT_EQ(ring(QStringLiteral("identityRing")), 0);
    EXPECT_EQ(text(QStringLiteral("welcomeAttention")), QStringLiteral("8 of 8 sections still need your attention"));
    // The wizard was given a first and a last name; the greeting uses the first alone. It is
    // waited for because it may be filled in after the page is shown.
    EXPECT_TRUE(probe->waitFor([&] { return text(QStringLiteral("welcomeGreeting")) == QStringLiteral("Hello, Nadia"); }))
        << text(QStringLiteral("welcomeGreeting")).toStdString();
    // A new vault starts with the wheel. The grid appears only after the layout pill is pressed
    // further down.
    EXPECT_FALSE(item(QStringLiteral("sectionGrid")));
    shoot(QStringLiteral("03-empty-dashboard"));

    // A section from the wheel, and an entry saved on its page.
    press(QStringLiteral("wheelWedgeHit_") + kIdentity);
    ASSERT_TRUE(waitAt(QStringLiteral("/en/vault/") + kIdentity));
    ASSERT_TRUE(waitShown(QStringLiteral("sectionEntryForm")));
    shoot(QStringLiteral("04-section"));
    // Only the title is filled in: that is enough for the inline form to save an entry.
    probe->type(item(QStringLiteral("sectionFormTitle")), QStringLiteral("Passport"));
    press(QStringLiteral("sectionFormSave"));
    ASSERT_TRUE(probe->waitFor([&] { return item(QStringLiteral("sectionEntryCard")) != nullptr; }, 20'000));
    EXPECT_EQ(text(QStringLiteral("sectionEntryTitle")), QStringLiteral("Passport"));

    // Another through "Add new", with a scan attached.
    press(QStringLiteral("sectionAddNew"));
    ASSERT_TRUE(waitShown(QStringLiteral("entryEditorScreen")));
    EntryEditorModel* editor = nullptr;
    // The editor's page can be visible before its model is Ready. The predicate looks the model up
    // anew at each poll and leaves it in `editor` for the steps below.
    ASSERT_TRUE(probe->waitFor([&] {
        QQuickItem* page = item(QStringLiteral("entryEditorScreen"));
        editor = page ? page->findChild<EntryEditorModel*>() : nullptr;
        return editor && editor->status() == EntryEditorModel::Ready;
    }));
    // The document type is set through the form rather than picked on the page. It also becomes
    // the title under which recent activity lists this entry.
    editor->form()->setField(QStringLiteral("documentType"), QStringLiteral("National ID card"));
    probe->type(item(QStringLiteral("field-nameOnDocument-input")), QStringLiteral("Nadia Karim"));
    probe->type(item(QStringLiteral("field-documentNumber-input")), QStringLiteral("ID-884201"));
    probe->type(item(QStringLiteral("field-countryOrIssuer-input")), QStringLiteral("Morocco"));
    // A date typed from the keys: a day the calendar does not have is named
    // once the box is left, and the message goes once it is put right.
    {
        QQuickItem* expiry = item(QStringLiteral("field-expiryDate-date"));
        ASSERT_TRUE(expiry);
        probe->reveal(expiry);
        probe->type(expiry, QStringLiteral("2031-02-30"));
        // Tab takes the focus out of the box, which is what sets off the check of the date.
        QTest::keyClick(probe->window(), Qt::Key_Tab);
        ASSERT_TRUE(waitShown(QStringLiteral("field-expiryDate-error")));
        EXPECT_EQ(text(QStringLiteral("field-expiryDate-error")), QStringLiteral("There is no such day in the calendar"));
        shoot(QStringLiteral("05-editor-date-error"));
        expiry->forceActiveFocus(Qt::TabFocusReason);
        // Select all first, so that the new date replaces the wrong one instead of being added to
        // it.
        QTest::keyClick(probe->window(), Qt::Key_A, Qt::ControlModifier);
        probe->type(expiry, QStringLiteral("2031-2-28"));
        QTest::keyClick(probe->window(), Qt::Key_Tab);
        EXPECT_TRUE(probe->waitFor([&] { return !item(QStringLiteral("field-expiryDate-error")); }));
        // The day is typed as "2031-2-28" with a one-digit month. Both the form's value and the
        // box must hold it as "2031-02-28".
        EXPECT_EQ(editor->form()->valueOf(QStringLiteral("expiryDate")), QStringLiteral("2031-02-28"));
        EXPECT_EQ(expiry->property("text").toString(), QStringLiteral("2031-02-28"));
    }
    // The scripted dialog needs its answer queued before the button that opens it is pressed. The
    // 3000 equal bytes are compared again once the file has been saved back to disk.
    dialogs->opens.push_back(QList<PickedFile>{memoryFile(QStringLiteral("id-card.pdf"), QByteArray(3000, 'i'))});
    press(QStringLiteral("field-documentScans-add"));
    // Attaching goes on after the click, so the form is polled until it holds the file; saving
    // sooner could leave it out.
    ASSERT_TRUE(probe->waitFor([&] { return editor->form()->attachments().size() == 1; }, 30'000));
    shoot(QStringLiteral("05-editor-with-file"));
    // A minute passes on the test's clock between the two saves. The order expected in recent
    // activity, newest first, needs their times to differ.
    scope->clock->advanceMs(60'000);
    press(QStringLiteral("entryEditorSave"));
    ASSERT_TRUE(waitAt(QStringLiteral("/en/vault/") + kIdentity, 20'000)) << location().toStdString();
    ASSERT_TRUE(probe->waitFor(
        [&] { return visibleAllByName(probe->window()->contentItem(), QStringLiteral("sectionEntryCard")).size() == 2; }));
    shoot(QStringLiteral("06-section-two-entries"));

    // Back on the dashboard: one section documented, both entries recent.
    app().router().go(QStringLiteral("/en/vault"));
    ASSERT_TRUE(probe->waitFor([&] { return dashboard() && dashboard()->filled() == 1; }));
    // counts() counts entries while filled() counts sections: two entries in one section give 2
    // here and 1 above.
    EXPECT_EQ(dashboard()->counts().value(kIdentity).toInt(), 2);
    ASSERT_TRUE(probe->waitFor([&] { return activityTitles().size() == 2; })) << activityTitles().join(u',').toStdString();
    EXPECT_EQ(activityTitles(), (QStringList{QStringLiteral("National ID card"), QStringLiteral("Passport")}));
    // One section of eight is 12.5 percent, shown rounded as 13.
    EXPECT_EQ(ring(QStringLiteral("documentedRing")), 13);
    EXPECT_EQ(text(QStringLiteral("welcomeAttention")), QStringLiteral("7 of 8 sections still need your attention"));
    EXPECT_FALSE(item(QStringLiteral("recentActivityEmpty")));
    shoot(QStringLiteral("07-dashboard-after-two"));

    // The newest entry opens again from recent activity, file and all.
    const QList<QQuickItem*> rows = visibleAllByName(probe->window()->contentItem(), QStringLiteral("activityTitle"));
    ASSERT_FALSE(rows.isEmpty());
    QQuickItem* row = rows.first();
    // The title is only a label inside the row. The climb stops at the row itself, or at null when
    // no parent has such a name, which the assertion then reports.
    while (row && !row->objectName().startsWith(QStringLiteral("activityRow_")))
        row = row->parentItem();
    ASSERT_TRUE(row);
    probe->reveal(row);
    probe->click(row);
    // The earlier model belonged to a page that has been left. `editor` is set again here and must
    // not be read before this wait succeeds.
    ASSERT_TRUE(probe->waitFor([&] {
        QQuickItem* page = item(QStringLiteral("entryEditorScreen"));
        editor = page ? page->findChild<EntryEditorModel*>() : nullptr;
        return editor && editor->status() == EntryEditorModel::Ready;
    }));
    // Only the beginning is compared, because the entry's id is created when it is saved.
    EXPECT_TRUE(location().startsWith(QStringLiteral("/en/vault/") + kIdentity + QStringLiteral("/edit/edit-identity-document?id=")))
        << location().toStdString();
    EXPECT_EQ(editor->form()->valueOf(QStringLiteral("documentNumber")), QStringLiteral("ID-884201"));
    EXPECT_EQ(editor->form()->valueOf(QStringLiteral("expiryDate")), QStringLiteral("2031-02-28"));
    ASSERT_EQ(editor->form()->attachments().size(), 1);
    EXPECT_EQ(editor->form()->attachments().first().fileName, QStringLiteral("id-card.pdf"));
    shoot(QStringLiteral("08-entry-from-activity"));
    // The file saved where no folder is: refused, naming the place, nothing
    // written; then where the person chose, and the notice names it.
    {
        // The folder is removed at the end of this block, so every check of the files in it stays
        // inside.
        QTemporaryDir downloads;
        // Only "nosuchdir" is missing; its parent exists. That makes the write fail on the folder
        // alone.
        const QString nowhere = downloads.filePath(QStringLiteral("nosuchdir/x.pdf"));
        dialogs->saves.push_back(nowhere);
        press(QStringLiteral("attachment-download-0"));
        ASSERT_TRUE(waitShown(QStringLiteral("field-documentScans-message"), 30'000));
        // What follows the colon is the reason for the failure, whose wording can differ between
        // systems, so the comparison ends there.
        EXPECT_TRUE(text(QStringLiteral("field-documentScans-message"))
                        .startsWith(QStringLiteral("The file could not be written to ") + nowhere + QStringLiteral(": ")))
            << text(QStringLiteral("field-documentScans-message")).toStdString();
        EXPECT_FALSE(QFileInfo::exists(nowhere));
        // Nor may the file turn up one level higher, in the folder that does exist.
        EXPECT_FALSE(QFileInfo::exists(downloads.filePath(QStringLiteral("x.pdf"))));
        const QString target = downloads.filePath(QStringLiteral("x.pdf"));
        dialogs->saves.push_back(target);
        press(QStringLiteral("attachment-download-0"));
        ASSERT_TRUE(waitShown(QStringLiteral("tavSnackTitle"), 30'000));
        // The notice writes the path the way the platform does, with backslashes on Windows, so
        // the expected text is converted too.
        EXPECT_EQ(text(QStringLiteral("tavSnackTitle")),
                  QStringLiteral("File decrypted and saved to ") + QDir::toNativeSeparators(target) + u'.');
        QFile saved(target);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        // The same 3000 bytes that were attached come back, after being stored with the entry and
        // decrypted again.
        EXPECT_EQ(saved.readAll(), QByteArray(3000, 'i'));
    }

    // "Start here" leads to My Identity; filled and saved, the card says so.
    app().router().go(QStringLiteral("/en/vault"));
    ASSERT_TRUE(waitShown(QStringLiteral("startHerePill")));
    press(QStringLiteral("startHerePill"));
    ASSERT_TRUE(waitAt(QStringLiteral("/en/my-identity")));
    ASSERT_TRUE(waitShown(QStringLiteral("myIdentityBody")));
    // The address as a person enters it: a click low in its box, then keys.
    {
        QQuickItem* area = probe->byName(QStringLiteral("field-currentAddress-area"));
        ASSERT_TRUE(area);
        // Two levels above the text area is the box drawn around it. The click lands in the middle
        // of its width, 8 above its lower edge, so it shows that the box takes a click there and
        // not just on the first line.
        QQuickItem* box = area->parentItem()->parentItem();
        probe->reveal(box);
        QTest::mouseClick(probe->window(), Qt::LeftButton, Qt::NoModifier,
                          box->mapToScene(QPointF(box->width() / 2, box->height() - 8)).toPoint());
        // The keys that follow go to the focused item, so the click must have given the area the
        // focus first.
        ASSERT_TRUE(probe->waitFocus(QStringLiteral("field-currentAddress-area")));
        for (const QChar c : QStringLiteral("4 Rue des Orangers"))
            QTest::keyClick(probe->window(), c.toLatin1());
    }
    // The other fifteen values go in through each field's binding. The address is left out because
    // it has just been typed, and setting it again would hide whether the typing worked.
    for (const auto& [key, value] : kIdentityValues) {
        if (key == u"currentAddress")
            continue;
        QQuickItem* field = probe->byName(QStringLiteral("field-") + key);
        ASSERT_TRUE(field) << key.toStdString();
        auto* binding = field->property("binding").value<QObject*>();
        ASSERT_TRUE(binding) << key.toStdString();
        // The method is called by name, and its outcome is not checked here. A value that did not
        // arrive shows below as a percentage short of 100.
        QMetaObject::invokeMethod(binding, "setText", Q_ARG(QString, value));
        EXPECT_TRUE(probe->idle());
    }
    // The page reaches 100% from the edited fields alone, before anything is saved.
    ASSERT_TRUE(probe->waitFor([&] { return text(QStringLiteral("myIdentityPercent")) == QStringLiteral("100%"); }));
    shoot(QStringLiteral("09-my-identity-filled"));
    // As before the second entry, time moves on so that this save has a later time of its own.
    scope->clock->advanceMs(60'000);
    press(QStringLiteral("myIdentitySave"));
    ASSERT_TRUE(waitAt(QStringLiteral("/en/vault"), 20'000)) << location().toStdString();
    ASSERT_TRUE(probe->waitFor([&] { return dashboard() && dashboard()->identityComplete(); }));
    ASSERT_TRUE(waitShown(QStringLiteral("identityCompletePill")));
    EXPECT_EQ(ring(QStringLiteral("identityRing")), 100);
    EXPECT_TRUE(item(QStringLiteral("viewIdentityButton")));
    EXPECT_FALSE(item(QStringLiteral("startHerePill")));
    // The identity is not one of the eight sections: the vault's ring stays.
    EXPECT_EQ(ring(QStringLiteral("documentedRing")), 13);
    shoot(QStringLiteral("10-identity-complete"));

    // The shell's pill turns the wheel into the grid; "passport" finds the section.
    press(QStringLiteral("layoutClassic"));
    ASSERT_TRUE(waitShown(QStringLiteral("sectionGrid")));
    EXPECT_FALSE(item(QStringLiteral("vaultWheel")));
    // The choice must reach the style controller and not merely change what is drawn.
    EXPECT_EQ(app().dashboardStyleController().value(), DashboardStyle::Classical);
    probe->type(item(QStringLiteral("sectionSearchField")), QStringLiteral("passport"));
    // The search waits for a pause in typing, measured on this clock. It stands still unless
    // moved, so without this step the results would not settle.
    scope->clock->advanceMs(200);
    EXPECT_TRUE(probe->idle());
    auto* grid = item(QStringLiteral("sectionGrid"))->property("model").value<SectionGridModel*>();
    ASSERT_TRUE(grid);
    QStringList lit;
    // Gathers the ids of the cards that are not dimmed, which are the sections the word matched.
    for (const SectionGridCard& card : grid->cards()->rows<SectionGridCard>())
        if (!card.dimmed)
            lit.append(card.sectionId);
    EXPECT_TRUE(lit.contains(kIdentity)) << lit.join(u',').toStdString();
    EXPECT_LT(lit.size(), 8) << "the search dims the sections it does not match";
    // The results panel lists the places of the app that "passport" names.
    ASSERT_TRUE(waitShown(QStringLiteral("searchResultsPanel")));
    EXPECT_FALSE(item(QStringLiteral("searchEmptyState")));
    EXPECT_TRUE(item(QStringLiteral("searchResultRow")));
    shoot(QStringLiteral("11-classic-search-passport"));
    press(QStringLiteral("sectionSearchClear"));

    // The business vault and back: other sections, no recent activity, then
    // the personal vault as it was.
    press(QStringLiteral("vaultContextSwitcher"));
    ASSERT_TRUE(waitShown(QStringLiteral("vaultContextItem_biz-default")));
    shoot(QStringLiteral("12-context-menu"));
    press(QStringLiteral("vaultContextItem_biz-default"));
    // The switch is complete once the model itself says so; checks made sooner could still read
    // the personal vault.
    ASSERT_TRUE(probe->waitFor([&] { return dashboard() && dashboard()->business(); }));
    ASSERT_TRUE(waitShown(QStringLiteral("vaultContextName")));
    EXPECT_EQ(text(QStringLiteral("vaultContextName")), QStringLiteral("Pellory Pro Vault"));
    EXPECT_TRUE(activityTitles().isEmpty());
    EXPECT_TRUE(waitShown(QStringLiteral("professionalReviewCard")));
    shoot(QStringLiteral("13-business"));
    press(QStringLiteral("vaultContextSwitcher"));
    ASSERT_TRUE(waitShown(QStringLiteral("vaultContextItem_personal")));
    press(QStringLiteral("vaultContextItem_personal"));
    ASSERT_TRUE(probe->waitFor([&] { return dashboard() && !dashboard()->business(); }));
    ASSERT_TRUE(waitShown(QStringLiteral("vaultContextName")));
    EXPECT_EQ(text(QStringLiteral("vaultContextName")), QStringLiteral("Personal Vault"));
    // Three now: the two entries and the identity saved after them. The documented count below
    // stays at 1, since the identity is no section.
    ASSERT_TRUE(probe->waitFor([&] { return activityTitles().size() == 3; })) << activityTitles().join(u',').toStdString();
    EXPECT_EQ(dashboard()->filled(), 1);
    EXPECT_TRUE(item(QStringLiteral("identityCompletePill")));
    shoot(QStringLiteral("14-personal-again"));

    // A name typed in a section's quick add stays when a quick pick is
    // chosen after it: the pick is the entry's kind.
    const QString family = QStringLiteral("family-beneficiaries");
    app().router().go(QStringLiteral("/en/vault/") + family);
    ASSERT_TRUE(waitShown(QStringLiteral("sectionEntryForm")));
    probe->type(item(QStringLiteral("sectionFormTitle")), QStringLiteral("Cousin Rania"));
    QQuickItem* relative = probe->byText(QStringLiteral("Relative"));
    ASSERT_TRUE(relative);
    // The search by text finds the label; the button that takes the click is the parent named
    // sectionQuickPick. Ending at null means there is no such button.
    while (relative && relative->objectName() != u"sectionQuickPick")
        relative = relative->parentItem();
    ASSERT_TRUE(relative);
    probe->reveal(relative);
    probe->click(relative);
    // The title is compared only after the pick has taken effect. Before that it would be
    // unchanged in any case and prove nothing.
    ASSERT_TRUE(probe->waitFor([&] { return relative->property("chosen").toBool(); }));
    EXPECT_EQ(item(QStringLiteral("sectionFormTitle"))->property("text").toString(), QStringLiteral("Cousin Rania"));
    shoot(QStringLiteral("15-quick-pick-keeps-the-name"));
    press(QStringLiteral("sectionFormSave"));
    ASSERT_TRUE(probe->waitFor([&] { return item(QStringLiteral("sectionEntryCard")) != nullptr; }, 20'000));
    EXPECT_EQ(text(QStringLiteral("sectionEntryTitle")), QStringLiteral("Cousin Rania"));

    // A recipient with no address is kept, not invited: nobody could receive it.
    app().router().go(QStringLiteral("/en/recipients"));
    ASSERT_TRUE(waitShown(QStringLiteral("recipientsScreen")));
    // Counted beforehand, so that only an invitation sent by this save would make a difference.
    const qsizetype invitations = control->inheritorOutbox().size();
    {
        QQuickItem* name = visibleByName(item(QStringLiteral("recipientsName")), QStringLiteral("tavInputLine"));
        ASSERT_TRUE(name);
        probe->reveal(name);
        probe->type(name, QStringLiteral("Bea"));
    }
    press(QStringLiteral("recipientsSave"));
    // This notice shows that the save has gone through. Comparing the outbox before it appears
    // would pass even if an invitation were still on its way.
    ASSERT_TRUE(probe->waitFor(
        [&] { return probe->byText(QStringLiteral("Not invited: add an e-mail address to invite this person.")) != nullptr; },
        20'000));
    EXPECT_TRUE(probe->byText(QStringLiteral("Not invited")));
    EXPECT_EQ(control->inheritorOutbox().size(), invitations) << "an invitation nobody can receive";
    probe->reveal(probe->byText(QStringLiteral("Not invited: add an e-mail address to invite this person.")));
    shoot(QStringLiteral("16-recipient-without-address"));
}
