/*
 * Checks which title and back flag a path gives to the frame around its page. A table row goes
 * through metaOf, which looks up the messages of the row's language and calls routeMeta, and
 * titleText turns the optional title into text that can be compared. The first table walks the
 * rules in English, the second varies the language, and the last test looks at how the language
 * segment is taken off. The tests share no state, so one row cannot influence another.
 */
#include "app/router/route_meta.h"
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

using namespace tav;

namespace {

// The code serves twice: routeMeta takes it as the language of the path, and it picks the messages
// the titles come from. It has to match the first segment of the path, as "fr" does in
// "/fr/legal".
RouteMeta metaOf(const QString& path, const QString& code)
{
    return routeMeta(path, code, lookupAppLocalizations(code), catalogueSectionTitle);
}

// An absent title and an empty one are different results. The marker text keeps them apart, so a
// row that expects no title fails on an empty one.
QString titleText(const RouteMeta& meta) { return meta.title.value_or(QStringLiteral("<none>")); }

} // namespace

// One path per rule, in the rules' order: a typo in a message key would show
// the key itself, and a rule tried too early or too late gives another title.
TEST(RouteMeta, EveryRuleGivesItsEnglishTitleAndBackFlag)
{
    struct Case {
        const char* path;
        const char* title;
        // Independent of the title: "/en/recipients" has no title but sets the flag, while
        // "/en/beneficiaries" has a title and leaves it unset.
        bool back;
    };
    // Neighbouring rows pin the order. "/en/professional/find" must not be taken for a profile, as
    // "/en/professional/42" is, and "/en/vault/nothing-here" gets the general vault title because
    // no named page or section claims it. The last row is a path without a title of its own, which
    // still sets the back flag.
    const Case cases[] = {
        {"/en/vault/security-delivery", "Delivery & Activation", true},
        {"/en/vault/access-roles", "Access & Roles", true},
        {"/en/vault/business-recipients", "Business Recipients", true},
        {"/en/vault/quick-add-items", "Quick add items", true},
        {"/en/vault/legacy-preview", "Legacy Preview", true},
        {"/en/vault/vault-detail", "Vault Detail", true},
        {"/en/vault/vault-settings", "Vault settings", true},
        {"/en/vault/professional-review", "Professional review", true},
        {"/en/vault/concierge", "Concierge", true},
        {"/en/vault/concierge/apply", "Become a Testavia Concierge", true},
        {"/en/vault/concierge/dashboard", "Concierge dashboard", true},
        {"/en/beneficiaries/b7/assign", "Assign inheritor", true},
        {"/en/release-window/delivery", "Delivery preview", true},
        {"/en/professional/find", "Find a Professional", true},
        {"/en/professional/connections", "Connections", true},
        {"/en/professional/42", "Professional profile", true},
        {"/en/professional-review/r1", "Case file", true},
        {"/en/pellory", "Pellory Pro business vault", false},
        {"/en/pellory/legal/step2", "Pellory Pro business vault", true},
        {"/en/security", "How security works", false},
        {"/en/security/zero-knowledge", "How Testavia security works", true},
        {"/en/concierge/directory", "Our concierges", true},
        {"/en/concierge/directory/amira", "Concierge", true},
        {"/en/concierge/book/amira", "Concierge", true},
        {"/en/concierge/my-bookings", "My bookings", true},
        {"/en/vault/home-possessions", "Home and Possessions", true},
        {"/en/vault/personal-identification/edit/passport", "Personal and Identification", true},
        {"/en/vault/nothing-here", "Vault", true},
        {"/en/vault", "Your Vault", false},
        {"/en", "Your Vault", false},
        {"/en/login", "Sign in to my vault", true},
        {"/en/recipients", "<none>", true},
        {"/en/beneficiaries", "Beneficiaries", false},
        {"/en/lifecycle", "Legacy lifecycle", false},
        {"/en/report-death", "Report a passing", true},
        {"/en/confirm-passing", "Confirm a reported passing", true},
        {"/en/assistant", "Vault assistant", true},
        {"/en/professional-review", "Professional Review", false},
        {"/en/release-window", "Release window", true},
        {"/en/insights", "<none>", false},
        {"/en/inbox", "Beneficiary inbox", false},
        {"/en/inbox/profile", "Profile & security", true},
        {"/en/history", "History", true},
        {"/en/notifications", "Notifications", true},
        {"/en/notifications/preferences", "<none>", false},
        {"/en/settings", "Settings", true},
        {"/en/profile", "My Profile", true},
        {"/en/profile/edit", "Edit Profile", true},
        {"/en/language", "Language", true},
        {"/en/legal", "Legal", true},
        {"/en/terms-of-use", "Terms of Use", true},
        {"/en/privacy-policy", "Privacy Policy", true},
        {"/en/contact-support", "Contact Support", true},
        {"/en/export-vault", "Export Vault", true},
        {"/en/data-privacy", "Data & Privacy", true},
        {"/en/account/export", "Export My Data", true},
        {"/en/account/erasure", "Erase Account", true},
        {"/en/legacy-setup-guides", "Protect Your Other Accounts", true},
        {"/en/my-identity", "<none>", false},
        {"/en/legal-services", "Legal Services", true},
        {"/en/share-case-packet", "Share Case Packet", true},
        {"/en/concierge", "Concierge", true},
        {"/en/businesses", "Your businesses", true},
        {"/en/help", "Help & Support", true},
        {"/en/help/glossary", "Glossary", true},
        {"/en/tutorial", "Watch tutorial", true},
        {"/en/gallery", "Design System Gallery", true},
        {"/en/somewhere/else", "<none>", true},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports all wrong rows, each named
    // by its path.
    for (const Case& c : cases) {
        const RouteMeta meta = metaOf(QString::fromUtf8(c.path), QStringLiteral("en"));
        EXPECT_EQ(titleText(meta), QString::fromUtf8(c.title)) << c.path;
        EXPECT_EQ(meta.showBack, c.back) << c.path;
    }
}

// The section rows keep an English title under French and Arabic paths, because that title comes
// from catalogueSectionTitle and not from the messages passed beside it.
TEST(RouteMeta, TitlesFollowTheLanguageOfThePathAndSectionTitlesDoNot)
{
    struct Case {
        const char* path;
        const char* code;
        const char* title;
    };
    // The two Arabic concierge rows expect different words, where English has "Concierge" for both
    // paths. A mix-up of the two messages would go unnoticed in the English table.
    const Case cases[] = {
        {"/fr/vault/concierge", "fr", "Concierge"},
        {"/es/vault/concierge", "es", "Conserje"},
        {"/ar/vault/concierge", "ar", "الكونسيرج"},
        {"/ar/concierge", "ar", "كونسيرج"},
        {"/fr/vault/professional-review", "fr", "Examen professionnel"},
        {"/fr/professional-review", "fr", "Revue professionnelle"},
        {"/fr/vault/concierge/apply", "fr", "Devenir Concierge Testavia"},
        {"/ar/pellory", "ar", "خزينة الأعمال Pellory Pro"},
        {"/es/security/quantum", "es", "Cómo funciona la seguridad de Testavia"},
        {"/fr/vault/nothing-here", "fr", "Coffre"},
        {"/ar/vault/nothing-here", "ar", "الخزنة"},
        {"/es/vault", "es", "Tu bóveda"},
        {"/ar/notifications", "ar", "الإشعارات"},
        {"/fr/legal", "fr", "Mentions légales"},
        {"/fr/vault/home-possessions", "fr", "Home and Possessions"},
        {"/ar/vault/to-be-destroyed/edit/x", "ar", "To Be Destroyed"},
    };
    for (const Case& c : cases) {
        const QString code = QString::fromUtf8(c.code);
        EXPECT_EQ(titleText(metaOf(QString::fromUtf8(c.path), code)), QString::fromUtf8(c.title)) << c.path;
    }
}

// For "/en/vault/en" the first segment goes and "/vault/en" remains, an unknown section titled
// "Vault". Taking out both codes would leave "/vault", whose title is "Your Vault".
TEST(RouteMeta, OnlyTheLeadingLanguageSegmentIsRemoved)
{
    // A rest that merely contains the code elsewhere keeps it.
    EXPECT_EQ(titleText(metaOf(QStringLiteral("/en/vault/en"), QStringLiteral("en"))), QStringLiteral("Vault"));
    EXPECT_EQ(titleText(metaOf(QStringLiteral("/fr/profile/edit"), QStringLiteral("fr"))), QStringLiteral("Modifier le profil"));
}
