// The access-roles page: its vocabularies and rules alone, the page state
// over the customer-surface store of a scope, the section chips, and the page
// in the root view, granted and changed from the keyboard; with pictures.
#include "app/router/router.h"
#include "design/tav_theme.h"
#include "features/pellory/access/access_roles_page.h"
#include "features/pellory/access/access_vocabulary.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "prefs/preferences.h"
#include "session/owner_key_material.h"
#include "session/session_scope.h"
#include "session/vault_session.h"
#include "support/icon_glyphs.h"
#include "support/quick_probe.h"
#include "support/stored_preference.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/personal_recipients_source.h"
#include "surface/surface_scope.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace tav;

namespace tav {
// The messages by field, for a failed comparison.
void PrintTo(const GrantErrors& e, std::ostream* os)
{
    *os << "{recipientId: " << e.recipientId.toStdString() << ", roleType: " << e.roleType.toStdString()
        << ", sections: " << e.sections.toStdString() << ", permissionLevel: " << e.permissionLevel.toStdString() << "}";
}
} // namespace tav
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleByName;

namespace {

// The vocabulary test runs through all four, so a text missing in a single language fails under
// that language's trace.
const QStringList languages{QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("ar")};

// The stored customer-surface document of the fixture: two personal
// recipients with e-mails of one domain, one of another, one without, one
// whose name looks like markup, and a business recipient; no grants.
QString fixtureDocument()
{
    return test::storedPreferenceText(QStringLiteral(TAV_ACCESS_FIXTURE), customerSurfaceKey);
}

// The starting values of a scope's store: the customer-surface document and the stored locale.
// Tests pass an empty hash instead when they need a page without recipients, or a document of
// their own for grants and events the page could not create.
QHash<QString, PreferenceStore::Value> fixture(const QString& locale = QStringLiteral("en"))
{
    return {{customerSurfaceKey, fixtureDocument()}, {PrefKeys::locale, locale}};
}

// Lists the keys in the order the JSON object yields them, so a comparison checks the order too:
// the tests expect "role_type" ahead of "permission_level", which is not alphabetical. Absent
// details give an empty list, just as an empty object does.
QStringList keysOf(const std::optional<FreeJson>& details)
{
    QStringList keys;
    if (details)
        for (auto it = details->json().begin(); it != details->json().end(); ++it)
            keys.append(QString::fromStdString(it.key()));
    return keys;
}

// The page state over a scope's store, without a view; the owner's e-mail is
// the test's.
struct State {
    explicit State(QHash<QString, PreferenceStore::Value> initial = fixture()) : t(std::move(initial))
    {
        // The page is handed a function, not a value, so a test may set ownerEmail after
        // construction and still have it used by the next grant. The function captures this State,
        // which must therefore stay where it was built.
        page.attach(surface(), [this] { return ownerEmail; });
    }
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    // A whole form for a recipient, granted.
    bool grantTo(const QString& recipientId, const QStringList& sections = {QStringLiteral("Legal")})
    {
        page.pick(recipientId);
        page.setRoleType(QStringLiteral("Notary"));
        // Set after any template the test has applied, so the grant carries "Edit" but keeps the
        // template's name. That is why an overview line can read "3 sections · Edit · Compliance
        // Officer" although that template sets "Read-Only".
        page.setPermissionLevel(QStringLiteral("Edit"));
        // Toggling takes out a section that is already chosen, so a test that applied a template
        // passes an empty list. Toggling "Legal" after "Tax Advisor" would leave only "Financial".
        for (const QString& key : sections)
            page.toggleSection(key);
        return page.grant();
    }
    // The row comes back by value, as it stands at the time of the call; after a change it has to
    // be fetched again.
    AccessGrantRow grant(int i) const { return page.grants()->row<AccessGrantRow>(i); }
    AccessEventRow event(int i) const { return page.events()->row<AccessEventRow>(i); }

    // Declared ahead of the page so that it is built first and destroyed last: the page is
    // attached to the store this scope owns.
    TestScope t;
    QString ownerEmail;
    AccessRolesPage page;
};

} // namespace

namespace {

// Personal recipients kept outside the store, as the recipients feature offers them.
class KeptRecipients final : public PersonalRecipientsSource {
public:
    QCoro::Task<QList<DemoRecipient>> personalRecipients() override
    {
        // Counted so that a test can tell a page which never asked for recipients from one which
        // asked and dropped the answer.
        ++reads;
        DemoRecipient youssef;
        youssef.id = QStringLiteral("repo-7");
        youssef.scope = QStringLiteral("personal");
        youssef.name = QStringLiteral("Youssef Haddad");
        youssef.email = QStringLiteral("youssef@example.org");
        co_return QList<DemoRecipient>{youssef};
    }
    int reads = 0;
};

} // namespace

TEST(AccessRolesPageState, OffersTheOwnersPersonalRecipientsWhileTheVaultIsUnlocked)
{
    TestScope t;
    // Declared before the page, which receives its address, so that it is still there when the
    // page is destroyed.
    KeptRecipients kept;
    VaultSessionController& session = t.scope->feature<SessionScope>().session();
    AccessRolesPage page;
    page.attach(t.scope->feature<SurfaceScope>().demoSurface(), [] { return QString(); }, &kept, &session);
    const auto form = [&](const QString& typed) {
        page.typeName(typed);
        page.setRoleType(QStringLiteral("Notary"));
        page.setPermissionLevel(QStringLiteral("Edit"));
        // The lambda runs several times on one page. Toggling without this check would take
        // "Legal" out again on the second run, and a later grant would fail for want of a section.
        if (page.sections().isEmpty())
            page.toggleSection(QStringLiteral("Legal"));
    };

    // Locked: nothing to choose, and the page says why; a typed name matches nobody.
    EXPECT_EQ(page.nameHint(), QStringLiteral("Unlock your vault to choose a recipient"));
    form(QStringLiteral("Youssef Haddad"));
    EXPECT_FALSE(page.grant());
    EXPECT_EQ(page.errors().recipientId,
              QStringLiteral("No recipient is named \u201cYoussef Haddad\u201d. Choose one from the list."));
    // While locked the page must not even ask the source; hiding an answer it had already fetched
    // would not be enough.
    EXPECT_EQ(kept.reads, 0);

    // Unlocked: offered, and the typed name chooses them.
    session.unlock(QStringLiteral("owner"), QStringLiteral("token"), std::make_shared<OwnerKeyMaterial>());
    // The recipients arrive asynchronously after the unlock. Until they do the page may show the
    // hint for an empty list, so the wait ends only when both that hint and the locked one are
    // gone.
    ASSERT_TRUE(test::waitUntil([&] { return page.nameHint() != QStringLiteral("Unlock your vault to choose a recipient")
                                                 && page.nameHint() != QStringLiteral("Add a personal recipient first\u2026"); }));
    form(QStringLiteral("Yous"));
    ASSERT_EQ(page.suggestions()->rowCount(), 1);
    EXPECT_EQ(page.suggestions()->row<AccessSuggestion>(0).name, QStringLiteral("Youssef Haddad"));
    // Nothing is picked from the list here. The typed text alone must identify the recipient, with
    // outer blanks and letter case ignored, whereas "Yous" above was only a part of the name and
    // served to filter.
    form(QStringLiteral("  youssef haddad "));
    ASSERT_TRUE(page.grant()) << page.errors().recipientId.toStdString();
    EXPECT_EQ(page.grants()->row<AccessGrantRow>(0).person, QStringLiteral("Youssef Haddad"));

    // Locked again: no longer offered.
    session.signOut();
    // Checked without waiting: the page has to have dropped the recipients by the time signOut()
    // returns, so no event loop turn can show them on a locked vault.
    EXPECT_EQ(page.nameHint(), QStringLiteral("Unlock your vault to choose a recipient"));
    form(QStringLiteral("Yous"));
    EXPECT_EQ(page.suggestions()->rowCount(), 0);
}

TEST(AccessVocabulary, EveryValueHasItsTextInEveryLanguageAndStrangersReadAsThemselves)
{
    for (const QString& code : languages) {
        SCOPED_TRACE(code.toStdString());
        const AppLocalizations& m = lookupAppLocalizations(code);
        // A key missing from a message set would show as the key itself.
        for (const QString& role : accessRoleTypes())
            EXPECT_FALSE(accessRoleLabel(m, role).startsWith(u"accessRole")) << role.toStdString();
        for (const QString& level : accessPermissionLevels())
            EXPECT_FALSE(accessPermissionLabel(m, level).startsWith(u"accessPermission")) << level.toStdString();
        for (const PermissionTemplate& t : permissionTemplates()) {
            EXPECT_FALSE(accessTemplateName(m, t.name).startsWith(u"accessTemplate")) << t.name.toStdString();
            EXPECT_FALSE(accessTemplateDescription(m, t.name, QString()).startsWith(u"accessTemplate")) << t.name.toStdString();
        }
        for (const char* status : {"active", "paused", "revoked", "expired", "pending_confirmation"})
            EXPECT_FALSE(accessStatusLabel(m, QString::fromLatin1(status)).startsWith(u"accessStatus")) << status;
        for (const char* type : {"granted", "paused", "revoked", "reactivated", "modified", "access_viewed",
                                 "document_uploaded", "export_requested", "other"})
            EXPECT_FALSE(describeAccessEvent(m, QString::fromLatin1(type)).startsWith(u"accessEvent")) << type;

        // Values outside the vocabulary fall into two groups. Roles, levels and templates are
        // shown as stored, and a template's description falls back to the text passed in; an
        // unknown status reads like "pending_confirmation" and an unknown event like "other".
        EXPECT_EQ(accessRoleLabel(m, QStringLiteral("Chef")), QStringLiteral("Chef"));
        EXPECT_EQ(accessPermissionLabel(m, QStringLiteral("Owner")), QStringLiteral("Owner"));
        EXPECT_EQ(accessTemplateName(m, QStringLiteral("Custom")), QStringLiteral("Custom"));
        EXPECT_EQ(accessTemplateDescription(m, QStringLiteral("Custom"), QStringLiteral("mine")), QStringLiteral("mine"));
        EXPECT_EQ(accessStatusLabel(m, QStringLiteral("frozen")), accessStatusLabel(m, QStringLiteral("pending_confirmation")));
        EXPECT_EQ(describeAccessEvent(m, QStringLiteral("shredded")), describeAccessEvent(m, QStringLiteral("other")));
    }
    // The loops above check only what the lists contain and would pass on a shorter list, so the
    // sizes are pinned here. Adding or dropping a role type or a template needs these numbers
    // changed with it.
    EXPECT_EQ(accessRoleTypes().size(), 22);
    EXPECT_EQ(permissionTemplates().size(), 12);
}

TEST(AccessVocabulary, LabelsFromTheBindingTables)
{
    // The function pointer lets one table cover the five lookups that share a signature. The
    // template description takes a third argument, its default, and is checked by itself at the
    // end.
    const struct {
        const char* language;
        QString (*label)(const AppLocalizations&, const QString&);
        const char* value;
        const char* shown;
    } cases[] = {
        {"fr", accessRoleLabel, "Board Member", "Membre du conseil d'administration"},
        {"es", accessRoleLabel, "Successor-in-Training", "Sucesor en formación"},
        {"ar", accessRoleLabel, "Lawyer / Legal Counsel", "محامٍ / مستشار قانوني"},
        {"en", accessRoleLabel, "HR Manager", "HR Manager"},
        {"fr", accessPermissionLabel, "Full Access", "Accès complet"},
        {"ar", accessPermissionLabel, "Read-Only", "قراءة فقط"},
        {"es", accessTemplateName, "HR Authorized Reviewer", "Revisor autorizado de RR. HH."},
        {"ar", accessStatusLabel, "pending_confirmation", "بانتظار التأكيد"},
        {"fr", describeAccessEvent, "export_requested", "a demandé une exportation"},
        {"en", describeAccessEvent, "access_viewed", "viewed the vault"},
    };
    // The expected texts hold accents and Arabic, so they are read as UTF-8; the language codes
    // are plain ASCII, for which Latin-1 is enough.
    for (const auto& c : cases)
        EXPECT_EQ(c.label(lookupAppLocalizations(QString::fromLatin1(c.language)), QString::fromUtf8(c.value)),
                  QString::fromUtf8(c.shown))
            << c.language << " " << c.value;
    // As QML calls them.
    TestScope t;
    // The language is an argument of the QML functions, so one window can show a French and an
    // Arabic label at once, whatever language the scope itself is set to.
    QuickProbe probe(*t.scope, QByteArray(R"(
        import QtQuick
        import Testavia.Features.Pellory
        Window {
            property string role: AccessVocabulary.roleLabel("fr", "Notary")
            property string level: AccessVocabulary.permissionLabel("ar", "Upload Only")
        })"), {100, 100});
    EXPECT_EQ(probe.window()->property("role").toString(), QStringLiteral("Notaire"));
    EXPECT_EQ(probe.window()->property("level").toString(), QStringLiteral("رفع فقط"));

    const AppLocalizations& en = lookupAppLocalizations(u"en");
    // The shown description, not the record's default.
    EXPECT_EQ(accessTemplateDescription(en, QStringLiteral("Administrator"), QStringLiteral("x")),
              QStringLiteral("Full access except Security & Delivery"));
}

TEST(AccessVocabulary, TheIconsNamedInCodeAreGlyphsOfTheIconSet)
{
    installDesignFonts();
    QStringList icons;
    for (const char* type : {"granted", "paused", "revoked", "reactivated", "other"})
        icons.append(accessEventLook(QString::fromLatin1(type)).icon);
    // Both grants go into one store. The list shows the newest first, so grant(0) is the one just
    // added in each round.
    State s;
    for (const char* status : {"active", "paused"}) {
        DemoSurfaceController::AccessRoleGrant g;
        g.status = QString::fromLatin1(status);
        s.surface().addAccessRole(g);
        for (const AccessGrantAction& action : s.grant(0).actions)
            icons.append(action.icon);
    }
    // Five event icons, two for the active grant (pause, revoke) and two for the paused one
    // (reactivate, revoke) make nine. The count guards the loop below, which would pass on an
    // empty list.
    EXPECT_EQ(icons.size(), 9);
    for (const QString& icon : icons)
        EXPECT_EQ(test::iconGlyphs(icon), 1) << icon.toStdString();
}

TEST(AccessRules, TheDomainRuleDecidesTheStatus)
{
    // A grant starts "active" only when both addresses have the same domain, letter case aside.
    // Two missing domains do not count as equal, so the pair of empty addresses stays pending, as
    // does an owner text without an "@".
    const struct {
        const char* owner;
        const char* recipient;
        const char* status;
    } cases[] = {
        {"A@Example.COM", "b@example.com", "active"},
        {"a@example.com", "b@other.com", "pending_confirmation"},
        {"", "b@example.com", "pending_confirmation"},
        {"a@example.com", "", "pending_confirmation"},
        {"example.com", "b@example.com", "pending_confirmation"},
        {"", "", "pending_confirmation"},
        {"x@b@c", "y@B", "active"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grantStatusFor(QString::fromLatin1(c.owner), QString::fromLatin1(c.recipient)),
                  QString::fromLatin1(c.status))
            << c.owner << " / " << c.recipient;
    // The domain ends at a second "@": "a@b@c" gives "b", which is why "x@b@c" and "y@B" matched
    // above. Text without an "@", or with nothing after it, gives an empty string.
    EXPECT_EQ(emailDomain(QStringLiteral("a@b@c")), QStringLiteral("b"));
    EXPECT_EQ(emailDomain(QStringLiteral("a@")), QString());
    EXPECT_EQ(emailDomain(QStringLiteral("plain")), QString());
}

TEST(AccessRules, SectionToggleRemovesEveryOccurrenceOrAppends)
{
    // In the last row "HR" is held twice and one toggle removes both; taking out only one would
    // leave the chip chosen after the tap. A new key goes to the end, so the order of choosing is
    // kept.
    const struct {
        QStringList before;
        const char* key;
        QStringList after;
    } cases[] = {
        {{}, "HR", {QStringLiteral("HR")}},
        {{QStringLiteral("Legal")}, "HR", {QStringLiteral("Legal"), QStringLiteral("HR")}},
        {{QStringLiteral("HR"), QStringLiteral("Legal"), QStringLiteral("HR")}, "HR", {QStringLiteral("Legal")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toggledSection(c.before, QString::fromLatin1(c.key)), c.after) << c.key;
}

TEST(AccessRules, ButtonsOfEachStatus)
{
    // The lists are compared in order, with "revoke" last wherever there is another action.
    // "revoked" is final and offers nothing; a grant that is pending or expired can only be
    // revoked, not paused or reactivated.
    const struct {
        const char* status;
        QStringList actions;
    } cases[] = {
        {"active", {QStringLiteral("pause"), QStringLiteral("revoke")}},
        {"paused", {QStringLiteral("reactivate"), QStringLiteral("revoke")}},
        {"revoked", {}},
        {"pending_confirmation", {QStringLiteral("revoke")}},
        {"expired", {QStringLiteral("revoke")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(accessActions(QString::fromLatin1(c.status)), c.actions) << c.status;
}

TEST(AccessRolesState, CandidatesArePersonalInCodeUnitOrderAndTheFilterOffersAtMostEight)
{
    State s;
    QStringList names;
    // Opening the list without typing offers all candidates, so the names below show the whole
    // order as well as who is left out: the business recipient of the fixture is missing.
    s.page.openSuggestions();
    for (const AccessSuggestion& row : s.page.suggestions()->rows<AccessSuggestion>())
        names.append(row.name);
    // Code-unit order puts "<" (U+003C) before "A" (U+0041) and "É" (U+00C9) after "Z" (U+005A). A
    // language-aware sort would place Élodie between Ana and Omar and fail here.
    EXPECT_EQ(names, (QStringList{QStringLiteral("<b>Ben</b> & Co"), QStringLiteral("Ana Ruiz"),
                                  QStringLiteral("Omar Haddad"), QStringLiteral("Zoe Martin"),
                                  QStringLiteral("Élodie Roux")}));

    // By name or by e-mail, whatever the case.
    s.page.typeName(QStringLiteral("  ACME "));
    // None of the five names contains "acme", so all three hits come from e-mail addresses, and
    // the blanks around the typed text do not count.
    EXPECT_EQ(s.page.suggestions()->rowCount(), 3);
    s.page.typeName(QStringLiteral("haddad"));
    ASSERT_EQ(s.page.suggestions()->rowCount(), 1);

    // The fixture's five candidates are too few to reach the limit. With ten more stored, an empty
    // text matches more than eight and the list has to stop there.
    for (int i = 0; i < 10; ++i) {
        DemoRecipient r;
        r.name = QStringLiteral("Extra %1").arg(i);
        s.surface().addRecipient(r);
    }
    s.page.typeName(QString());
    EXPECT_EQ(s.page.suggestions()->rowCount(), 8);
    EXPECT_EQ(s.page.nameHint(), QStringLiteral("Start typing a name…"));

    State empty(QHash<QString, PreferenceStore::Value>{});
    EXPECT_EQ(empty.page.nameHint(), QStringLiteral("Add a personal recipient first…"));
}

TEST(AccessRolesState, PickingShowsThePillAndTypingClearsIt)
{
    State s;
    s.page.typeName(QStringLiteral("zoe"));
    // A pick goes by recipient id and does not depend on what was typed. It replaces the text with
    // the full name and closes the suggestions.
    s.page.pick(QStringLiteral("rec-3"));
    EXPECT_EQ(s.page.nameText(), QStringLiteral("Zoe Martin"));
    EXPECT_EQ(s.page.selectedPill(), QStringLiteral("Zoe Martin · zoe@acme.example"));
    EXPECT_EQ(s.page.suggestions()->rowCount(), 0);
    // Only a blank is added and the text still names her, yet any edit drops the selection.
    // Otherwise the field could show one name while the form holds the id of another person.
    s.page.typeName(QStringLiteral("Zoe Martin "));
    EXPECT_EQ(s.page.selectedRecipientId(), QString());
    EXPECT_EQ(s.page.selectedPill(), QString());
    // This recipient has no e-mail, so the pill is the bare name without the " · " separator.
    s.page.pick(QStringLiteral("rec-0"));
    EXPECT_EQ(s.page.selectedPill(), QStringLiteral("Ana Ruiz"));
    // A business recipient is no candidate.
    s.page.resetForm();
    s.page.pick(QStringLiteral("rec-2"));
    EXPECT_EQ(s.page.selectedRecipientId(), QString());
}

TEST(AccessRolesState, ValidationStopsTheGrant)
{
    const QString nameError = QStringLiteral("Full name is required");
    const QString roleError = QStringLiteral("Role type is required");
    const QString sectionsError = QStringLiteral("At least one section must be selected");
    const QString levelError = QStringLiteral("Permission level is required");
    // Each row fills a new form up to a single gap, except the first, which leaves everything out.
    // The designated initialisers leave the other messages empty, so an extra error fails the
    // comparison as surely as a missing one.
    const struct {
        const char* name;
        std::function<void(AccessRolesPage&)> fill;
        GrantErrors errors;
    } cases[] = {
        {"nothing", [](AccessRolesPage&) {},
         {nameError, roleError, sectionsError, levelError}},
        {"a typed name that is nobody's",
         [](AccessRolesPage& p) {
             // One letter away from "Zoe Martin". A name that was typed but matches nobody gets a
             // message quoting it, not the "required" message of an empty field.
             p.typeName(QStringLiteral("Zoe Marten"));
             p.setRoleType(QStringLiteral("Notary"));
             // The template supplies both sections and level, which leaves the unknown name as the
             // only thing to complain about.
             p.applyTemplate(QStringLiteral("Manager"));
         },
         {.recipientId = QStringLiteral("No recipient is named \u201cZoe Marten\u201d. Choose one from the list.")}},
        {"no role",
         [](AccessRolesPage& p) {
             p.pick(QStringLiteral("rec-3"));
             p.applyTemplate(QStringLiteral("Manager"));
         },
         {.roleType = roleError}},
        {"Viewer applied after sections",
         [](AccessRolesPage& p) {
             p.pick(QStringLiteral("rec-3"));
             p.setRoleType(QStringLiteral("Notary"));
             p.toggleSection(QStringLiteral("HR"));
             // This template brings a level but no sections, and applying it replaces the choice
             // instead of adding to it. The "HR" chosen just above is therefore gone, and only the
             // sections are missing.
             p.applyTemplate(QStringLiteral("Viewer"));
         },
         {.sections = sectionsError}},
        {"no level",
         [](AccessRolesPage& p) {
             p.pick(QStringLiteral("rec-3"));
             p.setRoleType(QStringLiteral("Notary"));
             p.toggleSection(QStringLiteral("HR"));
         },
         {.permissionLevel = levelError}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        State s;
        c.fill(s.page);
        EXPECT_FALSE(s.page.grant());
        EXPECT_EQ(s.page.errors(), c.errors);
        // A refused grant leaves no trace: nothing is stored, nothing is logged, and the form
        // stays open so that its messages can be seen.
        EXPECT_TRUE(s.surface().getAccessRoles().isEmpty());
        EXPECT_TRUE(s.surface().getAccessRoleEvents().isEmpty());
        EXPECT_EQ(s.page.tab(), QStringLiteral("form"));
    }

    // The owner's level is refused in English in every language.
    const AppLocalizations& ar = lookupAppLocalizations(u"ar");
    // Called directly with every other field filled, so the reserved level is the only possible
    // error. Arabic messages are passed in to show that this text does not follow them.
    EXPECT_EQ(validateGrant(ar, {QStringLiteral("r"), QStringLiteral("Notary"), {QStringLiteral("HR")},
                                 QStringLiteral("Full Access")}),
              (GrantErrors{.permissionLevel = QStringLiteral("\"Full Access\" is reserved for the vault owner and "
                                                             "cannot be assigned to business recipients.")}));
}

TEST(AccessRolesState, TemplatesReplaceSectionsAndLevelAndTheEmptyChoiceKeepsThem)
{
    State s;
    s.page.setRoleType(QStringLiteral("Notary"));
    // Chosen first so that the result can tell replacing from merging: "HR" is not among the
    // template's three sections and must be gone afterwards.
    s.page.toggleSection(QStringLiteral("HR"));
    s.page.applyTemplate(QStringLiteral("Compliance Officer"));
    EXPECT_EQ(s.page.sections(),
              (QStringList{QStringLiteral("Business"), QStringLiteral("Legal"), QStringLiteral("Financial")}));
    EXPECT_EQ(s.page.permissionLevel(), QStringLiteral("Read-Only"));
    // An empty choice clears the template's name and nothing else. The three sections and the
    // level it had filled in stay, as if they had been chosen by hand.
    s.page.applyTemplate(QString());
    EXPECT_EQ(s.page.templateName(), QString());
    EXPECT_EQ(s.page.sections().size(), 3);
    EXPECT_EQ(s.page.permissionLevel(), QStringLiteral("Read-Only"));
    // A name that belongs to no template leaves the name empty, the same as the empty choice. The
    // role type set at the start survives all three calls, since templates do not touch it.
    s.page.applyTemplate(QStringLiteral("Nonexistent"));
    EXPECT_EQ(s.page.templateName(), QString());
    EXPECT_EQ(s.page.roleType(), QStringLiteral("Notary"));
}

TEST(AccessRolesState, AGrantStoresTheRoleAndItsLogLineThenShowsTheOverview)
{
    // The first row differs from the recipient's domain only in letter case and is active. The
    // others are pending for three separate reasons: another domain, a recipient without an
    // e-mail, and an owner without one.
    const struct {
        const char* owner;
        const char* recipient;
        const char* status;
    } cases[] = {
        {"Owner@ACME.example", "rec-3", "active"},
        {"owner@acme.example", "rec-1", "pending_confirmation"},
        {"owner@acme.example", "rec-0", "pending_confirmation"},
        {"", "rec-3", "pending_confirmation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recipient);
        State s;
        s.ownerEmail = QString::fromLatin1(c.owner);
        s.page.setNotes(QStringLiteral("  only the 2025 books  "));
        s.page.applyTemplate(QStringLiteral("Tax Advisor"));
        // No sections are passed because the template has already chosen "Financial" and "Legal";
        // toggling either would remove it. The notes set above carry outer blanks, which must not
        // reach the store.
        ASSERT_TRUE(s.grantTo(QString::fromLatin1(c.recipient), {}));
        const auto roles = s.surface().getAccessRoles();
        ASSERT_EQ(roles.size(), 1);
        EXPECT_EQ(roles[0]->status, QString::fromLatin1(c.status));
        EXPECT_EQ(roles[0]->recipientId, QString::fromLatin1(c.recipient));
        EXPECT_EQ(roles[0]->notes, QStringLiteral("only the 2025 books"));
        EXPECT_EQ(roles[0]->sectionScope, (QStringList{QStringLiteral("Financial"), QStringLiteral("Legal")}));
        EXPECT_EQ(roles[0]->permissionTemplate, QStringLiteral("Tax Advisor"));
        const auto events = s.surface().getAccessRoleEvents();
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events[0]->eventType, QStringLiteral("granted"));
        EXPECT_EQ(events[0]->accessRoleId, roles[0]->id);
        // The order is part of the check: it is the order in which the details are written to the
        // log line.
        EXPECT_EQ(keysOf(events[0]->details), (QStringList{QStringLiteral("role_type"), QStringLiteral("sections"),
                                                            QStringLiteral("permission_level"),
                                                            QStringLiteral("permission_template")}));
        // Success moves to the overview and empties the form, so that the next grant cannot
        // inherit this one's recipient, sections or notes.
        EXPECT_EQ(s.page.tab(), QStringLiteral("overview"));
        EXPECT_EQ(s.page.selectedRecipientId(), QString());
        EXPECT_TRUE(s.page.sections().isEmpty());
        EXPECT_EQ(s.page.notes(), QString());
    }

    // No template: null in the log, none on the grant; the same person twice is two grants.
    State s;
    // Nothing prevents a second grant for the same person. The first one is not updated, so each
    // grant can be paused or revoked by itself.
    ASSERT_TRUE(s.grantTo(QStringLiteral("rec-3")));
    ASSERT_TRUE(s.grantTo(QStringLiteral("rec-3")));
    EXPECT_EQ(s.surface().getAccessRoles().size(), 2);
    // Notes left empty are stored as absent, not as an empty string.
    EXPECT_FALSE(s.surface().getAccessRoles()[0]->notes.has_value());
    EXPECT_TRUE(s.surface().getAccessRoleEvents()[0]->details->json()["permission_template"].is_null());
}

TEST(AccessRolesState, StatusChangesStoreTheStatusAndLogThePreviousOne)
{
    // Each row starts from a status whose card offers the action. The action and the event it logs
    // are different words, "pause" against "paused", so the table names both.
    const struct {
        const char* action;
        const char* from;
        const char* to;
        const char* event;
    } cases[] = {
        {"pause", "active", "paused", "paused"},
        {"reactivate", "paused", "active", "reactivated"},
        {"revoke", "pending_confirmation", "revoked", "revoked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        State s;
        // The grant goes straight into the store, which allows any starting status and writes no
        // log line. The single event counted below therefore comes from changeStatus().
        DemoSurfaceController::AccessRoleGrant g;
        g.recipientId = QStringLiteral("rec-1");
        g.roleType = QStringLiteral("Notary");
        g.permissionLevel = QStringLiteral("Edit");
        g.status = QString::fromLatin1(c.from);
        const DemoAccessRole role = s.surface().addAccessRole(g);
        // Applies the change at once. Asking first is a separate step, confirmation(), which the
        // view goes through before it calls this.
        s.page.changeStatus(role.id, QString::fromLatin1(c.action));
        EXPECT_EQ(s.surface().getAccessRoles()[0]->status, QString::fromLatin1(c.to));
        const auto events = s.surface().getAccessRoleEvents();
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events[0]->eventType, QString::fromLatin1(c.event));
        // The old status has to be read before the new one is stored; taken afterwards,
        // "previous_status" would repeat "new_status".
        EXPECT_EQ(keysOf(events[0]->details), (QStringList{QStringLiteral("previous_status"), QStringLiteral("new_status")}));
        EXPECT_EQ(QString::fromStdString(events[0]->details->json()["previous_status"].get<std::string>()),
                  QString::fromLatin1(c.from));
    }
}

TEST(AccessRolesState, TheConfirmationNamesThePersonOrThisPersonInEnglish)
{
    State s(fixture(QStringLiteral("fr")));
    // There is no view here to pass the language on, so the page is told directly, in addition to
    // the locale held in the store.
    s.page.setLocale(QStringLiteral("fr"));
    ASSERT_TRUE(s.grantTo(QStringLiteral("rec-1")));
    const QString id = s.grant(0).grantId;
    StatusChangeQuestion ask = s.page.confirmation(id, QStringLiteral("revoke"));
    EXPECT_TRUE(ask.message.contains(u"Omar Haddad"));
    EXPECT_TRUE(ask.destructive);
    EXPECT_FALSE(s.page.confirmation(id, QStringLiteral("pause")).destructive);
    // Removing the recipient leaves the grant in place, so a question about it can still be asked.
    // With no name to show, the message says "this person", in English even though the page is in
    // French.
    s.surface().removeRecipient(QStringLiteral("rec-1"));
    ask = s.page.confirmation(id, QStringLiteral("pause"));
    EXPECT_TRUE(ask.message.contains(u"this person"));
}

TEST(AccessRolesState, OverviewLineInThreeLanguages)
{
    // One section and three need different plural forms. Arabic writes the single section as words
    // without a digit, while three takes the digit and a plural noun, so a number pasted before a
    // fixed word would fail.
    const struct {
        const char* language;
        int sections;
        const char* line;
    } cases[] = {
        {"en", 1, "1 section · Edit"},
        {"en", 3, "3 sections · Edit · Compliance Officer"},
        {"fr", 1, "1 section · Modification"},
        {"fr", 3, "3 sections · Modification · Responsable de la conformité"},
        {"ar", 1, "قسم واحد · تعديل"},
        {"ar", 3, "3 أقسام · تعديل · مسؤول الامتثال"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        State s;
        s.page.setLocale(QString::fromLatin1(c.language));
        // The three sections come from the template, which also adds its translated name as the
        // third part of the line. The other branch applies no template, and the line ends after
        // the level.
        if (c.sections == 3) {
            s.page.applyTemplate(QStringLiteral("Compliance Officer"));
            ASSERT_TRUE(s.grantTo(QStringLiteral("rec-3"), {}));
        } else {
            ASSERT_TRUE(s.grantTo(QStringLiteral("rec-3")));
        }
        EXPECT_EQ(s.grant(0).line, QString::fromUtf8(c.line));
    }
    // A grant without a level reads as Read-Only.
    State s;
    // Stored with neither level nor sections, which the form would refuse. The row still has to
    // read sensibly: no level is shown as "Read-Only", zero takes the plural, and the unknown role
    // appears as it is.
    DemoSurfaceController::AccessRoleGrant g;
    g.recipientId = QStringLiteral("rec-3");
    g.roleType = QStringLiteral("Chef");
    s.surface().addAccessRole(g);
    EXPECT_EQ(s.grant(0).line, QStringLiteral("0 sections · Read-Only"));
    EXPECT_EQ(s.grant(0).roleLabel, QStringLiteral("Chef"));
}

TEST(AccessRolesState, TheImportedChipFollowsEitherStoredMark)
{
    // The two marks have different types. "importedFromPersonal" counts only as the boolean true,
    // so the string "true" does not; "imported_from_personal" counts as a string that is not
    // empty. Metadata may also be null.
    const struct {
        const char* metadata;
        bool imported;
    } cases[] = {
        {R"({"importedFromPersonal":true})", true},
        {R"({"imported_from_personal":"rec-9"})", true},
        {R"({"imported_from_personal":""})", false},
        {R"({"importedFromPersonal":"true"})", false},
        {"null", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metadata);
        // The metadata goes in as raw JSON in place of %1, so a row can supply an object or a bare
        // null. The grant is read from the stored document because the form has no way to set
        // these marks.
        const QString doc = QStringLiteral(R"({"version":10,"state":{"accessRoles":[{"id":"g1","owner_id":"o",)"
                                           R"("recipient_id":"r","role_type":"Notary","section_scope":[],)"
                                           R"("status":"active","metadata":%1,"created_at":"2025-01-01T00:00:00Z"}]}})")
                                .arg(QString::fromLatin1(c.metadata));
        State s({{customerSurfaceKey, doc}});
        EXPECT_EQ(s.grant(0).imported, c.imported);
    }
}

TEST(AccessRolesState, TheOverviewTabCountsGrants)
{
    State s;
    // Without grants the label has no number at all, not "(0)".
    EXPECT_EQ(s.page.tabs()->row<AccessTab>(1).label, QStringLiteral("Overview"));
    for (const char* id : {"rec-0", "rec-1", "rec-3"})
        ASSERT_TRUE(s.grantTo(QString::fromLatin1(id)));
    EXPECT_EQ(s.page.tabs()->row<AccessTab>(1).label, QStringLiteral("Overview (3)"));
    // Newest first.
    EXPECT_EQ(s.grant(0).person, QStringLiteral("Zoe Martin"));
}

TEST(AccessRolesState, ARemovedRecipientReadsAsADashAndRemovedInTheLog)
{
    State s;
    ASSERT_TRUE(s.grantTo(QStringLiteral("rec-1")));
    EXPECT_EQ(s.event(0).person, QStringLiteral("Omar Haddad"));
    s.surface().removeRecipient(QStringLiteral("rec-1"));
    // Switching to Arabic shows which texts follow the language. The event's description is
    // translated, while the "-" on the card and "(removed)" in the log stay the same in every
    // language.
    s.page.setLocale(QStringLiteral("ar"));
    EXPECT_EQ(s.grant(0).person, QStringLiteral("-"));
    EXPECT_EQ(s.event(0).person, QStringLiteral("(removed)"));
    EXPECT_EQ(s.event(0).description, QStringLiteral("حصل على الوصول"));
}

TEST(AccessRolesState, TheLogShowsTheHundredNewestAndNoTimeWhenItDoesNotParse)
{
    State s;
    for (int i = 0; i < 150; ++i) {
        // Moves the clock on by a second per event, so that every event has a time of its own and
        // the order by time is certain.
        s.t.clock->advanceMs(1000);
        s.surface().logAccessEvent(QStringLiteral("gone"), QStringLiteral("modified"), FreeJson());
    }
    const QList<AccessEventRow> events = s.page.events()->rows<AccessEventRow>();
    // The page shows 100 rows of the 150 logged. The id "gone" belongs to no grant, and such
    // events are listed all the same.
    ASSERT_EQ(events.size(), 100);
    const auto stored = s.surface().getAccessRoleEvents();
    EXPECT_EQ(stored.first()->createdAt > stored.last()->createdAt, true);
    EXPECT_FALSE(events.first().time.isEmpty());
    // The first and last rows shown are 99 seconds apart, so their texts differ even in a format
    // that stops at minutes.
    EXPECT_NE(events.first().time, events.last().time);

    // The stored time "soon" is no date and the event type is unknown. The row is kept, with an
    // empty time and the general description, so one odd record does not hide the log.
    const QString doc = QStringLiteral(R"({"version":10,"state":{"accessRoleEvents":[)"
                                       R"({"id":"e1","owner_id":"o","access_role_id":null,"event_type":"x","details":null,"created_at":"soon"}]}})");
    State odd({{customerSurfaceKey, doc}});
    ASSERT_EQ(odd.page.events()->rowCount(), 1);
    EXPECT_EQ(odd.event(0).time, QString());
    EXPECT_EQ(odd.event(0).description, QStringLiteral("performed an action"));
}

TEST(SectionToggleGrid, ATapReportsTheKeyAndArabicKeepsTheKeys)
{
    TestScope t;
    t.scope->l10n().setLocale(QStringLiteral("ar"));
    // The window collects the reported keys. It assigns a new array through concat because pushing
    // into a var property gives no change signal.
    QuickProbe probe(*t.scope, QByteArray(R"(
        import QtQuick
        import Testavia.Features.Pellory
        Window {
            id: reporter
            property var reported: []
            width: 700
            height: 300
            SectionToggleGrid {
                objectName: "grid"
                width: 600
                keys: ["Business", "Legal", "HR"]
                selected: ["Legal"]
                onToggled: key => reporter.reported = reporter.reported.concat([key])
            }
        })"), {700, 300});
    EXPECT_TRUE(probe.idle());
    QStringList shown;
    for (const char* key : {"Business", "Legal", "HR"}) {
        QQuickItem* chip = probe.require(QStringLiteral("sectionChip_") + QString::fromLatin1(key));
        shown.append(visibleByName(chip, QStringLiteral("sectionChipLabel"))->property("text").toString());
    }
    // The labels stay as the English keys although the scope is in Arabic; only the layout is
    // mirrored.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Business"), QStringLiteral("Legal"), QStringLiteral("HR")}));
    EXPECT_TRUE(probe.require(QStringLiteral("sectionChip_Legal"))->property("chosen").toBool());
    EXPECT_FALSE(probe.require(QStringLiteral("sectionChip_HR"))->property("chosen").toBool());
    // Mirrored: the first chip stands right of the second.
    EXPECT_GT(probe.require(QStringLiteral("sectionChip_Business"))->x(),
              probe.require(QStringLiteral("sectionChip_Legal"))->x());
    probe.click(QStringLiteral("sectionChip_HR"));
    // The second report comes from the keyboard. "Legal" is already selected and is reported just
    // the same: the grid passes on the key that was pressed and leaves it to its owner to add or
    // remove it.
    probe.require(QStringLiteral("sectionChip_Legal"))->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(probe.window(), Qt::Key_Space);
    EXPECT_TRUE(probe.idle());
    EXPECT_EQ(probe.window()->property("reported").toStringList(),
              (QStringList{QStringLiteral("HR"), QStringLiteral("Legal")}));
}

TEST(SectionToggleGrid, ChosenAndOtherPillsAndTheExactMatch)
{
    // The border is a grouped QML property, reached as an object of its own. A missing item or
    // border gives a width of -1, which satisfies neither the check for 0 nor the check for more
    // than 0.
    const auto borderOf = [](const QQuickItem* item) {
        const QObject* border = item ? item->property("border").value<QObject*>() : nullptr;
        return border ? std::pair(border->property("width").toReal(), border->property("color").value<QColor>())
                      : std::pair(-1.0, QColor());
    };
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const TavPalette& pal = dark ? darkPalette() : lightPalette();
        TestScope t({{PrefKeys::themeMode, dark ? QStringLiteral("dark") : QStringLiteral("light")}});
        // The selection holds near misses on purpose: "hr" differs from its key in case and "Legal
        // " by a trailing blank. Neither may mark its chip, because keys are compared exactly.
        QuickProbe probe(*t.scope, QByteArray(R"(
            import QtQuick
            import Testavia.Features.Pellory
            Window {
                width: 700
                height: 300
                SectionToggleGrid {
                    objectName: "grid"
                    width: 600
                    keys: ["Business", "HR", "Legal"]
                    selected: ["hr", "Business", "Legal "]
                }
            })"), {700, 300});
        EXPECT_TRUE(probe.idle());
        // Only "Business" is held exactly.
        const struct {
            const char* key;
            bool chosen;
        } cases[] = {{"Business", true}, {"HR", false}, {"Legal", false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.key);
            QQuickItem* chip = probe.require(QStringLiteral("sectionChip_") + QString::fromLatin1(c.key));
            EXPECT_EQ(chip->property("chosen").toBool(), c.chosen);
            QQuickItem* pill = visibleByName(chip, QStringLiteral("sectionChipPill"));
            ASSERT_NE(pill, nullptr);
            // A chosen pill is told by its fill and border colour, another by a transparent fill
            // with the plain border. Expected colours come from the palette of the theme stored
            // for this round.
            EXPECT_EQ(pill->property("color").value<QColor>(), c.chosen ? pal.goldTint : QColor(Qt::transparent));
            EXPECT_EQ(borderOf(pill).second, c.chosen ? pal.goldSecondary : pal.border);
            QQuickItem* box = visibleByName(chip, QStringLiteral("sectionChipBox"));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->width(), 16);
            EXPECT_EQ(box->height(), 16);
            // The small box shows the state a second time: filled and without a border when
            // chosen, empty with the active border colour when not.
            if (c.chosen) {
                EXPECT_EQ(box->property("color").value<QColor>(), pal.goldSecondary);
                EXPECT_EQ(borderOf(box).first, 0);
            } else {
                EXPECT_EQ(box->property("color").value<QColor>(), QColor(Qt::transparent));
                EXPECT_GT(borderOf(box).first, 0);
                EXPECT_EQ(borderOf(box).second, pal.borderActive);
            }
        }
        // Pills stand 8 apart.
        QQuickItem* first = probe.require(QStringLiteral("sectionChip_Business"));
        EXPECT_EQ(probe.require(QStringLiteral("sectionChip_HR"))->x(), first->x() + first->width() + 8);
    }
}

namespace {

// The root view over the fixture at the access-roles page, animations off.
struct View {
    // The locale is used twice, as the stored preference and in the page's path, so that the two
    // agree. Motion is switched off both in the scope's options and on the window, which keeps
    // pictures and waits from catching an animation half way.
    explicit View(const QString& locale = QStringLiteral("en"), QSize size = {1280, 900}, bool dark = true)
        : t(withTheme(fixture(locale), dark), [](AppScopeOptions& o) { o.reduceMotion = true; }), probe(*t.scope, size)
    {
        t.scope->router().setDeveloperPages(false);
        probe.window()->setProperty("reducedMotion", true);
        // The window settles before the router is told to move, and again afterwards, so a test
        // starts with the page fully shown.
        EXPECT_TRUE(probe.idle());
        t.scope->router().go(QStringLiteral("/%1/vault/access-roles").arg(locale));
        EXPECT_TRUE(probe.idle());
    }
    // Static because it runs in the constructor's initialiser list, before any member exists. The
    // values are taken by copy and returned with the theme added.
    static QHash<QString, PreferenceStore::Value> withTheme(QHash<QString, PreferenceStore::Value> values, bool dark)
    {
        values.insert(PrefKeys::themeMode, dark ? QStringLiteral("dark") : QStringLiteral("light"));
        return values;
    }
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    QQuickItem* visible(const QString& name) const { return visibleByName(probe.window()->contentItem(), name); }
    QString focused() const
    {
        QQuickItem* item = probe.window()->activeFocusItem();
        return item ? item->objectName() : QString();
    }
    void key(Qt::Key key)
    {
        QTest::keyClick(probe.window(), key);
        EXPECT_TRUE(probe.idle());
    }
    // Focus from the keyboard, then Space: as a Tab stop and a press.
    void press(const QString& name)
    {
        QQuickItem* item = visible(name);
        // In a helper like this ASSERT ends only the helper and marks the test as failed; the
        // calling test goes on with its next line. Here it prevents the use of a null item.
        ASSERT_NE(item, nullptr) << name.toStdString();
        probe.reveal(item);
        item->forceActiveFocus(Qt::TabFocusReason);
        EXPECT_TRUE(probe.idle());
        key(Qt::Key_Space);
    }
    void choose(const QString& selectName, int index)
    {
        QQuickItem* select = visible(selectName);
        ASSERT_NE(select, nullptr) << selectName.toStdString();
        // Every select has an inner combo of the same name, so it is looked up inside the select
        // already found and not in the whole window.
        probe.choose(visibleByName(select, QStringLiteral("tavSelectCombo")), index, QuickProbe::By::Keyboard);
        EXPECT_TRUE(probe.idle());
    }
    QString tabLabel(const QString& value) const
    {
        QQuickItem* tab = visible(QStringLiteral("accessRolesTab_") + value);
        return tab ? tab->property("text").toString() : QString();
    }
    // Presses an action of the grant card at that index and answers the dialog.
    void changeStatus(int card, const QString& action, bool confirm)
    {
        QQuickItem* grant = visible(QStringLiteral("accessRolesGrant_%1").arg(card));
        ASSERT_NE(grant, nullptr);
        // Looked up inside the card, since the buttons carry the same names on every card and a
        // search of the window could press another grant's.
        QQuickItem* button = visibleByName(grant, QStringLiteral("accessRolesAction_") + action);
        ASSERT_NE(button, nullptr) << action.toStdString();
        probe.reveal(button);
        button->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
        // The dialog opens some time after the key press, so its accept button is awaited before
        // the click. The second wait, for the button to vanish, keeps a following call from
        // finding the dialog that is just closing.
        ASSERT_TRUE(probe.waitFor([&] { return visible(QStringLiteral("tavConfirmAccept")) != nullptr; }));
        probe.click(confirm ? QStringLiteral("tavConfirmAccept") : QStringLiteral("tavConfirmCancel"));
        ASSERT_TRUE(probe.waitFor([&] { return visible(QStringLiteral("tavConfirmAccept")) == nullptr; }));
        EXPECT_TRUE(probe.idle());
    }
    void shot(const QString& name)
    {
        const QString dir = QStringLiteral(TAV_SHOTS_DIR);
        // Creates the folder when it is missing; without it the save would fail, and with it the
        // test.
        QDir().mkpath(dir);
        EXPECT_TRUE(probe.idle());
        ASSERT_TRUE(probe.grab().save(dir + u'/' + name + QStringLiteral(".png")));
    }
    // Grants the recipient offered first for the typed text "Notary" with
    // "Edit" over "Legal", from the keyboard (Zoe Martin by default).
    void grantFromKeyboard(const QString& typed = QStringLiteral("zo"), const QString& id = QStringLiteral("rec-3"))
    {
        QQuickItem* name = visible(QStringLiteral("accessRolesName"));
        ASSERT_NE(name, nullptr);
        probe.type(visibleByName(name, QStringLiteral("tavInputLine")), typed);
        ASSERT_NE(visible(QStringLiteral("accessRolesSuggestion_") + id), nullptr);
        // Tab leads from the field to the first suggestion and Return picks it. Checking the focus
        // in between makes sure that the recipient chosen is the one the caller named.
        key(Qt::Key_Tab);
        ASSERT_EQ(focused(), QStringLiteral("accessRolesSuggestion_") + id);
        key(Qt::Key_Return);
        ASSERT_NE(visible(QStringLiteral("accessRolesSelectedPill")), nullptr);
        // The list starts with an entry that is no role, so a role's place in the vocabulary is
        // moved up by one. The same holds for the levels, where index 3 is "Edit".
        choose(QStringLiteral("accessRolesRoleType"), 1 + int(accessRoleTypes().indexOf(QStringLiteral("Notary"))));
        choose(QStringLiteral("accessRolesPermissionLevel"), 3);
        press(QStringLiteral("sectionChip_Legal"));
        QQuickItem* grant = visible(QStringLiteral("accessRolesGrant"));
        ASSERT_NE(grant, nullptr);
        // The button is pressed with Return, while press() uses Space, so both keys are exercised
        // on the page.
        grant->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Return);
    }

    // Declared before the probe, whose window runs on this scope, so that the window is destroyed
    // first.
    TestScope t;
    QuickProbe probe;
};

} // namespace

TEST(AccessRolesScreen, GrantsFromTheKeyboardAndShowsTheGrantAndItsLogLine)
{
    View v;
    EXPECT_EQ(v.tabLabel(QStringLiteral("overview")), QStringLiteral("Overview"));
    ASSERT_NE(v.visible(QStringLiteral("accessRolesForm")), nullptr);
    v.grantFromKeyboard();

    // Compared field by field against what the keys entered, which shows that the controls write
    // to the page state and not merely that a grant appeared.
    const auto roles = v.surface().getAccessRoles();
    ASSERT_EQ(roles.size(), 1);
    EXPECT_EQ(roles[0]->recipientId, QStringLiteral("rec-3"));
    EXPECT_EQ(roles[0]->roleType, QStringLiteral("Notary"));
    EXPECT_EQ(roles[0]->permissionLevel, QStringLiteral("Edit"));
    EXPECT_EQ(roles[0]->sectionScope, QStringList{QStringLiteral("Legal")});
    // A locked session has no profile, so no owner domain.
    EXPECT_EQ(roles[0]->status, QStringLiteral("pending_confirmation"));

    EXPECT_EQ(v.tabLabel(QStringLiteral("overview")), QStringLiteral("Overview (1)"));
    ASSERT_NE(v.visible(QStringLiteral("accessRolesOverview")), nullptr);
    QQuickItem* card = v.visible(QStringLiteral("accessRolesGrant_0"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(visibleByName(card, QStringLiteral("accessRolesGrantPerson"))->property("text").toString(),
              QStringLiteral("Zoe Martin"));
    EXPECT_EQ(visibleByName(card, QStringLiteral("accessRolesGrantLine"))->property("text").toString(),
              QStringLiteral("1 section · Edit"));
    // A pending grant offers only "Revoke"; a pause button would mean the card ignored the status.
    EXPECT_NE(visibleByName(card, QStringLiteral("accessRolesAction_revoke")), nullptr);
    EXPECT_EQ(visibleByName(card, QStringLiteral("accessRolesAction_pause")), nullptr);

    v.press(QStringLiteral("accessRolesTab_log"));
    QQuickItem* row = v.visible(QStringLiteral("accessRolesEvent_0"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(visibleByName(row, QStringLiteral("accessRolesEventPerson"))->property("text").toString(),
              QStringLiteral("Zoe Martin"));
    // The separator belongs to the description's text, so that person and description read as one
    // line when placed side by side.
    EXPECT_EQ(visibleByName(row, QStringLiteral("accessRolesEventDescription"))->property("text").toString(),
              QStringLiteral(" - was granted access"));
    EXPECT_NE(visibleByName(row, QStringLiteral("accessRolesEventTime")), nullptr);

    // The form was emptied, what the fields show included.
    v.press(QStringLiteral("accessRolesTab_form"));
    QQuickItem* name = v.visible(QStringLiteral("accessRolesName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(visibleByName(name, QStringLiteral("tavInputLine"))->property("text").toString(), QString());
    EXPECT_EQ(v.visible(QStringLiteral("accessRolesSelectedPill")), nullptr);
    EXPECT_FALSE(v.visible(QStringLiteral("sectionChip_Legal"))->property("chosen").toBool());
}

TEST(AccessRolesScreen, TheEmptyPanelsSpreadTheirTextAcrossThePanel)
{
    View v;
    // No grant has been made in this view, so each of the two tabs shows the panel it keeps for an
    // empty list.
    const std::pair<const char*, const char*> tabs[] = {{"accessRolesTab_overview", "accessRolesOverviewEmpty"},
                                                        {"accessRolesTab_log", "accessRolesLogEmpty"}};
    for (const auto& [tab, empty] : tabs) {
        SCOPED_TRACE(tab);
        v.press(QLatin1String(tab));
        QQuickItem* panel = v.visible(QLatin1String(empty));
        ASSERT_NE(panel, nullptr);
        // A few lines high, not a column one word wide.
        EXPECT_LT(panel->height(), 240);
    }
}

TEST(AccessRolesScreen, StatusChangesWaitForTheDialogAndCancelChangesNothing)
{
    View v;
    DemoSurfaceController::AccessRoleGrant g;
    g.recipientId = QStringLiteral("rec-1");
    g.roleType = QStringLiteral("Notary");
    g.permissionLevel = QStringLiteral("Edit");
    g.sectionScope = {QStringLiteral("HR")};
    // Starting as active lets the three steps run on one grant, each from the status the step
    // before it left: active to paused, back to active, then revoked.
    g.status = QStringLiteral("active");
    v.surface().addAccessRole(g);
    v.press(QStringLiteral("accessRolesTab_overview"));

    const struct {
        const char* action;
        const char* title;
        const char* status;
    } steps[] = {
        {"pause", "Pause Access", "paused"},
        {"reactivate", "Reactivate Access", "active"},
        {"revoke", "Revoke Access", "revoked"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.action);
        // Read again at every step, because the status and the length of the log both carry over
        // from the step before.
        const QString before = v.surface().getAccessRoles()[0]->status;
        const qsizetype logged = v.surface().getAccessRoleEvents().size();
        // Cancelling comes first: it must leave status and log as they were, and with the status
        // unchanged the same button is still there for the second round. Only the confirmed round
        // may add exactly one log line.
        for (const bool confirm : {false, true}) {
            v.press(QStringLiteral("accessRolesAction_") + QString::fromLatin1(step.action));
            ASSERT_TRUE(v.probe.waitFor([&] { return v.visible(QStringLiteral("tavConfirmAccept")) != nullptr; }));
            EXPECT_EQ(v.visible(QStringLiteral("tavConfirmTitle"))->property("text").toString(),
                      QString::fromLatin1(step.title));
            EXPECT_TRUE(v.visible(QStringLiteral("tavConfirmMessage"))->property("text").toString().contains(u"Omar Haddad"));
            v.probe.click(confirm ? QStringLiteral("tavConfirmAccept") : QStringLiteral("tavConfirmCancel"));
            ASSERT_TRUE(v.probe.waitFor([&] { return v.visible(QStringLiteral("tavConfirmAccept")) == nullptr; }));
            EXPECT_TRUE(v.probe.idle());
            EXPECT_EQ(v.surface().getAccessRoles()[0]->status, confirm ? QString::fromLatin1(step.status) : before);
            EXPECT_EQ(v.surface().getAccessRoleEvents().size(), confirm ? logged + 1 : logged);
        }
    }
    // A revoked grant offers no button.
    EXPECT_EQ(v.visible(QStringLiteral("accessRolesAction_revoke")), nullptr);
}

TEST(AccessRolesScreen, Pictures)
{
    // Two sizes, two themes and two languages make eight views, and four pictures in each make 32.
    // The pictures are saved for the eye and not compared with anything; the test fails only when
    // a step or a save fails.
    for (const QSize size : {QSize(1280, 900), QSize(700, 900)}) {
        for (const bool dark : {true, false}) {
            for (const QString& locale : {QStringLiteral("en"), QStringLiteral("ar")}) {
                // Gives names such as "en-1280x900-dark", to which each picture adds its own
                // ending, so no picture overwrites another.
                const QString base = QStringLiteral("%1-%2x%3-%4")
                                         .arg(locale)
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
                SCOPED_TRACE(base.toStdString());
                View v(locale, size, dark);
                v.shot(base + QStringLiteral("-empty-form"));
                // The errors of an empty form, then a name with its suggestions.
                v.press(QStringLiteral("accessRolesGrant"));
                QQuickItem* name = v.visible(QStringLiteral("accessRolesName"));
                v.probe.type(visibleByName(name, QStringLiteral("tavInputLine")), QStringLiteral("e"));
                v.probe.reveal(name);
                v.shot(base + QStringLiteral("-form-errors"));
                // Clears the typed "e" and the messages, since grantFromKeyboard() expects an
                // empty form. A section already chosen, for example, would be toggled off by it.
                v.press(QStringLiteral("accessRolesReset"));
                v.grantFromKeyboard();
                // A grant made to fill the card: paused, with a template, three sections and notes
                // long enough to wrap. The tags in the notes show in the picture whether the text
                // is treated as markup.
                DemoSurfaceController::AccessRoleGrant g;
                g.recipientId = QStringLiteral("rec-5");
                g.roleType = QStringLiteral("Successor-in-Training");
                g.permissionLevel = QStringLiteral("Read-Only");
                g.permissionTemplate = QStringLiteral("Family Office Manager");
                g.sectionScope = {QStringLiteral("Business"), QStringLiteral("Financial"), QStringLiteral("Legal")};
                g.notes = QStringLiteral("Only the quarterly reports. <i>Never</i> the payroll, and nothing from before "
                                         "2020 unless the board agrees in writing, which it rarely does in practice.");
                g.status = QStringLiteral("paused");
                const DemoAccessRole role = v.surface().addAccessRole(g);
                v.surface().logAccessEvent(role.id, QStringLiteral("paused"), FreeJson());
                // The id belongs to no grant, so the log picture also contains a row whose person
                // cannot be looked up.
                v.surface().logAccessEvent(QStringLiteral("gone"), QStringLiteral("export_requested"), FreeJson());
                EXPECT_TRUE(v.probe.idle());
                v.shot(base + QStringLiteral("-overview"));
                v.press(QStringLiteral("accessRolesTab_log"));
                // press() left the focus on the tab; it is taken away so that the picture shows
                // the tab without its focus look.
                v.visible(QStringLiteral("accessRolesTab_log"))->setFocus(false);
                v.shot(base + QStringLiteral("-log"));
            }
        }
    }
}

TEST(AccessRolesScreen, FromVaultSettingsGrantTwoPauseOneRevokeTheOtherAndReadTheLog)
{
    View v;
    // Starts from the settings page and follows its link, so the way in is tested too; the view by
    // itself opens the access-roles page directly.
    v.t.scope->router().go(QStringLiteral("/en/vault/vault-settings"));
    EXPECT_TRUE(v.probe.idle());
    v.press(QStringLiteral("vaultSettingsLinkAccessRoles"));
    EXPECT_TRUE(v.probe.idle());
    ASSERT_EQ(v.t.scope->router().location(), QStringLiteral("/en/vault/access-roles"));

    v.grantFromKeyboard(QStringLiteral("omar"), QStringLiteral("rec-1"));
    // A successful grant switches to the overview, so the form has to be opened again before the
    // second one.
    v.press(QStringLiteral("accessRolesTab_form"));
    v.grantFromKeyboard(QStringLiteral("zoe"), QStringLiteral("rec-3"));
    EXPECT_EQ(v.tabLabel(QStringLiteral("overview")), QStringLiteral("Overview (2)"));
    // Newest first: Zoe, then Omar; both wait for confirmation, which offers only "Revoke".
    v.changeStatus(1, QStringLiteral("revoke"), true);
    EXPECT_EQ(v.visible(QStringLiteral("accessRolesGrant_1"))->findChild<QQuickItem*>(QStringLiteral("accessRolesAction_revoke")),
              nullptr);
    // A grant made active elsewhere can be paused here.
    v.surface().updateAccessRoleStatus(v.surface().getAccessRoles()[0]->id, QStringLiteral("active"));
    // The change came from outside the page. The card needs this turn to replace its buttons, or
    // changeStatus() would look for a pause button that is not there yet.
    EXPECT_TRUE(v.probe.idle());
    v.changeStatus(0, QStringLiteral("pause"), true);
    EXPECT_EQ(v.surface().getAccessRoles()[0]->status, QStringLiteral("paused"));

    v.press(QStringLiteral("accessRolesTab_log"));
    QStringList lines;
    // Runs until no row with the next number is visible, so the comparison below covers the number
    // of rows as well as their text.
    for (int i = 0; v.visible(QStringLiteral("accessRolesEvent_%1").arg(i)); ++i) {
        QQuickItem* row = v.visible(QStringLiteral("accessRolesEvent_%1").arg(i));
        lines.append(visibleByName(row, QStringLiteral("accessRolesEventPerson"))->property("text").toString() +
                     visibleByName(row, QStringLiteral("accessRolesEventDescription"))->property("text").toString());
    }
    // Four lines for five changes: the status set directly in the store wrote none, because the
    // log line is added by the page's own actions. The order is newest first, so it reads from the
    // pause back to the first grant.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Zoe Martin - access was paused"),
                                  QStringLiteral("Omar Haddad - access was revoked"),
                                  QStringLiteral("Zoe Martin - was granted access"),
                                  QStringLiteral("Omar Haddad - was granted access")}));
}
