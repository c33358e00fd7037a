// The assistant page's state over a vault in memory behind an unlocked
// session, on the scope's manual clock in the time zone of Paris (the test's
// environment): the answers, the panels' lines and the reading of a document.
#include "assistant_world.h"
#include "design/snack_messenger.h"
#include "features/assistant/assistant_page.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "l10n/schema_i18n.h"
#include "platform/preference_store.h"

#include <QSignalSpy>

#include <QCoroFuture>
#include <QPromise>

#include <gtest/gtest.h>

using namespace tav;
using tav::test::AssistantWorld;
using tav::test::entry;
using tav::test::identity;

namespace {

const QString kProfile = QStringLiteral("edit-personal-profile");

// A passport's page with its machine-readable zone.
const QString kPassport = QStringLiteral("Passport\n"
                                         "P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<\n"
                                         "L898902C37UTO7408122F1204159ZE184226B<<<<<10\n");

// The page's state over the world's scope.
struct Page {
    // Ties a page state to the services in the world's registry, as the page would be. The world
    // is held by reference, so it has to be declared before the Page and outlive it.
    explicit Page(AssistantWorld& world) : world(world)
    {
        state.attach(AssistantPageState::servicesOf(world.t.scope->registry()));
    }
    SnackMessenger& snacks() { return world.t.scope->registry().get<SnackMessenger>(); }
    // Gives an empty string when no notice is showing, so a test cannot take a dismissed notice
    // for a current one.
    QString notice() { return snacks().showing() ? snacks().current().title : QString(); }
    // The language is held in two places, the scope's L10n and the state's own locale. Both are
    // set, in this order, so that the two do not disagree.
    void setLanguage(const QString& code)
    {
        world.t.scope->registry().get<L10n>().setLocale(code);
        state.setLocale(code);
    }

    AssistantWorld& world;
    AssistantPageState state;
};

TEST(AssistantAnswers, EachIntentHasItsFixedAnswerInEveryLanguage)
{
    // The facts are given directly, without a vault: two missing groups, a readiness of one half,
    // which the answers show as 50%, and the year.
    const AssistantFacts facts{{QStringLiteral("Identity"), QStringLiteral("Contact")}, 0.5, 2026};
    const struct {
        const char* language;
        AssistantIntent intent;
        const char* answer;
    } cases[] = {
        {"en", AssistantIntent::fileDocument, "Paste the document into the box below and tap Read it. I will suggest "
                                              "where each detail belongs, and nothing is saved until you confirm it."},
        {"en", AssistantIntent::whatsMissing,
         "Here is what is still missing:\nFinish your Identity details\nFinish your Contact details"},
        {"en", AssistantIntent::howComplete,
         "Your vault is 50% filled in. That measures the details you have entered, not legal validity."},
        {"en", AssistantIntent::help, "Paste a document below and I will suggest where its details belong, or check "
                                      "what is missing and how complete your vault is."},
        {"en", AssistantIntent::offTopic,
         "I only help with your vault: filing documents, checking what is done, and finding what is missing."},
        {"fr", AssistantIntent::howComplete,
         "Votre coffre est rempli à 50 %. Cela mesure les informations saisies, pas la validité juridique."},
        {"fr", AssistantIntent::whatsMissing,
         "Voici ce qui manque encore :\nComplétez vos informations Identity\nComplétez vos informations Contact"},
        {"es", AssistantIntent::howComplete,
         "Tu bóveda está completa al 50%. Eso mide los datos introducidos, no la validez legal."},
        {"es", AssistantIntent::fileDocument, "Pega el documento en el cuadro de abajo y pulsa Leer. Te sugeriré dónde "
                                              "va cada dato, y no se guarda nada hasta que lo confirmes."},
        {"ar", AssistantIntent::howComplete,
         "خزنتك مكتملة بنسبة 50٪. هذا يقيس البيانات المُدخلة، لا الصلاحية القانونية."},
        {"ar", AssistantIntent::fileDocument,
         "الصق المستند في المربع أدناه واضغط اقرأ. سأقترح أين يوضع كل تفصيل، ولن يُحفظ شيء حتى تؤكده."},
    };
    // An overlay without entries, used for every language of the table. This is why the French
    // answer still says "Identity" and "Contact": the groups' names come from the overlay and not
    // from the messages.
    const SchemaI18n english;
    for (const auto& c : cases) {
        const AppLocalizations& messages = lookupAppLocalizations(QString::fromLatin1(c.language));
        // The answer depends on the messages, the overlay, the intent and the facts passed in, so
        // the table needs no page and no session.
        EXPECT_EQ(assistantAnswer(messages, english, {c.intent, {}}, facts), QString::fromUtf8(c.answer))
            << c.language << " " << assistantIntentName(c.intent).toStdString();
    }
    // Nothing missing.
    EXPECT_EQ(assistantAnswer(lookupAppLocalizations(u"en"), english, {AssistantIntent::whatsMissing, {}}, {}),
              QStringLiteral("Your cornerstone details look complete."));
    // The overlay names the groups.
    const SchemaI18n french({{entryGroupKey(QStringLiteral("Identity")), QStringLiteral("d'identité")}});
    // A group with an entry in the overlay takes its label from there; the next line shows that
    // one without an entry keeps its own name.
    EXPECT_EQ(assistantGroupLabel(french, QStringLiteral("Identity")), QStringLiteral("d'identité"));
    EXPECT_EQ(assistantGroupLabel(french, QStringLiteral("Contact")), QStringLiteral("Contact"));
}

TEST(AssistantAnswers, WhereAQuestionGoesNamesTheSchemaAndItsSectionOrCannotTell)
{
    const AppLocalizations& en = lookupAppLocalizations(u"en");
    const SchemaI18n english;
    // The whole sentence is compared, so both the schema's title and the section's label are
    // checked, together with the offer to paste the text.
    EXPECT_EQ(assistantWhereAnswer(en, english, QStringLiteral("where do I put my last will?"), 2026),
              QStringLiteral("That reads like Legal document. I would file it under Legal and Financial "
                             "Documents. Paste the full text below and I can propose the details too."));
    const QString cannotTell = QStringLiteral(
        "I cannot tell from the description alone. Paste the document below and I will propose a place for it.");
    // A question that matches no schema gets a fixed answer and no guess at a place.
    EXPECT_EQ(assistantWhereAnswer(en, english, QStringLiteral("where does my favourite colour go?"), 2026),
              cannotTell);
    // The French overlay's title and the French section.
    const AppLocalizations& fr = lookupAppLocalizations(u"fr");
    // The real French overlay is loaded here, unlike the hand-made one above.
    const SchemaI18n overlay = loadSchemaI18n(QStringLiteral("fr"));
    const QString answer = assistantWhereAnswer(fr, overlay, QStringLiteral("où mettre mon testament ?"), 2026);
    // Only the sentence with the section is compared, so the wording around it can change without
    // failing this test.
    EXPECT_TRUE(answer.contains(QStringLiteral("Je le rangerais dans Documents juridiques et financiers.")))
        << answer.toStdString();
}

TEST(AssistantAnswers, LabelTablesAndHints)
{
    const AppLocalizations& ar = lookupAppLocalizations(u"ar");
    EXPECT_EQ(assistantSectionLabel(ar, QStringLiteral("security-delivery")), QStringLiteral("التسليم والتفعيل"));
    // A section that is not in the table is shown by its slug and not left blank. The topics below
    // fall back in the same way, which is why "Phone" stays as it is.
    EXPECT_EQ(assistantSectionLabel(ar, QStringLiteral("elsewhere")), QStringLiteral("elsewhere"));
    const AppLocalizations& fr = lookupAppLocalizations(u"fr");
    EXPECT_EQ(assistantTopicLabel(fr, QStringLiteral("Email")), QStringLiteral("L'adresse e-mail"));
    EXPECT_EQ(assistantTopicLabel(fr, QStringLiteral("Phone")), QStringLiteral("Phone"));

    using H = DocumentHint;
    // Hints follow the order of the groups and appear once each: Identity and Government IDs share
    // idOrPassport. Two groups without a hint of their own give a single sourceDocument, and no
    // groups give no hint.
    const struct {
        QStringList groups;
        QList<H> hints;
    } cases[] = {
        {{QStringLiteral("Identity"), QStringLiteral("Government IDs")}, {H::idOrPassport}},
        {{QStringLiteral("Legal anchors"), QStringLiteral("Contact"), QStringLiteral("Identity")},
         {H::civilCertificate, H::utilityBillOrLetter, H::idOrPassport}},
        {{QStringLiteral("Pets"), QStringLiteral("Cars")}, {H::sourceDocument}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(assistantHintsFor(c.groups), c.hints) << c.groups.join(u',').toStdString();
}

TEST(AssistantAnswers, ReadinessRoundsHalvesAwayFromZeroAndNumbersAreGroupedByLanguage)
{
    // 0.6875 is 68.75 percent and becomes 69.
    EXPECT_EQ(assistantReadinessPercent(0.6875), 69);
    // This is the deciding case: 12.5 lies exactly between two numbers, and rounding to the even
    // one would give 12.
    EXPECT_EQ(assistantReadinessPercent(0.125), 13);
    // 0.49 percent is below the half and stays at 0.
    EXPECT_EQ(assistantReadinessPercent(0.0049), 0);
    EXPECT_EQ(assistantReadinessPercent(1.0), 100);
    EXPECT_EQ(assistantGroupedNumber(150001, QStringLiteral("en")), QStringLiteral("150,001"));
    EXPECT_EQ(assistantGroupedNumber(150000, QStringLiteral("es")), QStringLiteral("150.000"));
    // French groups with the narrow no-break space U+202F, written as an escape because it looks
    // like an ordinary space in the source.
    EXPECT_EQ(assistantGroupedNumber(150001, QStringLiteral("fr")), QStringLiteral("150\u202f001"));
}

TEST(AssistantPage, AnswersOverTheVaultAndKeepsTheirPanelsInStep)
{
    // The profile and the identity entry hold different nationalities, which is the single
    // contradiction expected at the end. The other entries take the vault into further sections.
    AssistantWorld world({
        entry(QStringLiteral("Profile"), SectionIds::personalIdentification, kProfile,
              {{QStringLiteral("primaryNationality"), QStringLiteral("British")}}),
        entry(QStringLiteral("Sister"), SectionIds::familyBeneficiaries, QStringLiteral("edit-family-member")),
        entry(QStringLiteral("Car"), SectionIds::homePossessions, QStringLiteral("edit-vehicle")),
        identity({}, {{QStringLiteral("primaryNationality"), QStringLiteral("French")}}),
    });
    Page page(world);
    EXPECT_EQ(page.state.readinessPercent(), 69);
    EXPECT_TRUE(page.state.missingLines().isEmpty());
    // The spy has to exist before the question is asked, since it records only what is emitted
    // after its construction.
    QSignalSpy answered(&page.state, &AssistantPageState::answerChanged);
    page.state.ask(QStringLiteral("How complete is my vault?"));
    EXPECT_EQ(answered.size(), 1);
    EXPECT_TRUE(page.state.answer().startsWith(QStringLiteral("Your vault is 69% filled in.")))
        << page.state.answer().toStdString();
    page.state.ask(QStringLiteral("what is missing?"));
    EXPECT_EQ(page.state.answer(), QStringLiteral("Your cornerstone details look complete."));

    page.setLanguage(QStringLiteral("es"));
    page.state.ask(QStringLiteral("¿Qué tan completa está mi bóveda?"));
    EXPECT_TRUE(page.state.answer().startsWith(QStringLiteral("Tu bóveda está completa al 69%")))
        << page.state.answer().toStdString();
    // The contradiction row is read after the change of language without attaching again, so this
    // also checks that the panels follow the language. The count is asserted first, because row 0
    // must exist.
    ASSERT_EQ(page.state.contradictions()->rowCount(), 1);
    EXPECT_EQ(page.state.contradictions()->row<AssistantContradictionRow>(0).text,
              QStringLiteral("La nacionalidad aparece de más de una forma."));
}

TEST(AssistantPage, OnlyIdentityAndGovernmentIdsMissingGiveOneHint)
{
    AssistantWorld world({identity({QStringLiteral("Identity"), QStringLiteral("Government IDs")})});
    Page page(world);
    EXPECT_EQ(page.state.missingLines(), (QStringList{QStringLiteral("Finish your Identity details"),
                                                      QStringLiteral("Finish your Government IDs details")}));
    // Two missing groups give two lines above but one hint, because one passport serves both.
    EXPECT_EQ(page.state.hintLines(), QStringList{QStringLiteral("an ID or passport")});
    page.state.ask(QStringLiteral("what is missing?"));
    EXPECT_EQ(page.state.answer(), QStringLiteral("Here is what is still missing:\nFinish your Identity details\n"
                                                  "Finish your Government IDs details"));
}

// Passports expiring on the given dates, one entry each.
QList<VaultEntry> passports(const QStringList& dates)
{
    // An identity entry comes first, then the passports numbered from 1, so dates[0] belongs to
    // "Passport 1".
    QList<VaultEntry> out{identity()};
    for (int i = 0; i < dates.size(); ++i)
        out.append(entry(QStringLiteral("Passport %1").arg(i + 1), SectionIds::personalIdentification,
                         QStringLiteral("edit-identity-document"), {{QStringLiteral("expiryDate"), dates[i]}}));
    return out;
}

TEST(AssistantPage, SixRenewalsShowWithoutAToggleASeventhBringsIt)
{
    // The world's clock stands after the first date and before the second, so the first passport
    // has expired and the others are still to be renewed.
    const QStringList dates{QStringLiteral("2026-06-10"), QStringLiteral("2026-07-01"), QStringLiteral("2026-08-01"),
                            QStringLiteral("2026-09-01"), QStringLiteral("2026-10-01"), QStringLiteral("2026-11-01"),
                            QStringLiteral("2026-12-01")};
    {
        // The first six dates alone, in a block of their own, so that this world and its page are
        // gone before the next world is built.
        AssistantWorld world(passports(dates.mid(0, 6)));
        Page page(world);
        EXPECT_EQ(page.state.renewalLines().size(), 6);
        // With nothing hidden the toggle has no text at all.
        EXPECT_EQ(page.state.renewalToggle(), QString());
    }
    AssistantWorld world(passports(dates));
    Page page(world);
    // The count covers every renewal, while the lines stop at six until the toggle is used.
    ASSERT_EQ(page.state.renewalCount(), 7);
    QStringList lines = page.state.renewalLines();
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("Passport 1: expired on June 10, 2026"));
    EXPECT_EQ(lines[1], QStringLiteral("Passport 2: renews July 1, 2026"));
    EXPECT_EQ(page.state.renewalToggle(), QStringLiteral("Show all 7"));
    // Expanding shows the seventh line and turns the toggle into its opposite; the second call,
    // further down, folds the list again.
    page.state.toggleRenewals();
    EXPECT_EQ(page.state.renewalLines().size(), 7);
    EXPECT_EQ(page.state.renewalToggle(), QStringLiteral("Show fewer"));
    page.setLanguage(QStringLiteral("fr"));
    // The expanded list is formatted anew for the language: the month's name, the order of day and
    // month and the space before the colon all change.
    EXPECT_EQ(page.state.renewalLines()[1], QStringLiteral("Passport 2 : renouvellement le 1 juillet 2026"));
    page.state.toggleRenewals();
    EXPECT_EQ(page.state.renewalToggle(), QStringLiteral("Tout afficher (7)"));
}

TEST(AssistantPage, ARenewalDateThatDoesNotReadIsShownAsStored)
{
    // The radar carries "06-31" over to 1 July; the page shows what is stored.
    AssistantWorld world(passports({QStringLiteral("2026-06-31")}));
    Page page(world);
    // Neither a formatted date nor 1 July may appear here: 30 June is the last day of that month,
    // so the stored text is shown unchanged.
    EXPECT_EQ(page.state.renewalLines(), QStringList{QStringLiteral("Passport 1: renews 2026-06-31")});
}

TEST(AssistantPage, ADismissedContradictionHidesAtOnceAfterARestartAndShowsAgainWhenItChanges)
{
    // The two entries disagree on nationality and on email, which gives two rows in that order.
    AssistantWorld world({
        entry(QStringLiteral("Profile"), SectionIds::personalIdentification, kProfile,
              {{QStringLiteral("primaryNationality"), QStringLiteral("British")},
               {QStringLiteral("primaryEmail"), QStringLiteral("a@example.org")}}),
        identity({}, {{QStringLiteral("primaryNationality"), QStringLiteral("French")},
                      {QStringLiteral("primaryEmail"), QStringLiteral("b@example.org")}}),
    });
    Page page(world);
    ASSERT_EQ(page.state.contradictions()->rowCount(), 2);
    // The signature identifies the contradiction to be dismissed. It is taken from the row, so the
    // test does not depend on how it is built.
    const QString nationality = page.state.contradictions()->row<AssistantContradictionRow>(0).signature;
    EXPECT_EQ(page.state.contradictions()->row<AssistantContradictionRow>(1).text,
              QStringLiteral("Email is recorded more than one way."));
    QSignalSpy changed(&page.state, &AssistantPageState::changed);
    page.state.dismiss(nationality);
    // At least one signal is required, not an exact number. The row count below is read without
    // waiting, because the row has to vanish within the call.
    EXPECT_GE(changed.size(), 1);
    ASSERT_EQ(page.state.contradictions()->rowCount(), 1);
    EXPECT_EQ(page.state.contradictions()->row<AssistantContradictionRow>(0).text,
              QStringLiteral("Email is recorded more than one way."));

    // A new run reads the dismissals back.
    std::unique_ptr<PreferenceStore> reopened = world.t.reopen();
    // The same sealer is used so that what the first run stored can be read again.
    AssistantDismissalsController restarted(*reopened, world.t.sealer);
    // Loading finishes later than construction. Without this wait the page could be attached
    // before the dismissals are there.
    ASSERT_TRUE(test::waitUntil([&] { return restarted.isLoaded(); }));
    AssistantPageState::Services services = AssistantPageState::servicesOf(world.t.scope->registry());
    // Only the dismissals are replaced, so this second state works on the same vault as the first.
    services.dismissals = &restarted;
    AssistantPageState after;
    after.attach(services);
    // The email row remains and the dismissed nationality stays hidden.
    EXPECT_EQ(after.contradictions()->rowCount(), 1);

    // Another value is another contradiction.
    VaultEntry profile = *test::await(world.vault->entryById(QStringLiteral("Profile")));
    // Irish against French replaces British against French. The stored dismissal belongs to the
    // old pair of values and so no longer hides the row.
    profile.data.insert(QStringLiteral("primaryNationality"), QStringLiteral("Irish"));
    test::await(world.vault->update(profile.id, profile.attachments, profile.data, profile.title));
    // The change reaches the page through the vault and not through a call on the state, so the
    // test waits for it.
    ASSERT_TRUE(test::waitUntil([&] { return page.state.contradictions()->rowCount() == 2; }));
    EXPECT_EQ(after.contradictions()->rowCount(), 2);
}

// --- Reading a document ---------------------------------------------------

ScribeScan failingScan(const ScribeDocument&, int) { throw std::runtime_error("scan failed"); }

// A proposal that arrives once the gate opens; done is set as it does.
QCoro::Task<DocumentProposal> heldProposal(std::shared_ptr<QPromise<void>> gate, std::shared_ptr<bool> done)
{
    // The gate and the flag are parameters by value and therefore live in the coroutine's frame.
    // They stay valid after the page that started the coroutine is gone.
    QFuture<void> opened = gate->future();
    co_await opened;
    *done = true;
    DocumentProposal proposal;
    proposal.schemaSlug = QStringLiteral("edit-identity-document");
    // One field, even a default one, makes this a proposal with content, in contrast to the one
    // from nothingFound.
    proposal.proposals.append(FieldProposal{});
    co_return proposal;
}

// Stands in for a scan that succeeds and finds no field. This is not a failure, and the page
// answers it with another notice than a thrown error.
QCoro::Task<DocumentProposal> nothingFound(ScribeDocument) { co_return DocumentProposal{}; }

TEST(AssistantPageReading, ABlankBoxDoesNothing)
{
    AssistantWorld world({});
    Page page(world);
    QSignalSpy reading(&page.state, &AssistantPageState::readingChanged);
    page.state.readDocument(QStringLiteral(" \n\t "));
    // No signal at all means that reading never began; checking reading() afterwards could not
    // tell that from a reading that had already ended.
    EXPECT_EQ(reading.size(), 0);
    EXPECT_FALSE(page.snacks().showing());
}

TEST(AssistantPageReading, APassportOpensTheReviewWithItsProposal)
{
    AssistantWorld world({});
    Page page(world);
    QSignalSpy review(&page.state, &AssistantPageState::reviewRequested);
    page.state.readDocument(QStringLiteral("  ") + kPassport);
    // The state is already reading when the call returns, and this is what lets it turn the second
    // press away.
    EXPECT_TRUE(page.state.reading());
    // A second press while it reads starts nothing.
    page.state.readDocument(kPassport);
    // Waits for the review to be requested, which happens after the proposal has come back through
    // the event loop.
    ASSERT_TRUE(test::waitUntil([&] { return review.size() == 1; }));
    EXPECT_FALSE(page.state.reading());
    const auto proposal = review[0][0].value<QVariant>().value<DocumentProposal>();
    // The pasted text has no file name, so the proposal carries this fixed title.
    EXPECT_EQ(proposal.title, QStringLiteral("Pasted document"));
    EXPECT_EQ(proposal.schemaSlug, QStringLiteral("edit-identity-document"));
    EXPECT_FALSE(proposal.proposals.isEmpty());
    EXPECT_FALSE(page.snacks().showing());
}

TEST(AssistantPageReading, TooLongATextGivesBothNumbersGroupedAsTheLanguageGroupsThem)
{
    AssistantWorld world({});
    Page page(world);
    const struct {
        const char* language;
        const char* notice;
    } cases[] = {
        {"en", "That text is too long for me to read: 150,001 characters, and my limit is 150,000. Paste a smaller "
               "part and I will read it."},
        {"fr", "Ce texte est trop long pour être lu : 150\u202f001 caractères, alors que la limite est de 150\u202f000. "
               "Collez une partie plus courte et je la lirai."},
    };
    for (const auto& c : cases) {
        page.setLanguage(QString::fromLatin1(c.language));
        // Clears the notice of the language before, so the text compared below can only come from
        // this round.
        page.snacks().dismiss();
        // One character over the limit is the smallest text that is refused, and it gives the
        // 150,001 in the notice.
        page.state.readDocument(QString(kScribeDocumentLimit + 1, u'a'));
        ASSERT_TRUE(test::waitUntil([&] { return !page.state.reading(); }));
        EXPECT_EQ(page.notice(), QString::fromUtf8(c.notice));
    }
}

TEST(AssistantPageReading, AFailedScanSaysSoAndReadingWorksAgain)
{
    AssistantWorld world({});
    Page page(world);
    ScribeService failing(std::make_shared<NoopRefiner>(), *world.t.clock, failingScan);
    AssistantPageState::Services services = AssistantPageState::servicesOf(world.t.scope->registry());
    services.propose = [&failing](ScribeDocument d) { return failing.propose(std::move(d)); };
    // Attaching again replaces the services that Page's constructor set; only propose differs from
    // them.
    page.state.attach(services);
    page.state.readDocument(kPassport);
    ASSERT_TRUE(test::waitUntil([&] { return !page.state.reading(); }));
    // The thrown error reaches the user as this fixed notice, without the "scan failed" of the
    // exception.
    EXPECT_EQ(page.notice(), QStringLiteral("I could not read that document. Please try again."));
    page.snacks().dismiss();
    // Created after the first attempt, so it counts only the second one.
    QSignalSpy reading(&page.state, &AssistantPageState::readingChanged);
    page.state.readDocument(kPassport);
    // Two changes are one whole reading, begun and ended. Together with the new notice they show
    // that the failure before did not leave the state stuck in reading.
    ASSERT_TRUE(test::waitUntil([&] { return reading.size() == 2 && page.snacks().showing(); }));
    EXPECT_FALSE(page.state.reading());
}

TEST(AssistantPageReading, AnEmptyProposalGivesItsNoticeAndNoReview)
{
    AssistantWorld world({});
    Page page(world);
    AssistantPageState::Services services = AssistantPageState::servicesOf(world.t.scope->registry());
    services.propose = nothingFound;
    page.state.attach(services);
    QSignalSpy review(&page.state, &AssistantPageState::reviewRequested);
    page.state.readDocument(QStringLiteral("hello"));
    ASSERT_TRUE(test::waitUntil([&] { return !page.state.reading(); }));
    // The notice differs from that of a failed scan: it offers to add the entry by hand instead of
    // asking for another try.
    EXPECT_EQ(page.notice(),
              QStringLiteral("I could not read any fields from that document. You can still add it yourself."));
    EXPECT_EQ(review.size(), 0);
}

TEST(AssistantPageReading, AResultArrivingAfterThePageClosedIsDropped)
{
    AssistantWorld world({});
    auto gate = std::make_shared<QPromise<void>>();
    // The promise is started but left unfinished, so heldProposal stays suspended at its co_await
    // until the test lets it go on.
    gate->start();
    auto done = std::make_shared<bool>(false);
    {
        // The block ends the page's life while its proposal is still held back, which is the
        // situation under test.
        Page page(world);
        AssistantPageState::Services services = AssistantPageState::servicesOf(world.t.scope->registry());
        // heldProposal receives copies of both pointers. The closure itself is held by the page's
        // services and may be gone by the time the coroutine resumes.
        services.propose = [gate, done](ScribeDocument) { return heldProposal(gate, done); };
        page.state.attach(services);
        page.state.readDocument(kPassport);
        // Makes sure the reading was really under way when the page closed; otherwise there would
        // be no late result to drop.
        EXPECT_TRUE(page.state.reading());
    }
    gate->finish();
    // Shows that the proposal did arrive. Without this the last expectation would also hold if the
    // coroutine had never resumed.
    ASSERT_TRUE(test::waitUntil([&] { return *done; }));
    // The flag is set before the coroutine returns its proposal, so whatever is still queued after
    // it has to run before the check.
    test::drainEvents();
    // The messenger belongs to the world and outlives the page, so a notice from the late result
    // would still be seen here.
    EXPECT_FALSE(world.t.scope->registry().get<SnackMessenger>().showing());
}

} // namespace
