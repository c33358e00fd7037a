// The section page in the application's window, signed in against the local
// services with the real core: the inline save, the list and its order, the
// subtitles and clips, the delete dialog and its failures, entries that
// cannot be opened, and sections outside the catalogue.
#include "app/router/router.h"
#include "features/auth/auth_scope.h"
#include "session/session_scope.h"
#include "support/services_scope.h"
#include "vaultdata/transport/assets_transport.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>

using namespace tav;
using tav::test::await;
using Forced = tav::test::ServicesControl::Forced;

namespace {

// Signs in a new owner against the local services, prepares entries through the repository and
// opens sections in a window by way of the router. From there the tests type and click on items
// found by object name, then compare the cards on screen with what the repository or the services
// hold. The services' control object can force a reply and counts requests, which shows what was
// sent. open() has to come before the helpers that look at the window, because it creates the
// probe they use.
const QString kAssets = QStringLiteral("/assets/api/v1/assets");
const QString kIdentity = QStringLiteral("personal-identification");

// Every line Qt's message handler sees while it lives.
class LineSink {
public:
    LineSink()
    {
        // The pointer is set before the handler is installed, since the handler writes through it
        // from the first message on.
        s_lines = &lines;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            s_lines->append(m);
        });
    }
    ~LineSink()
    {
        // The earlier handler goes back first and the pointer is cleared after it, so no message
        // meets a null list.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    QStringList lines;

private:
    // Shared by all sinks because a handler cannot capture, so only one sink may live at a time.
    static inline QStringList* s_lines = nullptr;
    QtMessageHandler m_previous;
};

// All visible items of that name under root, in tree order.
void collect(QQuickItem* root, const QString& name, QList<QQuickItem*>& out)
{
    // A hidden item ends its whole branch, as nothing beneath it can be seen. A null root is
    // accepted and adds nothing, which inCard() relies on.
    if (!root || !root->isVisible())
        return;
    if (root->objectName() == name)
        out.append(root);
    // The search goes on below a match, so a parent comes before its own descendants in the
    // result.
    for (QQuickItem* child : root->childItems())
        collect(child, name, out);
}

class SectionPageTest : public test::ServicesScopeTest {
protected:
    void SetUp() override
    {
        ServicesScopeTest::SetUp();
        // The application has to be running before an owner can sign in. Reduced motion is
        // switched on for every test of this fixture.
        start({}, [](AppScopeOptions& o) { o.reduceMotion = true; });
        owner = signInNewOwner(QStringLiteral("Ana"), testAddress());
    }

    // Dereferences the vault scope's repository, so it may be called only while the owner is
    // signed in. It is fetched anew on each call, which matters after signing out and in again.
    VaultRepository& repository() { return *app().feature<VaultScope>().repository(); }
    // Stores an entry without using the page and waits until that is done. Since the clock moves
    // before each one and the page puts the latest change first, entries made as Passport, Visa
    // are listed as Visa, Passport.
    VaultEntry make(const QString& section, const QString& schema, const QString& title, EntryData data = {},
                    QList<AttachmentRef> attachments = {})
    {
        scope->clock->advanceMs(1000); // a later change than the one before
        return await(repository().create(NewVaultEntry{schema, section, title, std::move(data), std::move(attachments)}));
    }
    void open(const QString& location)
    {
        // The window is made on the first call, so a test can prepare its entries, or sign in
        // again, before any page exists.
        if (!probe)
            probe = std::make_unique<test::QuickProbe>(app());
        app().router().go(location);
        // A failed ASSERT leaves only this helper, not the test that called it; the tests
        // therefore go on with a wait of their own for the content they need.
        ASSERT_TRUE(probe->waitFor([&] { return visible(QStringLiteral("sectionScreen")) != nullptr; }));
    }
    QQuickItem* visible(const QString& name) const { return test::visibleByName(probe->window()->contentItem(), name); }
    QList<QQuickItem*> all(const QString& name) const
    {
        QList<QQuickItem*> found;
        collect(probe->window()->contentItem(), name, found);
        return found;
    }
    // The titles of the cards, top to bottom.
    QStringList cardTitles() const
    {
        // Tree order need not be the order on screen, so the cards are sorted by their vertical
        // position in the scene.
        QList<QQuickItem*> cards = all(QStringLiteral("sectionEntryCard"));
        std::sort(cards.begin(), cards.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
        });
        QStringList titles;
        for (QQuickItem* card : cards)
            titles.append(card->property("text").toString());
        return titles;
    }
    bool waitForCards(const QStringList& titles)
    {
        // Whole lists are compared, so the wait ends only when the number of cards, their titles
        // and their order are all as expected.
        return probe->waitFor([&] { return cardTitles() == titles; }, 8000);
    }
    // Finds a card by its exact title, the empty one included. Where two cards share a title, the
    // first in tree order is returned; null means there is none.
    QQuickItem* card(const QString& title) const
    {
        for (QQuickItem* item : all(QStringLiteral("sectionEntryCard")))
            if (item->property("text").toString() == title)
                return item;
        return nullptr;
    }
    // Gives null both when the card is missing and when the card does not show such an item,
    // because collect() accepts a null root and value(0) of an empty list is null. A test that
    // expects null should therefore know that the card is there.
    QQuickItem* inCard(const QString& title, const QString& name) const
    {
        QList<QQuickItem*> found;
        collect(card(title), name, found);
        return found.value(0);
    }
    // Dereferences the field, so the form must be on screen when this is called.
    QString formTitle() const { return visible(QStringLiteral("sectionFormTitle"))->property("text").toString(); }
    QString formNotes() const { return visible(QStringLiteral("sectionFormNotes"))->property("text").toString(); }
    void save()
    {
        probe->click(QStringLiteral("sectionFormSave"));
    }
    // Opens the delete dialog of a card.
    QQuickItem* openDeleteDialog(const QString& title)
    {
        probe->click(inCard(title, QStringLiteral("sectionEntryMenu")));
        QQuickItem* item = nullptr;
        // The condition stores the item it finds, so one lookup serves both the wait and the
        // click. The menu's entry appears only after the click on the menu button has been
        // handled.
        probe->waitFor([&] { return (item = visible(QStringLiteral("sectionEntryDelete"))) != nullptr; });
        probe->click(item);
        QQuickItem* dialog = nullptr;
        probe->waitFor([&] { return (dialog = visible(QStringLiteral("tavConfirmMessage"))) != nullptr; });
        // The dialog's message item, or null if the dialog did not come up in time; callers can
        // check this before they read its text.
        return dialog;
    }

    // Kept for the passphrase, which is needed to sign in again within a test.
    RegisteredOwner owner;
};

} // namespace

TEST_F(SectionPageTest, AnInlineSaveTrimsTheTitleStoresTheNotesAndStandsFirst)
{
    make(kIdentity, QStringLiteral("edit-identity-document"), QStringLiteral("Residence permit"),
         {{QStringLiteral("documentType"), QStringLiteral("Residence permit")}});
    open(QStringLiteral("/en/vault/personal-identification"));
    ASSERT_TRUE(waitForCards({QStringLiteral("Residence permit")}));
    EXPECT_EQ(probe->text(QStringLiteral("sectionTitle")), QStringLiteral("Personal and Identification"));
    EXPECT_NE(visible(QStringLiteral("sectionAddNew")), nullptr);

    // Without this step the saved entry could carry the same time as the one made above, and its
    // place at the top would not be certain.
    scope->clock->advanceMs(1000);
    probe->type(QStringLiteral("sectionFormTitle"), QStringLiteral(" Passport "));
    save();
    ASSERT_TRUE(waitForCards({QStringLiteral("Passport"), QStringLiteral("Residence permit")}));
    EXPECT_EQ(formTitle(), QString());

    const SectionListing listing = await(repository().entriesForSection(kIdentity));
    ASSERT_EQ(listing.entries.size(), 2);
    const VaultEntry& saved = listing.entries.first();
    EXPECT_EQ(saved.title, QStringLiteral("Passport"));
    EXPECT_EQ(saved.schemaSlug, QStringLiteral("edit-identity-document"));
    // The notes are stored even when they are empty, and nothing else is: no chip was picked, so
    // there is no kind. The spaces typed around the title are gone.
    EXPECT_EQ(saved.data, (EntryData{{QStringLiteral("notes"), QString()}}));
    EXPECT_TRUE(saved.attachments.isEmpty());
}

TEST_F(SectionPageTest, ABlankTitleSendsNothingAndAFailedUploadKeepsBothTexts)
{
    open(QStringLiteral("/en/vault/personal-identification"));
    // Waits for the empty state so that the section has been read before the requests are counted.
    ASSERT_TRUE(probe->waitFor([&] { return visible(QStringLiteral("sectionEmptyState")) != nullptr; }));
    // The keys begin with the request's method. Those present by now are accepted below, so what
    // fails the check is a request other than GET that appears for the first time after this
    // point.
    const QJsonObject before = control->counts();

    probe->type(QStringLiteral("sectionFormTitle"), QStringLiteral("   "));
    save();
    EXPECT_TRUE(probe->waitText(QStringLiteral("sectionFormError"), QStringLiteral("Give this entry a title to save it.")));
    // Nothing was written to the service (reads of other sections may run meanwhile).
    for (const QString& request : control->counts().keys())
        EXPECT_TRUE(request.startsWith(u"GET ") || before.contains(request)) << request.toStdString();

    // Forced only now, after the blank title has been refused, so the reply meets the save that
    // follows.
    control->force(Forced(QStringLiteral("POST"), kAssets, 500, QStringLiteral(R"({"message":"down"})")));
    probe->type(QStringLiteral("sectionFormTitle"), QStringLiteral("Birth certificate"));
    probe->type(QStringLiteral("sectionFormNotes"), QStringLiteral("Town hall copy"));
    save();
    ASSERT_TRUE(probe->waitFor([&] {
        return probe->text(QStringLiteral("sectionFormError")) == QStringLiteral("Could not save entry. Please try again.");
    }, 8000));
    // Typing adds to the field: the three blanks from the first attempt are still there in front.
    // It also shows that a failed save keeps the title exactly as typed, not trimmed.
    EXPECT_EQ(formTitle(), QStringLiteral("   Birth certificate"));
    EXPECT_EQ(formNotes(), QStringLiteral("Town hall copy"));
    // The button is back to its resting label, ready for another try.
    EXPECT_EQ(probe->property(QStringLiteral("sectionFormSave"), "label").toString(), QStringLiteral("Save entry"));
    // The refused entry must not appear in the list, so the section still counts as empty.
    EXPECT_NE(visible(QStringLiteral("sectionEmptyState")), nullptr);
}

TEST_F(SectionPageTest, SubtitlesClipsAndTheEmptyTitleInTheDialog)
{
    const QString assets = QStringLiteral("assets-digital-access");
    const AttachmentRef a{QStringLiteral("11111111-1111-4111-8111-111111111111"), QStringLiteral("a.pdf"), 10, std::nullopt};
    const AttachmentRef b{QStringLiteral("22222222-2222-4222-8222-222222222222"), QStringLiteral("b.pdf"), 20, std::nullopt};
    // Made from the bottom card to the top one: the clock moves with each, so Old ends last and
    // the entry without a title first.
    make(assets, QStringLiteral("edit-legacy-slug"), QStringLiteral("Old"), {{QStringLiteral("assetCategory"), QStringLiteral("x")}});
    make(assets, QStringLiteral("edit-asset-entry"), QStringLiteral("Bank"),
         {{QStringLiteral("maritalStatus"), QStringLiteral("Married")}, {QStringLiteral("documentType"), QStringLiteral("Passport")},
          {QStringLiteral("assetCategory"), QStringLiteral("Bank account")}}, {a, b});
    make(assets, QStringLiteral("edit-asset-entry"), QStringLiteral("Papers"),
         {{QStringLiteral("maritalStatus"), QStringLiteral("Married")}, {QStringLiteral("documentType"), QStringLiteral("Passport")}});
    // The document type is present but empty, and the entry has no title either: a card that can
    // be found only by an empty string.
    make(assets, QStringLiteral("edit-asset-entry"), QString(), {{QStringLiteral("documentType"), QString()}});
    open(QStringLiteral("/en/vault/assets-digital-access"));
    ASSERT_TRUE(waitForCards({QString(), QStringLiteral("Papers"), QStringLiteral("Bank"), QStringLiteral("Old")}));

    EXPECT_EQ(inCard(QStringLiteral("Old"), QStringLiteral("sectionEntrySubtitle"))->property("text").toString(),
              QStringLiteral("edit-legacy-slug"));
    EXPECT_EQ(inCard(QStringLiteral("Bank"), QStringLiteral("sectionEntrySubtitle"))->property("text").toString(),
              QStringLiteral("Bank account"));
    EXPECT_EQ(inCard(QStringLiteral("Papers"), QStringLiteral("sectionEntrySubtitle"))->property("text").toString(),
              QStringLiteral("Passport"));
    // The empty document type decides, so the subtitle stays empty instead of falling back to the
    // schema's title.
    EXPECT_EQ(inCard(QString(), QStringLiteral("sectionEntrySubtitle"))->property("text").toString(), QString());
    // The space in front of the number is part of the label's text. The entry was made with two
    // attachments, a and b.
    EXPECT_EQ(inCard(QStringLiteral("Bank"), QStringLiteral("sectionEntryAttachments"))->property("text").toString(),
              QStringLiteral(" 2"));
    // An entry without attachments shows no count at all, not a zero.
    EXPECT_EQ(inCard(QStringLiteral("Papers"), QStringLiteral("sectionEntryAttachments")), nullptr);
    // Each subtitle has the room it needs on a wide card, whatever the cards around it.
    for (QQuickItem* subtitle : all(QStringLiteral("sectionEntrySubtitle")))
        EXPECT_FALSE(subtitle->property("truncated").toBool()) << subtitle->property("text").toString().toStdString();

    // With an empty title the message keeps its quotation marks and has nothing between them.
    QQuickItem* message = openDeleteDialog(QString());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(probe->text(QStringLiteral("tavConfirmTitle")), QStringLiteral("Delete this entry?"));
    EXPECT_EQ(message->property("text").toString(),
              QStringLiteral("This permanently removes \u201C\u201D from your vault. This cannot be undone."));
}

TEST_F(SectionPageTest, ADismissedDialogAndAFailedDeleteLeaveTheListAsItWas)
{
    make(kIdentity, QStringLiteral("edit-identity-document"), QStringLiteral("Passport"));
    // Kept for its id, which names the path of the delete request.
    const VaultEntry visa = make(kIdentity, QStringLiteral("edit-identity-document"), QStringLiteral("Visa"));
    open(QStringLiteral("/en/vault/personal-identification"));
    ASSERT_TRUE(waitForCards({QStringLiteral("Visa"), QStringLiteral("Passport")}));
    // Clears the counts from the set-up, so the numbers below belong to the dialogs alone.
    control->reset();

    // A press outside the dialog closes it: nothing is deleted.
    ASSERT_NE(openDeleteDialog(QStringLiteral("Visa")), nullptr);
    // Five pixels from the left and bottom edges of the window, a corner that the dialog does not
    // reach.
    QTest::mouseClick(probe->window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, probe->window()->height() - 5));
    ASSERT_TRUE(probe->waitFor([&] { return visible(QStringLiteral("tavConfirmMessage")) == nullptr; }));
    // A delete would start with the dialog's answer, which has come.
    EXPECT_TRUE(probe->idle());
    EXPECT_EQ(control->count(QStringLiteral("DELETE"), kAssets + u'/' + visa.id), 0);
    EXPECT_EQ(cardTitles(), (QStringList{QStringLiteral("Visa"), QStringLiteral("Passport")}));

    // A refused delete: no message, the list unchanged, one line naming the failure's type.
    control->force(Forced(QStringLiteral("DELETE"), kAssets + u'/' + visa.id, 500, QStringLiteral(R"({"message":"no"})")));
    // Installed just before the dialog that leads to the refused delete, so nothing logged earlier
    // is counted. Its destructor puts the old handler back at the end of the test.
    LineSink sink;
    openDeleteDialog(QStringLiteral("Visa"));
    probe->click(QStringLiteral("tavConfirmAccept"));
    // A refused delete changes nothing on the page, so the logged line is the only sign that the
    // attempt is over.
    ASSERT_TRUE(probe->waitFor([&] { return !sink.lines.filter(QStringLiteral("[section]")).isEmpty(); }, 8000));
    EXPECT_TRUE(probe->idle());
    // Exactly one request: the failure is not followed by a second attempt.
    EXPECT_EQ(control->count(QStringLiteral("DELETE"), kAssets + u'/' + visa.id), 1);
    EXPECT_EQ(cardTitles(), (QStringList{QStringLiteral("Visa"), QStringLiteral("Passport")}));
    const QStringList lines = sink.lines.filter(QStringLiteral("[section]"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QStringLiteral("SectionDeleteException"))) << lines.first().toStdString();
    // The line may name the kind of failure but not the entry's title.
    EXPECT_FALSE(lines.first().contains(QStringLiteral("Visa")));

    // Confirmed and accepted: the card goes.
    openDeleteDialog(QStringLiteral("Visa"));
    // The forced 500 was used up by the attempt before, so this delete reaches the service and
    // succeeds without any reset.
    probe->click(QStringLiteral("tavConfirmAccept"));
    EXPECT_TRUE(waitForCards({QStringLiteral("Passport")}));
}

TEST_F(SectionPageTest, AnEntryThatCannotBeOpenedIsCountedAndAnEditMovesAnEntryUp)
{
    const QString home = QStringLiteral("home-possessions");
    // Three entries are made, of which Car will fail to open; its id is needed to force the reply,
    // and that of Flat for the later update.
    const VaultEntry flat = make(home, QStringLiteral("edit-property"), QStringLiteral("Flat"));
    const VaultEntry car = make(home, QStringLiteral("edit-vehicle"), QStringLiteral("Car"));
    make(home, QStringLiteral("edit-valuable"), QStringLiteral("Watch"));
    // A new session reads the section from the service, where one item no longer opens
    // (its reads start as soon as the session opens).
    control->force(Forced(QStringLiteral("GET"), kAssets + u'/' + car.id, 200, QStringLiteral("not a sealed item"))
                       .contentType(QStringLiteral("application/octet-stream")));
    // Signing out ends the session that made the entries, and signing in again with the same
    // passphrase starts one that has to fetch them. The forced reply is already waiting by then.
    app().feature<SessionScope>().session().signOut();
    ASSERT_TRUE(await(app().feature<AuthScope>().signInController().signIn(owner.passphrase)));
    open(QStringLiteral("/en/vault/home-possessions"));
    // Two cards for three stored entries: the one that does not open is left out, and the others
    // keep their order.
    ASSERT_TRUE(waitForCards({QStringLiteral("Watch"), QStringLiteral("Flat")}));
    EXPECT_EQ(probe->text(QStringLiteral("sectionSkipped")), QStringLiteral("1 entry could not be opened."));

    // Changed elsewhere (the editor): it comes first.
    scope->clock->advanceMs(1000);
    // Written through the repository, not the page, so the page has to notice the change by
    // itself. Flat was older than Watch; with the clock one second on, its change is now the
    // latest.
    await(repository().update(flat.id, {}, {{QStringLiteral("notes"), QStringLiteral("sold")}}, QStringLiteral("Flat")));
    EXPECT_TRUE(waitForCards({QStringLiteral("Flat"), QStringLiteral("Watch")}));
}

TEST_F(SectionPageTest, AnIdOutsideTheCatalogueShowsItselfAndSavesWithoutASchema)
{
    open(QStringLiteral("/en/vault/unknown-x"));
    ASSERT_TRUE(probe->waitFor([&] { return visible(QStringLiteral("sectionEmptyState")) != nullptr; }));
    // With no catalogue entry to take a title from, the page shows the id from the address.
    EXPECT_EQ(probe->text(QStringLiteral("sectionTitle")), QStringLiteral("unknown-x"));
    EXPECT_EQ(visible(QStringLiteral("sectionSubtitle")), nullptr);
    // An id outside the catalogue has no default schema, so there is no editor to lead to and
    // neither button is offered. The inline form still works, as the save below shows.
    EXPECT_EQ(visible(QStringLiteral("sectionAddNew")), nullptr);
    EXPECT_EQ(visible(QStringLiteral("sectionEmptyAddNew")), nullptr);
    EXPECT_EQ(visible(QStringLiteral("sectionQuickPicks")), nullptr);

    probe->type(QStringLiteral("sectionFormTitle"), QStringLiteral("Loose note"));
    save();
    ASSERT_TRUE(waitForCards({QStringLiteral("Loose note")}));
    const SectionListing listing = await(repository().entriesForSection(QStringLiteral("unknown-x")));
    ASSERT_EQ(listing.entries.size(), 1);
    EXPECT_EQ(listing.entries.first().schemaSlug, QString());
    // A slug outside the catalogue is shown as it stands, and here that slug is the empty string.
    EXPECT_EQ(inCard(QStringLiteral("Loose note"), QStringLiteral("sectionEntrySubtitle"))->property("text").toString(),
              QString());
}

TEST_F(SectionPageTest, ACardOpensTheEditorAboveTheSectionAndBackReturns)
{
    const VaultEntry passport = make(kIdentity, QStringLiteral("edit-identity-document"), QStringLiteral("Passport"));
    open(QStringLiteral("/en/vault/personal-identification"));
    ASSERT_TRUE(waitForCards({QStringLiteral("Passport")}));
    probe->click(card(QStringLiteral("Passport")));
    // The click goes to the editor of this entry: its own schema in the path, its id in the query.
    EXPECT_EQ(app().router().location(),
              QStringLiteral("/en/vault/personal-identification/edit/edit-identity-document?id=") + passport.id);
    EXPECT_EQ(app().router().pageName(), QStringLiteral("EntryEditorScreen"));
    // back() must report that it had somewhere to go, since the editor was opened on top of the
    // section and did not replace it.
    ASSERT_TRUE(app().router().back());
    EXPECT_EQ(app().router().location(), QStringLiteral("/en/vault/personal-identification"));

    // Same editor, but without an id, which is what makes it a new entry.
    probe->click(QStringLiteral("sectionAddNew"));
    EXPECT_EQ(app().router().location(), QStringLiteral("/en/vault/personal-identification/edit/edit-identity-document"));
}

TEST_F(SectionPageTest, QuickPicksOnThePageAndASectionWithoutThem)
{
    open(QStringLiteral("/en/vault/to-be-destroyed"));
    // Five chips, the whole table of this section, as it has fewer rows than the form would show.
    ASSERT_TRUE(probe->waitFor([&] { return all(QStringLiteral("sectionQuickPick")).size() == 5; }));
    // A refused blank title says so; a quick pick fills the title and the message goes.
    save();
    ASSERT_TRUE(probe->waitFor([&] { return visible(QStringLiteral("sectionFormError")) != nullptr; }));
    EXPECT_EQ(probe->text(QStringLiteral("sectionFormError")), QStringLiteral("Give this entry a title to save it."));
    probe->click(probe->byText(QStringLiteral("Digital wipe")));
    EXPECT_TRUE(probe->waitFor([&] { return visible(QStringLiteral("sectionFormError")) == nullptr; }));
    // The title still holds the first chip's text, so the second chip replaces it. A title typed
    // by hand would have stayed.
    probe->click(probe->byText(QStringLiteral("Crypto key destruction")));
    EXPECT_EQ(formTitle(), QStringLiteral("Crypto key destruction"));

    // The security section is routed to its own page; shown inline it offers neither.
    test::QuickProbe inline_(app(), QByteArrayLiteral(R"(
import QtQuick
import Testavia.Features.EntryEditor
import Testavia.Features.Sections
import Testavia.Navigation
Window {
    id: window
    required property PageScopes scopes
    width: 1000; height: 800
    SectionScreen { anchors.fill: parent; scopes: window.scopes; locale: "en"; sectionId: "security-delivery" }
}
)"));
    // This probe loads a document of its own with the section's screen in it, so the router takes
    // no part. The trailing underscore is needed because `inline` is a C++ keyword.
    ASSERT_TRUE(inline_.waitFor([&] { return inline_.byName(QStringLiteral("sectionTitle")) != nullptr; }));
    EXPECT_EQ(inline_.text(QStringLiteral("sectionTitle")), QStringLiteral("Delivery & Activation"));
    // The fixture's own helpers search the first probe's window, so the items of this second
    // window are looked up from its root.
    QQuickItem* root = inline_.window()->contentItem();
    EXPECT_EQ(test::visibleByName(root, QStringLiteral("sectionAddNew")), nullptr);
    EXPECT_EQ(test::visibleByName(root, QStringLiteral("sectionQuickPicksHeading")), nullptr);
    EXPECT_EQ(test::visibleByName(root, QStringLiteral("sectionQuickPick")), nullptr);
    // Checked last so that the missing items above mean something: the page is there with its
    // form, only without the button and the chips.
    EXPECT_NE(test::visibleByName(root, QStringLiteral("sectionEntryForm")), nullptr);
}
