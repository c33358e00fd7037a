// The beneficiary inbox's derived values (the viewer, the owner cards, the
// delivered entries) and its texts (relationship labels, invitation messages).
#include "features/inbox/data/inbox_providers.h"
#include "features/inbox/inbox_scope.h"
#include "surface/recipient_texts.h"
#include "l10n/app_localizations.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tav;
using tav::test::TestScope;

namespace {

// The id is fixed at "v", so a row in these tables names this viewer by id only when its
// recipientId is "v". The e-mail is left to the caller because its absence changes how invitations
// are matched.
DemoRecipient viewerWith(std::optional<QString> email)
{
    DemoRecipient r;
    r.id = QStringLiteral("v");
    r.name = QStringLiteral("Lina");
    r.email = std::move(email);
    r.relationship = QStringLiteral("daughter");
    return r;
}

struct Invite {
    const char* owner;
    const char* recipientId;
    const char* email;
    const char* status;
    const char* createdAt;
    const char* message = nullptr;
};

DemoList<DemoRecipientInvitation> invitations(std::initializer_list<Invite> list)
{
    DemoList<DemoRecipientInvitation> out;
    // Counted up before use, so the ids run i1, i2 and so on and stay distinct even when several
    // rows share an owner.
    int n = 0;
    for (const Invite& i : list) {
        DemoRecipientInvitation inv;
        inv.id = QStringLiteral("i%1").arg(++n);
        inv.ownerId = QLatin1String(i.owner);
        inv.recipientId = QLatin1String(i.recipientId);
        inv.recipientEmail = QString::fromUtf8(i.email);
        inv.status = QLatin1String(i.status);
        inv.createdAt = QLatin1String(i.createdAt);
        // A row without a message leaves the field unset, which is different from an empty text:
        // describe() then prints "-" for its card.
        if (i.message)
            inv.message = QLatin1String(i.message);
        out.append(inv);
    }
    return out;
}

// Cards as "owner@invitedAt:message".
QStringList describe(const QList<OwnerCardData>& cards)
{
    // The order of the cards is kept, so comparing the result with an expected list checks the
    // sorting as well as the selection.
    QStringList out;
    for (const OwnerCardData& card : cards)
        out << card.ownerId + QLatin1Char('@') + card.invitedAt + QLatin1Char(':') + card.message.value_or(QStringLiteral("-"));
    return out;
}

} // namespace

// Calls ownerCardsFor() directly, without a store. An owner gets at most one card, and cards come
// newest first. In the last row o2 has three invitations: "new" from 2024-03 replaces "old" from
// 2024-02, and "older" from 2024-01 changes nothing. For o1 both dates are equal, so "first"
// stays.
TEST(OwnerCards, WhichInvitationsNameTheViewerAndWhichCardStays)
{
    struct Case {
        const char* name;
        std::optional<DemoRecipient> viewer;
        DemoList<DemoRecipientInvitation> invitations;
        QStringList cards;
    };
    // When viewer and invitation both have an e-mail, the e-mail decides and the id does not. In
    // the third row o1 matches by e-mail in spite of id "w", while o2 carries the viewer's id but
    // another address and is dropped. o3 has no e-mail, so its id "v" counts; o4 has neither. A
    // viewer without an e-mail is matched by id even if the invitation holds an address.
    const Case cases[] = {
        {"no viewer", std::nullopt, invitations({{"o1", "v", "", "sent", "1"}}), {}},
        {"a viewer without e-mail: by recipient id only", viewerWith(std::nullopt),
         invitations({{"o1", "v", "lina@example.org", "sent", "1"}, {"o2", "w", "", "sent", "2"}}), {"o1@1:-"}},
        {"a viewer with e-mail: the same e-mail in another case under another id",
         viewerWith(QStringLiteral("Lina@Example.org")),
         invitations({{"o1", "w", "LINA@example.ORG", "sent", "1"},
                      {"o2", "v", "other@example.org", "sent", "2"},
                      {"o3", "v", "", "registered", "3"},
                      {"o4", "w", "", "sent", "4"}}),
         {"o3@3:-", "o1@1:-"}},
        {"only registered and sent", viewerWith(std::nullopt),
         invitations({{"o1", "v", "", "pending", "1"}, {"o2", "v", "", "revoked", "2"}, {"o3", "v", "", "expired", "3"},
                      {"o4", "v", "", "registered", "4"}}),
         {"o4@4:-"}},
        {"an equal created_at keeps the first card, a later one replaces it", viewerWith(std::nullopt),
         invitations({{"o1", "v", "", "sent", "2024-01", "first"},
                      {"o1", "v", "", "sent", "2024-01", "equal"},
                      {"o2", "v", "", "sent", "2024-02", "old"},
                      {"o2", "v", "", "registered", "2024-03", "new"},
                      {"o2", "v", "", "sent", "2024-01", "older"}}),
         {"o2@2024-03:new", "o1@2024-01:first"}},
    };
    for (const Case& c : cases) {
        // The table holds plain recipients and they are wrapped as records here. The first branch
        // spells out the optional type so that std::nullopt in the other branch has a type to
        // convert to.
        const std::optional<DemoRecord<DemoRecipient>> viewer =
            c.viewer ? std::optional<DemoRecord<DemoRecipient>>(*c.viewer) : std::nullopt;
        const QList<OwnerCardData> cards = ownerCardsFor(viewer, c.invitations);
        EXPECT_EQ(describe(cards), c.cards) << c.name;
        // The rows set no relationship on an invitation, so "daughter" can only have come from the
        // viewer's record.
        for (const OwnerCardData& card : cards)
            EXPECT_EQ(card.relationship, QStringLiteral("daughter")) << c.name;
    }
}

namespace {

// A store with two recipients and one invitation from "o1" to the first of them. The order of the
// steps matters: the invitation needs the id returned by addRecipient(), and the registration
// comes once both recipient and invitation exist.
struct Inbox {
    Inbox()
    {
        DemoRecipient lina = viewerWith(QStringLiteral("lina@example.org"));
        viewer = store().addRecipient(lina).id;
        // A copy that differs in its e-mail alone. Both go in with the id "v", so the tests use
        // the ids the store returns and rely on those being different.
        DemoRecipient other = lina;
        other.email = QStringLiteral("omar@example.org");
        otherId = store().addRecipient(other).id;
        store().addRecipientInvitation(invitation("o1", viewer));
        store().simulateRecipientRegistration(viewer);
    }
    // Both accessors go through the one scope in t, so a change made through store() is the change
    // inbox() has to follow.
    DemoSurfaceController& store() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    InboxProviders& inbox() { return t.scope->feature<InboxScope>().inboxProviders(); }

    // The status "sent" is one of the two that lead to a card. An empty e-mail leaves the match to
    // the recipient id.
    static DemoRecipientInvitation invitation(const char* owner, const QString& recipientId, const char* email = "")
    {
        DemoRecipientInvitation inv;
        inv.ownerId = QLatin1String(owner);
        inv.recipientId = recipientId;
        inv.recipientEmail = QLatin1String(email);
        inv.status = QStringLiteral("sent");
        return inv;
    }
    // The owner is the one who invited the viewer in the constructor. Entries made here differ
    // only in their recipient, so nothing else can explain why one is delivered and another is
    // not.
    DemoVaultEntry entryFor(const QString& recipientId)
    {
        DemoVaultEntry e;
        e.ownerId = QStringLiteral("o1");
        e.sectionId = QStringLiteral("legal");
        e.title = QStringLiteral("Will");
        e.assignedRecipientIds = {recipientId};
        return e;
    }

    TestScope t;
    QString viewer;
    QString otherId;
};

} // namespace

TEST(InboxProviders, TheViewerTheCardsAndTheDeliveredEntriesFollowTheStore)
{
    Inbox s;
    InboxProviders& inbox = s.inbox();
    // Asserted, not just expected, because the next line dereferences the optional and then the
    // record.
    ASSERT_TRUE(inbox.viewer());
    EXPECT_EQ((*inbox.viewer())->id, s.viewer);
    EXPECT_EQ(inbox.ownerCards().size(), 1);
    EXPECT_TRUE(inbox.deliveredEntries().isEmpty());

    // The spies start after the first reads, so the set-up is not counted. Their counts add up
    // over the whole test and are never reset.
    QSignalSpy viewerSpy(&inbox, &InboxProviders::viewerChanged);
    QSignalSpy cardsSpy(&inbox, &InboxProviders::ownerCardsChanged);
    QSignalSpy entriesSpy(&inbox, &InboxProviders::deliveredEntriesChanged);

    // Another list: the delivered entries are made again, the cards are not.
    s.store().addVaultEntries({s.entryFor(s.viewer), s.entryFor(s.otherId)});
    // Two entries go in with one call and must give one signal, not one for each entry.
    EXPECT_EQ(entriesSpy.count(), 1);
    EXPECT_EQ(cardsSpy.count(), 0);
    EXPECT_EQ(viewerSpy.count(), 0);
    // The entry assigned to the other recipient is filtered out. The size is asserted first
    // because front() on an empty list is undefined.
    ASSERT_EQ(inbox.deliveredEntries().size(), 1);
    EXPECT_EQ(inbox.deliveredEntries().front()->assignedRecipientIds, QStringList{s.viewer});
    s.store().setPelloryDelivery(FreeJson(), std::nullopt);
    EXPECT_EQ(cardsSpy.count(), 0);

    // A new invitation (naming the viewer by e-mail): the cards are made again.
    s.store().addRecipientInvitation(Inbox::invitation("o2", s.otherId, "LINA@example.org"));
    // The owner "o2" is new, so a second card joins the one from "o1" instead of replacing it. The
    // invitation carries the other recipient's id, so only the e-mail, compared without regard to
    // case, can bring it here.
    EXPECT_EQ(cardsSpy.count(), 1);
    EXPECT_EQ(inbox.ownerCards().size(), 2);

    // The viewer's record gone: none and two empty lists, the id kept.
    s.store().removeRecipient(s.viewer);
    EXPECT_EQ(viewerSpy.count(), 1);
    EXPECT_FALSE(inbox.viewer());
    EXPECT_TRUE(inbox.ownerCards().isEmpty());
    EXPECT_TRUE(inbox.deliveredEntries().isEmpty());
    // With the id still in the state, the missing viewer comes from a lookup that finds no record,
    // not from a cleared selection.
    EXPECT_EQ(s.store().state().activeBeneficiaryViewerId, s.viewer);
}

// A known relationship is recognised whatever its case and whether words are joined by spaces or
// underscores. An unknown one is shown as written in each language, with only the outer spaces
// removed: " Stepson " becomes "Stepson". Blank and absent both give an empty label.
TEST(InboxTexts, RelationshipLabelsInTheFourLanguages)
{
    struct Case {
        std::optional<QString> raw;
        const char* en;
        const char* fr;
        const char* es;
        const char* ar;
    };
    const Case cases[] = {
        {QStringLiteral("Best Friend"), "Best friend", "Meilleur(e) ami(e)", "Mejor amigo/a", "أعز صديق"},
        {QStringLiteral("BEST_FRIEND"), "Best friend", "Meilleur(e) ami(e)", "Mejor amigo/a", "أعز صديق"},
        {QStringLiteral("best friend"), "Best friend", "Meilleur(e) ami(e)", "Mejor amigo/a", "أعز صديق"},
        {QStringLiteral("Brother in law"), "Brother-in-law", "Beau-frère", "Cuñado", "صهر"},
        {QStringLiteral(" family_member "), "Family member", "Membre de la famille", "Miembro de la familia",
         "أحد أفراد العائلة"},
        {QStringLiteral("Épouse"), "Épouse", "Épouse", "Épouse", "Épouse"},
        {QStringLiteral(" Stepson "), "Stepson", "Stepson", "Stepson", "Stepson"},
        {QStringLiteral(" --!! "), "--!!", "--!!", "--!!", "--!!"},
        {QStringLiteral("  "), "", "", "", ""},
        {std::nullopt, "", "", "", ""},
    };
    for (const Case& c : cases) {
        const std::pair<const char*, const char*> columns[] = {{"en", c.en}, {"fr", c.fr}, {"es", c.es}, {"ar", c.ar}};
        // The failure text names the language and the raw value, since one row stands for four
        // checks.
        for (const auto& [language, expected] : columns)
            EXPECT_EQ(localizedRecipientLabel(lookupAppLocalizations(QString::fromLatin1(language)), c.raw),
                      QString::fromUtf8(expected))
                << language << " " << c.raw.value_or(QStringLiteral("(absent)")).toStdString();
    }
}

// Only the default English message is translated. A message somebody wrote must come back
// unchanged, so the comparison has to be exact apart from outer white space.
TEST(InboxTexts, InvitationMessages)
{
    const QString english = defaultInviteMessageEnglish;
    const std::pair<const char*, QString> defaults[] = {
        {"en", english},
        {"fr", QStringLiteral("Je tiens à te dire que je t'ai désigné comme exécuteur testamentaire sur Testavia. "
                              "Merci d'accepter dès que tu peux.")},
        {"es", QStringLiteral("Quiero que sepas que te he designado como mi albacea en Testavia. Por favor, acéptalo "
                              "cuando puedas.")},
        {"ar", QStringLiteral("أريدك أن تعلم أنني عيّنتك منفذًا لوصيتي على Testavia. أرجو أن تقبل عندما يمكنك.")},
    };
    // Near misses of the default: this one has the same length and one different letter, and the
    // chopped one below lacks the last character. Writing to changed detaches the copy, so english
    // keeps its text.
    QString changed = english;
    changed[0] = QLatin1Char('i');
    for (const auto& [language, localized] : defaults) {
        const AppLocalizations& messages = lookupAppLocalizations(QString::fromLatin1(language));
        EXPECT_EQ(localizedInviteMessage(messages, QStringLiteral(" \n") + english + QStringLiteral("  ")), localized)
            << language;
        EXPECT_EQ(localizedInviteMessage(messages, changed), changed) << language;
        EXPECT_EQ(localizedInviteMessage(messages, english.chopped(1)), english.chopped(1)) << language;
        // Trimming serves the comparison alone; a message of one's own keeps its outer spaces.
        EXPECT_EQ(localizedInviteMessage(messages, QStringLiteral("  See you soon! ")), QStringLiteral("  See you soon! "))
            << language;
        // A blank message counts as no message, so callers get nullopt and not an empty text.
        EXPECT_EQ(localizedInviteMessage(messages, QStringLiteral(" \t ")), std::nullopt) << language;
        EXPECT_EQ(localizedInviteMessage(messages, std::nullopt), std::nullopt) << language;
    }
}
