/*
 * Turns a location into the stack of pages to show for it. Two static trees of route nodes, one
 * for pages outside the shell and one for those inside, are tried in that order; matchNode walks a
 * tree depth first and collects the nodes, the segments covered and the decoded parameters.
 * buildMatch then runs each collected node's build or redirect, which may ask RouteSources, and
 * makes one level per node, parents first. The closures in the nodes are created once with the
 * tree and run again for each match, so they read the location from RouteArgs.
 */
#include "app/router/route_table.h"

#include "navigation/routes.h"

#include <QUrl>

#include <functional>
#include <vector>

namespace tav {

// None yields an empty string. The switch has no default label, so a compiler can warn when a new
// gate lacks its case.
QString gateTypeName(RouteGate gate)
{
    switch (gate) {
    case RouteGate::Vault: return QStringLiteral("VaultGate");
    case RouteGate::ConciergeDisclaimer: return QStringLiteral("ConciergeDisclaimerGate");
    case RouteGate::None: break;
    }
    return {};
}

namespace {

// What a matched route sees of its location.
struct RouteArgs {
    QString locale;
    QHash<QString, QString> path;  // decoded path parameters
    QHash<QString, QString> query; // decoded query parameters
    // A reference, so a RouteArgs must not outlive the match it was made for; the builds use it
    // during the call and keep nothing of it.
    const RouteSources& sources;
};

using Build = std::function<std::optional<RoutePage>(const RouteArgs&)>;
using Redirect = std::function<QString(const RouteArgs&)>;

// One step of a route tree. Its pattern may cover several segments at once, as "edit/:schemaSlug"
// does, and still counts as one level. A node can match as the end of a location or as the parent
// of a deeper match; in the second case its page becomes a level below the child's.
struct RouteNode {
    QStringList pattern; // relative to the parent: "vault", ":sectionId", "step:step"
    Build build;         // empty for a route that only redirects
    Redirect redirect;
    std::vector<RouteNode> children;
    // The page is known by the route's pattern rather than by its location:
    // a move between two values of its parameters updates the page in place.
    bool keepsPage = false;
};

constexpr bool withLanguage = true;
constexpr bool noLanguage = false;

// Gives a page the language (when asked) and the named path parameters.
Build page(QString name, bool language = withLanguage, QStringList pathParams = {}, RouteGate gate = RouteGate::None)
{
    // Captures by value, because the arguments of page() are gone by the time a route is matched.
    return [=](const RouteArgs& args) -> std::optional<RoutePage> {
        RoutePage shown{name, {}, gate};
        if (language)
            shown.params.insert(QStringLiteral("locale"), args.locale);
        // A name must be spelled as in the pattern: value() gives an empty string for a name the
        // match did not collect, and the page would get that without any error.
        for (const QString& name : pathParams)
            shown.params.insert(name, args.path.value(name));
        return shown;
    };
}

// This only records the gate in the page; whether the session is unlocked is not asked here.
Build gated(QString name, bool language = withLanguage, QStringList pathParams = {})
{
    return page(std::move(name), language, std::move(pathParams), RouteGate::Vault);
}

// Adds query parameters, when present, to what a page is given.
Build withQuery(Build build, QList<std::pair<QString, QString>> queryToProperty)
{
    // The wrapped build has to give a page, since its result is used without a test; page() and
    // gated() do so for any arguments.
    return [=](const RouteArgs& args) {
        std::optional<RoutePage> shown = build(args);
        // Presence decides, not content: "?id=" sets entryId to an empty string, while a missing
        // id leaves the parameter out.
        for (const auto& [query, property] : queryToProperty)
            if (args.query.contains(query))
                shown->params.insert(property, args.query.value(query));
        return shown;
    };
}

// "pellory_pro" when the query's type says so, else "personal".
Build withVaultKind(QString name)
{
    return [base = page(std::move(name))](const RouteArgs& args) {
        std::optional<RoutePage> shown = base(args);
        // Compared exactly, so a missing type or any other spelling gives "personal"; the
        // parameter is set in either case.
        const bool business = args.query.value(QStringLiteral("type")) == u"pellory_pro";
        shown->params.insert(QStringLiteral("vaultKind"), business ? QStringLiteral("pellory_pro") : QStringLiteral("personal"));
        return shown;
    };
}

// Returns a finished page rather than a Build, so that a build can fall back to it in the middle
// of its work.
RoutePage placeholder(const char* titleKey, const char* icon)
{
    return {QStringLiteral("PlaceholderScreen"),
            {{QStringLiteral("titleKey"), QString::fromLatin1(titleKey)}, {QStringLiteral("icon"), QString::fromLatin1(icon)}},
            RouteGate::None};
}

RoutePage businessPlaceholder() { return placeholder("routeTitlePelloryPro", "apartment"); }
RoutePage conciergePlaceholder() { return placeholder("routeTitleConcierge", "support_agent"); }

Build always(RoutePage shown)
{
    return [shown = std::move(shown)](const RouteArgs&) -> std::optional<RoutePage> { return shown; };
}

// The step number of "step<n>": n when it reads as an integer, else 1.
int stepNumber(const QString& text)
{
    bool ok = false;
    // toInt also fails on a number beyond int, so "step99999999999" reads as 1, like "stepabc".
    // "step0" and "step-1" do read as integers and are left to the caller's range check.
    const int n = text.toInt(&ok);
    return ok ? n : 1;
}

// Shows a step only when the wizard is known and the number lies between 1 and its step count.
// With 4 steps, "step4" opens the page, while "step0" and "step5" get the placeholder.
Build wizardStep()
{
    return [base = page(QStringLiteral("BusinessWizardStepScreen"), withLanguage, {QStringLiteral("wizardSlug")})](
               const RouteArgs& args) -> std::optional<RoutePage> {
        const int step = stepNumber(args.path.value(QStringLiteral("step")));
        const std::optional<int> steps = args.sources.businessWizardSteps(args.path.value(QStringLiteral("wizardSlug")));
        if (!steps || step < 1 || step > *steps)
            return businessPlaceholder();
        std::optional<RoutePage> shown = base(args);
        // The number is passed on, not the text of the path: "step007" gives 7.
        shown->params.insert(QStringLiteral("step"), step);
        if (args.query.contains(QStringLiteral("focus")))
            shown->params.insert(QStringLiteral("focusKey"), args.query.value(QStringLiteral("focus")));
        return shown;
    };
}

Build wizardSummary()
{
    return [base = page(QStringLiteral("BusinessWizardSummaryScreen"), withLanguage, {QStringLiteral("wizardSlug")})](
               const RouteArgs& args) -> std::optional<RoutePage> {
        if (!args.sources.businessWizardSteps(args.path.value(QStringLiteral("wizardSlug"))))
            return businessPlaceholder();
        return base(args);
    };
}

// A concierge page of one profile, or the concierge placeholder (without the
// disclaimer) when no profile has the slug.
Build conciergeProfilePage(QString name)
{
    return [base = page(std::move(name), withLanguage, {QStringLiteral("slug")}, RouteGate::ConciergeDisclaimer)](
               const RouteArgs& args) -> std::optional<RoutePage> {
        // The slug is asked for in its decoded form, the same text the page gets.
        if (!args.sources.conciergeExists(args.path.value(QStringLiteral("slug"))))
            return conciergePlaceholder();
        return base(args);
    };
}

Build disclaimed(QString name)
{
    return page(std::move(name), withLanguage, {}, RouteGate::ConciergeDisclaimer);
}

Redirect toLanguage(QString rest)
{
    // The rest has to begin with a slash, as it is joined straight to the language:
    // "/de/demo/death-sequence" leads to "/de/legacy-preview". The query and fragment of the old
    // location are not carried over.
    return [rest = std::move(rest)](const RouteArgs& args) { return u'/' + args.locale + rest; };
}

// The identity is one entry with a page of its own: its section and its
// schema's entry form, under whatever section, lead there, keeping the field
// to bring into view.
Redirect toMyIdentity()
{
    return [](const RouteArgs& args) {
        // A redirect node has no children, so it is the last of its chain and sees the real query;
        // without a focus the value is an empty string.
        return u'/' + args.locale + Routes::myIdentity(args.query.value(QStringLiteral("focus")));
    };
}

QStringList split(const char* pattern)
{
    // Skipping empty pieces means the leading slash of a top-level pattern adds no segment:
    // "/:locale/login" gives ":locale" and "login".
    return QString::fromLatin1(pattern).split(u'/', Qt::SkipEmptyParts);
}

RouteNode route(const char* pattern, Build build, std::vector<RouteNode> children = {})
{
    return {split(pattern), std::move(build), {}, std::move(children)};
}

// As there is no build, buildMatch sets no page for this node's level and fills the match's
// redirect instead.
RouteNode redirectRoute(const char* pattern, Redirect redirect)
{
    return {split(pattern), {}, std::move(redirect), {}};
}

// A route whose page stays the same page whatever its path parameters.
RouteNode keepingPage(RouteNode node)
{
    node.keepsPage = true;
    return node;
}

// The tree is built on the first call and never changed afterwards, which matters because
// matchNode collects pointers to its nodes. The same holds for shellRoutes.
const std::vector<RouteNode>& outsideRoutes()
{
    static const std::vector<RouteNode> routes{
        route("/:locale/onboarding", page(QStringLiteral("OnboardingScreen")),
              {route("done", page(QStringLiteral("ConfirmationScreen")))}),
        route("/:locale/onboarding-carousel", page(QStringLiteral("OnboardingCarouselScreen"))),
        route("/:locale/account-picker", page(QStringLiteral("AccountPickerScreen"))),
        route("/:locale/review/:token", page(QStringLiteral("ReviewerPortalScreen"), noLanguage, {QStringLiteral("token")})),
        route("/:locale/invite/:token", page(QStringLiteral("InviteAcceptScreen"), withLanguage, {QStringLiteral("token")})),
        route("/:locale/legacy-preview", page(QStringLiteral("DeathSequenceHost"))),
        route("/:locale/death-sequence", page(QStringLiteral("DeathSequenceHost"))),
        redirectRoute("/:locale/demo/death-sequence", toLanguage(QStringLiteral("/legacy-preview"))),
    };
    return routes;
}

const std::vector<RouteNode>& shellRoutes()
{
    const Redirect toHomePossessions = toLanguage(QStringLiteral("/vault/home-possessions"));
    // Order decides among routes that fit the same segments. Under vault, the fixed names and the
    // my-identity redirects stand before ":sectionId"; behind it, "/en/vault/my-identity" would
    // open SectionScreen and "/en/vault/pets/edit/my-identity" the entry editor. Likewise
    // "professional/find" and "professional/connections" stand before
    // "professional/:professionalId". A new fixed path needs a place above the parameter that
    // would take it.
    static const std::vector<RouteNode> routes{
        route("/:locale/login", withQuery(page(QStringLiteral("SignInScreen")), {{QStringLiteral("next"), QStringLiteral("returnTo")}})),
        route("/:locale/vault", gated(QStringLiteral("DashboardScreen")),
              {
                  route("security-delivery",
                        [base = page(QStringLiteral("SecurityDeliveryScreen"))](const RouteArgs& args) {
                            std::optional<RoutePage> shown = base(args);
                            shown->params.insert(QStringLiteral("tab"), QStringLiteral("personal"));
                            return shown;
                        }),
                  route("access-roles", page(QStringLiteral("AccessRolesScreen"), noLanguage)),
                  route("business-recipients", page(QStringLiteral("BusinessRecipientsScreen"), noLanguage)),
                  route("professional-review", page(QStringLiteral("ProfessionalReviewHubScreen"), noLanguage)),
                  route("quick-add-items", page(QStringLiteral("QuickAddItemsScreen"), noLanguage)),
                  route("vault-detail", withVaultKind(QStringLiteral("VaultDetailScreen"))),
                  route("vault-settings", withVaultKind(QStringLiteral("VaultSettingsScreen"))),
                  route("concierge", page(QStringLiteral("VaultConciergeSectionScreen")),
                        {route("apply", page(QStringLiteral("ConciergeApplyFlowScreen"))),
                         route("dashboard", page(QStringLiteral("ConciergeDashboardScreen")))}),
                  route("legacy-preview", gated(QStringLiteral("LegacyPreviewScreen"), noLanguage)),
                  redirectRoute("room-detail", toHomePossessions),
                  redirectRoute("edit-room", toHomePossessions),
                  redirectRoute("my-identity", toMyIdentity()),
                  redirectRoute(":sectionId/edit/my-identity", toMyIdentity()),
                  route(":sectionId", gated(QStringLiteral("SectionScreen"), withLanguage, {QStringLiteral("sectionId")}),
                        {route("edit/:schemaSlug",
                               withQuery(gated(QStringLiteral("EntryEditorScreen"), withLanguage, {QStringLiteral("schemaSlug")}),
                                         {{QStringLiteral("id"), QStringLiteral("entryId")},
                                          {QStringLiteral("documentType"), QStringLiteral("documentType")},
                                          {QStringLiteral("focus"), QStringLiteral("focusKey")}}))}),
              }),
        route("/:locale/insights", page(QStringLiteral("InsightsScreen"))),
        route("/:locale/security", page(QStringLiteral("SecurityEducationScreen")),
              {keepingPage(
                  route(":slug", page(QStringLiteral("SecurityChapterScreen"), withLanguage, {QStringLiteral("slug")})))}),
        route("/:locale/recipients", gated(QStringLiteral("RecipientsScreen"), noLanguage)),
        route("/:locale/beneficiaries", page(QStringLiteral("BeneficiariesScreen")),
              {route(":beneficiaryId/assign",
                     page(QStringLiteral("AssignInheritorScreen"), withLanguage, {QStringLiteral("beneficiaryId")}))}),
        route("/:locale/lifecycle", page(QStringLiteral("LifecycleScreen"))),
        route("/:locale/report-death", page(QStringLiteral("ReportDeathScreen"))),
        route("/:locale/confirm-passing", page(QStringLiteral("WitnessVoteScreen"), noLanguage)),
        route("/:locale/assistant", gated(QStringLiteral("AssistantScreen"))),
        route("/:locale/release-window", page(QStringLiteral("ReleaseWindowScreen"), noLanguage),
              {route("delivery", page(QStringLiteral("DeliverySimulationScreen")))}),
        route("/:locale/inbox", page(QStringLiteral("InboxHomeScreen")),
              {route("profile", page(QStringLiteral("InboxProfileScreen")))}),
        route("/:locale/notifications", page(QStringLiteral("NotificationsScreen"), noLanguage),
              {route("preferences", page(QStringLiteral("NotificationPreferencesScreen")))}),
        route("/:locale/professional/find",
              withQuery(page(QStringLiteral("FindProfessionalScreen")), {{QStringLiteral("mode"), QStringLiteral("mode")}})),
        route("/:locale/professional/connections", page(QStringLiteral("ConnectionsScreen"))),
        route("/:locale/professional/:professionalId",
              page(QStringLiteral("ProfessionalProfileScreen"), withLanguage, {QStringLiteral("professionalId")})),
        route("/:locale/professional-review", page(QStringLiteral("ReviewQueueScreen")),
              {route(":reviewId", page(QStringLiteral("ReviewCeremonyScreen"), noLanguage, {QStringLiteral("reviewId")}))}),
        route("/:locale/pellory", page(QStringLiteral("PelloryProHubScreen")),
              {route(":wizardSlug/summary", wizardSummary()),
               route(":wizardSlug/step:step", wizardStep()),
               route(":wizardSlug", always(businessPlaceholder()))}),
        route("/:locale/profile", page(QStringLiteral("ProfileScreen")),
              {route("edit", page(QStringLiteral("ProfileEditScreen")))}),
        route("/:locale/language", page(QStringLiteral("LanguageScreen"))),
        route("/:locale/legal", page(QStringLiteral("LegalHubScreen"))),
        route("/:locale/terms-of-use", page(QStringLiteral("TermsScreen"), noLanguage)),
        route("/:locale/privacy-policy", page(QStringLiteral("PrivacyScreen"), noLanguage)),
        route("/:locale/contact-support", page(QStringLiteral("ContactSupportScreen"), noLanguage)),
        route("/:locale/export-vault", page(QStringLiteral("ExportVaultScreen"), noLanguage)),
        route("/:locale/data-privacy", page(QStringLiteral("DataPrivacyScreen"))),
        route("/:locale/account/export", page(QStringLiteral("ExportDataScreen"), noLanguage)),
        route("/:locale/account/erasure", page(QStringLiteral("ErasureScreen"))),
        route("/:locale/legacy-setup-guides", page(QStringLiteral("LegacyGuidesScreen"))),
        route("/:locale/my-identity",
              withQuery(gated(QStringLiteral("MyIdentityScreen")), {{QStringLiteral("focus"), QStringLiteral("focusKey")}})),
        route("/:locale/tutorial", page(QStringLiteral("TutorialScreen"))),
        route("/:locale/concierge", disclaimed(QStringLiteral("ConciergeScreen")),
              {route("book/:slug", conciergeProfilePage(QStringLiteral("ConciergeBookingFlowScreen"))),
               route("my-bookings", disclaimed(QStringLiteral("ConciergeMyBookingsScreen"))),
               route("directory", disclaimed(QStringLiteral("ConciergeDirectoryScreen")),
                     {route(":slug", conciergeProfilePage(QStringLiteral("ConciergeProfileScreen")))})}),
        route("/:locale/legal-services", page(QStringLiteral("LegalServicesScreen"))),
        route("/:locale/share-case-packet",
              withQuery(page(QStringLiteral("ShareCasePacketScreen")),
                        {{QStringLiteral("professionalId"), QStringLiteral("professionalId")}})),
        route("/:locale/businesses", page(QStringLiteral("BusinessesScreen"))),
        route("/:locale/history", page(QStringLiteral("ActivityHistoryScreen"))),
        route("/:locale/settings", page(QStringLiteral("SettingsScreen"))),
        route("/:locale/help", page(QStringLiteral("HelpScreen")),
              {route("glossary", page(QStringLiteral("GlossaryScreen")))}),
        route("/:locale/gallery", page(QStringLiteral("GalleryScreen"), noLanguage)),
    };
    return routes;
}

// Matches one pattern segment: a fixed text exactly, ":name" any segment,
// "prefix:name" a segment that starts with prefix and has more after it.
bool matchSegment(const QString& pattern, const Location& location, qsizetype index, QHash<QString, QString>& params)
{
    const QString& segment = location.segments.at(index);
    const qsizetype colon = pattern.indexOf(u':');
    // The segment is compared as written, before any decoding, and case counts: neither "Vault"
    // nor "v%61ult" fits "vault".
    if (colon < 0)
        return segment == pattern;
    const QStringView prefix = QStringView(pattern).left(colon);
    // The size test demands something after the prefix: "step" alone does not fit "step:step",
    // while "step3" does and gives step the value "3". For ":name" the prefix is empty, so only an
    // empty segment is refused.
    if (!segment.startsWith(prefix) || segment.size() == prefix.size())
        return false;
    // A '+' stays a plus here, unlike in the query. A name collected before would be overwritten,
    // so the names along one chain have to differ.
    params.insert(pattern.mid(colon + 1), QUrl::fromPercentEncoding(segment.mid(prefix.size()).toUtf8()));
    return true;
}

// The chain and the ends run in parallel, outermost node first. For "/en/vault/pets/edit/dog" the
// ends are 2, 3 and 5, because the last node covers two segments.
struct PartialMatch {
    std::vector<const RouteNode*> chain;
    std::vector<qsizetype> ends; // segment count covered after each node
    QHash<QString, QString> params;
};

// Tries this node at the offset, then its children on what is left, and takes the first chain that
// uses up the whole location. The match is written on success alone, so after a false the caller
// can go on to the next sibling: "/en/vault/concierge/edit/dog" enters the concierge node, finds
// no fitting child there and ends up under ":sectionId".
bool matchNode(const RouteNode& node, const Location& location, qsizetype offset, PartialMatch& match)
{
    // Has to come before the segment tests, as at() needs an index inside the list.
    if (offset + node.pattern.size() > location.segments.size())
        return false;
    // Collected in a copy, since the first segments may fit and add names before a later one
    // fails.
    QHash<QString, QString> params = match.params;
    for (qsizetype i = 0; i < node.pattern.size(); ++i)
        if (!matchSegment(node.pattern.at(i), location, offset + i, params))
            return false;
    const qsizetype end = offset + node.pattern.size();
    PartialMatch extended = match;
    extended.chain.push_back(&node);
    extended.ends.push_back(end);
    extended.params = std::move(params);
    // A node that ends the location wins without a look at its children. One that covers less and
    // has no fitting child fails, so no match leaves segments over.
    if (end == location.segments.size()) {
        match = std::move(extended);
        return true;
    }
    for (const RouteNode& child : node.children)
        if (matchNode(child, location, end, extended)) {
            match = std::move(extended);
            return true;
        }
    return false;
}

std::optional<RouteMatch> buildMatch(const PartialMatch& partial, RouteFrame frame, const Location& location,
                                     const RouteSources& sources)
{
    RouteMatch match;
    match.frame = frame;
    // The patterns in both tables start with ":locale", so the fallback serves only a pattern
    // without it. The first segment is taken as the language whatever its text.
    match.locale = partial.params.value(QStringLiteral("locale"), defaultPageLanguage());
    const QHash<QString, QString> query = location.queryParameters();
    QString pattern;
    // Runs for the parents as well as for the matched node: "/en/concierge/directory/ana" gives
    // three levels, with segment counts 2, 3 and 4. The path parameters of the whole chain are
    // visible to each of them.
    for (size_t i = 0; i < partial.chain.size(); ++i) {
        const RouteNode& node = *partial.chain[i];
        pattern += u'/' + node.pattern.join(u'/');
        const bool leaf = i + 1 == partial.chain.size();
        // A parent is shown for its own location, which has no query.
        const RouteArgs args{match.locale, partial.params, leaf ? query : QHash<QString, QString>{}, sources};
        // The outermost redirect wins should a chain hold several. The loop goes on after one is
        // found, so the levels are complete in either case.
        if (node.redirect && !match.redirect)
            match.redirect = node.redirect(args);
        MatchedLevel level;
        level.segmentCount = partial.ends[i];
        if (node.build)
            level.page = node.build(args);
        // This is the full pattern, not the location: "/en/security/a" and "/en/security/b" both
        // get "/:locale/security/:slug", which lets the two be recognised as one page.
        if (node.keepsPage)
            level.identityPattern = pattern;
        match.levels.append(std::move(level));
    }
    return match;
}

} // namespace

// Nothing comes back for "/" or "/en", as each top-level pattern needs at least two segments.
std::optional<RouteMatch> matchRoute(const Location& location, const RouteSources& sources)
{
    for (const auto& [routes, frame] : {std::pair{&outsideRoutes(), RouteFrame::Outside}, std::pair{&shellRoutes(), RouteFrame::Shell}})
        for (const RouteNode& node : *routes) {
            PartialMatch partial;
            if (matchNode(node, location, 0, partial))
                return buildMatch(partial, frame, location, sources);
        }
    return std::nullopt;
}

namespace {

// Writes a parent before its children, in table order. Routes that only redirect are included, as
// neither build nor redirect is looked at.
void collectPatterns(const std::vector<RouteNode>& nodes, const QString& parent, QStringList& out)
{
    for (const RouteNode& node : nodes) {
        const QString pattern = parent + u'/' + node.pattern.join(u'/');
        out.append(pattern);
        collectPatterns(node.children, pattern, out);
    }
}

PendingPage pending(const char* type, const char* titleKey, const char* icon)
{
    return {QString::fromLatin1(type), QString::fromLatin1(titleKey), QString::fromLatin1(icon)};
}

} // namespace

QStringList routePatterns()
{
    QStringList patterns;
    collectPatterns(outsideRoutes(), QString(), patterns);
    collectPatterns(shellRoutes(), QString(), patterns);
    return patterns;
}

// The types are spelled as in the page() calls of the route tables, because findPendingPage
// compares them exactly.
const QList<PendingPage>& pendingPages()
{
    static const QList<PendingPage> pages{
        // Outside the shell.
        // The vault.
        // Security education.
        // Beneficiaries and delivery.
        // The assistant and notifications.
        pending("NotificationPreferencesScreen", "pageTitleNotificationPreferences", "notifications_active"),
        // Concierge.
        pending("ConciergeScreen", "routeTitleConcierge", "support_agent"),
        pending("ConciergeBookingFlowScreen", "routeTitleConcierge", "event"),
        pending("ConciergeMyBookingsScreen", "routeTitleMyBookings", "event_note"),
        // The account, settings and help.
        pending("LegalHubScreen", "routeTitleLegal", "gavel"),
        pending("TermsScreen", "routeTitleTerms", "description"),
        pending("PrivacyScreen", "routeTitlePrivacy", "privacy_tip"),
        pending("ContactSupportScreen", "routeTitleContactSupport", "support"),
        pending("DataPrivacyScreen", "routeTitleDataPrivacy", "policy"),
        pending("ExportDataScreen", "routeTitleExportData", "download"),
        pending("ErasureScreen", "routeTitleErasure", "delete_forever"),
        pending("LegacyGuidesScreen", "routeTitleLegacyGuides", "vpn_key"),
        pending("GlossaryScreen", "routeTitleGlossary", "library_books"),
    };
    return pages;
}

// The pointer leads into the static list, so it stays valid after the call and the caller must not
// delete it. Null means the type has no entry.
const PendingPage* findPendingPage(const QString& type)
{
    for (const PendingPage& page : pendingPages())
        if (page.type == type)
            return &page;
    return nullptr;
}

} // namespace tav
