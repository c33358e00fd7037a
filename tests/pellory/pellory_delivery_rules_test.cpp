// The business delivery settings and the rules of the business delivery tab:
// the record's JSON form and copy, the label functions in four languages, the
// trigger toggle, the confirmer list, the matrix and the confirmer dialog's
// save.
#include "features/pellory/data/pellory_pro_settings.h"
#include "features/pellory/delivery/delivery_rules.h"
#include "l10n/app_localizations.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

using namespace tav;
using Json = nlohmann::ordered_json;

namespace {

BusinessConfirmer confirmer(const char* id, const char* name)
{
    BusinessConfirmer c;
    c.id = QString::fromLatin1(id);
    c.fullName = QString::fromLatin1(name);
    c.email = c.fullName.toLower() + QStringLiteral("@example.org");
    return c;
}

} // namespace

TEST(PelloryProSettings, ReadsWithDefaultsAndWritesSixKeysInOrder)
{
    // An empty object sets the baseline: no triggers, confirmers or verifiers, an empty period,
    // the rule "any_one" and no confirmation by the owner. The two reads after it must end in the
    // same value.
    const PelloryProSettings empty = PelloryProSettings::fromJson(Json::object());
    // An ordered JSON object dumps its keys in the order they were put in, so comparing the text
    // checks the key order as well as the values.
    EXPECT_EQ(empty.toJson().dump(), R"({"triggers":[],"inactivityPeriod":"","confirmers":[],)"
                                     R"("confirmationRule":"any_one","verifiers":[],"ownerConfirmed":false})");
    EXPECT_EQ(PelloryProSettings::fromJson(Json(nullptr)), empty);
    // A field of the wrong type counts as missing and is not converted: a string is no list of
    // triggers, an object is no list of confirmers, and "yes" does not turn ownerConfirmed on.
    EXPECT_EQ(PelloryProSettings::fromJson(Json::parse(R"({"triggers":"x","confirmers":{},"ownerConfirmed":"yes"})")),
              empty);

    // A record with mixed content: triggers that are not strings, a bare 5 between two confirmers,
    // a first confirmer without role, phone or notes, and a verifier with only an id and a name.
    const Json full = Json::parse(R"({
      "triggers": ["inactivity", 3, true],
      "inactivityPeriod": "6m",
      "confirmers": [{"id": "conf_1", "fullName": "Ada", "email": "ada@example.org"}, 5,
                     {"id": "conf_2", "fullName": "Ben", "email": "ben@example.org", "role": "Notary",
                      "phone": "+1 555", "notes": "Evenings"}],
      "confirmationRule": "all",
      "verifiers": [{"id": "v1", "name": "Lee"}],
      "ownerConfirmed": true
    })");
    const PelloryProSettings settings = PelloryProSettings::fromJson(full);
    // Inside a list the reading is more lenient than for a whole field: the number 3 and the value
    // true are kept as the texts "3" and "true".
    EXPECT_EQ(settings.triggers, (QStringList{"inactivity", "3", "true"}));
    // The bare 5 is dropped, so two confirmers are left of three entries. This has to be an
    // ASSERT, because the next lines index into the list.
    ASSERT_EQ(settings.confirmers.size(), 2);
    // A missing role reads as "Lawyer", while a missing phone stays absent and is written as null
    // further down.
    EXPECT_EQ(settings.confirmers[0].role, QStringLiteral("Lawyer"));
    EXPECT_EQ(settings.confirmers[0].phone, std::nullopt);
    EXPECT_EQ(settings.confirmers[1].notes, QStringLiteral("Evenings"));
    ASSERT_EQ(settings.verifiers.size(), 1);
    // A verifier's missing fields are filled differently from a confirmer's: the status becomes
    // "pending", and firmName and email become empty strings, not null.
    EXPECT_EQ(settings.verifiers[0].status, QStringLiteral("pending"));
    EXPECT_EQ(settings.toJson().dump(),
              R"({"triggers":["inactivity","3","true"],"inactivityPeriod":"6m","confirmers":[)"
              R"({"id":"conf_1","fullName":"Ada","email":"ada@example.org","role":"Lawyer","phone":null,"notes":null},)"
              R"({"id":"conf_2","fullName":"Ben","email":"ben@example.org","role":"Notary","phone":"+1 555","notes":"Evenings"}],)"
              R"("confirmationRule":"all","verifiers":[{"id":"v1","name":"Lee","firmName":"","email":"","status":"pending"}],)"
              R"("ownerConfirmed":true})");
    // Reading what was written gives an equal record, so the nulls written for phone and notes
    // must read back as absent and not as text.
    EXPECT_EQ(PelloryProSettings::fromJson(settings.toJson()), settings);
}

TEST(PelloryProSettings, CopyWithReplacesOnlyWhatIsGiven)
{
    PelloryProSettings s;
    s.triggers = {QStringLiteral("legal_death"), QStringLiteral("business_inactivity")};
    s.inactivityPeriod = QStringLiteral("45_days");
    s.confirmers = {confirmer("conf_a", "Ada")};
    s.verifiers = {VerifierProfessional{QStringLiteral("v1"), QStringLiteral("Lee"), {}, {}, QStringLiteral("assigned")}};
    s.confirmationRule = QStringLiteral("all_required");

    // Only ownerConfirmed is named. Putting it back by hand and comparing with the source shows
    // that every other compared field was carried over.
    PelloryProSettings confirmed = s.copyWith({.ownerConfirmed = true});
    EXPECT_TRUE(confirmed.ownerConfirmed);
    confirmed.ownerConfirmed = false;
    EXPECT_EQ(confirmed, s);
    EXPECT_EQ(s.copyWith({}), s);
    // An empty list that is given is not the same as a list left out: the first clears the field,
    // the second keeps it. Here triggers and confirmers are emptied while the verifiers and the
    // period stay.
    const PelloryProSettings emptied = s.copyWith({.triggers = QStringList(), .confirmers = QList<BusinessConfirmer>()});
    EXPECT_TRUE(emptied.triggers.isEmpty());
    EXPECT_TRUE(emptied.confirmers.isEmpty());
    EXPECT_EQ(emptied.verifiers, s.verifiers);
    EXPECT_EQ(emptied.inactivityPeriod, s.inactivityPeriod);
}

TEST(PelloryDeliveryRules, LabelsInFourLanguagesAndUnknownValuesUnchanged)
{
    // One row for each language, with the expected labels of the same four stored values.
    struct Case {
        const char* lang;
        QString trigger, period, rule, role;
    };
    const Case cases[] = {
        {"en", "Key person insurance event triggered", "45 days without login", "At least 2 confirmers must approve",
         "Business Partner"},
        {"fr", "Événement d'assurance homme clé déclenché", "45 jours sans connexion",
         "Au moins 2 confirmateurs doivent approuver", "Partenaire commercial"},
        {"es", "Evento de seguro de persona clave activado", "45 días sin iniciar sesión",
         "Al menos 2 confirmadores deben aprobar", "Socio comercial"},
        {"ar", "وقوع حدث تأمين الشخص الرئيسي", "45 يومًا دون تسجيل دخول", "يجب موافقة مؤكِّدَين اثنين على الأقل", "شريك تجاري"},
    };
    for (const Case& c : cases) {
        const AppLocalizations& m = lookupAppLocalizations(QString::fromLatin1(c.lang));
        EXPECT_EQ(pelloryTriggerLabel(m, QStringLiteral("key_person_event")), c.trigger) << c.lang;
        EXPECT_EQ(inactivityLabel(m, QStringLiteral("45_days")), c.period) << c.lang;
        EXPECT_EQ(confirmationRuleLabel(m, QStringLiteral("at_least_two")), c.rule) << c.lang;
        EXPECT_EQ(confirmerRoleLabel(m, QStringLiteral("Business Partner")), c.role) << c.lang;
        // Every value of each table has a label of its own, and a value
        // outside the tables comes back as it is.
        QSet<QString> labels;
        // The labels of three tables go into one set, so a label used twice, even in two different
        // tables, makes the count fall below 13. A value added to one of these tables changes the
        // count expected here.
        for (const QString& v : pelloryTriggerValues())
            labels.insert(pelloryTriggerLabel(m, v));
        for (const QString& v : inactivityValues())
            labels.insert(inactivityLabel(m, v));
        for (const QString& v : confirmationRuleValues())
            labels.insert(confirmationRuleLabel(m, v));
        EXPECT_EQ(labels.size(), 13) << c.lang;
        // Roles are counted in a set of their own, so a role label may equal a label of the other
        // tables without failing here.
        QSet<QString> roles;
        for (const QString& v : confirmerRoles())
            roles.insert(confirmerRoleLabel(m, v));
        EXPECT_EQ(roles.size(), 9) << c.lang;
        // The four functions share one signature and can be looped over. "lawyer" in lower case
        // matches no entry, not even the role "Lawyer", so the lookup depends on case; an empty
        // value comes back empty.
        for (auto label : {pelloryTriggerLabel, inactivityLabel, confirmationRuleLabel, confirmerRoleLabel}) {
            EXPECT_EQ(label(m, QStringLiteral("lawyer")), QStringLiteral("lawyer")) << c.lang;
            EXPECT_EQ(label(m, QString()), QString()) << c.lang;
        }
    }
    const AppLocalizations& fr = lookupAppLocalizations(u"fr");
    // The entries stand in the order of confirmerRoles(), which pins that order too. The loop runs
    // over the roles and indexes this list, so a new role needs its French label here as well.
    const QStringList expectedFr{"Avocat", "Comptable", "Partenaire commercial", "Membre du conseil", "Exécuteur",
                                 "Notaire", "Responsable conformité", "Délégué à la protection des données", "Autre"};
    for (qsizetype i = 0; i < confirmerRoles().size(); ++i)
        EXPECT_EQ(confirmerRoleLabel(fr, confirmerRoles()[i]), expectedFr[i]);
}

TEST(PelloryDeliveryRules, TheTriggerToggleRemovesEveryOccurrenceOrAppends)
{
    // The stored list, the trigger tapped, and the list expected after the tap.
    struct Case {
        QStringList before;
        const char* tapped;
        QStringList after;
    };
    // Ticking appends at the end, so unticking and ticking again moves a trigger: rows three and
    // four take [manual_successor, legal_death] to [legal_death] and then to [legal_death,
    // manual_successor]. A trigger stored twice disappears with one tap.
    const Case cases[] = {
        {{}, "manual_successor", {"manual_successor"}},
        {{"manual_successor"}, "legal_death", {"manual_successor", "legal_death"}},
        {{"manual_successor", "legal_death"}, "manual_successor", {"legal_death"}},
        {{"legal_death"}, "manual_successor", {"legal_death", "manual_successor"}},
        {{"legal_death", "x_unknown", "legal_death"}, "legal_death", {"x_unknown"}},
        // An unknown stored trigger has no row: it stays through the others.
        {{"x_unknown"}, "key_person_event", {"x_unknown", "key_person_event"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toggledTriggers(c.before, QString::fromLatin1(c.tapped)), c.after) << c.tapped;
    // Guards the premise of the rows above: "x_unknown" must stay outside the known values, or
    // they would no longer test an unknown one.
    EXPECT_FALSE(pelloryTriggerValues().contains(QStringLiteral("x_unknown")));
}

TEST(PelloryDeliveryRules, TheSummaryJoinsTriggerLabels)
{
    const AppLocalizations& en = lookupAppLocalizations(u"en");
    // The labels are joined with a comma and a space. An unknown trigger appears under its stored
    // name, and an empty list gives a sentence of its own instead of an empty text.
    EXPECT_EQ(triggersSummary(en, {"key_person_event", "legal_death"}),
              QStringLiteral("Key person insurance event triggered, Legal confirmation of death"));
    EXPECT_EQ(triggersSummary(en, {"odd"}), QStringLiteral("odd"));
    EXPECT_EQ(triggersSummary(en, {}), QStringLiteral("No triggers set"));
}

TEST(PelloryDeliveryRules, AConfirmerReplacesEveryOneOfItsIdInPlaceOrIsAppended)
{
    // The id "a" occurs twice, so that replacing and removing can be seen to reach both entries.
    const QList<BusinessConfirmer> list{confirmer("a", "Ada"), confirmer("b", "Ben"), confirmer("a", "Ada again")};
    BusinessConfirmer edited = confirmer("a", "Ada Lovelace");
    const QList<BusinessConfirmer> replaced = withConfirmer(list, edited);
    // Both entries with the id "a" become the edited confirmer and the list keeps its length of
    // three; duplicates are not merged.
    EXPECT_EQ(replaced, (QList<BusinessConfirmer>{edited, list[1], edited}));
    const BusinessConfirmer added = confirmer("c", "Cy");
    // An id not yet in the list goes to the end and leaves the others as they were.
    EXPECT_EQ(withConfirmer(list, added), (QList<BusinessConfirmer>{list[0], list[1], list[2], added}));
    // Removing takes out both entries of the id, and an id that is not there leaves the list
    // unchanged.
    EXPECT_EQ(withoutConfirmer(list, QStringLiteral("a")), (QList<BusinessConfirmer>{list[1]}));
    EXPECT_EQ(withoutConfirmer(list, QStringLiteral("zz")), list);

    // Three default verifiers that differ only by id, with "v1" first and last; one call must
    // remove both.
    QList<VerifierProfessional> verifiers(3);
    verifiers[0].id = verifiers[2].id = QStringLiteral("v1");
    verifiers[1].id = QStringLiteral("v2");
    EXPECT_EQ(withoutVerifier(verifiers, QStringLiteral("v1")), (QList<VerifierProfessional>{verifiers[1]}));
}

TEST(PelloryDeliveryRules, TheMatrixFallsBackToARecipientsOwnSectionsUntilItHasAnEntry)
{
    // The sections that come with the recipient. They count for r1 only as long as the matrix
    // holds no entry for it.
    const QStringList own{"Business", "Legal"};
    // Holds an entry for r0 alone, so r1 has none; r0's entry must come through each tap
    // untouched.
    const DeliveryMatrix other{{QStringLiteral("r0"), {"HR"}}};
    // The matrix before the tap, the section tapped for r1, the matrix afterwards, and the ticks
    // r1's row then shows.
    struct Case {
        DeliveryMatrix before;
        const char* tapped;
        DeliveryMatrix after;
        QStringList shown;
    };
    // The first tap on a row without an entry starts from the recipient's own sections and stores
    // the result. Tapping "Legal" takes [Business, Legal] to [Business], and tapping "Operations"
    // takes it to [Business, Legal, Operations].
    const Case cases[] = {
        // Without an entry the row shows the recipient's own sections.
        {other, "Legal", {{"r0", {"HR"}}, {"r1", {"Business"}}}, {"Business"}},
        {other, "Operations", {{"r0", {"HR"}}, {"r1", {"Business", "Legal", "Operations"}}},
         {"Business", "Legal", "Operations"}},
        // The last tick removed: an empty entry, and the row shows nothing.
        {{{"r1", {"Legal"}}, {"r0", {"HR"}}}, "Legal", {{"r1", {}}, {"r0", {"HR"}}}, {}},
        // An empty entry stands; a tap ticks from nothing and keeps its place.
        {{{"r1", {}}, {"r0", {"HR"}}}, "Digital", {{"r1", {"Digital"}}, {"r0", {"HR"}}}, {"Digital"}},
    };
    for (const Case& c : cases) {
        const DeliveryMatrix after = toggledCell(c.before, QStringLiteral("r1"), own, QString::fromLatin1(c.tapped));
        EXPECT_EQ(after, c.after) << c.tapped;
        EXPECT_EQ(tickedSections(after, QStringLiteral("r1"), own), c.shown) << c.tapped;
    }
    // No entry shows the recipient's own sections, while an empty entry shows none. If the two
    // were treated alike, unticking the last section would bring all the own sections back.
    EXPECT_EQ(tickedSections(other, QStringLiteral("r1"), own), own);
    EXPECT_EQ(tickedSections({{"r1", {}}}, QStringLiteral("r1"), own), QStringList());

    QStringList headings;
    for (const QString s : {"Business", "Operations", "Financial", "Legal", "HR", "Partners", "Digital"})
        headings << sectionHeading(s);
    // A heading is the first three letters in capitals; "HR" is shorter than that and stays as it
    // is.
    EXPECT_EQ(headings, (QStringList{"BUS", "OPE", "FIN", "LEG", "HR", "PAR", "DIG"}));
}

TEST(PelloryDeliveryRules, AVerifiersPillIsGreenWhenCompletedBlueWhenAssignedAndAmberOtherwise)
{
    // The colours are written as alpha, red, green, blue. The first of each pair is opaque (FF),
    // the second has an alpha of 0x26, which is 38 of 255 or about 15 percent. The blue pair uses
    // two different blues, so the second cannot be derived from the first.
    const VerifierStatusTone green{QColor::fromRgba(0xFF34D399), QColor::fromRgba(0x2634D399)};
    const VerifierStatusTone blue{QColor::fromRgba(0xFF60A5FA), QColor::fromRgba(0x263B82F6)};
    const VerifierStatusTone amber{QColor::fromRgba(0xFFE0A53C), QColor::fromRgba(0x26E0A53C)};
    // The status is matched exactly: "Completed" with a capital gets amber, just like an unknown
    // or an empty status.
    const std::pair<const char*, VerifierStatusTone> cases[] = {
        {"completed", green}, {"assigned", blue}, {"pending", amber},
        {"on-hold", amber},   {"", amber},       {"Completed", amber},
    };
    for (const auto& [status, tone] : cases)
        EXPECT_EQ(verifierStatusTone(QString::fromLatin1(status)), tone) << status;
}

TEST(PelloryDeliveryRules, TheConfirmerDialogsSave)
{
    // The clock stands still until it is advanced, so the id of a new confirmer can be foretold.
    ManualClock clock(1700000000123);
    // A new id is "conf_" followed by the clock's milliseconds in base 36. The literal below pins
    // the digits, so a change of base or of letter case is noticed.
    const QString newId = QStringLiteral("conf_") + QString::number(1700000000123LL, 36);
    EXPECT_EQ(newId, QStringLiteral("conf_loyw3v5n"));
    BusinessConfirmer stored = confirmer("conf_old", "Ada");
    // This role is not among the offered ones; opening and saving the dialog must not replace it
    // with a default.
    stored.role = QStringLiteral("Family Friend");
    stored.phone = QStringLiteral("+1 555");
    stored.notes = QStringLiteral("Evenings");

    // Adding a confirmer starts from the default draft, in which the role is already "Lawyer".
    EXPECT_EQ(confirmerDraftOf(std::nullopt), ConfirmerDraft{});
    EXPECT_EQ(confirmerDraftOf(std::nullopt).role, QStringLiteral("Lawyer"));
    const ConfirmerDraft opened = confirmerDraftOf(stored);
    // The draft has no id, so a save can only take it from the confirmer being edited.
    EXPECT_EQ(opened, (ConfirmerDraft{"Ada", "ada@example.org", "Family Friend", "+1 555", "Evenings"}));

    // An empty "saved" means that the dialog refuses to save; an empty "editing" means that a new
    // confirmer is added.
    struct Case {
        const char* what;
        ConfirmerDraft draft;
        std::optional<BusinessConfirmer> editing;
        std::optional<BusinessConfirmer> saved;
    };
    auto made = [](QString id, QString name, QString email, QString role, std::optional<QString> phone,
                   std::optional<QString> notes) {
        return BusinessConfirmer{id, name, email, role, phone, notes};
    };
    // Name and e-mail are trimmed and must not be blank, also when editing. Phone and notes are
    // trimmed too, and blanks become none: "   " clears the stored phone, while " Evenings " is
    // kept as "Evenings".
    const Case cases[] = {
        {"a name of blanks", {"   ", "a@b.c"}, std::nullopt, std::nullopt},
        {"no e-mail", {"Ada", " \t"}, stored, std::nullopt},
        {"new, trimmed, blanks as none", {" Ada ", " a@b.c ", "Notary", "  ", ""}, std::nullopt,
         made(newId, "Ada", "a@b.c", "Notary", std::nullopt, std::nullopt)},
        {"edited keeps the id and the unknown role", opened, stored, stored},
        {"phone cleared to blanks", {"Ada", "ada@example.org", "Family Friend", "   ", " Evenings "}, stored,
         made("conf_old", "Ada", "ada@example.org", "Family Friend", std::nullopt, "Evenings")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(confirmerFromDraft(c.draft, c.editing, clock), c.saved) << c.what;
    // The id follows the scope's clock.
    clock.advanceMs(1000);
    // One second later the milliseconds are 1700000001123. Reading the id straight from the result
    // needs a draft that saves, so both name and e-mail are filled in.
    EXPECT_EQ(confirmerFromDraft({"Ben", "b@c.d"}, std::nullopt, clock)->id, newConfirmerId(1700000001123));
}
