// The business recipients page: its rules alone (order, suggestions,
// validation, what an add and an update hand to the store, the edit form),
// the page state over the customer-surface store of a scope on the manual
// clock with a stand-in owner name, and the rows' invitation states.
#include "app/router/router.h"
#include "config/service_config.h"
#include "design/snack_messenger.h"
#include "design/tav_palette.h"
#include "features/pellory/recipients/business_recipient_vocabulary.h"
#include "features/pellory/recipients/business_recipients_page.h"
#include "features/pellory/recipients/invite_recipient_model.h"
#include "features/pellory/recipients/recipient_status.h"
#include "l10n/app_localizations.h"
#include "navigation/routes.h"
#include "prefs/preferences.h"
#include "support/keyboard_page.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "invitation_records.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMetaProperty>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <optional>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleByName;
using namespace tav::test;

namespace {

// The messages the errors hold, by the name QML reads each one under; a field
// without a message is left out.
QMap<QString, QString> messagesOf(const BusinessRecipientErrors& errors)
{
    // The fields are read through the meta-object, so a property added to the errors takes part
    // without a change here. propertyOffset() skips inherited properties, and the QMap gives the
    // names in sorted order.
    QMap<QString, QString> out;
    const QMetaObject& gadget = BusinessRecipientErrors::staticMetaObject;
    for (int i = gadget.propertyOffset(); i < gadget.propertyCount(); ++i) {
        const QString text = gadget.property(i).readOnGadget(&errors).toString();
        if (!text.isEmpty())
            out.insert(QString::fromLatin1(gadget.property(i).name()), text);
    }
    return out;
}

// Most fixture records share the default creation time on purpose: their order then rests on ties,
// which keep the order of the list. Passing std::nullopt makes a record without an e-mail, which
// differs from one with an empty e-mail.
DemoRecipient person(const char* id, const char* scope, const char* name, std::optional<QString> email,
                     const char* createdAt = "2023-11-01T09:00:00.000Z")
{
    DemoRecipient r;
    r.id = QString::fromLatin1(id);
    r.scope = QString::fromLatin1(scope);
    r.name = QString::fromUtf8(name);
    r.email = std::move(email);
    r.createdAt = QString::fromLatin1(createdAt);
    return r;
}

// The grants differ in recipient and permission level alone. They are paused, yet ValidationTable
// expects the full_access holder among the administrators, so a paused grant still counts.
DemoAccessRole grant(const char* recipientId, const char* level)
{
    DemoAccessRole g;
    g.id = QStringLiteral("grant-") + QString::fromLatin1(recipientId);
    g.ownerId = demoUserId;
    g.recipientId = QString::fromLatin1(recipientId);
    g.roleType = QStringLiteral("Notary");
    g.sectionScope = {QStringLiteral("Legal")};
    g.permissionLevel = QString::fromLatin1(level);
    g.status = QStringLiteral("paused");
    return g;
}

// Personal records (six whose names hold "an", one of them sharing a
// business recipient's e-mail in other letters, and the holders of three
// grants), business recipients in every invitation state, one imported.
DemoSurfaceState fixtureState()
{
    DemoSurfaceState s;
    // The relationship serves two tests: it is shown after the name in the suggestion line, and it
    // is what hints the role "Partner" when the suggestion is applied.
    DemoRecipient anna = person("p-anna", "personal", "Anna Field", QStringLiteral("anna@home.example"));
    anna.relationship = QStringLiteral("Business partner");
    anna.phone = QStringLiteral("+44 20 7946 0000");
    // The same address as business recipient b-sent, in capitals, so the suggestions must compare
    // e-mails without regard to case to leave this person out.
    DemoRecipient taken = person("p-taken", "personal", "Hannah Quill", QStringLiteral("IVY@CORP.EXAMPLE"));
    DemoRecipient admin = person("p-admin", "personal", "Olga Admin", QStringLiteral("Olga@Corp.Example"));
    DemoRecipient fullAccess = person("p-fa", "personal", "Farid Words", QStringLiteral("farid@corp.example"));
    DemoRecipient editor = person("p-edit", "personal", "Edda Level", QStringLiteral("edda@corp.example"));
    // These ten share one creation time, so newest-first sorting leaves them as listed. The
    // suggestions test depends on that: Dana, Jan, Ian and Stan must follow Anna in this order.
    s.recipients = {anna,
                    taken,
                    person("p-dan", "personal", "Dana Brook", std::nullopt),
                    person("p-jan", "personal", "Jan Ono", QStringLiteral("jan@home.example")),
                    person("p-ian", "personal", "Ian Moss", QStringLiteral("ian@home.example")),
                    person("p-stan", "personal", "Stan Lee", QStringLiteral("stan@home.example")),
                    person("p-nan", "personal", "Nan Kirk", QStringLiteral("nan@home.example")),
                    admin,
                    fullAccess,
                    editor};

    // The business recipients have days of their own from 2 to 5 November, apart from b-expired
    // and b-odd, which tie on the 1st. The expected order is therefore not the order in which they
    // are appended.
    DemoRecipient ivy = person("b-sent", "business", "Ivy Chen", QStringLiteral("ivy@corp.example"),
                               "2023-11-03T09:00:00.000Z");
    ivy.role = QStringLiteral("Lawyer");
    ivy.company = QStringLiteral("Chen & Co");
    ivy.deliverySections = {QStringLiteral("Legal"), QStringLiteral("HR")};
    // Markup in the notes shows whether they are stored and handed to the row unchanged.
    ivy.notes = QStringLiteral("<b>Only</b> the contracts.");
    DemoRecipient imported = person("b-pending", "business", "Rui Costa", std::nullopt, "2023-11-05T09:00:00.000Z");
    imported.company = QStringLiteral("Costa Lda");
    // One of the two import marks the page knows: this key holds the id of the source record as
    // text, while "importedFromPersonal" holds a boolean. ImportedMarksAndOrder checks both.
    imported.metadata = FreeJson(OrderedJson{{"imported_from_personal", "p-x"}});
    s.recipients.append(ivy);
    s.recipients.append(imported);
    s.recipients.append(person("b-registered", "business", "Omar Haddad", QStringLiteral("omar@corp.example"),
                               "2023-11-02T09:00:00.000Z"));
    s.recipients.append(person("b-revoked", "business", "Lena Vogel", QStringLiteral("lena@corp.example"),
                               "2023-11-04T09:00:00.000Z"));
    DemoRecipient tomas = person("b-expired", "business", "Tomas Berg", QStringLiteral("tomas@corp.example"),
                                 "2023-11-01T09:00:00.000Z");
    tomas.role = QStringLiteral("IT Admin");
    tomas.deliverySections = {QStringLiteral("Digital")};
    s.recipients.append(tomas);
    s.recipients.append(person("b-odd", "business", "Mia Odd", QStringLiteral("mia@corp.example"),
                               "2023-11-01T09:00:00.000Z"));

    // Just the exact level "full_access" makes an administrator. "Full Access" and "Edit" are here
    // as near misses, and the validation table must accept the e-mails of their holders.
    s.accessRoles = {grant("p-admin", "full_access"), grant("p-fa", "Full Access"), grant("p-edit", "Edit")};
    // b-pending has no entry, and that absence is what makes it "Not invited yet". b-expired is
    // stored as "sent" with an expiry one day before the clock's start, so "Expired" is worked out
    // from the time. The last action of b-odd is no date at all.
    s.recipientInvitations = {
        // Last actions at noon, so that the local date is the same in every time zone the tests run in.
        invitation("b-sent", "sent", isoAt(startMs + 9 * dayMs), QStringLiteral("2023-11-13T12:00:00.000Z"), "tok-sent"),
        invitation("b-registered", "registered", isoAt(startMs + 9 * dayMs),
                   QStringLiteral("2023-11-12T12:00:00.000Z"), "tok-reg"),
        invitation("b-revoked", "revoked", isoAt(startMs + 9 * dayMs), QStringLiteral("2023-11-11T12:00:00.000Z"),
                   "tok-rev"),
        invitation("b-expired", "sent", isoAt(startMs - dayMs), QStringLiteral("2023-10-05T12:00:00.000Z"), "tok-exp"),
        invitation("b-odd", "sent", isoAt(startMs + 9 * dayMs), QStringLiteral("yesterday-ish"), "tok-odd"),
    };
    return s;
}

// The state goes in as its stored document under the preference key, so the scope's store loads it
// by parsing, as it would at start-up.
QHash<QString, PreferenceStore::Value> fixture()
{
    return {{customerSurfaceKey, QString::fromStdString(fixtureState().toDocument())}};
}

// The page state over a scope's store, without a view; the owner's name is
// the test's.
struct State {
    // The scope must hold the fixture before attach() below asks it for the store.
    State() : t(fixture())
    {
        // The page gets pointers into the scope and a lambda that captures this object. A State
        // must therefore stay where it was built, and the name is read through ownerName at the
        // time of asking, so a test may change it later.
        page.attach({.surface = &surface(),
                     .clock = t.clock.get(),
                     .clipboard = t.clipboard.get(),
                     .snacks = &t.scope->registry().get<SnackMessenger>(),
                     .linkBaseAddress = QStringLiteral("https://links.example"),
                     .ownerName = [this] { return ownerName; }});
    }
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    // Returns a copy, so a record read before a change can still be examined after it.
    std::optional<DemoRecipient> stored(const QString& id)
    {
        for (const auto& r : surface().state().recipients)
            if (r->id == id)
                return *r;
        return std::nullopt;
    }
    // A whole form for a new recipient.
    void fill(const QString& email = QStringLiteral("new@corp.example"))
    {
        // The spaces around the name are there to be trimmed by save(). No section is set:
        // choosing "Accountant" into an empty selection ticks "Financial", which is enough for the
        // form to pass validation.
        page.setNameText(QStringLiteral("  New Person  "));
        page.selectRole(QStringLiteral("Accountant"));
        page.setEmail(email);
    }
    // The row the page shows for the recipient; a blank one when none.
    BusinessRecipientRowView row(const QString& id) const
    {
        for (const BusinessRecipientRowView& r : page.rows()->rows<BusinessRecipientRowView>())
            if (r.recipientId == id)
                return r;
        // A blank row has an empty recipientId, which is how callers tell that nothing was found.
        return {};
    }

    // Declared before the page, so the page is destroyed first, while the store, clock and
    // clipboard it points to still exist.
    TestScope t;
    // Without a value the page falls back to its default owner name, "Edward Kingsley".
    std::optional<QString> ownerName;
    BusinessRecipientsPage page;
};

const AppLocalizations& en() { return lookupAppLocalizations(u"en"); }

} // namespace

TEST(BusinessRecipientRules, ValidationTable)
{
    const QSet<QString> admins = administratorEmails(fixtureState());
    EXPECT_EQ(admins, QSet<QString>{QStringLiteral("olga@corp.example")});

    // A form that passes whole. Cases start from a new copy and change what they name, so an error
    // found can come from that change alone.
    const auto valid = [] {
        BusinessRecipientForm f;
        f.name = QStringLiteral("Ana");
        f.role = QStringLiteral("Lawyer");
        f.email = QStringLiteral("ana@corp.example");
        f.sections = {QStringLiteral("Legal")};
        return f;
    };
    // A null field means that the form must be accepted; otherwise it names the one property that
    // may carry an error.
    const struct {
        const char* what;
        std::function<void(BusinessRecipientForm&)> change;
        const char* field;
        const char* message;
    } cases[] = {
        {"whole", [](BusinessRecipientForm&) {}, nullptr, nullptr},
        {"blank name", [](BusinessRecipientForm& f) { f.name = QStringLiteral("   "); }, "fullName", "Full name is required"},
        {"no role", [](BusinessRecipientForm& f) { f.role.clear(); }, "role", "Role is required"},
        {"blank e-mail", [](BusinessRecipientForm& f) { f.email = QStringLiteral(" "); }, "email", "Email is required"},
        {"no dot", [](BusinessRecipientForm& f) { f.email = QStringLiteral("a@b"); }, "email", "Please enter a valid email"},
        {"shortest", [](BusinessRecipientForm& f) { f.email = QStringLiteral("a@b.c"); }, nullptr, nullptr},
        {"trimmed", [](BusinessRecipientForm& f) { f.email = QStringLiteral(" a@b.c "); }, nullptr, nullptr},
        {"two at signs", [](BusinessRecipientForm& f) { f.email = QStringLiteral("a@b@c.d"); }, "email",
         "Please enter a valid email"},
        {"blank inside", [](BusinessRecipientForm& f) { f.email = QStringLiteral("a b@c.d"); }, "email",
         "Please enter a valid email"},
        {"administrator while adding", [](BusinessRecipientForm& f) { f.email = QStringLiteral("OLGA@corp.EXAMPLE"); },
         "email", "This person is an Access & Roles administrator and cannot also be a Business Recipient."},
        {"administrator while editing",
         [](BusinessRecipientForm& f) {
             // The administrator rule holds for adding alone. With editingId set, the same address
             // that is refused above passes, so a recipient who became an administrator can still
             // be edited.
             f.email = QStringLiteral("olga@corp.example");
             f.editingId = QStringLiteral("b-sent");
         },
         nullptr, nullptr},
        {"\"Full Access\" is no administrator", [](BusinessRecipientForm& f) { f.email = QStringLiteral("farid@corp.example"); },
         nullptr, nullptr},
        {"\"Edit\" is no administrator", [](BusinessRecipientForm& f) { f.email = QStringLiteral("edda@corp.example"); },
         nullptr, nullptr},
        {"no section", [](BusinessRecipientForm& f) { f.sections.clear(); }, "deliverySections",
         "Select at least one section"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BusinessRecipientForm f = valid();
        c.change(f);
        const QMap<QString, QString> errors = messagesOf(validateBusinessRecipient(en(), f, admins));
        if (!c.field) {
            EXPECT_TRUE(errors.isEmpty()) << errors.keys().join(u',').toStdString();
            continue;
        }
        // Comparing the whole key list, and not just looking the field up, also fails when the
        // change sets off a second error elsewhere.
        EXPECT_EQ(errors.keys(), QStringList{QString::fromLatin1(c.field)});
        EXPECT_EQ(errors.value(QString::fromLatin1(c.field)), QString::fromLatin1(c.message));
    }
    // Everything missing at once, in French.
    const QMap<QString, QString> all = messagesOf(validateBusinessRecipient(lookupAppLocalizations(u"fr"), {}, admins));
    EXPECT_EQ(all.size(), 4);
    EXPECT_EQ(all.value(QStringLiteral("fullName")), QStringLiteral("Le nom complet est obligatoire"));
}

TEST(BusinessRecipientRules, RoleDefaultsFillOnlyAnEmptySelection)
{
    State s;
    // Nothing is ticked yet, so the role brings its five default sections.
    s.page.selectRole(QStringLiteral("Co-founder"));
    EXPECT_EQ(s.page.sections(), (QStringList{QStringLiteral("Business"), QStringLiteral("Operations"),
                                              QStringLiteral("Financial"), QStringLiteral("Legal"),
                                              QStringLiteral("Partners")}));
    s.page.resetForm();
    // A section chosen by hand comes first this time, so the role must leave the selection as it
    // is.
    s.page.toggleSection(QStringLiteral("Legal"));
    s.page.selectRole(QStringLiteral("Co-founder"));
    EXPECT_EQ(s.page.sections(), QStringList{QStringLiteral("Legal")});
    // Emptying the selection afterwards does not bring the defaults back: they are applied when a
    // role is chosen, not whenever the selection is empty.
    s.page.toggleSection(QStringLiteral("Legal"));
    EXPECT_TRUE(s.page.sections().isEmpty());

    s.page.resetForm();
    s.page.setNameText(QStringLiteral("Someone"));
    s.page.setEmail(QStringLiteral("someone@corp.example"));
    // "Other" has no default sections, so this otherwise whole form fails for its sections. save()
    // reports the refusal by returning an empty id.
    s.page.selectRole(QStringLiteral("Other"));
    EXPECT_TRUE(s.page.sections().isEmpty());
    EXPECT_EQ(s.page.save(), QString());
    EXPECT_EQ(s.page.errors().deliverySections,
              QStringLiteral("Select at least one section"));
    // The errors stay while the form changes, until the next save.
    s.page.toggleSection(QStringLiteral("HR"));
    EXPECT_FALSE(s.page.errors().isEmpty());
}

TEST(BusinessRecipientRules, SuggestionsFromThePersonalRecords)
{
    State s;
    const auto names = [&] {
        QStringList out;
        for (const BusinessRecipientSuggestion& v : s.page.suggestions()->rows<BusinessRecipientSuggestion>())
            out.append(v.line);
        return out;
    };
    // One letter is too short a query, although many of the names hold an "a".
    s.page.setNameText(QStringLiteral("a"));
    EXPECT_TRUE(names().isEmpty());
    // The query is trimmed and compared without case: " AN " works as "an". Left untrimmed, its
    // spaces would match none of these names.
    s.page.setNameText(QStringLiteral(" AN "));
    // Seven names hold "an"; Hannah's e-mail is Ivy's in capitals; the first five of the rest.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Anna Field · Business partner"), QStringLiteral("Dana Brook"),
                                    QStringLiteral("Jan Ono"), QStringLiteral("Ian Moss"), QStringLiteral("Stan Lee")}));
    // Called directly with nothing in the second argument, the function still stops at five, so
    // the limit is its own and not the page's.
    EXPECT_EQ(personalSuggestions(recipientsNewestFirst(fixtureState().recipients, QStringLiteral("personal")), {},
                                  QStringLiteral("an"))
                  .size(),
              5);

    // Applying fills name, e-mail and phone, and hints a role only when none is chosen.
    s.page.applySuggestion(QStringLiteral("p-anna"));
    EXPECT_EQ(s.page.nameText(), QStringLiteral("Anna Field"));
    EXPECT_EQ(s.page.email(), QStringLiteral("anna@home.example"));
    EXPECT_EQ(s.page.phone(), QStringLiteral("+44 20 7946 0000"));
    EXPECT_EQ(s.page.role(), QStringLiteral("Partner"));
    s.page.selectRole(QStringLiteral("Lawyer"));
    s.page.setPhone(QStringLiteral("kept"));
    // Dana has neither e-mail nor phone. Applying her record leaves those fields as they are, so
    // Anna's address and the typed phone stay, and the role chosen by hand is kept as well.
    s.page.applySuggestion(QStringLiteral("p-dan"));
    EXPECT_EQ(s.page.role(), QStringLiteral("Lawyer"));
    EXPECT_EQ(s.page.email(), QStringLiteral("anna@home.example"));
    EXPECT_EQ(s.page.phone(), QStringLiteral("kept"));

    // None while editing.
    s.page.startEdit(QStringLiteral("b-sent"));
    s.page.setNameText(QStringLiteral("an"));
    EXPECT_TRUE(names().isEmpty());
}

TEST(BusinessRecipientRules, AnAddWritesABusinessRecordAndAsksForTheInvitation)
{
    State s;
    s.fill();
    // Blank optional fields are treated differently on an add: a phone of spaces is stored as no
    // phone, and an empty language becomes "English".
    s.page.setPhone(QStringLiteral("  "));
    s.page.setCompany(QStringLiteral(" Acme "));
    s.page.setLanguage(QString());
    // For an add, save() returns the id of the new record. The invitation dialog and the checks
    // below find the recipient by it.
    const QString id = s.page.save();
    ASSERT_FALSE(id.isEmpty());
    const auto r = s.stored(id);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->scope, QStringLiteral("business"));
    EXPECT_EQ(r->name, QStringLiteral("New Person"));
    EXPECT_EQ(r->phone, std::nullopt);
    EXPECT_EQ(r->company, QStringLiteral("Acme"));
    EXPECT_EQ(r->notes, std::nullopt);
    EXPECT_EQ(r->preferredLanguage, QStringLiteral("English"));
    EXPECT_EQ(r->relationship, std::nullopt);
    // Ticked by the role "Accountant" in fill(), not by hand.
    EXPECT_EQ(r->deliverySections, QStringList{QStringLiteral("Financial")});
    ASSERT_TRUE(r->metadata);
    // The metadata is present but empty: an object without keys, so the record bears no import
    // mark.
    EXPECT_TRUE(r->metadata->json().is_object() && r->metadata->json().empty());
    // The form is back to adding, and the dialog opens in send mode with the default owner name.
    EXPECT_FALSE(s.page.editing());
    EXPECT_EQ(s.page.nameText(), QString());
    EXPECT_EQ(s.page.language(), QStringLiteral("English"));
    // The recipient has no invitation yet, so the dialog is to send one.
    EXPECT_EQ(s.page.inviteMode(id), QStringLiteral("send"));
    EXPECT_EQ(s.page.ownerName(), QStringLiteral("Edward Kingsley"));
    // The name is asked for again at each reading, so a change made after attach() shows at once.
    s.ownerName = QStringLiteral("Claire Dubois");
    EXPECT_EQ(s.page.ownerName(), QStringLiteral("Claire Dubois"));
    // Newest first.
    EXPECT_EQ(s.page.rows()->row<BusinessRecipientRowView>(0).recipientId, id);
}

TEST(BusinessRecipientRules, UpdateClearsABlankPhoneAndKeepsABlankCompany)
{
    State s;
    // Ivy has no phone in the fixture. She is given one first, as clearing a phone that was never
    // there would prove nothing.
    s.surface().updateRecipient(QStringLiteral("b-sent"), QStringLiteral("Ivy Chen"),
                                {.phone = QStringLiteral("+1 555 0100")});
    s.page.startEdit(QStringLiteral("b-sent"));
    EXPECT_TRUE(s.page.editing());
    EXPECT_EQ(s.page.company(), QStringLiteral("Chen & Co"));
    // On an update a blank phone removes the stored one, while blank company and notes leave the
    // stored texts in place. The three checks after the save hold these two rules apart.
    s.page.setPhone(QString());
    s.page.setCompany(QStringLiteral("  "));
    s.page.setNotes(QString());
    s.page.setNameText(QStringLiteral(" Ivy Chen-Li "));
    // An update returns an empty id, just as a refused form does, because no invitation is to
    // follow. Success has to be read from the store and from editing() turning false.
    EXPECT_EQ(s.page.save(), QString());
    const auto r = s.stored(QStringLiteral("b-sent"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name, QStringLiteral("Ivy Chen-Li"));
    EXPECT_EQ(r->phone, std::nullopt);
    EXPECT_EQ(r->company, QStringLiteral("Chen & Co"));
    EXPECT_EQ(r->notes, QStringLiteral("<b>Only</b> the contracts."));
    // An edit keeps the creation time, and with it the row's place in the newest-first list.
    EXPECT_EQ(r->createdAt, QStringLiteral("2023-11-03T09:00:00.000Z"));
    EXPECT_FALSE(s.page.editing());
}

TEST(BusinessRecipientRules, TheEditFormNormalisesRoleLanguageAndSections)
{
    // A stored role outside the vocabulary, or none, is shown as "Other". A language may be stored
    // as a code ("de" becomes "German") or as a name. A code the form does not offer ("it")
    // becomes "Other", while no language at all means "English".
    const struct {
        std::optional<QString> role;
        std::optional<QString> language;
        const char* shownRole;
        const char* shownLanguage;
    } cases[] = {
        {QStringLiteral("Board"), QStringLiteral("de"), "Other", "German"},
        {std::nullopt, QStringLiteral("it"), "Other", "Other"},
        {QStringLiteral("Notary"), std::nullopt, "Notary", "English"},
        {QStringLiteral("Lawyer"), QStringLiteral("French"), "Lawyer", "French"},
    };
    for (const auto& c : cases) {
        DemoRecipient r = person("b-x", "business", "X", QStringLiteral("x@corp.example"));
        r.role = c.role;
        r.preferredLanguage = c.language;
        // "Payroll" is not among the sections the form offers, so it is dropped, while the others
        // keep their order.
        r.deliverySections = {QStringLiteral("HR"), QStringLiteral("Payroll"), QStringLiteral("Legal")};
        const BusinessRecipientForm f = editFormFor(r);
        EXPECT_EQ(f.role, QString::fromLatin1(c.shownRole));
        EXPECT_EQ(f.language, QString::fromLatin1(c.shownLanguage));
        EXPECT_EQ(f.sections, (QStringList{QStringLiteral("HR"), QStringLiteral("Legal")}));
        EXPECT_EQ(f.editingId, QStringLiteral("b-x"));
        // Updating stores what the form shows.
        EXPECT_EQ(businessRecipientChanges(f).role, QString::fromLatin1(c.shownRole));
    }
}

TEST(BusinessRecipientRules, RemovingTheEditedRecipientThenUpdatingChangesNothing)
{
    State s;
    s.page.startEdit(QStringLiteral("b-sent"));
    s.page.remove(QStringLiteral("b-sent"));
    // A copy taken after the removal, so that the comparison below sees just what save() does.
    const DemoSurfaceState before = s.surface().state();
    // The record being edited is gone. The save must neither recreate it nor report errors; it
    // ends the editing and leaves the list alone.
    EXPECT_EQ(s.page.save(), QString());
    EXPECT_EQ(s.surface().state().recipients, before.recipients);
    EXPECT_FALSE(s.stored(QStringLiteral("b-sent")));
    EXPECT_FALSE(s.page.editing());
    // Its invitation and the grants stay.
    EXPECT_EQ(recipientStatusOf(s.surface().state().recipientInvitations, QStringLiteral("b-sent"),
                                demoNowIso(*s.t.clock))
                  .status,
              QStringLiteral("sent"));
    EXPECT_EQ(s.surface().state().accessRoles.size(), 3);
}

TEST(BusinessRecipientRules, ImportedMarksAndOrder)
{
    // The marks are strict about type: "importedFromPersonal" counts as the boolean true and not
    // as the text "true", and "imported_from_personal" needs a text that is not empty.
    EXPECT_FALSE(isImportedFromPersonal(std::nullopt));
    EXPECT_TRUE(isImportedFromPersonal(FreeJson(OrderedJson{{"importedFromPersonal", true}})));
    EXPECT_FALSE(isImportedFromPersonal(FreeJson(OrderedJson{{"importedFromPersonal", "true"}})));
    EXPECT_TRUE(isImportedFromPersonal(FreeJson(OrderedJson{{"imported_from_personal", "p-1"}})));
    EXPECT_FALSE(isImportedFromPersonal(FreeJson(OrderedJson{{"imported_from_personal", ""}})));

    QStringList ids;
    for (const DemoRecipient& r : recipientsNewestFirst(fixtureState().recipients, QStringLiteral("business")))
        ids.append(r.id);
    // Sorted by creation time from 5 down to 1 November. b-expired and b-odd share the last date
    // and stay in the order of the fixture.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("b-pending"), QStringLiteral("b-revoked"), QStringLiteral("b-sent"),
                                QStringLiteral("b-registered"), QStringLiteral("b-expired"), QStringLiteral("b-odd")}));
}

TEST(BusinessRecipientRules, TheCountInEveryLanguage)
{
    // French uses the singular for 0 where English uses the plural, so the form must come from the
    // language's own plural rules and not from a test for n == 1.
    const struct {
        const char* language;
        qint64 n;
        const char* text;
    } cases[] = {
        {"en", 0, "0 business recipients"}, {"en", 1, "1 business recipient"}, {"en", 2, "2 business recipients"},
        {"fr", 0, "0 destinataire professionnel"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lookupAppLocalizations(QString::fromLatin1(c.language)).businessRecipientsListCount(c.n),
                  QString::fromUtf8(c.text));
    // Arabic has a form of its own for one, two, a few and many.
    const AppLocalizations& ar = lookupAppLocalizations(u"ar");
    // The digits are taken out so that the wording alone is compared. With them left in, the six
    // numbers would give six different texts whatever the plural forms.
    QSet<QString> forms;
    for (const qint64 n : {0, 1, 2, 3, 11, 100})
        forms.insert(ar.businessRecipientsListCount(n).remove(QString::number(n)));
    EXPECT_GE(forms.size(), 4);

    State s;
    // The count covers the business scope alone: the ten personal records of the fixture are not
    // in it.
    EXPECT_EQ(s.page.countText(), QStringLiteral("6 business recipients"));
}

TEST(RecipientRowView, InvitationStatesTable)
{
    State s;
    // An empty chip means that the row offers no invitation, as for a registered recipient.
    // Copying is offered while the link can be used or has been used, so pending, revoked and
    // expired rows go without it.
    const struct {
        const char* id;
        const char* badge;
        const char* tooltip;
        const char* chip;
        bool highlighted;
        bool copy;
    } cases[] = {
        {"b-pending", "Not invited yet", "", "Send invitation", true, false},
        {"b-sent", "Invitation sent", "Last action: 11/13/23", "Resend invitation", false, true},
        {"b-registered", "Registered", "Last action: 11/12/23", "", false, true},
        {"b-revoked", "Revoked", "Last action: 11/11/23", "Re-invite", false, false},
        {"b-expired", "Expired", "Last action: 10/5/23", "Re-invite", false, false},
        {"b-odd", "Invitation sent", "Last action: yesterday-ish", "Resend invitation", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const BusinessRecipientRowView row = s.row(QString::fromLatin1(c.id));
        // row() gives a blank view for an unknown id, so a missing row is stopped here and not
        // reported as a list of wrong labels.
        ASSERT_FALSE(row.recipientId.isEmpty());
        EXPECT_EQ(row.statusLabel, QString::fromLatin1(c.badge));
        EXPECT_EQ(row.statusTooltip, QString::fromLatin1(c.tooltip));
        EXPECT_EQ(row.inviteLabel, QString::fromLatin1(c.chip));
        EXPECT_EQ(row.inviteHighlighted, c.highlighted);
        EXPECT_EQ(row.canCopy, c.copy);
        // copyLink() must agree with the flag the row shows: it returns false where copying is not
        // offered. It also writes the clipboard, which the check after the loop relies on.
        EXPECT_EQ(s.page.copyLink(QString::fromLatin1(c.id)), c.copy);
    }
    // b-odd is the last case and can be copied, so its link is the one left on the clipboard.
    EXPECT_EQ(s.t.clipboard->readText(), QStringLiteral("https://links.example/invite/tok-odd"));

    // The contact line, the notes as stored and the chips.
    // The chips as the row shows them, "kind:label" in order.
    const auto chipsOf = [](const BusinessRecipientRowView& row) {
        QStringList chips;
        if (!row.roleChip.isEmpty())
            chips.append(QStringLiteral("role:") + row.roleChip);
        if (!row.importedChip.isEmpty())
            chips.append(QStringLiteral("imported:") + row.importedChip);
        for (const QString& section : row.sectionChips)
            chips.append(QStringLiteral("section:") + section);
        return chips;
    };
    const BusinessRecipientRowView ivy = s.row(QStringLiteral("b-sent"));
    EXPECT_EQ(ivy.contact, QStringLiteral("ivy@corp.example"));
    EXPECT_EQ(ivy.notes, QStringLiteral("<b>Only</b> the contracts."));
    EXPECT_EQ(ivy.editTip, QStringLiteral("Edit Ivy Chen"));
    EXPECT_EQ(ivy.removeTip, QStringLiteral("Remove Ivy Chen"));
    EXPECT_EQ(chipsOf(ivy), (QStringList{QStringLiteral("role:Lawyer"), QStringLiteral("section:Legal"), QStringLiteral("section:HR")}));
    const BusinessRecipientRowView rui = s.row(QStringLiteral("b-pending"));
    // Rui has no e-mail, so the contact line falls back to the company. The bare record below has
    // neither and shows "-".
    EXPECT_EQ(rui.contact, QStringLiteral("Costa Lda"));
    // He has no role either, so the import mark is the first chip.
    EXPECT_EQ(chipsOf(rui).value(0), QStringLiteral("imported:Imported"));
    DemoRecipient bare = person("b-bare", "business", "Bare", std::nullopt);
    EXPECT_EQ(recipientRowView(en(), QStringLiteral("en"), bare, {}, QString()).contact, QStringLiteral("-"));
}

namespace {

// The root view over the fixture at the business recipients page, animations off.
struct View : KeyboardPage {
    explicit View(const QString& locale = QStringLiteral("en"), QSize size = {1280, 900}, bool dark = true)
        : KeyboardPage(fixture(), locale, dark, size, QStringLiteral("/vault/business-recipients"))
    {
    }
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    void typeInto(const QString& field, const QString& text)
    {
        // ASSERT in a helper returns from the helper alone: the test goes on with the text not
        // typed, and its later checks fail as well. The line is scrolled into view before typing,
        // since the form may be outside the window.
        QQuickItem* line = in(field, QStringLiteral("tavInputLine"));
        ASSERT_NE(line, nullptr) << field.toStdString();
        probe.reveal(line);
        probe.type(line, text);
    }
    void chooseRole(const QString& role)
    {
        QQuickItem* select = visible(QStringLiteral("businessRecipientsRole"));
        ASSERT_NE(select, nullptr);
        // The combo has one entry ahead of the roles, so role number i is entry i + 1. A role
        // missing from the list has index -1 and would pick that first entry.
        probe.choose(visibleByName(select, QStringLiteral("tavSelectCombo")),
                     1 + int(businessRecipientRoles().indexOf(role)), QuickProbe::By::Keyboard);
        EXPECT_TRUE(probe.idle());
    }
    bool dialogShown() const { return visible(QStringLiteral("inviteRecipientContent")) != nullptr; }
    QString rowName(const QString& id) const { return QStringLiteral("recipientRow_") + id; }
    void shot(const QString& name) { saveShot(probe, QStringLiteral(TAV_SHOTS_DIR), name); }
};

} // namespace

namespace {

// A missing item gives an invalid colour, so the comparison fails with a message instead of the
// test crashing on a null pointer.
QColor colourOf(const QQuickItem* item, const char* name = "color")
{
    return item ? item->property(name).value<QColor>() : QColor();
}

// QML keeps a rectangle's border as an object of its own with the colour inside, hence the two
// steps. As above, a null at either step ends in an invalid colour.
QColor borderOf(const QQuickItem* item)
{
    const QObject* border = item ? item->property("border").value<QObject*>() : nullptr;
    return border ? border->property("color").value<QColor>() : QColor();
}

} // namespace

TEST(RecipientRowView, TheLookOfEachInvitationState)
{
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const TavPalette& pal = dark ? darkPalette() : lightPalette();
        // A new view for each theme, so nothing from the dark pass is left in the light one.
        View v(QStringLiteral("en"), {1280, 900}, dark);
        const QColor rose(0xFB, 0x71, 0x85), amber(0xFB, 0xBF, 0x24), green(0x34, 0xD3, 0x99);
        // The dot keeps its tone in both themes, while the label on a tinted pill has a pale
        // colour for dark and a deep one for light. Revoked and expired take palette colours,
        // which follow the theme by themselves; expired is the fainter of the two, at 0.6 for the
        // dot and 0.8 for the text.
        const struct {
            const char* id;
            QColor tone;       // the dot
            bool coloured;     // a tinted pill, else the card colour with the border colour
            QColor text;       // dark theme, light theme
            QColor lightText;
            bool highlighted;  // the invitation chip in gold
        } cases[] = {
            {"b-pending", rose, true, QColor(0xFD, 0xA4, 0xAF), QColor(0xBE, 0x12, 0x3C), true},
            {"b-sent", amber, true, QColor(0xFC, 0xD3, 0x4D), QColor(0xB4, 0x53, 0x09), false},
            {"b-registered", green, true, QColor(0x6E, 0xE7, 0xB7), QColor(0x04, 0x78, 0x57), false},
            {"b-revoked", pal.textSecondary, false, pal.textSecondary, pal.textSecondary, false},
            {"b-expired", withAlpha(pal.textSecondary, 0.6), false, withAlpha(pal.textSecondary, 0.8),
             withAlpha(pal.textSecondary, 0.8), false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.id);
            // Rows are looked up by recipient id, so the table need not follow the order on the
            // page.
            QQuickItem* row = v.visible(v.rowName(QString::fromLatin1(c.id)));
            ASSERT_NE(row, nullptr);
            v.probe.reveal(row);
            QQuickItem* badge = visibleByName(row, QStringLiteral("recipientStatusBadge"));
            ASSERT_NE(badge, nullptr);
            QQuickItem* dot = visibleByName(badge, QStringLiteral("recipientStatusDot"));
            ASSERT_NE(dot, nullptr);
            EXPECT_EQ(dot->width(), 6);
            EXPECT_EQ(colourOf(dot), c.tone);
            // A tinted pill is made from the dot's tone alone, at 0.1 for the fill and 0.4 for the
            // border. The untinted ones use the card and border colours of the palette.
            EXPECT_EQ(colourOf(badge), c.coloured ? withAlpha(c.tone, 0.1) : pal.card);
            EXPECT_EQ(borderOf(badge), c.coloured ? withAlpha(c.tone, 0.4) : pal.border);
            EXPECT_EQ(colourOf(visibleByName(badge, QStringLiteral("recipientStatusLabel"))), dark ? c.text : c.lightText);

            QQuickItem* chip = visibleByName(row, QStringLiteral("recipientRowInvite"));
            // A registered recipient needs no further invitation, so the chip is absent and not
            // merely disabled. The checks of this row end here.
            if (QString::fromLatin1(c.id) == u"b-registered") {
                EXPECT_EQ(chip, nullptr);
                continue;
            }
            ASSERT_NE(chip, nullptr);
            EXPECT_EQ(borderOf(visibleByName(chip, QStringLiteral("recipientRowInvitePill"))),
                      c.highlighted ? pal.gold : pal.border);
            // Pale gold where it can be read, the deep gold on the light theme.
            EXPECT_EQ(colourOf(visibleByName(chip, QStringLiteral("recipientRowInviteLabel"))),
                      !c.highlighted ? pal.text : dark ? pal.goldPale : pal.goldDeep);
            // The buttons: 36 px circles with their tooltips as names.
            for (const char* button : {"recipientRowEdit", "recipientRowRemove"}) {
                QQuickItem* b = visibleByName(row, QString::fromLatin1(button));
                ASSERT_NE(b, nullptr);
                EXPECT_EQ(b->width(), 36);
                EXPECT_EQ(b->height(), 36);
                EXPECT_EQ(b->opacity(), 1.0);
                EXPECT_FALSE(b->property("tooltip").toString().isEmpty());
            }
        }
    }
}

TEST(RecipientRowView, EditAndRemoveWithoutTheirActionsAreFaintAndInert)
{
    TestScope t;
    // The row is tested alone in a small window. One property, acting, drives both canEdit and
    // canRemove, and the two counters record the signals that come out of the row.
    QuickProbe probe(*t.scope, QByteArray(R"(
        import QtQuick
        import Testavia.Features.Pellory
        Window {
            id: window
            width: 700
            height: 400
            property bool acting: false
            property int edits: 0
            property int removals: 0
            RecipientRow {
                objectName: "row"
                width: 600
                recipientId: "r"
                name: "Rui Costa"
                contact: "-"
                notes: ""
                status: "pending"
                statusLabel: "Not invited yet"
                statusTooltip: ""
                inviteLabel: "Send invitation"
                inviteIcon: "mail"
                inviteHighlighted: true
                canCopy: false
                editTip: "Edit Rui Costa"
                removeTip: "Remove Rui Costa"
                canEdit: window.acting
                canRemove: window.acting
                onEditRequested: window.edits++
                onRemoveRequested: window.removals++
            }
        })"), {700, 400});
    EXPECT_TRUE(probe.idle());
    const auto taps = [&] {
        for (const char* name : {"recipientRowEdit", "recipientRowRemove"}) {
            QQuickItem* button = probe.require(QString::fromLatin1(name));
            probe.click(button);
            // Return goes to the item that has the focus, so the button is focused explicitly; the
            // click before it may not have done so.
            button->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(probe.window(), Qt::Key_Return);
            EXPECT_TRUE(probe.idle());
        }
        return std::pair(probe.window()->property("edits").toInt(), probe.window()->property("removals").toInt());
    };
    // Both states run in the same window, so the second pass also shows that the buttons come
    // alive when the flag changes. The counters are set back to zero between the passes.
    for (const bool acting : {false, true}) {
        SCOPED_TRACE(acting ? "with actions" : "without actions");
        probe.window()->setProperty("acting", acting);
        probe.window()->setProperty("edits", 0);
        probe.window()->setProperty("removals", 0);
        EXPECT_TRUE(probe.idle());
        for (const char* name : {"recipientRowEdit", "recipientRowRemove"}) {
            QQuickItem* button = probe.require(QString::fromLatin1(name));
            EXPECT_EQ(button->opacity(), acting ? 1.0 : 0.4) << name;
            EXPECT_EQ(button->property("acts").toBool(), acting) << name;
        }
        // A click and Return each: twice with the actions, never without.
        EXPECT_EQ(taps(), std::pair(acting ? 2 : 0, acting ? 2 : 0));
    }
}

TEST(BusinessRecipientsScreen, AddFromTheKeyboardSendTheInvitationCopyTheLinkAndRegister)
{
    View v;
    // The page's own text is "6 business recipients"; the capitals belong to the screen.
    EXPECT_EQ(v.text(QStringLiteral("businessRecipientsScreen"), QStringLiteral("businessRecipientsCount")),
              QStringLiteral("6 BUSINESS RECIPIENTS"));
    v.typeInto(QStringLiteral("businessRecipientsName"), QStringLiteral("Nora Vale"));
    v.chooseRole(QStringLiteral("Tax Advisor"));
    v.typeInto(QStringLiteral("businessRecipientsEmail"), QStringLiteral("nora@vale.example"));
    // The role's sections were ticked.
    EXPECT_TRUE(v.visible(QStringLiteral("sectionChip_Financial"))->property("chosen").toBool());
    v.press(QStringLiteral("businessRecipientsSave"));
    // The dialog opens as a result of the save, after the event loop has run, so the test waits
    // for it; the steps below need it on the screen.
    ASSERT_TRUE(v.probe.waitFor([&] { return v.dialogShown(); }));

    QString id;
    // The screen does not show the new id, so it is looked up by the name, which no fixture record
    // has.
    for (const auto& r : v.surface().state().recipients)
        if (r->name == u"Nora Vale")
            id = r->id;
    ASSERT_FALSE(id.isEmpty());
    QObject* model = v.visible(QStringLiteral("inviteRecipientContent"))->findChild<InviteRecipientModel*>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->property("mode").toString(), QStringLiteral("send"));
    EXPECT_EQ(model->property("recipientId").toString(), id);
    EXPECT_EQ(model->property("ownerName").toString(), QStringLiteral("Edward Kingsley"));
    // The form went back to adding, empty.
    EXPECT_EQ(v.text(QStringLiteral("businessRecipientsName"), QStringLiteral("tavInputLine")), QString());

    // The dialog is walked through to its end: two steps forward, then sending, then closing.
    // Sending is what writes the invitation that the row shows next.
    v.press(QStringLiteral("inviteNext"));
    v.press(QStringLiteral("inviteNext"));
    v.press(QStringLiteral("inviteSend"));
    v.press(QStringLiteral("inviteDone"));
    ASSERT_TRUE(v.probe.waitFor([&] { return !v.dialogShown(); }));
    EXPECT_EQ(v.text(v.rowName(id), QStringLiteral("recipientStatusLabel")), QStringLiteral("Invitation sent"));
    EXPECT_EQ(v.text(v.rowName(id), QStringLiteral("recipientRowInvite")), QStringLiteral("Resend invitation"));

    // Clears a message that may be left from sending, so that the title read below can come from
    // the copy alone.
    v.t.scope->registry().get<SnackMessenger>().dismiss();
    v.press(v.in(v.rowName(id), QStringLiteral("recipientRowCopy")));
    // The expected link is built from the newest invitation in the store, not from the dialog, so
    // the row must copy the token that is really stored.
    const RecipientStatus status = recipientStatusOf(v.surface().state().recipientInvitations, id, demoNowIso(*v.t.clock));
    ASSERT_TRUE(status.latest);
    EXPECT_EQ(v.t.clipboard->readText(), invitationLink(v.t.scope->registry().get<const ServiceConfig>().linkBaseUrl,
                                                        (*status.latest)->token));
    EXPECT_EQ(v.t.scope->registry().get<SnackMessenger>().current().title, QStringLiteral("Invitation link copied"));

    // The recipient opens the copied link in the application and registers;
    // back on the page, the row follows.
    const QString link = *v.t.clipboard->readText();
    // What follows the last slash of the link is the token: ".../invite/tok-odd" would give
    // "tok-odd". It is opened under the application's own English route.
    v.t.scope->router().go(QStringLiteral("/en/invite/") + link.mid(link.lastIndexOf(u'/') + 1));
    ASSERT_TRUE(v.probe.idle());
    ASSERT_NE(v.visible(QStringLiteral("inviteNameInput")), nullptr);
    v.probe.type(v.visible(QStringLiteral("inviteNameInput")), QStringLiteral("Nora Vale"));
    v.probe.type(v.visible(QStringLiteral("invitePasswordInput")), QStringLiteral("correct horse"));
    v.probe.type(v.visible(QStringLiteral("inviteConfirmInput")), QStringLiteral("correct horse"));
    v.press(QStringLiteral("inviteSubmit"));
    // Arrival at the inbox shows that the registration was accepted. Leaving the page earlier
    // could return to a row that is still "Invitation sent".
    ASSERT_TRUE(v.probe.waitFor([&] { return v.t.scope->router().location() == u"/en/inbox"; }));
    v.t.scope->router().go(QStringLiteral("/en") + Routes::businessRecipients());
    EXPECT_TRUE(v.probe.idle());
    EXPECT_TRUE(v.probe.waitFor([&] {
        return v.text(v.rowName(id), QStringLiteral("recipientStatusLabel")) == QStringLiteral("Registered");
    }));
    // As in the states table, a registered row loses its invitation chip but can still copy the
    // link.
    EXPECT_EQ(v.in(v.rowName(id), QStringLiteral("recipientRowInvite")), nullptr);
    EXPECT_NE(v.in(v.rowName(id), QStringLiteral("recipientRowCopy")), nullptr);
}

TEST(BusinessRecipientsScreen, EditScrollsUpAndRemovingTheEditedRecipientLeavesTheFormAdding)
{
    View v;
    auto* scroll = v.visible(QStringLiteral("businessRecipientsScroll"));
    ASSERT_NE(scroll, nullptr);
    // The row lies below the form, so pressing its button may scroll the page down. Editing must
    // bring it back to the top, where the form is.
    v.press(v.in(v.rowName(QStringLiteral("b-expired")), QStringLiteral("recipientRowEdit")));
    EXPECT_TRUE(v.probe.waitFor([&] { return scroll->property("contentY").toReal() == 0; }));
    EXPECT_EQ(v.text(QStringLiteral("businessRecipientsForm"), QStringLiteral("businessRecipientsFormCaption")),
              QStringLiteral("EDIT BUSINESS RECIPIENT"));
    EXPECT_EQ(v.text(QStringLiteral("businessRecipientsName"), QStringLiteral("tavInputLine")), QStringLiteral("Tomas Berg"));
    EXPECT_EQ(v.visible(QStringLiteral("businessRecipientsSuggestions")), nullptr);
    EXPECT_NE(v.visible(QStringLiteral("businessRecipientsCancelEdit")), nullptr);

    // Cancel on the question keeps the row; confirming removes it.
    for (const bool confirm : {false, true}) {
        v.press(v.in(v.rowName(QStringLiteral("b-expired")), QStringLiteral("recipientRowRemove")));
        ASSERT_TRUE(v.probe.waitFor([&] { return v.visible(QStringLiteral("tavConfirmAccept")) != nullptr; }));
        EXPECT_EQ(v.visible(QStringLiteral("tavConfirmMessage"))->property("text").toString(),
                  QStringLiteral("Remove Tomas Berg? They will no longer receive business-scoped content."));
        v.probe.click(confirm ? QStringLiteral("tavConfirmAccept") : QStringLiteral("tavConfirmCancel"));
        // The question must be gone before the row is looked for, as the answer takes effect while
        // the dialog closes.
        ASSERT_TRUE(v.probe.waitFor([&] { return v.visible(QStringLiteral("tavConfirmAccept")) == nullptr; }));
        EXPECT_TRUE(v.probe.idle());
        EXPECT_EQ(v.visible(v.rowName(QStringLiteral("b-expired"))) != nullptr, !confirm);
    }
    // Taken after the removal, so it already lacks Tomas, and the save must leave it exactly like
    // this.
    const auto before = v.surface().state().recipients;
    v.press(QStringLiteral("businessRecipientsSave"));
    // The page state is found by its object name below the screen item, which gives the test the
    // errors themselves and not just the texts on view.
    QObject* state = v.visible(QStringLiteral("businessRecipientsScreen"))->findChild<QObject*>(QStringLiteral("businessRecipientsState"));
    ASSERT_NE(state, nullptr);
    const auto errors = state->property("errors").value<BusinessRecipientErrors>();
    EXPECT_TRUE(errors.isEmpty()) << messagesOf(errors).keys().join(u',').toStdString();
    EXPECT_FALSE(v.dialogShown());
    EXPECT_EQ(v.surface().state().recipients, before);
    // The save ended the editing, so the form is ready for a new recipient and does not hold on to
    // the removed one.
    EXPECT_EQ(v.text(QStringLiteral("businessRecipientsForm"), QStringLiteral("businessRecipientsFormCaption")),
              QStringLiteral("ADD BUSINESS RECIPIENT"));
    EXPECT_EQ(v.text(QStringLiteral("businessRecipientsScreen"), QStringLiteral("businessRecipientsCount")),
              QStringLiteral("5 BUSINESS RECIPIENTS"));
}

TEST(BusinessRecipientsScreen, Pictures)
{
    for (const PictureLook& look : pictureLooks()) {
        const QString base = look.name();
        SCOPED_TRACE(base.toStdString());
        // A fresh view for each look, as language, size and theme are fixed when it is built.
        View v(look.locale, look.size, look.dark);
        // The errors of an empty form, then a name with its suggestions.
        v.press(QStringLiteral("businessRecipientsSave"));
        // Errors stay until the next save, so typing "an" adds the suggestions without clearing
        // them, and one picture shows both.
        v.typeInto(QStringLiteral("businessRecipientsName"), QStringLiteral("an"));
        v.probe.reveal(v.visible(QStringLiteral("businessRecipientsName")));
        v.shot(base + QStringLiteral("-form-errors"));
        // Scrolls down to a row that has a role, sections and notes, so the second picture shows a
        // full row.
        v.probe.reveal(v.visible(v.rowName(QStringLiteral("b-sent"))));
        v.shot(base + QStringLiteral("-rows"));
    }
}
