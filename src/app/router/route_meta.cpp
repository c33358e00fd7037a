/*
 * Works out the title and the Back flag shown above a page by cutting the language out of its path
 * and running the rest through an ordered rule table. The first rule that fits ends the search, so
 * a narrow rule has to stand above a wider one that covers it. A rule names a message key or no
 * title at all; paths inside a vault section ask the caller's sectionTitle first and use the
 * rule's key when it has no answer. The table closes with a rule that fits any path, so the search
 * cannot come up empty.
 */
#include "app/router/route_meta.h"

#include "l10n/app_localizations.h"

#include <array>

namespace tav {

namespace {

// Is compares the whole rest of the path, BeginsWith its start. VaultSection does not read the
// rule's text; it asks vaultSectionId, which tests for "/vault/" itself.
enum class Fit { Is, BeginsWith, VaultSection };

// The key is looked up in the message set once the rule fits, and back goes into the result as it
// is. In kRules, "/professional/find" must stay above the "/professional/" prefix, or it would get
// the profile title.
struct Rule {
    Fit fit;
    const char16_t* text;
    const char* key; // nullptr: no title
    bool back;
};

// Tried in this order; the first that fits the rest of the path gives the result.
constexpr std::array<Rule, 66> kRules{{
    {Fit::Is, u"/vault/security-delivery", "routeTitleSecurityDelivery", true},
    {Fit::Is, u"/vault/access-roles", "routeTitleAccessRoles", true},
    {Fit::Is, u"/vault/business-recipients", "routeTitleBusinessRecipients", true},
    {Fit::Is, u"/vault/quick-add-items", "routeTitleQuickAddItems", true},
    {Fit::Is, u"/vault/legacy-preview", "routeTitleLegacyPreview", true},
    {Fit::Is, u"/vault/vault-detail", "routeTitleVaultDetail", true},
    {Fit::Is, u"/vault/vault-settings", "routeTitleVaultSettings", true},
    {Fit::Is, u"/vault/professional-review", "routeTitleVaultProfessionalReview", true},
    {Fit::Is, u"/vault/concierge", "routeTitleVaultConcierge", true},
    {Fit::Is, u"/vault/concierge/apply", "routeTitleConciergeApply", true},
    {Fit::Is, u"/vault/concierge/dashboard", "routeTitleConciergeDashboard", true},
    {Fit::BeginsWith, u"/beneficiaries/", "routeTitleAssignInheritor", true},
    {Fit::Is, u"/release-window/delivery", "routeTitleDeliveryPreview", true},
    {Fit::Is, u"/professional/find", "routeTitleFindProfessional", true},
    {Fit::Is, u"/professional/connections", "routeTitleConnections", true},
    {Fit::BeginsWith, u"/professional/", "routeTitleProfessionalProfile", true},
    {Fit::BeginsWith, u"/professional-review/", "routeTitleCaseFile", true},
    {Fit::Is, u"/pellory", "routeTitlePelloryPro", false},
    {Fit::BeginsWith, u"/pellory/", "routeTitlePelloryPro", true},
    {Fit::Is, u"/security", "routeTitleSecurity", false},
    {Fit::BeginsWith, u"/security/", "routeTitleSecurityChapter", true},
    {Fit::Is, u"/concierge/directory", "routeTitleConciergeDirectory", true},
    {Fit::BeginsWith, u"/concierge/directory/", "routeTitleConcierge", true},
    {Fit::BeginsWith, u"/concierge/book/", "routeTitleConcierge", true},
    {Fit::Is, u"/concierge/my-bookings", "routeTitleMyBookings", true},
    {Fit::VaultSection, u"/vault/", "routeTitleVault", true},
    {Fit::Is, u"/vault", "routeTitleYourVault", false},
    {Fit::Is, u"", "routeTitleYourVault", false},
    {Fit::Is, u"/login", "routeTitleLogin", true},
    {Fit::Is, u"/recipients", nullptr, true},
    {Fit::Is, u"/beneficiaries", "routeTitleBeneficiaries", false},
    {Fit::Is, u"/lifecycle", "routeTitleLifecycle", false},
    {Fit::Is, u"/report-death", "routeTitleReportDeath", true},
    {Fit::Is, u"/confirm-passing", "routeTitleConfirmPassing", true},
    {Fit::Is, u"/assistant", "routeTitleAssistant", true},
    {Fit::Is, u"/professional-review", "routeTitleProfessionalReview", false},
    {Fit::Is, u"/release-window", "routeTitleReleaseWindow", true},
    {Fit::Is, u"/insights", nullptr, false},
    {Fit::Is, u"/inbox", "routeTitleInbox", false},
    {Fit::Is, u"/inbox/profile", "routeTitleInboxProfile", true},
    {Fit::Is, u"/history", "routeTitleHistory", true},
    {Fit::Is, u"/notifications", "routeTitleNotifications", true},
    {Fit::Is, u"/notifications/preferences", nullptr, false},
    {Fit::Is, u"/settings", "routeTitleSettings", true},
    {Fit::Is, u"/profile", "routeTitleProfile", true},
    {Fit::Is, u"/profile/edit", "routeTitleProfileEdit", true},
    {Fit::Is, u"/language", "routeTitleLanguage", true},
    {Fit::Is, u"/legal", "routeTitleLegal", true},
    {Fit::Is, u"/terms-of-use", "routeTitleTerms", true},
    {Fit::Is, u"/privacy-policy", "routeTitlePrivacy", true},
    {Fit::Is, u"/contact-support", "routeTitleContactSupport", true},
    {Fit::Is, u"/export-vault", "routeTitleExportVault", true},
    {Fit::Is, u"/data-privacy", "routeTitleDataPrivacy", true},
    {Fit::Is, u"/account/export", "routeTitleExportData", true},
    {Fit::Is, u"/account/erasure", "routeTitleErasure", true},
    {Fit::Is, u"/legacy-setup-guides", "routeTitleLegacyGuides", true},
    {Fit::Is, u"/my-identity", nullptr, false},
    {Fit::Is, u"/legal-services", "routeTitleLegalServices", true},
    {Fit::Is, u"/share-case-packet", "routeTitleShareCasePacket", true},
    {Fit::Is, u"/concierge", "routeTitleConcierge", true},
    {Fit::Is, u"/businesses", "routeTitleBusinesses", true},
    {Fit::Is, u"/help", "routeTitleHelp", true},
    {Fit::Is, u"/help/glossary", "routeTitleGlossary", true},
    {Fit::Is, u"/tutorial", "routeTitleTutorial", true},
    {Fit::Is, u"/gallery", "routeTitleGallery", true},
    {Fit::BeginsWith, u"", nullptr, true}, // anything else
}};

// A path below "/vault/" with at least two segments names a section by its
// second segment.
std::optional<QString> vaultSectionId(const QString& rest)
{
    // The trailing slash keeps "/vault" itself out, so that path goes on to its own rule.
    if (!rest.startsWith(u"/vault/"))
        return std::nullopt;
    const QStringList segments = rest.split(u'/', Qt::SkipEmptyParts);
    // "/vault/" alone leaves one segment and so names no section.
    if (segments.size() < 2)
        return std::nullopt;
    // "/vault/pets/edit/dog" splits into vault, pets, edit and dog, so a page deeper in a section
    // still yields "pets".
    return segments.at(1);
}

} // namespace

RouteMeta routeMeta(const QString& path, const QString& code, const AppLocalizations& messages,
                    const std::function<std::optional<QString>(const QString&)>& sectionTitle)
{
    QString rest = path;
    // The extra 1 is the slash: "/en/vault" with "en" loses three characters and becomes "/vault",
    // while "/en" becomes empty and meets the Is rule with the empty text. A path without the code
    // is matched as it stands.
    if (const qsizetype at = rest.indexOf(u'/' + code); at >= 0)
        rest.remove(at, code.size() + 1);

    for (const Rule& rule : kRules) {
        const QStringView text(rule.text);
        RouteMeta meta{std::nullopt, rule.back};
        // Inside this switch, continue moves on to the next rule, while break leaves the switch
        // with a rule that fits and goes on to its title.
        switch (rule.fit) {
        case Fit::Is:
            if (rest != text)
                continue;
            break;
        case Fit::BeginsWith:
            if (!rest.startsWith(text))
                continue;
            break;
        case Fit::VaultSection: {
            const std::optional<QString> sectionId = vaultSectionId(rest);
            if (!sectionId)
                continue;
            // A title from sectionTitle is returned as it is, without passing through the
            // messages. An id it does not know falls to the rule's own key, "routeTitleVault".
            if (std::optional<QString> title = sectionTitle(*sectionId))
                return {std::move(title), rule.back};
            break;
        }
        }
        // Without a key the title stays unset, which is not the same as an empty title.
        if (rule.key)
            meta.title = messages.text(QString::fromLatin1(rule.key));
        return meta;
    }
    // Not reached while the last rule fits every path; it keeps the function from running off its
    // end should that rule go.
    return {};
}

RouteMeta notFoundMeta()
{
    return {QStringLiteral("Not found"), false};
}

QString notFoundText(const QString& path)
{
    return QStringLiteral("Route not found: ") + path;
}

QString unknownPageText(const QString& type)
{
    return QStringLiteral("Page not found: ") + type;
}

} // namespace tav
