/*
 * Builds the application's paths as plain strings, with no state and no check that a page exists.
 * Fixed paths are literals or grow from a shorter builder, so a changed prefix carries to the
 * paths built on it. Text that comes from data goes through encoded() before it is joined, while
 * the separators around it are added raw. Optional values become a query and are left out when
 * empty. The sign-in pair works the other way round: it takes a location apart, decides whether it
 * may be returned to, and packs it into the query of the sign-in path.
 */
#include "navigation/routes.h"

#include <QUrl>

#include <algorithm>

namespace tav::Routes {

namespace {

// One path segment or query value holding data.
QString encoded(const QString& data) { return QString::fromLatin1(QUrl::toPercentEncoding(data)); }

} // namespace

QString start() { return QStringLiteral("/"); }
QString vault() { return QStringLiteral("/vault"); }
// The id "a/b" gives "/vault/a%2Fb": the slash added here separates, the one in the id does not.
QString vaultSection(const QString& sectionId) { return vault() + u'/' + encoded(sectionId); }

QString entryEditor(const QString& sectionId, const QString& schemaSlug, const QString& entryId)
{
    QString path = vaultSection(sectionId) + QStringLiteral("/edit/") + encoded(schemaSlug);
    // An empty id leaves the query out altogether, which is what marks the entry as new. With an
    // id the path ends like "/edit/will?id=42".
    if (!entryId.isEmpty())
        path += QStringLiteral("?id=") + encoded(entryId);
    return path;
}

QString newEntryOfType(const QString& sectionId, const QString& schemaSlug, const QString& documentType)
{
    // Called without an entry id, so the path has no query yet and "?documentType=" can start one.
    // Passing an id here would produce a second '?'.
    const QString path = entryEditor(sectionId, schemaSlug);
    return documentType.isEmpty() ? path : path + QStringLiteral("?documentType=") + encoded(documentType);
}

QString accessRoles() { return QStringLiteral("/vault/access-roles"); }
QString businessRecipients() { return QStringLiteral("/vault/business-recipients"); }
QString securityDelivery() { return QStringLiteral("/vault/security-delivery"); }
QString legacyPreview() { return QStringLiteral("/vault/legacy-preview"); }
QString vaultProfessionalReview() { return QStringLiteral("/vault/professional-review"); }
QString vaultSettings() { return QStringLiteral("/vault/vault-settings"); }

QString businessWizardStep(const QString& wizardSlug, int step)
{
    // The number is joined to "step" without a slash: slug "tax" and step 2 give
    // "/pellory/tax/step2".
    return QStringLiteral("/pellory/") + encoded(wizardSlug) + QStringLiteral("/step") + QString::number(step);
}

QString businessWizardSummary(const QString& wizardSlug)
{
    return QStringLiteral("/pellory/") + encoded(wizardSlug) + QStringLiteral("/summary");
}

QString pelloryHub() { return QStringLiteral("/pellory"); }

QString businesses() { return QStringLiteral("/businesses"); }
// An empty field passes through focusing() and leaves the bare path.
QString myIdentity(const QString& focusField) { return focusing(QStringLiteral("/my-identity"), focusField); }

QString focusing(const QString& route, const QString& key)
{
    if (key.isEmpty())
        return route;
    // The route may already carry a query, so the separator depends on it: "/my-identity" gets
    // "?focus=name", while an editor path ending in "?id=42" gets "&focus=name".
    return route + (route.contains(u'?') ? u'&' : u'?') + QStringLiteral("focus=") + encoded(key);
}
QString insights() { return QStringLiteral("/insights"); }

QString onboarding() { return QStringLiteral("/onboarding"); }
QString onboardingDone() { return QStringLiteral("/onboarding/done"); }
QString onboardingCarousel() { return QStringLiteral("/onboarding-carousel"); }
QString login() { return QStringLiteral("/login"); }

QString loginReturningTo(const QString& location)
{
    // "/en/assistant?x=1": the language is the first segment, and the sign-in
    // page shows the way back in the language it is shown in.
    if (!location.startsWith(u'/'))
        return login();
    // Searching from index 1 skips the leading slash. In "/en/assistant?x=1" the next slash is at
    // 3, so the rest is "/assistant?x=1".
    const qsizetype rest = location.indexOf(u'/', 1);
    // A location that is only a language, such as "/en", leaves an empty path, which afterSignIn()
    // turns into the vault.
    const QString path = rest < 0 ? QString() : location.mid(rest);
    const QString target = afterSignIn(path);
    // The vault is where a sign-in leads anyway, so it needs no "next". Any other target is
    // encoded whole, which keeps its own '?' and '&' inside the one value: "/assistant?x=1"
    // becomes "/login?next=%2Fassistant%3Fx%3D1".
    return target == vault() ? login() : login() + QStringLiteral("?next=") + encoded(target);
}

// Used when building the sign-in path and callable from QML on its own, so it makes no assumption
// about its input. Whatever fails a test, an empty string included, becomes the vault, and what
// passes is returned unchanged. "//host/x" is refused because two leading slashes name a host in a
// URL. A raw ':' is refused anywhere, even in a query, so "/a?t=10:30" also leads to the vault.
QString afterSignIn(const QString& returnTo)
{
    // Only a path inside the application: one leading '/', no scheme or host,
    // nothing that leads back to the sign-in page itself.
    const bool inside = returnTo.startsWith(u'/') && !returnTo.startsWith(QLatin1String("//"))
                        && !returnTo.contains(u'\\') && !returnTo.contains(u':')
                        && std::none_of(returnTo.cbegin(), returnTo.cend(), [](QChar c) { return c.unicode() < 0x20; });
    if (!inside)
        return vault();
    // The query and fragment are cut off for the comparison only, so "/login?next=x" is still
    // recognised as the sign-in page.
    const QString path = returnTo.section(u'?', 0, 0).section(u'#', 0, 0);
    // The added slash limits the prefix test to pages below the sign-in page; a path like
    // "/login-help" would pass. The start page is refused too, since it may itself lead to
    // sign-in.
    if (path == login() || path.startsWith(login() + u'/') || path == u"/")
        return vault();
    return returnTo;
}
QString setup() { return QStringLiteral("/setup"); }
QString security() { return QStringLiteral("/security"); }
QString securityChapter(const QString& slug) { return security() + u'/' + encoded(slug); }

QString inbox() { return QStringLiteral("/inbox"); }
QString inboxProfile() { return QStringLiteral("/inbox/profile"); }
QString confirmPassing() { return QStringLiteral("/confirm-passing"); }
QString reportDeath() { return QStringLiteral("/report-death"); }

QString assignInheritor(const QString& beneficiaryId)
{
    return QStringLiteral("/beneficiaries/") + encoded(beneficiaryId) + QStringLiteral("/assign");
}

QString recipients() { return QStringLiteral("/recipients"); }
QString notifications() { return QStringLiteral("/notifications"); }
QString history() { return QStringLiteral("/history"); }
QString legalServices() { return QStringLiteral("/legal-services"); }
QString exportVault() { return QStringLiteral("/export-vault"); }
QString contactSupport() { return QStringLiteral("/contact-support"); }
QString profile() { return QStringLiteral("/profile"); }
QString profileEdit() { return profile() + QStringLiteral("/edit"); }
QString settings() { return QStringLiteral("/settings"); }
QString language() { return QStringLiteral("/language"); }
QString notificationPreferences() { return notifications() + QStringLiteral("/preferences"); }
QString dataPrivacy() { return QStringLiteral("/data-privacy"); }
QString accountExport() { return QStringLiteral("/account/export"); }
QString accountErasure() { return QStringLiteral("/account/erasure"); }
QString legal() { return QStringLiteral("/legal"); }
QString termsOfUse() { return QStringLiteral("/terms-of-use"); }
QString privacyPolicy() { return QStringLiteral("/privacy-policy"); }
QString legacySetupGuides() { return QStringLiteral("/legacy-setup-guides"); }
QString help() { return QStringLiteral("/help"); }
QString glossary() { return help() + QStringLiteral("/glossary"); }
QString tutorial() { return QStringLiteral("/tutorial"); }
// Not the page of legacyPreview(), whose path has "/vault" in front of the same last segment.
QString walkthrough() { return QStringLiteral("/legacy-preview"); }
QString concierge() { return QStringLiteral("/concierge"); }
QString conciergeDirectory() { return concierge() + QStringLiteral("/directory"); }
QString conciergeMyBookings() { return concierge() + QStringLiteral("/my-bookings"); }
QString conciergeProfile(const QString& slug) { return conciergeDirectory() + u'/' + encoded(slug); }

QString conciergeBooking(const QString& slug, const QString& date)
{
    const QString path = concierge() + QStringLiteral("/book/") + encoded(slug);
    // Without a date the flow opens on no particular day, and the path carries no query.
    return date.isEmpty() ? path : path + QStringLiteral("?date=") + encoded(date);
}
QString vaultConcierge() { return vault() + QStringLiteral("/concierge"); }
QString conciergeApply() { return vaultConcierge() + QStringLiteral("/apply"); }
QString conciergeDashboard() { return vaultConcierge() + QStringLiteral("/dashboard"); }
QString findProfessional(const QString& mode)
{
    const QString path = QStringLiteral("/professional/find");
    return mode.isEmpty() ? path : path + QStringLiteral("?mode=") + encoded(mode);
}
QString professionalProfile(const QString& professionalId)
{
    return QStringLiteral("/professional/") + encoded(professionalId);
}
QString professionalConnections() { return QStringLiteral("/professional/connections"); }
// Distinct from vaultProfessionalReview(), which is the page of the same name under "/vault".
QString reviewQueue() { return QStringLiteral("/professional-review"); }
QString reviewCeremony(const QString& reviewId) { return reviewQueue() + u'/' + encoded(reviewId); }
QString shareCasePacket(const QString& professionalId)
{
    const QString path = QStringLiteral("/share-case-packet");
    return professionalId.isEmpty() ? path : path + QStringLiteral("?professionalId=") + encoded(professionalId);
}
QString releaseWindow() { return QStringLiteral("/release-window"); }
QString releaseWindowDelivery() { return QStringLiteral("/release-window/delivery"); }

} // namespace tav::Routes
