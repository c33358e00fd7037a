// The delivery preview in the application's window over an inheritor service
// in memory and the real core: one package per recipient in the list's
// order, badges, titles and escrow flags, the empty panel and its way to the
// recipients page, the item counts of the four languages, the packages
// filled from the owner's assignments (and the legacy preview following the
// same assignments), and the locked vault's error text. Pictures in build/shots/delivery_preview/.
#include "app/router/router.h"
#include "features/beneficiaries/beneficiaries_scope.h"
#include "design/tav_palette.h"
#include "features/lifecycle/release_package.h"
#include "features/recipients/recipients_list.h"
#include "features/recipients/recipients_repository.h"
#include "features/recipients/recipients_scope.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "prefs/preferences.h"
#include "session/session_scope.h"
#include "support/memory_recipients_transport.h"
#include "support/memory_vault_repository.h"
#include "support/quick_probe.h"
#include "support/test_owner.h"
#include "support/test_scope.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

using namespace tav;
using tav::test::await;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleAllByName;
using tav::test::visibleByName;

namespace {

// Made on the first call and then shared by every page in this run, so each unlock uses the same
// user id and keys. The real core makes the keys, as the pages seal and open recipients with it.
const test::TestOwner& owner()
{
    static const test::TestOwner made = test::makeOwner(*test::realCore());
    return made;
}

// What a test says about one recipient; Page::add() turns it into a stored record. Left unset, the
// kind is pending, which is how a newly added recipient stands.
struct Designation {
    QString name;
    QString relationship;
    enum Kind { accepted, pending, tampered } kind = pending;
};

// One application scope with its recipients service in memory. A test builds it, adds recipients,
// saves assignments if it needs them, and then calls open(); the reading helpers need the window
// that open() creates, so they must come after it.
struct Page {
    explicit Page(const QString& locale = QStringLiteral("en"), bool unlocked = true, QList<VaultEntry> vault = {})
        : t({{PrefKeys::locale, locale}}, [](AppScopeOptions& o) {
              o.reduceMotion = true;
              o.coreLib = test::realCore();
          })
    {
        // The seams are provided before the session is unlocked and before a test asks for a
        // feature, so that what is built later finds them. The lambdas hand out references to
        // members of this object, which therefore has to stay where it is.
        t.scope->registry().provide<RecipientsTransportSeam>([this]() -> RecipientsTransportSeam& { return seam; });
        // With no entries given, the scope keeps its own vault repository, as most tests here look
        // only at recipients.
        if (!vault.isEmpty()) {
            // The clock is copied as a shared pointer, so the factory holds the clock itself and
            // does not depend on this object. The repository then tells the same time as the rest
            // of the scope.
            std::shared_ptr<Clock> clock = t.clock;
            vaultSeam.make = [vault, clock](const VaultSessionUnlocked&) {
                return std::make_shared<MemoryVaultRepository>(vault, clock);
            };
            t.scope->registry().provide<VaultRepositorySeam>([this]() -> VaultRepositorySeam& { return vaultSeam; });
        }
        // Skipping this leaves the session locked, and the page then has no keys to open
        // recipients with.
        if (unlocked)
            t.scope->feature<SessionScope>().session().unlock(owner().userId, QStringLiteral("token"), owner().keys);
    }
    void add(const QList<Designation>& designations)
    {
        // Goes through the real repository, so the profiles are sealed as in the application, and
        // only then changes the stored records behind its back. Call it before open(), which reads
        // them.
        const auto repo = t.scope->feature<RecipientsScope>().recipientsRepository();
        for (const Designation& d : designations) {
            RecipientProfile profile;
            profile.name = d.name;
            profile.relationship = d.relationship;
            // Each add is awaited before the next begins, so the list's order is the order of the
            // designations.
            const std::int64_t id = await(repo->add(profile)).id;
            RecipientRecord* record = transport->find(id);
            // The inheritor id is what makes a package "registered". A pending record keeps none
            // and its package shows the escrow mark.
            if (d.kind == Designation::accepted)
                record->inheritorId = QStringLiteral("inheritor-%1").arg(id);
            // Cutting the end off the sealed data means it can no longer be opened, so the page
            // falls back to "Encrypted recipient" and the relationship is lost with the name.
            if (d.kind == Designation::tampered)
                record->piiData.chop(1);
        }
    }
    void open(const QString& locale = QStringLiteral("en"))
    {
        // The window is made on the first call and kept, so a test can add recipients before
        // anything is drawn.
        if (!probe)
            probe = std::make_unique<QuickProbe>(*t.scope);
        t.scope->router().go(QStringLiteral("/%1/release-window/delivery").arg(locale));
        // Waits for either outcome, because a locked vault never shows the list. The list is there
        // without recipients as well, holding the empty panel.
        ASSERT_TRUE(probe->waitFor([&] {
            return item(QStringLiteral("deliveryPreviewList")) || item(QStringLiteral("deliveryPreviewError"));
        }));
        EXPECT_TRUE(probe->idle());
    }
    QQuickItem* item(const QString& name) const { return visibleByName(probe->window()->contentItem(), name); }
    // An item not on screen gives an empty string, so a comparison with expected text fails with a
    // readable message instead of following a null pointer.
    QString text(const QString& name) const { return item(name) ? item(name)->property("text").toString() : QString(); }
    QStringList texts(const QString& name) const
    {
        QStringList out;
        for (QQuickItem* i : visibleAllByName(probe->window()->contentItem(), name))
            out.append(i->property("text").toString());
        return out;
    }
    // Per package: badge | title | count | escrow or not.
    QStringList packages() const
    {
        // Flattens each card into one line, for example "AL | Delivered to Ann Lee, Sister | No
        // items | registered", so that one comparison covers the content and the order of all
        // packages.
        QStringList out;
        for (QQuickItem* card : visibleAllByName(probe->window()->contentItem(), QStringLiteral("deliveryPreviewPackage"))) {
            // A part that is not shown gives "-", which keeps it apart from one shown with an
            // empty text.
            auto inCard = [card](const QString& name) {
                QQuickItem* found = visibleByName(card, name);
                return found ? found->property("text").toString() : QStringLiteral("-");
            };
            out.append(QStringList{inCard(QStringLiteral("deliveryPreviewInitials")),
                                   inCard(QStringLiteral("deliveryPreviewPackageTitle")),
                                   inCard(QStringLiteral("deliveryPreviewItemCount")),
                                   visibleByName(card, QStringLiteral("deliveryPreviewEscrow")) ? QStringLiteral("escrow")
                                                                                               : QStringLiteral("registered")}
                           .join(QStringLiteral(" | ")));
        }
        return out;
    }
    // TAV_SHOTS_DIR must be a string literal set by the build, since it is joined to the "/" at
    // compile time. mkpath() also succeeds when the directory is already there.
    void save(const QString& name)
    {
        QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR));
        EXPECT_TRUE(probe->grab().save(QStringLiteral(TAV_SHOTS_DIR "/") + name));
    }

    // The order of these members matters. The seam is initialised from the transport, and both
    // seams are declared before the scope that refers to them, so they outlive it. The probe comes
    // last and is destroyed first, while the scope it shows still exists.
    std::shared_ptr<test::MemoryRecipientsTransport> transport = std::make_shared<test::MemoryRecipientsTransport>();
    RecipientsTransportSeam seam{transport};
    VaultRepositorySeam vaultSeam;
    TestScope t;
    std::unique_ptr<QuickProbe> probe;
};

// A vault entry with just what the previews need: the section, by which entries are assigned, and
// the title. The attachments are blank, as only their number matters.
VaultEntry entry(const char* id, const char* section, const char* title, int attachments = 0)
{
    VaultEntry e;
    e.id = QString::fromLatin1(id);
    e.sectionId = QString::fromLatin1(section);
    e.schemaSlug = QStringLiteral("edit-home-item");
    e.title = QString::fromLatin1(title);
    for (int i = 0; i < attachments; ++i)
        e.attachments.append(AttachmentRef{});
    return e;
}

} // namespace

TEST(DeliveryPreviewPackages, InitialsTakeTheFirstLetterOfTheFirstTwoWords)
{
    // Words are split at any run of blanks, tabs included, and those at the ends are ignored: "
    // ann   de  lee " gives A and D, and the third word is dropped. Lower case is raised, accents
    // included, and a name without words gives no initials.
    const std::pair<const char*, const char*> cases[] = {
        {"Ann Lee", "AL"}, {"  ann   de  lee ", "AD"}, {"Ann", "A"}, {"", ""}, {"   ", ""},
        {"Encrypted recipient", "ER"}, {"ann\tlee", "AL"}, {"élodie durand", "ÉD"},
    };
    for (const auto& [name, initials] : cases)
        EXPECT_EQ(releaseInitials(QString::fromUtf8(name)), QString::fromUtf8(initials)) << name;
}

TEST(DeliveryPreviewPage, OnePackagePerRecipientInTheListsOrder)
{
    struct Case {
        const char* what;
        QList<Designation> designations;
        QStringList packages;
    };
    // The fallback "Encrypted recipient" goes through the same rule for initials as a name, hence
    // ER. Where the relationship is empty, the title still ends in a comma and a blank, and the
    // join adds its own blank before the bar.
    const Case cases[] = {
        {"an accepted recipient with two words and a relationship",
         {{QStringLiteral("Ann Lee"), QStringLiteral("Sister"), Designation::accepted}},
         {QStringLiteral("AL | Delivered to Ann Lee, Sister | No items | registered")}},
        {"a pending one",
         {{QStringLiteral("Bea Cole"), QStringLiteral("Friend"), Designation::pending}},
         {QStringLiteral("BC | Delivered to Bea Cole, Friend | No items | escrow")}},
        {"one that does not open",
         {{QStringLiteral("Cal Dunn"), QStringLiteral("Brother"), Designation::tampered}},
         {QStringLiteral("ER | Delivered to Encrypted recipient,  | No items | escrow")}},
        // Sealing trims the name; the blanks inside stay.
        {"blanks around and inside a name, a one-word name, the list's order",
         {{QStringLiteral("  dee   van  eyck "), QString(), Designation::accepted},
          {QStringLiteral("Eve"), QStringLiteral("Niece"), Designation::pending},
          {QStringLiteral("Ann Lee"), QStringLiteral("Sister"), Designation::accepted}},
         {QStringLiteral("DV | Delivered to dee   van  eyck,  | No items | registered"),
          QStringLiteral("E | Delivered to Eve, Niece | No items | escrow"),
          QStringLiteral("AL | Delivered to Ann Lee, Sister | No items | registered")}},
    };
    // A fresh page for each case, so the recipients of one case are not in the next one's list.
    for (const Case& c : cases) {
        Page p;
        p.add(c.designations);
        p.open();
        EXPECT_EQ(p.packages(), c.packages) << c.what;
        EXPECT_EQ(p.text(QStringLiteral("deliveryPreviewEyebrow")), QStringLiteral("PER-RECIPIENT PACKAGES")) << c.what;
        EXPECT_TRUE(p.item(QStringLiteral("deliveryPreviewIntroNote"))) << c.what;
        EXPECT_TRUE(p.item(QStringLiteral("deliveryPreviewPrivacy"))) << c.what;
        EXPECT_FALSE(p.item(QStringLiteral("deliveryPreviewEmpty"))) << c.what;
    }
}

TEST(DeliveryPreviewPage, EachPackageHoldsWhatItsRecipientIsAssignedAndTheLegacyPreviewFollows)
{
    // Five entries in four sections. "Will" has two attachments and must still count as one item.
    Page p(QStringLiteral("en"), true,
           {entry("a", "home-possessions", "Ring"), entry("b", "home-possessions", "Lamp"),
            entry("c", "legal-financial-documents", "Will", 2), entry("d", "memories-personal-notes", "Letters"),
            entry("e", "assets-digital-access", "Laptop")});
    p.add({{QStringLiteral("Ann Lee"), QStringLiteral("Sister"), Designation::accepted},
           {QStringLiteral("Bea Cole"), QStringLiteral("Friend"), Designation::pending},
           {QStringLiteral("Cal Dunn"), QStringLiteral("Brother"), Designation::pending}});
    // The assignments are made through the beneficiaries feature, while the recipients were added
    // through their own; the ids returned here tie the two together.
    const std::shared_ptr<InheritanceService> service = p.t.scope->feature<BeneficiariesScope>().inheritanceService();
    const QList<Beneficiary> live = await(service->beneficiaries());
    // Stops the test here if the number is wrong, since the lines below index the list and take
    // the first for Ann and the second for Bea.
    ASSERT_EQ(live.size(), 3);
    // Ann sees titles; Bea only that two sections are hers; Cal has nothing.
    await(service->saveAssignment({.beneficiaryId = live[0].id,
                                   .name = live[0].displayName,
                                   .sectionIds = {QStringLiteral("home-possessions"), QStringLiteral("legal-financial-documents")},
                                   .disclosures = {AssignmentDisclosure::titles}}));
    // No disclosures are given, so Bea's package names its sections only by number and its count
    // stays at "No items", although three entries lie in them.
    await(service->saveAssignment({.beneficiaryId = live[1].id,
                                   .name = live[1].displayName,
                                   .sectionIds = {QStringLiteral("home-possessions"), QStringLiteral("memories-personal-notes")}}));
    p.open();
    // open() returns once the list is shown, which can be before the packages are filled, so the
    // test waits for the three item lines.
    ASSERT_TRUE(p.probe->waitFor([&] { return p.texts(QStringLiteral("deliveryPreviewItem")).size() == 3; }));
    // Ann's 3 items are Will, Ring and Lamp; counting the two attachments as well would give 5.
    EXPECT_EQ(p.packages(), (QStringList{QStringLiteral("AL | Delivered to Ann Lee, Sister | 3 items | registered"),
                                         QStringLiteral("BC | Delivered to Bea Cole, Friend | No items | escrow"),
                                         QStringLiteral("CD | Delivered to Cal Dunn, Brother | No items | escrow")}));
    // The legal section comes before the home one, although the assignment names it second: the
    // order is not taken from the assignment.
    EXPECT_EQ(p.texts(QStringLiteral("deliveryPreviewItem")),
              (QStringList{QStringLiteral("Will"), QStringLiteral("Ring"), QStringLiteral("Lamp")}));
    // Bea's sections are named without their entries; Cal has none.
    EXPECT_EQ(p.texts(QStringLiteral("deliveryPreviewSectionsOnly")),
              QStringList{QStringLiteral("2 sections, shown without their entries")});
    p.save(QStringLiteral("delivery_en_assigned.png"));

    // The legacy preview shows the sections someone receives, and says so.
    p.t.scope->router().go(QStringLiteral("/en/vault/legacy-preview"));
    // The digital assets, which no one receives, are left out.
    const QStringList expected{QStringLiteral("Lamp"), QStringLiteral("Letters"), QStringLiteral("Ring"), QStringLiteral("Will")};
    // The titles are sorted to match the expected list, which is written in alphabetical order, so
    // this check does not depend on the order of the legacy preview. "Ring" and "Lamp" must appear
    // once each although Ann and Bea both receive their section, and "Letters" appears although
    // Bea is shown no titles.
    const auto shown = [&] {
        QStringList titles = p.texts(QStringLiteral("legacyPreviewEntryTitle"));
        titles.sort();
        return titles;
    };
    // Waits for the whole list to match, not just for a first title, as the entries may arrive
    // after the page. On failure the message shows what was there.
    ASSERT_TRUE(p.probe->waitFor([&] { return shown() == expected; })) << shown().join(u',').toStdString();
    EXPECT_EQ(p.text(QStringLiteral("legacyPreviewSimulationNote")),
              QStringLiteral("This preview shows the sections you have assigned to your beneficiaries."));
}

TEST(DeliveryPreviewPage, WithoutRecipientsTheEmptyPanelLeadsToTheRecipientsPage)
{
    for (const QString locale : {QStringLiteral("en"), QStringLiteral("fr")}) {
        Page p(locale);
        p.open(locale);
        EXPECT_TRUE(p.packages().isEmpty());
        EXPECT_FALSE(p.item(QStringLiteral("deliveryPreviewIntroNote")));
        EXPECT_FALSE(p.item(QStringLiteral("deliveryPreviewPrivacy")));
        ASSERT_TRUE(p.item(QStringLiteral("deliveryPreviewEmpty")));
        // The wording is compared in English alone; the French run is there for the button, which
        // must keep the language.
        if (locale == u"en") {
            EXPECT_EQ(p.text(QStringLiteral("deliveryPreviewTitle")), QStringLiteral("What releases, and to whom"));
            EXPECT_EQ(p.text(QStringLiteral("deliveryPreviewEmptyText")),
                      QStringLiteral("You need to create your first beneficiaries to see the simulation."));
        }
        p.probe->click(QStringLiteral("deliveryPreviewAddBeneficiary"));
        // The address must start with the page's own language, so a button with a fixed /en would
        // fail in the French run.
        EXPECT_TRUE(p.probe->waitFor([&] { return p.t.scope->router().location() == u'/' + locale + QStringLiteral("/recipients"); }))
            << p.t.scope->router().location().toStdString();
    }
}

TEST(DeliveryPreviewPage, ArabicUsesTheArabicCommaAndMirrors)
{
    Page p(QStringLiteral("ar"));
    p.add({{QStringLiteral("Ann Lee"), QStringLiteral("Sister"), Designation::accepted}});
    p.open(QStringLiteral("ar"));
    // The comma between name and relationship is part of the translated line, so it is the Arabic
    // one even though both values are in Latin letters.
    EXPECT_EQ(p.texts(QStringLiteral("deliveryPreviewPackageTitle")),
              QStringList{QStringLiteral("يُسلَّم إلى Ann Lee، Sister")});
    EXPECT_EQ(p.texts(QStringLiteral("deliveryPreviewItemCount")), QStringList{QStringLiteral("لا عناصر")});
    // Mirrored: the badge stands at the right of its title.
    QQuickItem* badge = p.item(QStringLiteral("deliveryPreviewInitials"));
    QQuickItem* title = p.item(QStringLiteral("deliveryPreviewPackageTitle"));
    // Both positions are taken in the scene, so they compare across different parents. From left
    // to right the badge would come first and have the smaller x.
    EXPECT_GT(badge->mapToScene({0, 0}).x(), title->mapToScene({0, 0}).x());
}

TEST(DeliveryPreviewPage, ItemCountsInTheFourLanguages)
{
    struct Case {
        const char* locale;
        std::int64_t count;
        const char* text;
    };
    // Zero has wording of its own in all four languages. Arabic is tried at 0, 1, 2, 3, 11 and 100
    // because each falls under a different plural form: 3 and 11 inflect the noun differently, and
    // 100 returns to the bare singular.
    const Case cases[] = {
        {"en", 0, "No items"}, {"en", 1, "1 item"}, {"en", 2, "2 items"},
        {"fr", 0, "Aucun élément"}, {"fr", 1, "1 élément"}, {"fr", 5, "5 éléments"},
        {"es", 0, "Sin elementos"}, {"es", 1, "1 elemento"}, {"es", 5, "5 elementos"},
        {"ar", 0, "لا عناصر"}, {"ar", 1, "عنصر واحد"}, {"ar", 2, "عنصران"}, {"ar", 3, "3 عناصر"},
        {"ar", 11, "11 عنصرًا"}, {"ar", 100, "100 عنصر"},
    };
    for (const Case& c : cases) {
        const AppLocalizations& messages = lookupAppLocalizations(QString::fromLatin1(c.locale));
        EXPECT_EQ(messages.plural(QStringLiteral("deliveryPreviewItemCount"), c.count), QString::fromUtf8(c.text))
            << c.locale << ' ' << c.count;
    }
}

TEST(DeliveryPreviewPage, ALockedVaultShowsTheErrorTextAlone)
{
    // The session is never unlocked, so the wait in open() ends on the error text and not on the
    // list.
    Page p(QStringLiteral("en"), /*unlocked=*/false);
    p.open();
    EXPECT_EQ(p.text(QStringLiteral("deliveryPreviewError")), QStringLiteral("Something went wrong. Please try again."));
    EXPECT_EQ(p.item(QStringLiteral("deliveryPreviewError"))->property("color").value<QColor>(), darkPalette().danger);
    // The list must be absent, not merely empty: an empty list would tell the owner that there are
    // no recipients, when they simply could not be read.
    EXPECT_FALSE(p.item(QStringLiteral("deliveryPreviewList")));
}

// Draws the page for a person to look at. Nothing compares the pictures; the test fails only if
// the page does not open or a file cannot be written.
TEST(DeliveryPreviewPage, Pictures)
{
    for (const QString locale : {QStringLiteral("en"), QStringLiteral("ar")}) {
        Page p(locale);
        // One recipient of each kind, so a single picture shows a registered package, one in
        // escrow and one that could not be opened.
        p.add({{QStringLiteral("Ann Lee"), QStringLiteral("Sister"), Designation::accepted},
               {QStringLiteral("Bea Cole"), QStringLiteral("Friend"), Designation::pending},
               {QStringLiteral("Cal Dunn"), QStringLiteral("Brother"), Designation::tampered}});
        p.open(locale);
        // The locale is part of the file name, so the Arabic picture does not overwrite the
        // English one.
        p.save(QStringLiteral("delivery_%1_three.png").arg(locale));
    }
}
