/*
 * Checks how a location becomes a page, with its redirects, parameters, frame, gate and title, and
 * how navigation builds a history out of such pages. World plays the device state, and
 * RouterFixture joins it to a test scope and a router. The table tests call resolve, which answers
 * without moving the router; the others navigate with go, push, replace, back or switchLocale and
 * then read the history, the current entry and the page models of the two frames. Two tests leave
 * World out and use the application's own sources, through a registry or a whole AppScope.
 */
#include "prefs/preferences.h"
#include "app/router/page_stack_model.h"
#include "app/router/router.h"
#include "app/router/router_scope.h"
#include "features/concierge/concierge_scope.h"
#include "features/onboarding/onboarding_store.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace tav;
using tav::test::await;
using tav::test::TestScope;

namespace {

// The state the navigation rules read, as a device would have it.
struct World {
    // Both flags start as on a fresh device. A test may change them after the router has been
    // built, because the sources read them anew at each call.
    bool vaultExists = false;
    bool unlocked = false;
    // The number of steps for each wizard slug. With legal at 5, "step5" is a wizard page, while
    // "step0" and "step6" lie outside 1 to 5 and lead to the placeholder.
    QHash<QString, int> wizardSteps{{QStringLiteral("legal"), 5}};
    QStringList concierges{QStringLiteral("amira")};

    // The functions capture this, so the World must stay at its address and outlive a router that
    // holds the sources. Returning them from a temporary World would leave dangling pointers
    // behind.
    RouteSources sources()
    {
        // Starts from a complete set, so that sources not replaced below still have an answer.
        RouteSources s = emptyStoreRouteSources();
        s.vaultExists = [this] { return vaultExists; };
        s.sessionUnlocked = [this] { return unlocked; };
        // QHash::value gives 0 for a missing key, so contains is asked first. An unknown slug then
        // answers with no value, which is distinct from a wizard with no steps.
        s.businessWizardSteps = [this](const QString& slug) {
            return wizardSteps.contains(slug) ? std::optional<int>(wizardSteps.value(slug)) : std::nullopt;
        };
        s.conciergeExists = [this](const QString& slug) { return concierges.contains(slug); };
        return s;
    }
};

// The language is put into the preferences before the scope opens, as if an earlier run had saved
// it. It need not be a supported one: the start path with "de" stored leads to an English page.
struct RouterFixture {
    explicit RouterFixture(const QString& storedLocale = QStringLiteral("en"))
        : t({{PrefKeys::locale, storedLocale}}), router(t.scope->localeController(), world.sources())
    {
    }

    // The order of the members matters. They are built from top to bottom, and the router needs
    // the scope's locale controller and the world's sources; on destruction the router goes first,
    // while both still exist.
    TestScope t;
    World world;
    Router router;
};

// QVariantMap is sorted by key, so the text does not depend on the order of insertion. A wizard
// step reads "locale=en step=1 wizardSlug=legal", and an empty map gives an empty text.
QString paramText(const QVariantMap& params)
{
    QStringList pairs;
    for (auto it = params.begin(); it != params.end(); ++it)
        pairs.append(it.key() + u'=' + it.value().toString());
    return pairs.join(u' ');
}

} // namespace

TEST(Router, LocationsLeadToTheirPagesTitlesAndFrames)
{
    // Locked and Unlocked both have a vault. An unlocked session without a vault is not a state of
    // its own.
    enum State { Fresh, Locked, Unlocked };
    struct Case {
        const char* input;
        State state;
        // The stored language counts when the input names no supported one: "/vault" takes it
        // over, while "/fr" stays French with "en" stored.
        const char* stored;
        // The location after all redirects, with whatever query is left. "/vault?x=1" loses its
        // query on the way to "/en/vault", but "/en/professional/find?mode=lawyer" is complete
        // already and keeps it.
        const char* location;
        const char* page;
        // In the form of paramText, so the keys must be written in sorted order.
        const char* params;
        RouteFrame frame;
        RouteGate gate;
        const char* title; // framed pages only; "" for none
        bool back;
    };
    using enum RouteFrame;
    using enum RouteGate;
    // Redirects that rewrite a path drop its query, with one exception among these rows: the
    // identity's entry form carries focus over to the identity page and leaves id behind.
    // Percent-encoded characters stay encoded in the location and are decoded in the parameters,
    // so "focus=a%26b" reaches the page as "a&b" and the token "a%2Fb" does not split into two
    // segments. An unknown value of type falls back to the personal vault, and the comparison is
    // case-sensitive, as "Pellory_pro" shows.
    const Case cases[] = {
        // The start path, by what exists on the device.
        {"/", Fresh, "en", "/en/onboarding", "OnboardingScreen", "locale=en", Outside, None, "", false},
        {"/", Fresh, "fr", "/fr/onboarding", "OnboardingScreen", "locale=fr", Outside, None, "", false},
        {"/?x=1", Locked, "en", "/en/login", "SignInScreen", "locale=en", Shell, None, "Sign in to my vault", true},
        {"/", Unlocked, "es", "/es/vault", "DashboardScreen", "locale=es", Shell, Vault, "Tu bóveda", false},
        {"/", Locked, "de", "/en/login", "SignInScreen", "locale=en", Shell, None, "Sign in to my vault", true},
        {"/fr", Fresh, "en", "/fr/onboarding", "OnboardingScreen", "locale=fr", Outside, None, "", false},
        {"/es/", Unlocked, "en", "/es/vault", "DashboardScreen", "locale=es", Shell, Vault, "Tu bóveda", false},
        // Setup paths become onboarding; a missing language is put in front.
        {"/fr/setup", Fresh, "en", "/fr/onboarding", "OnboardingScreen", "locale=fr", Outside, None, "", false},
        {"/fr/setup/x", Locked, "en", "/fr/onboarding", "OnboardingScreen", "locale=fr", Outside, None, "", false},
        {"/setup", Fresh, "en", "/en/onboarding", "OnboardingScreen", "locale=en", Outside, None, "", false},
        {"/vault", Fresh, "en", "/en/vault", "DashboardScreen", "locale=en", Shell, Vault, "Your Vault", false},
        {"/vault?x=1", Fresh, "en", "/en/vault", "DashboardScreen", "locale=en", Shell, Vault, "Your Vault", false},
        {"/en/vault/", Fresh, "en", "/en/vault", "DashboardScreen", "locale=en", Shell, Vault, "Your Vault", false},
        // An unsupported language becomes the second segment: not found.
        {"/de/vault", Fresh, "en", "/en/de/vault", "NotFoundPage",
         "message=Route not found: /en/de/vault path=/en/de/vault", Shell, None, "Not found", false},
        {"/de/vault", Fresh, "fr", "/fr/de/vault", "NotFoundPage",
         "message=Route not found: /fr/de/vault path=/fr/de/vault", Shell, None, "Not found", false},
        {"/de/setup", Fresh, "en", "/en/de/onboarding", "NotFoundPage",
         "message=Route not found: /en/de/onboarding path=/en/de/onboarding", Shell, None, "Not found", false},
        {"/en/securityx", Fresh, "en", "/en/securityx", "NotFoundPage",
         "message=Route not found: /en/securityx path=/en/securityx", Shell, None, "Not found", false},
        // Route-level redirects.
        {"/en/vault/room-detail", Fresh, "en", "/en/vault/home-possessions", "SectionScreen",
         "locale=en sectionId=home-possessions", Shell, Vault, "Home and Possessions", true},
        {"/vault/edit-room?a=b", Fresh, "fr", "/fr/vault/home-possessions", "SectionScreen",
         "locale=fr sectionId=home-possessions", Shell, Vault, "Home and Possessions", true},
        {"/en/demo/death-sequence", Fresh, "en", "/en/legacy-preview", "DeathSequenceHost", "locale=en", Outside, None, "", false},
        {"/en/vault/legacy-preview", Fresh, "en", "/en/vault/legacy-preview", "LegacyPreviewScreen", "", Shell, Vault,
         "Legacy Preview", true},
        // Business wizard steps: a number that does not read is step 1.
        {"/en/pellory/legal/stepX", Fresh, "en", "/en/pellory/legal/stepX", "BusinessWizardStepScreen",
         "locale=en step=1 wizardSlug=legal", Shell, None, "Pellory Pro business vault", true},
        {"/en/pellory/legal/step5", Fresh, "en", "/en/pellory/legal/step5", "BusinessWizardStepScreen",
         "locale=en step=5 wizardSlug=legal", Shell, None, "Pellory Pro business vault", true},
        {"/en/pellory/legal/step0", Fresh, "en", "/en/pellory/legal/step0", "PlaceholderScreen",
         "icon=apartment titleKey=routeTitlePelloryPro", Shell, None, "Pellory Pro business vault", true},
        {"/en/pellory/legal/step6", Fresh, "en", "/en/pellory/legal/step6", "PlaceholderScreen",
         "icon=apartment titleKey=routeTitlePelloryPro", Shell, None, "Pellory Pro business vault", true},
        {"/en/pellory/legal", Fresh, "en", "/en/pellory/legal", "PlaceholderScreen",
         "icon=apartment titleKey=routeTitlePelloryPro", Shell, None, "Pellory Pro business vault", true},
        {"/en/pellory/legal/summary", Fresh, "en", "/en/pellory/legal/summary", "BusinessWizardSummaryScreen",
         "locale=en wizardSlug=legal", Shell, None, "Pellory Pro business vault", true},
        {"/en/pellory/nothing/summary", Fresh, "en", "/en/pellory/nothing/summary", "PlaceholderScreen",
         "icon=apartment titleKey=routeTitlePelloryPro", Shell, None, "Pellory Pro business vault", true},
        {"/en/pellory/legal/step", Fresh, "en", "/en/pellory/legal/step", "NotFoundPage",
         "message=Route not found: /en/pellory/legal/step path=/en/pellory/legal/step", Shell, None, "Not found", false},
        // The vault kind, the tab and the editor's query.
        {"/en/vault/vault-settings?type=pellory_pro", Fresh, "en", "/en/vault/vault-settings?type=pellory_pro",
         "VaultSettingsScreen", "locale=en vaultKind=pellory_pro", Shell, None, "Vault settings", true},
        {"/en/vault/vault-detail?type=Pellory_pro", Fresh, "en", "/en/vault/vault-detail?type=Pellory_pro",
         "VaultDetailScreen", "locale=en vaultKind=personal", Shell, None, "Vault Detail", true},
        {"/en/vault/security-delivery", Fresh, "en", "/en/vault/security-delivery", "SecurityDeliveryScreen",
         "locale=en tab=personal", Shell, None, "Delivery & Activation", true},
        {"/en/vault/personal-identification/edit/passport?id=5&documentType=id%20card", Fresh, "en",
         "/en/vault/personal-identification/edit/passport?id=5&documentType=id%20card", "EntryEditorScreen",
         "documentType=id card entryId=5 locale=en schemaSlug=passport", Shell, Vault, "Personal and Identification", true},
        {"/en/vault/personal-identification/edit/passport?focus=passport%20number", Fresh, "en",
         "/en/vault/personal-identification/edit/passport?focus=passport%20number", "EntryEditorScreen",
         "focusKey=passport number locale=en schemaSlug=passport", Shell, Vault, "Personal and Identification", true},
        {"/en/pellory/legal/step2?focus=a%26b", Fresh, "en", "/en/pellory/legal/step2?focus=a%26b",
         "BusinessWizardStepScreen", "focusKey=a&b locale=en step=2 wizardSlug=legal", Shell, None,
         "Pellory Pro business vault", true},
        {"/fr/vault/nothing-here", Fresh, "en", "/fr/vault/nothing-here", "SectionScreen",
         "locale=fr sectionId=nothing-here", Shell, Vault, "Coffre", true},
        // Fixed segments before parameters.
        {"/en/professional/find?mode=lawyer", Fresh, "en", "/en/professional/find?mode=lawyer", "FindProfessionalScreen",
         "locale=en mode=lawyer", Shell, None, "Find a Professional", true},
        {"/en/professional/42", Fresh, "en", "/en/professional/42", "ProfessionalProfileScreen",
         "locale=en professionalId=42", Shell, None, "Professional profile", true},
        {"/en/professional-review/r1", Fresh, "en", "/en/professional-review/r1", "ReviewCeremonyScreen", "reviewId=r1",
         Shell, None, "Case file", true},
        // Concierge pages need a profile; without one the placeholder shows, ungated.
        {"/en/concierge", Fresh, "en", "/en/concierge", "ConciergeScreen", "locale=en", Shell, ConciergeDisclaimer,
         "Concierge", true},
        {"/en/concierge/directory/amira", Fresh, "en", "/en/concierge/directory/amira", "ConciergeProfileScreen",
         "locale=en slug=amira", Shell, ConciergeDisclaimer, "Concierge", true},
        {"/en/concierge/book/nobody", Fresh, "en", "/en/concierge/book/nobody", "PlaceholderScreen",
         "icon=support_agent titleKey=routeTitleConcierge", Shell, None, "Concierge", true},
        {"/ar/vault/concierge", Fresh, "en", "/ar/vault/concierge", "VaultConciergeSectionScreen", "locale=ar", Shell, None,
         "الكونسيرج", true},
        // Pages without a title, outside pages without a language.
        {"/en/recipients", Fresh, "en", "/en/recipients", "RecipientsScreen", "", Shell, Vault, "", true},
        {"/en/my-identity", Fresh, "en", "/en/my-identity", "MyIdentityScreen", "locale=en", Shell, Vault, "", false},
        // The identity's section and its entry form are the identity page.
        {"/en/vault/my-identity", Fresh, "en", "/en/my-identity", "MyIdentityScreen", "locale=en", Shell, Vault, "", false},
        {"/ar/vault/personal-identification/edit/my-identity?id=5&focus=primary%20email", Fresh, "en",
         "/ar/my-identity?focus=primary%20email", "MyIdentityScreen", "focusKey=primary email locale=ar", Shell, Vault, "",
         false},
        {"/en/review/a%2Fb", Fresh, "en", "/en/review/a%2Fb", "ReviewerPortalScreen", "token=a/b", Outside, None, "", false},
        {"/es/invite/t1", Fresh, "en", "/es/invite/t1", "InviteAcceptScreen", "locale=es token=t1", Outside, None, "", false},
        {"/en/onboarding/done", Fresh, "en", "/en/onboarding/done", "ConfirmationScreen", "locale=en", Outside, None, "", false},
        {"/en/gallery", Fresh, "en", "/en/gallery", "GalleryScreen", "", Shell, None, "Design System Gallery", true},
    };
    // A new fixture for each row, since the stored language is fixed when the scope is made.
    for (const Case& c : cases) {
        RouterFixture f(QString::fromUtf8(c.stored));
        f.world.vaultExists = c.state != Fresh;
        f.world.unlocked = c.state == Unlocked;
        const Resolution r = f.router.resolve(QString::fromUtf8(c.input));
        // Read from a named Resolution, which keeps the entry alive for the checks below.
        const PageEntry& page = r.page();
        const std::string at = c.input;
        EXPECT_EQ(r.location, QString::fromUtf8(c.location)) << at;
        EXPECT_EQ(page.page.type, QString::fromUtf8(c.page)) << at;
        EXPECT_EQ(paramText(page.page.params), QString::fromUtf8(c.params)) << at;
        EXPECT_EQ(page.frame, c.frame) << at;
        EXPECT_EQ(page.page.gate, c.gate) << at;
        // An outside page has no frame to show a title or a back button, so its meta is left
        // unchecked.
        if (c.frame == Shell) {
            // Here an absent title and an empty one compare equal; the table writes both as an
            // empty text.
            EXPECT_EQ(page.meta.title.value_or(QString()), QString::fromUtf8(c.title)) << at;
            EXPECT_EQ(page.meta.showBack, c.back) << at;
        }
    }
}

// The application's sources look the slug up in the concierge scope's live
// directory: empty, so both concierge pages of a profile are the placeholder,
// unless a seam filled it before it was first asked.
TEST(Router, TheApplicationsSourcesFindConciergesInTheLiveDirectory)
{
    // The same two paths run against an empty directory first and a filled one afterwards.
    const char* paths[] = {"/en/concierge/directory/margaux-vaillancourt", "/en/concierge/book/margaux-vaillancourt"};
    {
        // The block ends this scope before the next one is made, so the empty directory it has
        // built cannot be reused below.
        TestScope t;
        const Router router(t.scope->localeController(), routeSources(t.scope->registry()));
        for (const char* path : paths)
            EXPECT_EQ(router.resolve(QString::fromUtf8(path)).page().page.type, QStringLiteral("PlaceholderScreen")) << path;
    }
    TestScope t;
    auto seam = std::make_shared<ConciergeDirectorySeam>();
    // The dereference relies on a testimonial profile existing for this slug; without one there is
    // nothing to append.
    seam->profiles.append(*conciergeTestimonialProfile(QStringLiteral("margaux-vaillancourt"), QStringLiteral("https://p.test")));
    // The function captures the shared pointer by value, so the seam lives as long as the registry
    // keeps the function and the reference it returns stays valid.
    t.scope->registry().provide<ConciergeDirectorySeam>([seam]() -> ConciergeDirectorySeam& { return *seam; });
    const Router router(t.scope->localeController(), routeSources(t.scope->registry()));
    // The last row asks for a slug that the seam was not given, which shows that the directory
    // holds the added profile and does not accept just any name.
    const struct {
        const char* path;
        const char* page;
    } cases[] = {
        {paths[0], "ConciergeProfileScreen"},
        {paths[1], "ConciergeBookingFlowScreen"},
        {"/en/concierge/book/zofia-nowicka", "PlaceholderScreen"},
    };
    for (const auto& c : cases) {
        // Taken as a copy, because the Resolution it comes from is a temporary that is gone after
        // this statement.
        const PageEntry page = router.resolve(QString::fromUtf8(c.path)).page();
        EXPECT_EQ(page.page.type, QString::fromUtf8(c.page)) << c.path;
        EXPECT_EQ(page.page.gate, page.page.type == u"PlaceholderScreen" ? RouteGate::None : RouteGate::ConciergeDisclaimer)
            << c.path;
    }
}

// The list holds each location reached after the input, in order, and ends with the final one.
// "/setup" first gains its language and is then sent on to onboarding, which makes two entries. A
// location that needs no change gives an empty list, even when its vault does not exist yet.
TEST(Router, RedirectsChainThroughTheWholeSequence)
{
    RouterFixture f;
    EXPECT_EQ(f.router.resolve(QStringLiteral("/setup")).redirects,
              QStringList({QStringLiteral("/en/setup"), QStringLiteral("/en/onboarding")}));
    EXPECT_EQ(f.router.resolve(QStringLiteral("/vault/room-detail")).redirects,
              QStringList({QStringLiteral("/en/vault/room-detail"), QStringLiteral("/en/vault/home-possessions")}));
    EXPECT_TRUE(f.router.resolve(QStringLiteral("/en/vault")).redirects.isEmpty());
}

TEST(Router, TheRedirectReadsTheDeviceStateWhenANavigationHappens)
{
    RouterFixture f;
    // Set after the router was built, so the test would fail if the sources were read once at
    // construction.
    f.world.vaultExists = true;
    f.router.go(QStringLiteral("/"));
    EXPECT_EQ(f.router.location(), QStringLiteral("/en/login"));

    // Unlocking moves nobody; the next navigation sees it.
    f.world.unlocked = true;
    EXPECT_EQ(f.router.location(), QStringLiteral("/en/login"));
    f.router.go(QStringLiteral("/"));
    EXPECT_EQ(f.router.location(), QStringLiteral("/en/vault"));

    // Awaited, so that the new language is in place before "/history" is given one.
    await(f.t.scope->localeController().set(QStringLiteral("ar")));
    f.router.go(QStringLiteral("/history"));
    EXPECT_EQ(f.router.location(), QStringLiteral("/ar/history"));
    EXPECT_EQ(f.router.title(), QStringLiteral("السجل"));
}

TEST(Router, TheStartPathFollowsTheOnboardingRecordOfThePreferenceFile)
{
    // One value serves for both keys; the rows differ in which keys are present, not in what they
    // hold.
    const QString stored = QStringLiteral("AQI=");
    const struct {
        const char* name;
        QHash<QString, PreferenceStore::Value> values;
        // Sign-in needs both onboarding records. With the wrapped secret alone the start path
        // leads back to onboarding, the same as with no record at all.
        const char* start;
    } cases[] = {
        {"a vault", {{OnboardingKeys::wrappedSecret, stored}, {OnboardingKeys::ed25519Pub, stored}}, "/en/login"},
        {"a vault, in French",
         {{OnboardingKeys::wrappedSecret, stored},
          {OnboardingKeys::ed25519Pub, stored},
          {PrefKeys::locale, QStringLiteral("fr")}},
         "/fr/login"},
        {"the wrapped secret alone", {{OnboardingKeys::wrappedSecret, stored}}, "/en/onboarding"},
        {"nothing", {}, "/en/onboarding"},
    };
    for (const auto& c : cases) {
        // The file as a run of the application leaves it, opened as start-up opens it.
        TestScope written(c.values);
        // Waiting for the write means the file is complete when reopen reads it below.
        await(written.scope->preferences().setValues({{QStringLiteral("tav.written"), true}}));
        // The second scope takes over the clock, clipboard and lifecycle of the first. That one is
        // declared earlier and so is destroyed later, which keeps them valid for as long as they
        // are used.
        AppScopeOptions options;
        options.clock = written.clock;
        options.clipboard = written.clipboard;
        options.lifecycle = written.lifecycle;
        AppScope scope(written.reopen(), options);
        // This is the scope's own router, so the answer comes from the reopened preferences and
        // not from a World.
        scope.router().go(QStringLiteral("/"));
        EXPECT_EQ(scope.router().location(), QLatin1String(c.start)) << c.name;
    }
}

// A location brings its parents along: the history is built from the path and not from where the
// user was before. A path prefix without a page of its own, here the one ending in "/edit", gets
// no entry, and the query belongs to the top page alone.
TEST(Router, GoKeepsTheParentPagesBelowAndBackReturnsToThem)
{
    RouterFixture f;
    f.router.go(QStringLiteral("/en/vault/personal-identification/edit/passport?id=5"));
    QStringList locations;
    for (const PageEntry& entry : f.router.history())
        locations.append(entry.location);
    EXPECT_EQ(locations, QStringList({QStringLiteral("/en/vault"), QStringLiteral("/en/vault/personal-identification"),
                                      QStringLiteral("/en/vault/personal-identification/edit/passport?id=5")}));
    EXPECT_TRUE(f.router.canGoBack());

    EXPECT_TRUE(f.router.back());
    EXPECT_EQ(f.router.pageName(), QStringLiteral("SectionScreen"));
    EXPECT_EQ(f.router.title(), QStringLiteral("Personal and Identification"));
    EXPECT_TRUE(f.router.back());
    EXPECT_EQ(f.router.location(), QStringLiteral("/en/vault"));
    EXPECT_FALSE(f.router.canGoBack());
    // With one page left, back refuses and changes nothing, so the history never runs empty here.
    EXPECT_FALSE(f.router.back());
    EXPECT_EQ(f.router.location(), QStringLiteral("/en/vault"));

    // A top-level page stands alone.
    f.router.go(QStringLiteral("/en/history"));
    // One entry, not two: go replaces the whole history, unlike push.
    EXPECT_EQ(f.router.history().size(), 1);
}

TEST(Router, PushAndReplaceWorkOnTheTopOfTheHistory)
{
    RouterFixture f;
    f.router.go(QStringLiteral("/en/history"));
    // An outside page on top of a framed one; framed answers for the top page, so it turns false
    // although history lies below.
    f.router.push(QStringLiteral("/en/onboarding"));
    EXPECT_FALSE(f.router.framed());
    // Goes through the same redirects as go, which put the language in front. The size stays at 2
    // because settings takes the place of onboarding, and back therefore leads to history.
    f.router.replace(QStringLiteral("/settings"));
    EXPECT_EQ(f.router.location(), QStringLiteral("/en/settings"));
    EXPECT_EQ(f.router.history().size(), 2);
    EXPECT_TRUE(f.router.back());
    EXPECT_EQ(f.router.location(), QStringLiteral("/en/history"));
}

TEST(Router, SwitchLocaleRewritesTheLanguageDropsTheQueryAndStoresTheChoice)
{
    RouterFixture f;
    f.router.go(QStringLiteral("/en/vault/personal-identification/edit/passport?id=5"));
    PageStackModel& pages = *f.router.shellPages();
    // Made after the first navigation, so that it counts the removals of the language switch
    // alone.
    QSignalSpy removed(&pages, &QAbstractItemModel::rowsRemoved);

    EXPECT_TRUE(f.router.switchLocale(QStringLiteral("fr")));
    EXPECT_EQ(f.router.location(), QStringLiteral("/fr/vault/personal-identification/edit/passport"));
    EXPECT_EQ(f.t.scope->localeController().value(), QStringLiteral("fr"));
    // The controller has the new value at once, but the file is written later; reopening without
    // the flush could read the old language.
    await(f.t.scope->preferences().flush());
    EXPECT_EQ(f.t.reopen()->getString(PrefKeys::locale), QStringLiteral("fr"));
    // The pages below are the same pages, now in French; the editor, whose
    // query went, is a new one.
    EXPECT_EQ(pages.count(), 3);
    // Rebuilding the whole stack would pass the count above but remove more than the editor's row.
    EXPECT_EQ(removed.size(), 1);
    // Row 1 is the section page, between the dashboard and the editor. Its row stayed, so the new
    // language has to arrive through the model's data.
    EXPECT_EQ(pages.data(pages.index(1), PageStackModel::LocaleRole).toString(), QStringLiteral("fr"));

    // A refused language leaves the location and the stored choice untouched, so the two cannot
    // drift apart.
    EXPECT_FALSE(f.router.switchLocale(QStringLiteral("de")));
    EXPECT_EQ(f.router.location(), QStringLiteral("/fr/vault/personal-identification/edit/passport"));
    EXPECT_EQ(f.t.scope->localeController().value(), QStringLiteral("fr"));
}

// Each frame has a model of its own, and both are filled from one history. The security page
// brings the dashboard along, which makes 2 shell pages. Pushing the carousel adds 1 outside page
// and keeps the 2 below it alive. Going to settings starts over, leaving 1 shell page and no
// outside page.
TEST(Router, PagesOfEachFrameGoToTheirOwnHost)
{
    RouterFixture f;
    f.router.go(QStringLiteral("/en/vault/security-delivery"));
    EXPECT_EQ(f.router.shellPages()->count(), 2);
    EXPECT_EQ(f.router.outsidePages()->count(), 0);
    f.router.push(QStringLiteral("/en/onboarding-carousel"));
    EXPECT_EQ(f.router.shellPages()->count(), 2);
    EXPECT_EQ(f.router.outsidePages()->count(), 1);
    EXPECT_FALSE(f.router.framed());
    f.router.go(QStringLiteral("/en/settings"));
    EXPECT_EQ(f.router.shellPages()->count(), 1);
    EXPECT_EQ(f.router.outsidePages()->count(), 0);
}

// A chapter of the security course is one page whatever its slug: a move
// between chapters keeps it and gives it the new slug. A vault section is a
// page per section. A change of language keeps either.
TEST(Router, AChapterPageKeepsItsIdentityAcrossSlugsAndASectionDoesNot)
{
    const struct {
        const char* from;
        const char* to;
        // Whether the key stays the same, and with it the row in the model. A kept page receives
        // its new parameters in place; otherwise its row is removed.
        bool kept;
        const char* param; // the name of the parameter that changes
        const char* value;
    } cases[] = {
        {"/en/security/zero-knowledge", "/en/security/covenant", true, "slug", "covenant"},
        {"/en/security/zero-knowledge", "/fr/security/zero-knowledge", true, "locale", "fr"},
        {"/en/vault/a", "/en/vault/b", false, "sectionId", "b"},
        {"/en/vault/a", "/ar/vault/a", true, "locale", "ar"},
        {"/en/security/quantum", "/en/security", false, "locale", "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        RouterFixture f;
        f.router.go(QString::fromLatin1(c.from));
        PageStackModel& pages = *f.router.shellPages();
        // Copied, because the next navigation may replace the entry that current points to.
        const QString key = f.router.current()->key;
        // The top page's row before the move; a kept page must report its change at this same
        // place.
        const int row = pages.count() - 1;
        // Both spies start after the first navigation, whose own inserts and changes are not part
        // of the question.
        QSignalSpy removed(&pages, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&pages, &QAbstractItemModel::dataChanged);

        f.router.go(QString::fromLatin1(c.to));
        const PageEntry& shown = *f.router.current();
        EXPECT_EQ(shown.key == key, c.kept) << shown.key.toStdString();
        EXPECT_EQ(shown.page.params.value(QLatin1String(c.param)).toString(), QLatin1String(c.value));
        if (c.kept) {
            EXPECT_EQ(removed.size(), 0);
            // ASSERT, since constLast below needs at least one signal.
            ASSERT_FALSE(changed.isEmpty());
            // The first argument of dataChanged is the top left index of the changed range, which
            // names the row.
            EXPECT_EQ(changed.constLast().at(0).toModelIndex().row(), row);
            EXPECT_EQ(pages.data(pages.index(row), PageStackModel::ParamsRole).toMap().value(QLatin1String(c.param)),
                      QLatin1String(c.value));
        } else {
            EXPECT_EQ(removed.size(), 1);
        }
    }
    // The chapter is known by its pattern, in no language.
    RouterFixture f;
    // The key is the page type, a bar, and what identifies the page. For a chapter that is the
    // route pattern with its placeholders, so neither "es" nor "split-key" shows up in it.
    EXPECT_EQ(f.router.resolve(QStringLiteral("/es/security/split-key")).page().key,
              QStringLiteral("SecurityChapterScreen|/:locale/security/:slug"));
    // For a section it is the path without its language. The slug is part of it, so another
    // section is another page, while Spanish and Arabic share one key.
    EXPECT_EQ(f.router.resolve(QStringLiteral("/es/vault/split-key")).page().key,
              QStringLiteral("SectionScreen|/vault/split-key"));
}
