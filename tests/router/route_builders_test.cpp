// The route builders against the route table, and the navigator the pages
// use over the application's router.
#include "app/router/router.h"
#include "navigation/navigator.h"
#include "navigation/routes.h"
#include "prefs/preferences.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace tav;
using tav::test::TestScope;

namespace {

// A device with a vault, signed in, where every business wizard has three steps.
RouteSources openVault()
{
    // Starts from the answers of an empty store and overrides the four that the table below
    // depends on. Sources not set here keep the empty store's answer.
    RouteSources sources = emptyStoreRouteSources();
    sources.vaultExists = [] { return true; };
    // The vault has to exist and the session has to be unlocked before the pages behind the vault
    // gate resolve to themselves.
    sources.sessionUnlocked = [] { return true; };
    sources.businessWizardSteps = [](const QString&) { return std::optional<int>(3); };
    // Every slug but an empty one counts as known. That lets a made-up slug such as a/b?c#d reach
    // its page, so the table can test escaping on it.
    sources.conciergeExists = [](const QString& slug) { return !slug.isEmpty(); };
    return sources;
}

} // namespace

// Puts /fr before each builder's path, resolves the result and compares the page type, the
// language and the listed params. A path changed in the route table but not in Routes, or the
// other way round, fails here.
TEST(RouteBuilders, EveryBuilderLeadsToItsPageWithItsData)
{
    const struct {
        QString path;
        const char* page;
        // Only the keys listed are compared, and values the page gets beyond them go unnoticed.
        // The booking row with a day is such a case: it lists only the slug, and the day is
        // checked on the path itself after the loop.
        QVariantMap params; // expected among the page's values
    } cases[] = {
        {Routes::vault(), "DashboardScreen", {}},
        {Routes::vaultSection(QStringLiteral("home-possessions")), "SectionScreen",
         {{QStringLiteral("sectionId"), QStringLiteral("home-possessions")}}},
        {Routes::entryEditor(QStringLiteral("home-possessions"), QStringLiteral("edit-property")), "EntryEditorScreen",
         {{QStringLiteral("schemaSlug"), QStringLiteral("edit-property")}}},
        {Routes::entryEditor(QStringLiteral("home-possessions"), QStringLiteral("edit-property"), QStringLiteral("a&b=c #d")),
         "EntryEditorScreen", {{QStringLiteral("entryId"), QStringLiteral("a&b=c #d")}}},
        {Routes::accessRoles(), "AccessRolesScreen", {}},
        {Routes::businessRecipients(), "BusinessRecipientsScreen", {}},
        {Routes::securityDelivery(), "SecurityDeliveryScreen", {}},
        {Routes::legacyPreview(), "LegacyPreviewScreen", {}},
        {Routes::vaultProfessionalReview(), "ProfessionalReviewHubScreen", {}},
        {Routes::vaultSettings(), "VaultSettingsScreen", {{QStringLiteral("vaultKind"), QStringLiteral("personal")}}},
        {Routes::businessWizardStep(QStringLiteral("legal"), 2), "BusinessWizardStepScreen",
         {{QStringLiteral("wizardSlug"), QStringLiteral("legal")}, {QStringLiteral("step"), 2}}},
        {Routes::businessWizardSummary(QStringLiteral("legal")), "BusinessWizardSummaryScreen",
         {{QStringLiteral("wizardSlug"), QStringLiteral("legal")}}},
        {Routes::pelloryHub(), "PelloryProHubScreen", {}},
        {Routes::businesses(), "BusinessesScreen", {}},
        {Routes::myIdentity(), "MyIdentityScreen", {}},
        {Routes::myIdentity(QStringLiteral("a&b c")), "MyIdentityScreen", {{QStringLiteral("focusKey"), QStringLiteral("a&b c")}}},
        {Routes::focusing(Routes::businessWizardStep(QStringLiteral("legal"), 2), QStringLiteral("a&b c")),
         "BusinessWizardStepScreen", {{QStringLiteral("step"), 2}, {QStringLiteral("focusKey"), QStringLiteral("a&b c")}}},
        {Routes::focusing(Routes::entryEditor(QStringLiteral("home-possessions"), QStringLiteral("edit-property"),
                                              QStringLiteral("e1")),
                          QStringLiteral("x?y")),
         "EntryEditorScreen", {{QStringLiteral("entryId"), QStringLiteral("e1")}, {QStringLiteral("focusKey"), QStringLiteral("x?y")}}},
        {Routes::insights(), "InsightsScreen", {}},
        {Routes::onboarding(), "OnboardingScreen", {}},
        {Routes::onboardingDone(), "ConfirmationScreen", {}},
        {Routes::onboardingCarousel(), "OnboardingCarouselScreen", {}},
        {Routes::login(), "SignInScreen", {}},
        {Routes::loginReturningTo(QStringLiteral("/en/vault/a%2Fb?id=c")), "SignInScreen",
         {{QStringLiteral("returnTo"), QStringLiteral("/vault/a%2Fb?id=c")}}},
        {Routes::setup(), "OnboardingScreen", {}},
        {Routes::security(), "SecurityEducationScreen", {}},
        {Routes::securityChapter(QStringLiteral("quantum")), "SecurityChapterScreen",
         {{QStringLiteral("slug"), QStringLiteral("quantum")}}},
        // A slug holding '/', '?' and '#' stays one segment and arrives whole.
        {Routes::securityChapter(QStringLiteral("a/b?c#d")), "SecurityChapterScreen",
         {{QStringLiteral("slug"), QStringLiteral("a/b?c#d")}}},
        {Routes::inbox(), "InboxHomeScreen", {}},
        {Routes::inboxProfile(), "InboxProfileScreen", {}},
        {Routes::confirmPassing(), "WitnessVoteScreen", {}},
        {Routes::reportDeath(), "ReportDeathScreen", {}},
        {Routes::assignInheritor(QStringLiteral("b1")), "AssignInheritorScreen",
         {{QStringLiteral("beneficiaryId"), QStringLiteral("b1")}}},
        // An id holding '/', '?' and '#' stays one segment and arrives whole.
        {Routes::assignInheritor(QStringLiteral("a/b?c#d")), "AssignInheritorScreen",
         {{QStringLiteral("beneficiaryId"), QStringLiteral("a/b?c#d")}}},
        {Routes::recipients(), "RecipientsScreen", {}},
        {Routes::notifications(), "NotificationsScreen", {}},
        {Routes::history(), "ActivityHistoryScreen", {}},
        {Routes::legalServices(), "LegalServicesScreen", {}},
        {Routes::exportVault(), "ExportVaultScreen", {}},
        {Routes::contactSupport(), "ContactSupportScreen", {}},
        {Routes::profile(), "ProfileScreen", {}},
        {Routes::profileEdit(), "ProfileEditScreen", {}},
        {Routes::settings(), "SettingsScreen", {{QStringLiteral("locale"), QStringLiteral("fr")}}},
        {Routes::language(), "LanguageScreen", {{QStringLiteral("locale"), QStringLiteral("fr")}}},
        {Routes::notificationPreferences(), "NotificationPreferencesScreen", {{QStringLiteral("locale"), QStringLiteral("fr")}}},
        {Routes::dataPrivacy(), "DataPrivacyScreen", {}},
        {Routes::accountExport(), "ExportDataScreen", {}},
        {Routes::accountErasure(), "ErasureScreen", {}},
        {Routes::legal(), "LegalHubScreen", {}},
        {Routes::termsOfUse(), "TermsScreen", {}},
        {Routes::privacyPolicy(), "PrivacyScreen", {}},
        {Routes::legacySetupGuides(), "LegacyGuidesScreen", {}},
        {Routes::help(), "HelpScreen", {}},
        {Routes::glossary(), "GlossaryScreen", {}},
        {Routes::tutorial(), "TutorialScreen", {}},
        {Routes::walkthrough(), "DeathSequenceHost", {}},
        {Routes::concierge(), "ConciergeScreen", {}},
        {Routes::conciergeDirectory(), "ConciergeDirectoryScreen", {}},
        {Routes::conciergeMyBookings(), "ConciergeMyBookingsScreen", {}},
        {Routes::conciergeProfile(QStringLiteral("margaux-vaillancourt")), "ConciergeProfileScreen",
         {{QStringLiteral("slug"), QStringLiteral("margaux-vaillancourt")}}},
        // A slug holding '/', '?' and '#' stays one segment and arrives whole.
        {Routes::conciergeProfile(QStringLiteral("a/b?c#d")), "ConciergeProfileScreen",
         {{QStringLiteral("slug"), QStringLiteral("a/b?c#d")}}},
        {Routes::conciergeBooking(QStringLiteral("a/b?c#d")), "ConciergeBookingFlowScreen",
         {{QStringLiteral("slug"), QStringLiteral("a/b?c#d")}}},
        {Routes::conciergeBooking(QStringLiteral("zofia-nowicka"), QStringLiteral("2026-03-02&x=1")),
         "ConciergeBookingFlowScreen", {{QStringLiteral("slug"), QStringLiteral("zofia-nowicka")}}},
        {Routes::vaultConcierge(), "VaultConciergeSectionScreen", {}},
        {Routes::conciergeApply(), "ConciergeApplyFlowScreen", {}},
        {Routes::conciergeDashboard(), "ConciergeDashboardScreen", {}},
        {Routes::findProfessional(QStringLiteral("verifier")), "FindProfessionalScreen",
         {{QStringLiteral("mode"), QStringLiteral("verifier")}}},
        {Routes::findProfessional(), "FindProfessionalScreen", {}},
        {Routes::professionalProfile(QStringLiteral("p1")), "ProfessionalProfileScreen",
         {{QStringLiteral("professionalId"), QStringLiteral("p1")}}},
        // An id holding '/', '?' and '#' stays one segment and arrives whole.
        {Routes::professionalProfile(QStringLiteral("a/b?c#d")), "ProfessionalProfileScreen",
         {{QStringLiteral("professionalId"), QStringLiteral("a/b?c#d")}}},
        {Routes::professionalConnections(), "ConnectionsScreen", {}},
        {Routes::reviewQueue(), "ReviewQueueScreen", {}},
        {Routes::reviewCeremony(QStringLiteral("rev-1")), "ReviewCeremonyScreen",
         {{QStringLiteral("reviewId"), QStringLiteral("rev-1")}}},
        {Routes::reviewCeremony(QStringLiteral("a/b?c#d")), "ReviewCeremonyScreen",
         {{QStringLiteral("reviewId"), QStringLiteral("a/b?c#d")}}},
        {Routes::shareCasePacket(QStringLiteral("p1")), "ShareCasePacketScreen",
         {{QStringLiteral("professionalId"), QStringLiteral("p1")}}},
        {Routes::shareCasePacket(QStringLiteral("a&b=c #d")), "ShareCasePacketScreen",
         {{QStringLiteral("professionalId"), QStringLiteral("a&b=c #d")}}},
        {Routes::shareCasePacket(QString()), "ShareCasePacketScreen", {}},
        // A chosen type arrives as it was, whatever it holds.
        {Routes::newEntryOfType(QStringLiteral("legal-financial-documents"), QStringLiteral("edit-legal-document"),
                                QStringLiteral("Living will / a+b & c é?#")),
         "EntryEditorScreen",
         {{QStringLiteral("schemaSlug"), QStringLiteral("edit-legal-document")},
          {QStringLiteral("documentType"), QStringLiteral("Living will / a+b & c é?#")}}},
        {Routes::releaseWindow(), "ReleaseWindowScreen", {}},
        {Routes::releaseWindowDelivery(), "DeliverySimulationScreen", {}},
    };
    // The stored language is en and the paths are resolved under fr, so a page that took its
    // language from the preferences instead of the path would be caught.
    TestScope t({{PrefKeys::locale, QStringLiteral("en")}});
    // The scope's own router does not answer from openVault(), so a second one is built over the
    // same locale controller. The loop only resolves paths on it and goes nowhere.
    Router router(t.scope->localeController(), openVault());
    for (const auto& c : cases) {
        // Stops the test early, as without the slash /fr and vault would join into /frvault and
        // the failure would point at the wrong thing.
        ASSERT_TRUE(c.path.startsWith(u'/')) << c.path.toStdString();
        // Values that hold reserved characters have to survive the round trip. An id a/b?c#d put
        // into the path as it is would end the segment at '/', start a query at '?' and a fragment
        // at '#'. So the builder has to escape it, and the router has to split the path before it
        // unescapes the segment.
        const Resolution resolution = router.resolve(QStringLiteral("/fr") + c.path);
        ASSERT_FALSE(resolution.notFound) << c.path.toStdString();
        const RoutePage& shown = resolution.page().page;
        EXPECT_EQ(shown.type, QLatin1String(c.page)) << c.path.toStdString();
        EXPECT_EQ(resolution.page().locale, u"fr") << c.path.toStdString();
        // A key the page lacks gives an invalid QVariant, which differs from the expected value,
        // so a missing param fails as a wrong one does. The returnTo row shows that escaping is
        // undone just once: a%2Fb in the given location is still a%2Fb on arrival, not a/b.
        for (auto it = c.params.begin(); it != c.params.end(); ++it)
            EXPECT_EQ(shown.params.value(it.key()), it.value()) << c.path.toStdString() << " " << it.key().toStdString();
    }
    // Without a mode the finder is opened bare, for every kind of professional.
    EXPECT_EQ(Routes::findProfessional(), QStringLiteral("/professional/find"));
    // The key has to be absent, not present with an empty value.
    EXPECT_FALSE(router.resolve(QStringLiteral("/fr") + Routes::findProfessional()).page().page.params.contains(QStringLiteral("mode")));
    // The booking flow's day is a query value of its own, none without a day.
    EXPECT_EQ(Routes::conciergeBooking(QStringLiteral("zofia-nowicka"), QStringLiteral("2026-03-02&x=1")),
              QStringLiteral("/concierge/book/zofia-nowicka?date=2026-03-02%26x%3D1"));
    // Leaving out the day must drop the '?' and the date key with it. With a day, '&' and '='
    // inside the value are written %26 and %3D, so x=1 stays part of the day and does not become a
    // query value of its own.
    EXPECT_EQ(Routes::conciergeBooking(QStringLiteral("zofia-nowicka")), QStringLiteral("/concierge/book/zofia-nowicka"));
    // Without a professional the case packet has no query at all.
    EXPECT_EQ(Routes::shareCasePacket(QString()), QStringLiteral("/share-case-packet"));
}

// afterSignIn() keeps a path that has a single '/' in front and more after it, and answers /vault
// for the other rows. Two leading slashes would name another host, and browsers read a backslash
// there as a slash. A line break is turned away too, and so is /login, with or without a query, as
// it would lead from signing in to signing in again.
TEST(RouteBuilders, ASignInLeadsBackOnlyToAPageOfThisApplication)
{
    const struct {
        const char* returnTo;
        const char* after;
    } cases[] = {
        {"/assistant?x=1", "/assistant?x=1"},
        {"/vault/home-possessions", "/vault/home-possessions"},
        {"", "/vault"},
        {"/", "/vault"},
        {"assistant", "/vault"},
        {"//elsewhere.example/x", "/vault"},
        {"/\\elsewhere", "/vault"},
        {"https://elsewhere.example/", "/vault"},
        {"/x\nheader", "/vault"},
        {"/login", "/vault"},
        {"/login?next=%2Flogin", "/vault"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Routes::afterSignIn(QString::fromLatin1(c.returnTo)), QLatin1String(c.after)) << c.returnTo;
    }
    // From the location on screen: the language goes, and the dashboard needs no way back.
    EXPECT_EQ(Routes::loginReturningTo(QStringLiteral("/fr/assistant")), QStringLiteral("/login?next=%2Fassistant"));
    // The check above drops /fr and escapes the rest: /fr/assistant becomes /assistant, then
    // next=%2Fassistant. Here /fr/vault becomes /vault, which afterSignIn() answers anyway when
    // given nothing, so no next is written.
    EXPECT_EQ(Routes::loginReturningTo(QStringLiteral("/fr/vault")), QStringLiteral("/login"));
    EXPECT_EQ(Routes::loginReturningTo(QString()), QStringLiteral("/login"));
    EXPECT_EQ(Routes::loginReturningTo(QStringLiteral("/fr")), QStringLiteral("/login"));
}

// The navigator takes the builders' paths, which hold no language, and puts the current one in
// front. The steps build on each other: the starting location and history of each come from the
// one before.
TEST(Navigator, OpensPathsInTheLanguageOfThePageOnScreen)
{
    TestScope t({{PrefKeys::locale, QStringLiteral("es")}});
    Navigator& navigator = t.scope->registry().get<Navigator>();
    Router& router = t.scope->router();
    // Attached before the first move, since a spy counts only what is emitted after it was made.
    QSignalSpy navigated(&navigator, &Navigator::navigated);

    // Before any page: the stored language.
    EXPECT_EQ(navigator.location(), QString());
    EXPECT_EQ(navigator.locale(), QStringLiteral("es"));
    navigator.open(Routes::login());
    EXPECT_EQ(router.location(), QStringLiteral("/es/login"));

    // Moves the router without the navigator. The navigator's locale still turns to ar, so it
    // follows the location on screen and not the stored es.
    router.go(QStringLiteral("/ar/login"));
    EXPECT_EQ(navigator.locale(), QStringLiteral("ar"));
    // open() leaves nothing to go back to: that shows below, where back() from this page is
    // refused although two sign-in locations came earlier.
    navigator.open(Routes::onboarding());
    EXPECT_EQ(router.location(), QStringLiteral("/ar/onboarding"));
    navigator.push(Routes::security());
    EXPECT_EQ(router.location(), QStringLiteral("/ar/security"));
    EXPECT_TRUE(navigator.canGoBack());
    // replace() puts the new page in the place of the one on top. The history goes from
    // onboarding, security to onboarding, contact-support, so the next back() lands on onboarding
    // and security is gone.
    navigator.replace(Routes::contactSupport());
    EXPECT_EQ(router.location(), QStringLiteral("/ar/contact-support"));
    EXPECT_TRUE(navigator.back());
    EXPECT_EQ(router.location(), QStringLiteral("/ar/onboarding"));
    // The first page is reached, and back() reports that by returning false.
    EXPECT_FALSE(navigator.back());

    EXPECT_TRUE(navigator.switchLocale(QStringLiteral("fr")));
    EXPECT_EQ(router.location(), QStringLiteral("/fr/onboarding"));
    // An unknown language is refused, and the page keeps fr, as the sign-out below still lands
    // under /fr.
    EXPECT_FALSE(navigator.switchLocale(QStringLiteral("xx")));

    // Signing out leads to where a signed-out user starts, in the page's language.
    navigator.signOut();
    // The location was already /fr/onboarding before signing out, so it cannot show a move by
    // itself; the count of signals below takes that step in.
    EXPECT_EQ(router.location(), QStringLiteral("/fr/onboarding"));
    // Eight matches one signal for each of open, go, open, push, replace, back, switchLocale and
    // signOut. The refused back() and the refused switchLocale() add none. A further move added to
    // this test raises the number.
    EXPECT_EQ(navigated.count(), 8);
}
