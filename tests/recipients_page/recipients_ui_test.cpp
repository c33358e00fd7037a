// The recipients page in the application's window, signed in against the
// local services with the real core: adding, validation, editing with its
// replacement and its partial failures, resending, revoking, the list's
// failure and refresh, consent dates, roles, placeholders, and the owner
// notifications read once the page is drawn.
#include "app/router/router.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "design/snack_messenger.h"
#include "features/beneficiaries/inheritance_service.h"
#include "features/recipients/recipients_list.h"
#include "features/recipients/recipients_page.h"
#include "features/recipients/recipients_repository.h"
#include "features/recipients/recipients_scope.h"
#include "platform/secure_http/secure_http_client.h"
#include "prefs/preferences.h"
#include "support/signed_in_page.h"
#include "support/wait_until.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>

#include <tuple>

using namespace tav;
using tav::test::await;
using Forced = tav::test::ServicesControl::Forced;

namespace {

const QString kUsers = QStringLiteral("/inheritor/api/v1/users");
const QString kAdd = kUsers + QStringLiteral("/add-inheritor");
// Ends in a slash because something follows it: the designation's id in a deletion, and a listing
// is matched by this prefix.
const QString kList = kUsers + QStringLiteral("/inheritors/");

// A copy of what one row shows. Being plain values, it can be kept across a refresh, when the ids
// and texts of rows that have since gone are still needed.
struct Row {
    qint64 id = 0;
    QString name;
    QString initial;
    int status = 0;
    QString contact;
    QString role;
    bool revoked = false;
    bool canResend = false;
    bool needsEmail = false;
};

// Drives the real page and gives two views to compare: rows() is what the page shows, stored()
// what the service holds when asked anew.
class RecipientsUiTest : public test::SignedInPageTest {
protected:
    // An ASSERT ends this function but not the test that called it, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE; otherwise they would go on with a null page.
    void open(const QString& location = QStringLiteral("/en/recipients"))
    {
        window();
        app().router().go(location);
        ASSERT_TRUE(probe->waitShown(QStringLiteral("recipientsScreen"), 8000));
        // Looked up again at each opening, since a test may open the page several times and must
        // not keep the earlier pointer.
        page = probe->require(QStringLiteral("recipientsScreen"))->findChild<RecipientsPage*>(QStringLiteral("recipientsState"));
        ASSERT_TRUE(page);
        ASSERT_TRUE(settled());
    }
    // Until the list has answered.
    bool settled()
    {
        RecipientsList& list = app().feature<RecipientsScope>().recipientsList();
        // A failed list is also no longer loading, so this tells that an answer came, not that it
        // was good. The idle wait then lets the rows be redrawn.
        return probe->waitFor([&] { return !list.value().isLoading(); }, 8000) && probe->idle();
    }
    std::shared_ptr<RecipientsRepository> repository()
    {
        return app().feature<RecipientsScope>().recipientsRepository();
    }
    QList<Recipient> stored() { return await(repository()->list()); }
    QList<Row> rows() const
    {
        QList<Row> out;
        // The values are given by position and must stay in the order of Row's fields; swapping
        // two of the same type, such as contact and roleLabel, would still compile.
        for (const RecipientRowView& r : page->rows()->rows<RecipientRowView>())
            out.append({r.recipientId, r.displayName, r.initial, r.status, r.contact, r.roleLabel, r.revoked,
                        r.canResend, r.needsEmail});
        return out;
    }
    // The field's input line, brought into view.
    QQuickItem* input(const QString& field)
    {
        QQuickItem* box = probe->require(field);
        // A field has a single-line input or, when that one is hidden, a multi-line area. The
        // result is null when the field is missing.
        QQuickItem* line = box ? box->findChild<QQuickItem*>(QStringLiteral("tavInputLine")) : nullptr;
        if (line && !line->isVisible())
            line = box->findChild<QQuickItem*>(QStringLiteral("tavInputArea"));
        if (line)
            probe->reveal(line);
        return line;
    }
    void typeInto(const QString& field, const QString& text) { probe->type(input(field), text); }
    void press(const QString& name)
    {
        QQuickItem* item = probe->require(name);
        // Scrolled into view first, because the click goes to a place in the window and a control
        // outside the visible part would not get it.
        probe->reveal(item);
        probe->click(item);
    }
    // Presses a control of one row.
    void pressInRow(qint64 id, const QString& control)
    {
        QQuickItem* row = probe->require(QStringLiteral("recipientsRow_%1").arg(id));
        // The controls have the same names in every row, so the search starts from the row and not
        // from the whole window.
        QQuickItem* item = row ? row->findChild<QQuickItem*>(control) : nullptr;
        ASSERT_TRUE(item && item->isVisible()) << control.toStdString();
        probe->reveal(item);
        probe->click(item);
    }
    // Saves and waits until the save is over.
    void save()
    {
        press(QStringLiteral("recipientsSave"));
        // First the save itself, then the list, which a save may have reloaded; rows read in
        // between could still be the old ones. This also serves a save that validation refuses.
        ASSERT_TRUE(probe->waitFor([&] { return !page->saving(); }, 8000));
        ASSERT_TRUE(settled());
    }
    // The notice on screen, taken off it; empty when none came.
    QString takeSnack()
    {
        SnackMessenger& snacks = app().registry().get<SnackMessenger>();
        // A notice that does not come gives an empty title, which then fails the caller's
        // comparison with the expected text.
        if (!probe->waitFor([&] { return snacks.showing(); }, 4000))
            return {};
        // The title is read before dismissing, since afterwards the current notice may be the next
        // in the queue or none.
        const QString title = snacks.current().title;
        snacks.dismiss();
        return title;
    }
    // Every notice still queued, taken off.
    void dropSnacks()
    {
        SnackMessenger& snacks = app().registry().get<SnackMessenger>();
        // Dismissing one notice can bring up the next, so this goes on until none shows.
        while (snacks.showing())
            snacks.dismiss();
    }
    void addRecipient(const QString& name, const QString& email, int roleIndex = 0)
    {
        typeInto(QStringLiteral("recipientsName"), name);
        if (!email.isEmpty())
            typeInto(QStringLiteral("recipientsEmail"), email);
        // Index 0 leaves the selector as it is, without a role; 1 is the first of the roles.
        if (roleIndex > 0) {
            QQuickItem* role = probe->require(QStringLiteral("recipientsRole"));
            probe->reveal(role);
            probe->choose(role->findChild<QQuickItem*>(QStringLiteral("tavSelectCombo")), roleIndex, test::QuickProbe::By::Mouse);
        }
        save();
    }
    qint64 count(const char* method, const QString& path) const { return control->count(QString::fromLatin1(method), path); }

    // Not owned here: it belongs to the screen, and open() sets it again.
    RecipientsPage* page = nullptr;
};

} // namespace

TEST_F(RecipientsUiTest, AddingValidatingAndEditingKeepTheServicesAndTheRowsInStep)
{
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(probe->text(QStringLiteral("recipientsCount")), QStringLiteral("Your beneficiaries (0)"));
    EXPECT_TRUE(probe->shows(QStringLiteral("recipientsEmpty")));

    // A blank name and an address without a dot after "@": both at once. The
    // messages' lines are kept, so the button stays under the pointer.
    typeInto(QStringLiteral("recipientsEmail"), QStringLiteral("ann@example"));
    // The scrolling is done before the position is taken. Otherwise the scroll inside save() would
    // move the button and hide what the comparison is after, a shift caused by the messages.
    probe->reveal(probe->require(QStringLiteral("recipientsSave")));
    ASSERT_TRUE(probe->idle());
    const QPointF saveAt = probe->require(QStringLiteral("recipientsSave"))->mapToScene({0, 0});
    save();
    EXPECT_EQ(page->nameError(), QStringLiteral("Please enter the recipient's name."));
    EXPECT_EQ(page->emailError(), QStringLiteral("Please enter a valid email address."));
    EXPECT_TRUE(probe->byText(QStringLiteral("Please enter a valid email address.")));
    ASSERT_TRUE(probe->idle());
    EXPECT_EQ(probe->require(QStringLiteral("recipientsSave"))->mapToScene({0, 0}), saveAt);
    // The form's own checks stopped the save, so no request went out.
    EXPECT_EQ(count("POST", kAdd), 0);
    // Clears the half-typed address and both errors, so the next addition starts from an empty
    // form.
    page->resetForm();

    // With an address and a role (the first of the eight): invited, chip, snack.
    const QString annAddress = freshAddress(QStringLiteral("ann"));
    addRecipient(QStringLiteral("Ann Lee"), annAddress, 1);
    EXPECT_EQ(takeSnack(), QStringLiteral("Invitation sent."));
    ASSERT_EQ(rows().size(), 1);
    const Row ann = rows()[0];
    EXPECT_EQ(ann.name, QStringLiteral("Ann Lee"));
    EXPECT_EQ(ann.initial, QStringLiteral("A"));
    EXPECT_EQ(ann.status, int(BeneficiaryStatus::Sent));
    // The chip's label is in capitals; the stored role stays "Beneficiary", as the check after the
    // edit shows.
    EXPECT_EQ(ann.role, QStringLiteral("BENEFICIARY"));
    EXPECT_TRUE(ann.canResend);
    EXPECT_TRUE(probe->byText(QStringLiteral("Invited")));
    EXPECT_TRUE(probe->byText(QStringLiteral("BENEFICIARY")));
    EXPECT_EQ(page->name(), QString()); // the form is back to adding

    // Only a name is enough to keep someone, not to invite them: no address, no invitation.
    const qsizetype invitations = control->inheritorOutbox().size();
    addRecipient(QStringLiteral("Bea"), QString());
    EXPECT_EQ(takeSnack(), QStringLiteral("Recipient saved. Add an e-mail address to invite them."));
    EXPECT_EQ(rows().size(), 2);
    EXPECT_EQ(probe->text(QStringLiteral("recipientsCount")), QStringLiteral("Your beneficiaries (2)"));
    const Row bea = rows()[1];
    EXPECT_EQ(bea.name, QStringLiteral("Bea"));
    EXPECT_EQ(bea.status, int(BeneficiaryStatus::NotInvited));
    EXPECT_FALSE(bea.canResend);
    EXPECT_TRUE(bea.needsEmail);
    EXPECT_TRUE(probe->byText(QStringLiteral("Not invited: add an e-mail address to invite this person.")));
    // Compared with the size taken before the addition, because Ann's invitation is already in the
    // outbox.
    EXPECT_EQ(control->inheritorOutbox().size(), invitations) << "an invitation nobody can receive";

    // Resending a pending invitation.
    pressInRow(ann.id, QStringLiteral("recipientsRowResend"));
    EXPECT_EQ(takeSnack(), QStringLiteral("Invitation re-sent."));

    // Editing Ann, keeping her address: one add and one delete, one designation.
    const qint64 adds = count("POST", kAdd);
    pressInRow(ann.id, QStringLiteral("recipientsRowEdit"));
    EXPECT_TRUE(page->editing());
    // The form is filled from the stored recipient, so an address left untouched goes into the
    // replacement.
    EXPECT_EQ(page->email(), annAddress);
    EXPECT_TRUE(probe->shows(QStringLiteral("recipientsCancelEdit")));
    EXPECT_EQ(probe->text(QStringLiteral("recipientsFormHeading")), QStringLiteral("EDIT BENEFICIARY"));
    typeInto(QStringLiteral("recipientsRelationship"), QStringLiteral("Sister"));
    save();
    EXPECT_EQ(takeSnack(), QStringLiteral("Update beneficiary"));
    EXPECT_FALSE(page->editing());
    // A designation is not changed in place: saving an edit adds a new one and then deletes the
    // old. The counts show one request of each kind.
    EXPECT_EQ(count("POST", kAdd), adds + 1);
    EXPECT_EQ(count("DELETE", kList + QString::number(ann.id)), 1);
    QList<Recipient> now = stored();
    ASSERT_EQ(now.size(), 2);
    // Found by name because the replacement has an id of its own and may stand elsewhere in the
    // list.
    const auto edited = std::find_if(now.begin(), now.end(), [](const Recipient& r) { return r.name == QStringLiteral("Ann Lee"); });
    ASSERT_NE(edited, now.end());
    EXPECT_EQ(edited->relationship, QStringLiteral("Sister"));
    EXPECT_EQ(edited->email, annAddress);
    EXPECT_EQ(edited->role, QStringLiteral("Beneficiary"));
    // A new id proves the replacement. An id kept from before the edit, like ann.id here, no
    // longer names anything at the service.
    EXPECT_NE(edited->id, ann.id);
    EXPECT_EQ(rows().size(), 2);
}

TEST_F(RecipientsUiTest, AnEditThatFailsHalfwayLosesNothingAndSaysWhatHappened)
{
    ASSERT_NO_FATAL_FAILURE(open());
    addRecipient(QStringLiteral("Cal"), freshAddress(QStringLiteral("cal")));
    dropSnacks();
    // The id stays good through the cases because the first two leave Cal's designation in place,
    // and so does the third, whose deletion is refused.
    const qint64 calId = rows().at(0).id;

    struct Case {
        const char* what;
        Forced forced;
        QString formError;
        int listed;    // designations after it
        bool editing;  // the form after it
        // Tells how far the edit got: 0 when it stopped at the addition, 1 when the old entry's
        // removal was at least attempted.
        int deletes;   // delete requests for the old one
    };
    // The order matters: the removal case comes last because it leaves a second designation
    // behind, and the counts of 1 before it would no longer hold. There the addition succeeds and
    // the deletion gets the 500, so 2 are listed and the form has left editing, as the new details
    // are already saved.
    const Case cases[] = {
        {"the addition fails: nothing revoked, still editing", Forced("POST", kAdd, 500, R"({"message":"no"})"),
         QStringLiteral("Something went wrong. Please try again."), 1, true, 0},
        {"a malformed addition answer: the generic text", Forced("POST", kAdd, 200, R"({"id":"x"})"),
         QStringLiteral("Something went wrong. Please try again."), 1, true, 0},
        {"the removal fails: both listed, the partial message",
         Forced("DELETE", kList + QString::number(calId), 500, R"({"message":"no"})"),
         QStringLiteral("The new details were saved, but the previous entry could not be removed. Revoke it from the list."),
         2, false, 1},
    };
    for (const Case& c : cases) {
        // The service's count keeps growing over the test, so each case is measured by the
        // difference.
        const qint64 deletesBefore = count("DELETE", kList + QString::number(calId));
        control->force(c.forced);
        page->startEdit(calId);
        // Any change will do; it is set on the page directly, as typing is not what is tested
        // here.
        page->setNotes(QStringLiteral("edited"));
        save();
        EXPECT_EQ(page->formError(), c.formError) << c.what;
        EXPECT_FALSE(page->saving()) << c.what;
        EXPECT_EQ(page->editing(), c.editing) << c.what;
        // The service and the page are checked separately: a page that failed to reload after a
        // partial save would show 1 row against 2 stored.
        EXPECT_EQ(int(stored().size()), c.listed) << c.what;
        EXPECT_EQ(int(rows().size()), c.listed) << c.what;
        EXPECT_EQ(count("DELETE", kList + QString::number(calId)) - deletesBefore, c.deletes) << c.what;
    }
    EXPECT_TRUE(probe->shows(QStringLiteral("recipientsFormError")));
}

TEST_F(RecipientsUiTest, RevokingRefreshingAndTheListsFailures)
{
    ASSERT_NO_FATAL_FAILURE(open());
    addRecipient(QStringLiteral("Dan"), freshAddress(QStringLiteral("dan")));
    addRecipient(QStringLiteral("Eve"), freshAddress(QStringLiteral("eve")));
    addRecipient(QStringLiteral("Fay"), QString());
    dropSnacks();
    // Kept as a copy because the ids of Dan and Eve are needed after their designations are gone.
    const QList<Row> before = rows();
    ASSERT_EQ(before.size(), 3);

    // Revoke after confirming: the dot says so, no controls remain.
    pressInRow(before[0].id, QStringLiteral("recipientsRowRevoke"));
    ASSERT_TRUE(probe->waitShown(QStringLiteral("tavConfirmTitle")));
    EXPECT_EQ(probe->text(QStringLiteral("tavConfirmTitle")), QStringLiteral("Remove beneficiary"));
    EXPECT_EQ(probe->text(QStringLiteral("tavConfirmMessage")), QStringLiteral("Are you sure you want to remove Dan?"));
    probe->click(QStringLiteral("tavConfirmAccept"));
    // The row stays in its place and is marked, so index 0 is still Dan and index 1 still Eve.
    ASSERT_TRUE(probe->waitFor([&] { return rows()[0].revoked; }));
    EXPECT_EQ(takeSnack(), QStringLiteral("Recipient revoked."));
    EXPECT_EQ(rows()[0].status, int(BeneficiaryStatus::Revoked));
    EXPECT_FALSE(rows()[0].canResend);
    QQuickItem* row = probe->require(QStringLiteral("recipientsRow_%1").arg(before[0].id));
    // The button still exists in the revoked row but is hidden, hence the look at its visibility
    // and not at its presence.
    EXPECT_FALSE(row->findChild<QQuickItem*>(QStringLiteral("recipientsRowEdit"))->isVisible());
    EXPECT_TRUE(probe->byText(QStringLiteral("Revoked")));

    // Revoking the one being edited, already deleted elsewhere: marked
    // silently, and the form returns to adding.
    page->startEdit(before[1].id);
    // Deletes at the service without the page knowing, so the page's own revoke that follows meets
    // a designation that is no longer there.
    await(repository()->revoke(before[1].id));
    page->revoke(before[1].id);
    // The missing designation counts as revoked: the outcome the owner asked for is already
    // reached, so there is no error and, unlike with Dan, no notice.
    ASSERT_TRUE(probe->waitFor([&] { return rows()[1].revoked; }));
    EXPECT_FALSE(page->editing());
    EXPECT_TRUE(probe->idle());
    EXPECT_FALSE(app().registry().get<SnackMessenger>().showing());

    // A rate limit on the list shows its text; refresh forgets the revoked ids.
    control->force(Forced("GET", kList, 429, R"({"message":"slow"})").byPrefix());
    press(QStringLiteral("recipientsRefresh"));
    // Waits for the state and not for settled(), which could be satisfied before the refresh has
    // begun.
    ASSERT_TRUE(probe->waitFor([&] { return page->listState() == QLatin1String("error"); }, 8000));
    EXPECT_TRUE(probe->waitText(QStringLiteral("recipientsListError"),
                                QStringLiteral("Too many requests — please wait a moment and try again.")));
    // The forced 429 was used up by the first refresh, so this one gets the real list.
    press(QStringLiteral("recipientsRefresh"));
    ASSERT_TRUE(probe->waitFor([&] { return page->listState() == QLatin1String("data"); }, 8000));
    ASSERT_TRUE(settled());
    // Dan and Eve are gone at the service and their marks are forgotten, which leaves Fay alone.
    // Had the page kept the revoked ids, their rows might still be shown.
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0].name, QStringLiteral("Fay"));
    EXPECT_FALSE(rows()[0].revoked);

    // Another failure of the list: the generic text.
    control->force(Forced("GET", kList, 200, R"({"data":"nope"})").byPrefix());
    // This time the status is 200 but "data" is text and not a list, so it is the reading that
    // fails. The owner sees the generic text, not the decoder's.
    press(QStringLiteral("recipientsRefresh"));
    EXPECT_TRUE(probe->waitText(QStringLiteral("recipientsListError"), QStringLiteral("Something went wrong. Please try again.")));
}

TEST_F(RecipientsUiTest, ConsentRolesPlaceholdersAndAcceptedRows)
{
    // A recipient with a role outside the eight, and one whose profile does not open.
    RecipientProfile odd;
    odd.name = QStringLiteral("Gus");
    odd.role = QStringLiteral("Butler");
    // Added through the repository because the form's selector does not offer such a role.
    await(repository()->add(odd));
    RecipientProfile sealed;
    sealed.name = QStringLiteral("Hal");
    const qint64 sealedId = await(repository()->add(sealed)).id;
    // Puts bytes in place of the stored profile that do not open, so the name "Hal" cannot be
    // recovered and the row has to fall back on a placeholder.
    control->replacePiiData(sealedId, QStringLiteral("0x01000000020102ff"));
    DemoSurfaceController& surface = app().feature<SurfaceScope>().demoSurface();
    // The surface starts out read-only, or may do so; the change below waits until it can be made.
    ASSERT_TRUE(test::waitUntil([&] { return !surface.isReadOnly(); }));
    surface.simulateBeneficiaryContactUpdate(QStringLiteral("rec-x"), {QStringLiteral("phone")});
    // Without this check the wait for "all read" further down would pass on an empty list and
    // prove nothing.
    ASSERT_FALSE(app().feature<SurfaceScope>().demoSurface().state().ownerNotifications.isEmpty());

    ASSERT_NO_FATAL_FAILURE(open());
    // Owner notifications are read once the page has been drawn.
    EXPECT_TRUE(probe->waitFor([&] {
        for (const auto& n : app().feature<SurfaceScope>().demoSurface().state().ownerNotifications)
            if (!n->read)
                return false;
        return true;
    }));

    ASSERT_EQ(rows().size(), 2);
    // A role outside the eight is not shown as it stands: the label is empty, and the form's
    // selector below reads "- not specified -".
    EXPECT_EQ(rows()[0].role, QString());
    page->startEdit(rows()[0].id);
    EXPECT_EQ(page->role(), QString());
    ASSERT_TRUE(probe->idle());
    QQuickItem* roleText = probe->require(QStringLiteral("recipientsRole"))->findChild<QQuickItem*>(QStringLiteral("tavSelectText"));
    ASSERT_TRUE(roleText);
    EXPECT_EQ(roleText->property("text").toString(), QStringLiteral("- not specified -"));
    const Row placeholder = rows()[1];
    EXPECT_EQ(placeholder.name, QStringLiteral("Encrypted recipient"));
    EXPECT_EQ(placeholder.initial, QStringLiteral("E"));
    page->startEdit(placeholder.id);
    // The form starts with an empty name, not with "Encrypted recipient". Otherwise saving could
    // store the placeholder as the person's name.
    EXPECT_EQ(page->name(), QString());
    EXPECT_TRUE(page->editing());
    // Leaves editing, so the consent steps start from an empty form without a date.
    page->resetForm();

    // Consent on fills today's date from the scope's clock; off and on keeps it.
    const QString today =
        recipientDateIso(QDateTime::fromMSecsSinceEpoch(app().registry().get<Clock>().nowMs(), Qt::LocalTime).date());
    // Today is worked out in local time from the same clock the application uses; a date in UTC
    // could differ near midnight.
    press(QStringLiteral("recipientsConsentSwitch"));
    EXPECT_TRUE(page->consentReceived());
    EXPECT_EQ(page->consentDate(), today);
    EXPECT_TRUE(probe->shows(QStringLiteral("recipientsConsentDate")));
    // A date far from today, so that a date kept over the two presses can be told from one filled
    // in anew.
    page->setConsentDate(QStringLiteral("2020-02-02"));
    press(QStringLiteral("recipientsConsentSwitch"));
    EXPECT_FALSE(page->consentReceived());
    press(QStringLiteral("recipientsConsentSwitch"));
    EXPECT_EQ(page->consentDate(), QStringLiteral("2020-02-02"));

    // The picker reaches from 1900 to 1 January five years on, opens on the
    // field's date, and a chosen day replaces it.
    press(QStringLiteral("recipientsConsentDatePick"));
    ASSERT_TRUE(probe->waitShown(QStringLiteral("recipientsConsentPicker-title")));
    QObject* months = nullptr;
    // The picker's model is found by its class name among the screen's objects; if there were
    // several, the last would be taken.
    for (QObject* o : probe->require(QStringLiteral("recipientsScreen"))->findChildren<QObject*>())
        if (QLatin1String(o->metaObject()->className()) == QLatin1String("tav::DatePickerModel"))
            months = o;
    ASSERT_TRUE(months);
    const int year = QDateTime::fromMSecsSinceEpoch(app().registry().get<Clock>().nowMs(), Qt::LocalTime).date().year();
    EXPECT_EQ(months->property("firstDate").toString(), QStringLiteral("1900-01-01"));
    // Reckoned from the clock's year and not written out, so the test does not age: with a clock
    // in 2030 the last date is 2035-01-01.
    EXPECT_EQ(months->property("lastDate").toString(), QStringLiteral("%1-01-01").arg(year + 5));
    EXPECT_EQ(months->property("initialDate").toString(), QStringLiteral("2020-02-02"));
    probe->click(QStringLiteral("recipientsConsentPicker-day-2020-02-14"));
    // Choosing a day also closes the picker; there is no separate confirmation.
    EXPECT_TRUE(probe->waitHidden(QStringLiteral("recipientsConsentPicker-title")));
    EXPECT_EQ(page->consentDate(), QStringLiteral("2020-02-14"));
}

// The counterpart of the pending row in the first test: once the recipient has accepted, there is
// nothing left to resend, yet the owner can still edit.
TEST_F(RecipientsUiTest, AnAcceptedRecipientOffersNoResend)
{
    RecipientProfile p;
    p.name = QStringLiteral("Ivy");
    p.email = freshAddress(QStringLiteral("ivy"));
    // The repository's add also invites someone who has an address, which is why an invitation
    // token can be asked for straight after it.
    const qint64 id = await(repository()->add(p)).id;
    // Accepted as the recipient would.
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("token"), control->invitationOf(id)},
                                                      {QStringLiteral("inheritor_id"), QStringLiteral("inheritor-1")}})
                                .toJson(QJsonDocument::Compact);
    HttpRequest request{"POST", QUrl(env.inheritorBaseUrl + QStringLiteral("/users/accept-invitation")),
                        {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}}, body};
    // Accepted before the page is opened, so the first listing already gives the new status and no
    // refresh is needed.
    ASSERT_EQ(await(SecureHttpClient(env.securityContext(), Pinset()).send(request)).status, 200);

    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0].status, int(BeneficiaryStatus::Registered));
    EXPECT_FALSE(rows()[0].canResend);
    EXPECT_TRUE(probe->byText(QStringLiteral("Registered")));
    QQuickItem* row = probe->require(QStringLiteral("recipientsRow_%1").arg(id));
    // Looked up inside this row and checked for visibility, since the control exists but is
    // hidden.
    EXPECT_FALSE(row->findChild<QQuickItem*>(QStringLiteral("recipientsRowResend"))->isVisible());
    EXPECT_TRUE(row->findChild<QQuickItem*>(QStringLiteral("recipientsRowEdit"))->isVisible());
}

TEST_F(RecipientsUiTest, TheFormIsReachedAndSavedFromTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // Tab from the header into the form; the name field takes the focus ring.
    QQuickItem* name = input(QStringLiteral("recipientsName"));
    ASSERT_TRUE(name);
    // Starts from a known control in the header. The reason is given as Tab so that focus arrives
    // as it would from the keyboard.
    probe->require(QStringLiteral("recipientsRefresh"))->forceActiveFocus(Qt::TabFocusReason);
    // At most five presses: the form must be close to the header in the Tab order, and a missing
    // field cannot make the loop endless.
    for (int i = 0; i < 5 && !name->hasActiveFocus(); ++i)
        QTest::keyClick(probe->window(), Qt::Key_Tab);
    ASSERT_TRUE(name->hasActiveFocus());
    probe->type(name, QStringLiteral("Kit"));
    // Tab walks every control of the form and the page and comes back round: no trap.
    QSet<QQuickItem*> seen;
    QQuickItem* save = probe->require(QStringLiteral("recipientsSave"));
    bool reachedSave = false;
    // The bound of 60 ends the walk if focus is trapped or goes round without the name field; the
    // check after the loop then fails.
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(probe->window(), Qt::Key_Tab);
        QQuickItem* focused = probe->window()->activeFocusItem();
        ASSERT_TRUE(focused);
        // Noted before the end of the round is tested. The position of the button is not checked,
        // just that Tab gets to it.
        if (focused == save)
            reachedSave = true;
        if (focused == name)
            break;
        // A set, so going back and forth between two controls counts as two. The name field is not
        // in it, as the loop ends there.
        seen.insert(focused);
    }
    EXPECT_TRUE(reachedSave);
    EXPECT_TRUE(name->hasActiveFocus()) << "Tab never came back to the first field";
    // Guards against a short round that skips most of the form and still returns to the name
    // field.
    EXPECT_GT(seen.size(), 10);
    // Save from the keyboard.
    save->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(probe->window(), Qt::Key_Return);
    // saving() alone could be false because the save has not begun; the emptied name shows that it
    // has finished and the form is back to adding.
    ASSERT_TRUE(probe->waitFor([&] { return !page->saving() && page->name().isEmpty(); }, 8000));
    ASSERT_TRUE(settled());
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0].name, QStringLiteral("Kit"));
}

// Takes pictures and compares none of them: it fails when a view does not come up or an image
// cannot be saved. The recipients are chosen so that one list shows several states: invited,
// registered, revoked and unreadable.
TEST_F(RecipientsUiTest, Pictures)
{
    const auto repo = repository();
    RecipientProfile ann;
    // Markup in the name, so the pictures show how a row draws it.
    ann.name = QStringLiteral("Ann <b>Lee</b>");
    ann.email = freshAddress(QStringLiteral("ann"));
    ann.relationship = QStringLiteral("Sister");
    ann.phone = QStringLiteral("+44 20 7946 0000");
    ann.role = QStringLiteral("Executor");
    await(repo->add(ann));
    RecipientProfile bob;
    bob.name = QStringLiteral("Bob Stone");
    bob.email = freshAddress(QStringLiteral("bob"));
    bob.role = QStringLiteral("Family member");
    const qint64 bobId = await(repo->add(bob)).id;
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("token"), control->invitationOf(bobId)},
                                                      {QStringLiteral("inheritor_id"), QStringLiteral("inheritor-2")}})
                                .toJson(QJsonDocument::Compact);
    HttpRequest accept{"POST", QUrl(env.inheritorBaseUrl + QStringLiteral("/users/accept-invitation")),
                       {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}}, body};
    // Bob accepts before the page opens, so his row is drawn as registered beside Ann's pending
    // one.
    ASSERT_EQ(await(SecureHttpClient(env.securityContext(), Pinset()).send(accept)).status, 200);
    RecipientProfile cy;
    cy.name = QStringLiteral("Cy Moss");
    // No address is given, so Cy is not invited. The id is kept for the revocation below.
    const qint64 cyId = await(repo->add(cy)).id;
    RecipientProfile hidden;
    hidden.name = QStringLiteral("Hal");
    const qint64 sealedId = await(repo->add(hidden)).id;
    control->replacePiiData(sealedId, QStringLiteral("0x01000000020102ff"));
    DemoSurfaceController& surface = app().feature<SurfaceScope>().demoSurface();
    ASSERT_TRUE(test::waitUntil([&] { return !surface.isReadOnly(); }));
    // These two fill the import dialog. Eli has no address, so the dialog is pictured with both
    // kinds of candidate.
    for (const auto& [name, email, company] :
         {std::tuple(QStringLiteral("Dana Price"), QStringLiteral("dana@acme.test"), QStringLiteral("Acme Ltd")),
          std::tuple(QStringLiteral("Eli Novak"), QString(), QStringLiteral("Novak & Sons"))}) {
        DemoRecipient r;
        r.scope = QStringLiteral("business");
        r.name = name;
        // An empty text becomes an absent address, so the dialog gets the same form as for a
        // person who gave none.
        r.email = email.isEmpty() ? std::nullopt : std::optional<QString>(email);
        r.company = company;
        r.phone = QStringLiteral("+1 555 0100");
        surface.addRecipient(r);
    }

    ASSERT_NO_FATAL_FAILURE(open());
    // Cy goes elsewhere; the page learns it when revoking, and keeps the row marked.
    await(repo->revoke(cyId));

    const QString dir = QStringLiteral(TAV_SHOTS_DIR);
    // Makes the parent folders too and does nothing when the folder is already there.
    QDir().mkpath(dir);
    auto shot = [&](const QString& name) {
        // Waits for the window to come to rest, so a picture does not catch a half-finished
        // animation. A failed ASSERT leaves the lambda alone; the round goes on and the failure is
        // still recorded.
        ASSERT_TRUE(probe->idle());
        ASSERT_TRUE(probe->grab().save(dir + u'/' + name + QStringLiteral(".png")));
    };
    // Two sizes, two themes and two languages make 8 rounds of 4 pictures, 32 in all. Arabic is
    // there for the right-to-left layout.
    for (const QSize size : {QSize(1280, 900), QSize(700, 900)}) {
        for (const bool dark : {true, false}) {
            for (const QString& locale : {QStringLiteral("en"), QStringLiteral("ar")}) {
                // Gives names such as "en-1280x900-dark", to which each picture adds its own
                // ending, so no round overwrites another's files.
                const QString base = QStringLiteral("%1-%2x%3-%4").arg(locale).arg(size.width()).arg(size.height())
                                         .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
                SCOPED_TRACE(base.toStdString());
                await(app().themeModeController().set(dark ? ThemeMode::Dark : ThemeMode::Light));
                probe->window()->resize(size);
                // The theme and size are set first, so the page is opened and laid out under them.
                // Opening also looks up the page object for this language.
                ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("/%1/recipients").arg(locale)));
                // Repeated in each round, because the mark is held by the page and the page may be
                // a new one after opening.
                page->revoke(cyId);
                ASSERT_TRUE(probe->waitFor([&] { return page->revokedIds().contains(cyId); }));
                auto* scroll = probe->require(QStringLiteral("recipientsScroll"));
                // Back to the top, as the round before may have left the view scrolled.
                scroll->setProperty("contentY", 0);
                shot(base + QStringLiteral("-top"));
                probe->reveal(probe->require(QStringLiteral("recipientsCount")));
                shot(base + QStringLiteral("-rows"));
                // The form with both errors.
                scroll->setProperty("contentY", 0);
                // The name is left empty and the address has no dot after the "@", which brings up
                // both messages at once.
                page->setEmail(QStringLiteral("ann@example"));
                page->save();
                shot(base + QStringLiteral("-form-errors"));
                // Takes the errors and the address away, so they do not show behind the import
                // dialog.
                page->resetForm();
                // The import dialog, selecting one.
                page->openImport(probe->require(QStringLiteral("recipientsScreen")));
                ASSERT_TRUE(probe->waitShown(QStringLiteral("importTitle")));
                ASSERT_TRUE(probe->waitFor([&] { return test::QuickProbe::popupOpened(probe->require(QStringLiteral("importTitle"))); }));
                shot(base + QStringLiteral("-import"));
                QTest::keyClick(probe->window(), Qt::Key_Escape);
                // The next round must not start while the popup is still closing, or it could
                // cover that round's first picture.
                ASSERT_TRUE(probe->waitHidden(QStringLiteral("importTitle")));
            }
        }
    }
}
