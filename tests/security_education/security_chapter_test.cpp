// The security course's chapter page: the registry of live proofs (its table,
// what it builds and the handler a proof runs), what the page derives from its
// slug, and the page in the root view: each chapter's ways out, the line of a
// slug that is no chapter, the coach's dismissal, moving between chapters in
// place, a proof's completion and the widths the page's pairs follow.
#include "app/router/routed_page.h"
#include "app/startup.h"
#include "features/security_education/data/sec_section_text.h"
#include "features/security_education/data/sec_sections.h"
#include "features/security_education/data/security_progress.h"
#include "features/security_education/proofs/proof_registry.h"
#include "features/security_education/security_chapter_model.h"
#include "features/security_education/security_education_scope.h"
#include "l10n/app_localizations.h"
#include "platform/preference_store.h"
#include "support/keyboard_page.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include <QPointer>
#include <QUrl>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

using namespace tav;

namespace {

// A proof the test controls: it says which slug's type it stands for, keeps
// a step count a real proof would keep, and emits complete() when told.
const QByteArray kTestProof = R"(
import QtQuick
Item {
    objectName: "testProof"
    property string proofType
    property int steps: 0
    signal complete()
    implicitHeight: 180
}
)";

// Builds the test proof for every type not listed as not built.
class TestProofs : public ProofRegistry {
public:
    // An empty list leaves no type refused, so each slug of the table gets a test proof. A type
    // named here is refused by the base class, since makeView() itself would build anything it is
    // asked for.
    explicit TestProofs(QStringList notBuilt = {}) : ProofRegistry(std::move(notBuilt)) {}

protected:
    // Every type gets the same QML, so a test here never depends on how a real proof is drawn. The
    // new item has no other owner: the tests that call liveProofForSlug() themselves hold it in a
    // unique_ptr. On failure the result is null and error carries the component's messages.
    QQuickItem* makeView(const QString& type, QQmlContext& context, const QVariantMap&, QString& error) const override
    {
        QQmlComponent component(context.engine());
        // The text is compiled from memory. The URL only names the document in messages and serves
        // as the base for relative paths; nothing is loaded from it.
        component.setData(kTestProof, QUrl(QStringLiteral("qrc:/test-proof.qml")));
        QObject* object = component.create(&context);
        if (!object) {
            error = component.errorString();
            return nullptr;
        }
        // Set after creation, because the shared QML cannot know which type it stands for. Tests
        // read it back to see which row of the table the registry followed.
        object->setProperty("proofType", type);
        return qobject_cast<QQuickItem*>(object);
    }
};

// The import path has to be set before a type of the module is looked up. Items created in this
// context need the engine alive, so a test declares its ProofEngine first and has it destroyed
// last.
struct ProofEngine {
    ProofEngine() { engine.addImportPath(qmlImportDir()); }
    QQmlEngine engine;
    QQmlContext& context() { return *engine.rootContext(); }
};

} // namespace

// Ties three lists together: the proof table, the course's sections and the list of proofs not
// built. Adding, renaming or finishing a proof means changing them in step, and the messages say
// which one lags behind.
TEST(ProofRegistry, TheTableHoldsTheTwelveSlugsInCourseOrderEachNamingAModuleTypeOrAProofNotBuilt)
{
    ProofEngine e;
    const QList<SecProofRow>& table = secProofTable();
    // Stops the test here on a wrong size, since the loop below reads rows 0 to 11 by index.
    ASSERT_EQ(table.size(), 12);
    QSet<QString> types;
    for (int i = 0; i < 12; ++i) {
        const SecProofRow& row = table.at(i);
        EXPECT_EQ(row.slug, secSections().at(i).slug) << i;
        types.insert(row.type);
        // One of the two is enough here. The loop over proofsNotBuilt() below adds that they
        // exclude each other, so a type that becomes part of the module has to leave the list at
        // the same time.
        EXPECT_TRUE(isModuleType(e.engine, row.type) || proofsNotBuilt().contains(row.type))
            << row.slug.toStdString() << " names " << row.type.toStdString()
            << ", which is neither a QML type of the module nor on the list of proofs not built";
    }
    // The set drops duplicates: if two slugs named the same type, twelve rows would leave only
    // eleven entries.
    EXPECT_EQ(types.size(), 12);
    for (const QString& type : proofsNotBuilt()) {
        EXPECT_TRUE(types.contains(type)) << type.toStdString() << " is in no row";
        EXPECT_FALSE(isModuleType(e.engine, type)) << type.toStdString() << " is built now: take it off the list";
    }
    // The act II proofs stand in until they are written.
    for (const char* type : {"EncryptionStackProof", "SplitKeyProof", "ContentBlindAuthProof", "AuditTrailProof",
                             "SecretGardenProof", "BeneficiaryDeliveryProof"})
        EXPECT_TRUE(proofsNotBuilt().contains(QLatin1String(type))) << type;
}

// The lookup is an exact match. The cases with no row differ from a real slug by a capital, by
// camel case or by a leading space, or are empty, and none of them may be trimmed or normalised
// into a hit.
TEST(ProofRegistry, OnlyTheLiteralSlugsOfBuiltProofsGiveAProof)
{
    ProofEngine e;
    // TestProofs can build any type, so a null result for the quantum slug can only come from the
    // registry refusing a listed type before makeView() is used.
    const TestProofs proofs({QStringLiteral("QuantumProof")});
    const ProofRegistry course;
    const struct {
        const char* slug;
        const char* type; // nullptr: no row
        bool built;       // by the test registry, which lacks the quantum proof
    } cases[] = {
        {"covenant", "CovenantProof", true},
        {"content-blind-authorization", "ContentBlindAuthProof", true},
        {"quantum", "QuantumProof", false},
        {"Quantum", nullptr, false},
        {"contentBlindAuth", nullptr, false},
        {" covenant", nullptr, false},
        {"", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slug);
        const QString slug = QString::fromLatin1(c.slug);
        // The type comes from the table alone. The quantum slug therefore still gives
        // QuantumProof, although the test registry does not build it.
        EXPECT_EQ(secProofTypeForSlug(slug), c.type ? std::optional<QString>(QLatin1String(c.type)) : std::nullopt);
        // The handler does nothing, as no proof is completed in this test. The unique_ptr deletes
        // the proof at the end of each round, while the engine is still alive.
        std::unique_ptr<QQuickItem> proof(proofs.liveProofForSlug(slug, [] {}, e.context()));
        EXPECT_EQ(proof != nullptr, c.built);
        if (proof)
            EXPECT_EQ(proof->property("proofType").toString(), QLatin1String(c.type));
        // The course's registry builds nothing it lists as not built.
        const bool listed = c.type && proofsNotBuilt().contains(QLatin1String(c.type));
        // The expected value is worked out from the list, so the check stays right when a proof is
        // finished and taken off. For content-blind-authorization the test registry gives a proof
        // while the course's registry gives none, because ContentBlindAuthProof is listed.
        EXPECT_EQ(course.hasProof(slug), c.type && !listed);
    }
}

// Guards against a proof being cached or shared between calls, and against one handler replacing
// another when the same slug is asked for twice.
TEST(ProofRegistry, EachCallBuildsANewProofThatRunsTheHandlerGivenWithIt)
{
    ProofEngine e;
    const TestProofs proofs;
    QStringList ran;
    // The inner lambda copies only the pointer to the slug, which stays valid because the callers
    // pass string literals. It refers to ran, which is declared before the proofs and so outlives
    // them.
    const auto handler = [&](const char* slug) { return [&ran, slug] { ran.append(QLatin1String(slug)); }; };
    std::unique_ptr<QQuickItem> first(proofs.liveProofForSlug(QStringLiteral("covenant"), handler("covenant"), e.context()));
    std::unique_ptr<QQuickItem> second(proofs.liveProofForSlug(QStringLiteral("covenant"), handler("again"), e.context()));
    std::unique_ptr<QQuickItem> other(
        proofs.liveProofForSlug(QStringLiteral("zero-knowledge"), handler("zero-knowledge"), e.context()));
    ASSERT_TRUE(first && second && other);
    EXPECT_NE(first.get(), second.get());

    // The signal is declared in QML and has no C++ function to call, so it is emitted by name. The
    // list is checked straight afterwards without an event loop, which means the handler must run
    // before invokeMethod() returns.
    QMetaObject::invokeMethod(first.get(), "complete");
    EXPECT_EQ(ran, QStringList{QStringLiteral("covenant")});
    // The proofs finish in another order than they were built: first, other, second. The list must
    // follow the order of completion, which shows that each proof kept its own handler.
    QMetaObject::invokeMethod(other.get(), "complete");
    QMetaObject::invokeMethod(second.get(), "complete");
    EXPECT_EQ(ran, (QStringList{QStringLiteral("covenant"), QStringLiteral("zero-knowledge"), QStringLiteral("again")}));
}

// One model goes through all the slugs, so each setSlug() has to replace everything derived from
// the one before. A value left over from the previous chapter would fail the next case.
TEST(SecurityChapterRules, ASlugGivesItsNumberActNeighboursAndTexts)
{
    // Chapter numbers count from 1 and acts from 0. The rows sit on the edges of the acts, which
    // open at chapters 1, 3 and 9: chapter 8 is the last of act 1, chapter 9 the first of act 2.
    // An empty string for a neighbour means that there is none on that side.
    const struct {
        const char* slug;
        int number;
        int act;
        bool opensAct;
        const char* previous;
        const char* next;
        const char* position;
        const char* continueText;
    } cases[] = {
        {"zero-knowledge", 1, 0, true, "", "recovery-phrase", "Chapter 1 of 12", "Continue to Chapter 02"},
        {"encryption-stack", 3, 1, true, "recovery-phrase", "split-key", "Chapter 3 of 12", "Continue to Chapter 04"},
        {"split-key", 4, 1, false, "encryption-stack", "content-blind-authorization", "Chapter 4 of 12",
         "Continue to Chapter 05"},
        {"beneficiary-delivery", 8, 1, false, "secret-garden", "quantum", "Chapter 8 of 12", "Continue to Chapter 09"},
        {"quantum", 9, 2, true, "beneficiary-delivery", "compliance", "Chapter 9 of 12", "Continue to Chapter 10"},
        {"covenant", 12, 2, false, "sovereignty", "", "Chapter 12 of 12", ""},
    };
    SecurityChapterModel model;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slug);
        model.setSlug(QString::fromLatin1(c.slug));
        EXPECT_TRUE(model.found());
        EXPECT_EQ(model.number(), c.number);
        EXPECT_EQ(model.numberText(), secPad2(c.number));
        EXPECT_EQ(model.act(), c.act);
        EXPECT_EQ(model.opensAct(), c.opensAct);
        EXPECT_EQ(model.previousSlug(), QLatin1String(c.previous));
        EXPECT_EQ(model.nextSlug(), QLatin1String(c.next));
        EXPECT_EQ(model.first(), c.number == 1);
        EXPECT_EQ(model.last(), c.number == 12);
        EXPECT_EQ(model.positionText(), QLatin1String(c.position));
        // The text names the next chapter, padded to two digits: chapter 8 gives 09 and chapter 9
        // gives 10. The last chapter has nothing to continue to, so the text is empty.
        EXPECT_EQ(model.continueText(), QLatin1String(c.continueText));
        EXPECT_EQ(model.showsPhraseSample(), false);
        // The picker marks this chapter alone.
        int marked = 0;
        // The count runs over all three acts, so a second mark in another act is caught as well as
        // a missing one.
        for (int act = 0; act < 3; ++act)
            for (const SecPickerItem& item : model.pickerItems(act)->rows<SecPickerItem>())
                if (item.current) {
                    ++marked;
                    EXPECT_EQ(item.slug, model.slug());
                }
        EXPECT_EQ(marked, 1);
    }
    model.setSlug(QStringLiteral("recovery-phrase"));
    EXPECT_TRUE(model.showsPhraseSample());
    // The acts are 0, 1 and 2. An index past them gives a null pointer instead of an empty list,
    // so a caller has to check the result before reading rows from it.
    EXPECT_EQ(model.pickerItems(3), nullptr);

    // These follow a slug that was found, so the model must also drop its old chapter. An unknown
    // slug is neither first nor last, and the line repeats it unchanged, tags included.
    for (const char* slug : {"contentBlindAuth", "Quantum", "<b>x</b>", ""}) {
        model.setSlug(QString::fromUtf8(slug));
        EXPECT_FALSE(model.found()) << slug;
        EXPECT_FALSE(model.first() || model.last()) << slug;
        EXPECT_EQ(model.notFoundText(), QStringLiteral("Chapter not found: ") + QString::fromUtf8(slug));
        EXPECT_TRUE(model.continueText().isEmpty()) << slug;
    }
}

// Pins both rules at their edges, without a window. The page tests further down check that the
// page itself follows them.
TEST(SecurityChapterRules, TheCoachIsDismissedByExactlyOneAndThePairsFollowTheWindow)
{
    EXPECT_FALSE(securityCoachDismissed(std::nullopt));
    // The comparison is with the exact string. Trimming would let the one with a trailing space
    // through, and reading the value as a number would accept 01.
    for (const char* stored : {"", "0", "true", "1 ", "01"})
        EXPECT_FALSE(securityCoachDismissed(QString::fromLatin1(stored))) << stored;
    EXPECT_TRUE(securityCoachDismissed(QStringLiteral("1")));

    EXPECT_FALSE(SecurityChapterModel::linksSideBySide(599));
    // A fractional width is compared as it is. Rounded to whole pixels, 599.5 would become 600 and
    // put the links side by side too early.
    EXPECT_FALSE(SecurityChapterModel::linksSideBySide(599.5));
    EXPECT_TRUE(SecurityChapterModel::linksSideBySide(600));
    EXPECT_FALSE(SecurityChapterModel::cardsSideBySide(639));
    EXPECT_TRUE(SecurityChapterModel::cardsSideBySide(640));
}

namespace {

// The root view on the course's overview, over these stored values; a
// registry of test proofs when asked for.
struct ChapterPage : test::KeyboardPage {
    explicit ChapterPage(QHash<QString, PreferenceStore::Value> values = {}, bool testProofs = false,
                         QSize size = {1280, 900}, const QString& locale = QStringLiteral("en"))
        : KeyboardPage(std::move(values), locale, true, size, QStringLiteral("/security"))
    {
        // The page starts on the overview, so the registry is replaced before a test opens its
        // first chapter. The scope takes ownership of the new one.
        if (testProofs)
            t.scope->feature<SecurityEducationScope>().setProofs(std::make_unique<TestProofs>());
        // An EXPECT, because the fatal ASSERT macros return from the function and cannot be used
        // in a constructor. A test therefore goes on even if the overview did not appear.
        EXPECT_TRUE(probe.waitShown(QStringLiteral("securityEducationScreen")));
    }
    // Opens a chapter as a link from another page does.
    void open(const QString& slug)
    {
        // The locale comes from the router, so the same call works for pages started in English,
        // French or Arabic. The slug goes into the path as given: one with reserved characters
        // must be percent-encoded by the caller.
        go(QLatin1Char('/') + t.scope->router().locale() + QStringLiteral("/security/") + slug);
        EXPECT_TRUE(probe.waitShown(QStringLiteral("securityChapterScreen")));
    }
    QString location() const { return t.scope->router().location(); }
    // Waits for the whole location, locale included, and reports the outcome without failing by
    // itself. The caller decides between EXPECT and ASSERT.
    bool arrivesAt(const char* location)
    {
        return probe.waitFor([&] { return this->location() == QLatin1String(location); });
    }
    QQuickItem* screen() const { return visible(QStringLiteral("securityChapterScreen")); }
    QQuickItem* proof() const { return visible(QStringLiteral("testProof")); }
    // Without a page this is an invalid QVariant, which reads as false or as an empty string. Make
    // sure the page is there before expecting a flag to be down, or the check would pass for the
    // wrong reason.
    QVariant flag(const char* name) const { return screen() ? screen()->property(name) : QVariant(); }
    SecurityProgress& progress() { return t.scope->feature<SecurityEducationScope>().progress(); }
};

// The slug must be in the table, since the optional is dereferenced unchecked. The text is the
// English one, so it only fits pages opened in English.
QString navOf(const QString& slug)
{
    return SecSectionText(lookupAppLocalizations(QStringLiteral("en")), *secSectionForSlug(slug)).nav();
}

} // namespace

// In the table, a nullptr tip or title stands for the neighbour's own navigation text. The rows
// cover the first chapter, which leads back to the overview, the last, which leads on to
// onboarding, one that opens an act and one in the middle of an act.
TEST(SecurityChapterPage, EachChapterLeadsToItsNeighboursTheOverviewOrOnboarding)
{
    const struct {
        const char* slug;
        const char* backTip;
        const char* forwardTip;
        const char* actLabel; // "" for none
        const char* previousLabel;
        const char* previousTitle;
        const char* nextLabel;
        const char* nextTitle;
        const char* position;
        bool highlighted;
        const char* back;    // where the back button and the previous link lead
        const char* forward; // where the forward button and the next link lead
    } cases[] = {
        {"zero-knowledge", "Back to the twelve chapters", nullptr, "ACT I · THE CORE CLAIM", "Overview",
         "Back to the twelve chapters", "Next", nullptr, "Chapter 1 of 12", false, "/en/security",
         "/en/security/recovery-phrase"},
        {"encryption-stack", nullptr, nullptr, "ACT II · THE ARCHITECTURE AROUND IT", "Previous", nullptr, "Next",
         nullptr, "Chapter 3 of 12", false, "/en/security/recovery-phrase", "/en/security/split-key"},
        {"split-key", nullptr, nullptr, "", "Previous", nullptr, "Next", nullptr, "Chapter 4 of 12", false,
         "/en/security/encryption-stack", "/en/security/content-blind-authorization"},
        {"covenant", nullptr, "Begin using Testavia", "", "Previous", nullptr, "When you are ready",
         "Begin using Testavia", "Chapter 12 of 12", true, "/en/security/sovereignty", "/en/onboarding"},
    };
    ChapterPage p;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slug);
        p.open(QLatin1String(c.slug));
        const std::optional<SecSection> section = secSectionForSlug(QString::fromLatin1(c.slug));
        // Numbers count from 1 and the list from 0, so chapter n has its previous chapter at n - 2
        // and its next at n. For split-key, number 4, these are entries 2 and 3 + 1. The clamps
        // keep chapters 1 and 12 inside the list; the entry they land on goes unused, since those
        // rows give their own tip.
        const SecSection& previous = secSections().at(std::max(0, section->number - 2));
        const SecSection& next = secSections().at(std::min(11, section->number));
        const QString previousNav = c.backTip ? QString::fromUtf8(c.backTip) : navOf(previous.slug);
        const QString nextNav = c.forwardTip ? QString::fromUtf8(c.forwardTip) : navOf(next.slug);

        EXPECT_EQ(p.probe.property(QStringLiteral("securityChapterBack"), "tooltip").toString(), previousNav);
        EXPECT_EQ(p.probe.property(QStringLiteral("securityChapterForward"), "tooltip").toString(), nextNav);
        QQuickItem* act = p.visible(QStringLiteral("securityChapterActLabel"));
        // A label that is not shown counts as empty text, which is what the table holds for
        // chapters that do not open an act.
        EXPECT_EQ(act ? act->property("text").toString() : QString(), QString::fromUtf8(c.actLabel));
        EXPECT_EQ(p.probe.property(QStringLiteral("securityChapterPrevious"), "label").toString(),
                  QString::fromUtf8(c.previousLabel));
        EXPECT_EQ(p.probe.property(QStringLiteral("securityChapterPrevious"), "title").toString(),
                  c.previousTitle ? QString::fromUtf8(c.previousTitle) : previousNav);
        EXPECT_EQ(p.probe.property(QStringLiteral("securityChapterNext"), "label").toString(),
                  QString::fromUtf8(c.nextLabel));
        EXPECT_EQ(p.probe.property(QStringLiteral("securityChapterNext"), "title").toString(),
                  c.nextTitle ? QString::fromUtf8(c.nextTitle) : nextNav);
        EXPECT_EQ(p.probe.text(QStringLiteral("securityChapterPosition")), QString::fromUtf8(c.position));
        EXPECT_EQ(p.probe.property(QStringLiteral("securityChapterForward"), "highlighted").toBool(), c.highlighted);
        EXPECT_EQ(p.probe.property(QStringLiteral("securityChapterNext"), "highlighted").toBool(), c.highlighted);
        EXPECT_FALSE(p.probe.property(QStringLiteral("securityChapterPrevious"), "highlighted").toBool());

        for (const char* control : {"securityChapterBack", "securityChapterPrevious"}) {
            // Each press leaves the chapter, so it is opened again before the next control is
            // tried.
            p.open(QLatin1String(c.slug));
            p.press(QLatin1String(control));
            EXPECT_TRUE(p.arrivesAt(c.back)) << control << " led to " << p.location().toStdString();
        }
        for (const char* control : {"securityChapterForward", "securityChapterNext"}) {
            p.open(QLatin1String(c.slug));
            p.press(QLatin1String(control));
            EXPECT_TRUE(p.arrivesAt(c.forward)) << control << " led to " << p.location().toStdString();
        }
    }
}

TEST(SecurityChapterPage, ASlugThatIsNoChapterShowsOnlyTheEnglishLineWithTheSlugAsWritten)
{
    // The line is expected in English under French as well: it is the same for both languages.
    for (const char* language : {"en", "fr"}) {
        ChapterPage p({}, false, {1280, 900}, QLatin1String(language));
        for (const char* slug : {"contentBlindAuth", "Quantum", "<b>x</b>"}) {
            SCOPED_TRACE(std::string(language) + " " + slug);
            // Encoding turns the slash of the closing tag into %2F, so the slug stays one segment
            // of the path. The line must then show it decoded, as it was written.
            p.open(QString::fromUtf8(QUrl::toPercentEncoding(QString::fromUtf8(slug))));
            EXPECT_TRUE(p.probe.waitText(QStringLiteral("securityChapterNotFound"),
                                         QStringLiteral("Chapter not found: ") + QString::fromUtf8(slug)));
            // By default a Text item guesses its format and would render a slug with tags as rich
            // text. Plain text shows the characters themselves.
            EXPECT_EQ(p.probe.property(QStringLiteral("securityChapterNotFound"), "textFormat").toInt(),
                      int(Qt::PlainText));
            for (const char* hidden : {"securityChapterBar", "securityChapterScroll", "securityChapterStaticPanel",
                                       "securityChapterCoach"})
                EXPECT_EQ(p.visible(QLatin1String(hidden)), nullptr) << hidden;
        }
        // Back on a chapter of the table, in place: the chapter again.
        p.go(QLatin1Char('/') + QLatin1String(language) + QStringLiteral("/security/quantum"));
        // The page must recover from an unknown slug without being left first: the line goes and
        // the chapter's content returns.
        EXPECT_TRUE(p.probe.waitHidden(QStringLiteral("securityChapterNotFound")));
        EXPECT_TRUE(p.probe.waitShown(QStringLiteral("securityChapterStaticPanel")));
    }
}

TEST(SecurityChapterPage, TheCoachStaysClosedOnEveryChapterAndInTheNextRun)
{
    {
        ChapterPage p;
        p.open(QStringLiteral("recovery-phrase"));
        EXPECT_TRUE(p.probe.waitShown(QStringLiteral("securityChapterCoach")));
        EXPECT_EQ(p.probe.property(QStringLiteral("securityChapterCoachClose"), "tooltip").toString(),
                  QStringLiteral("Hide this helper"));
        p.press(QStringLiteral("securityChapterCoachClose"));
        EXPECT_EQ(p.visible(QStringLiteral("securityChapterCoach")), nullptr);
        // Chapter 5 from the overview: a new page, which reads the flag again.
        p.go(QStringLiteral("/en/security"));
        p.open(QStringLiteral("content-blind-authorization"));
        // Waiting for the opener first gives the next check its meaning: the coach is absent from
        // a chapter that is already showing, not from one that is still loading.
        EXPECT_TRUE(p.probe.waitShown(QStringLiteral("securityChapterOpener")));
        EXPECT_EQ(p.visible(QStringLiteral("securityChapterCoach")), nullptr);
        // Checks what was stored, not only what is on screen. It has to be exactly the string that
        // securityCoachDismissed() accepts, or the coach would come back.
        EXPECT_EQ(p.t.reopen()->getString(securityCoachKey), QStringLiteral("1"));
    }
    // Each case starts a page over its own stored values, as a later run would. The value true
    // still shows the coach, because only 1 counts as dismissed.
    const struct {
        const char* stored; // nullptr: nothing stored
        bool shown;
    } cases[] = {{nullptr, true}, {"1", false}, {"true", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(nothing)");
        QHash<QString, PreferenceStore::Value> values;
        if (c.stored)
            values.insert(securityCoachKey, QString::fromLatin1(c.stored));
        ChapterPage p(values);
        p.open(QStringLiteral("sovereignty"));
        EXPECT_TRUE(p.probe.waitShown(QStringLiteral("securityChapterOpener")));
        EXPECT_EQ(p.visible(QStringLiteral("securityChapterCoach")) != nullptr, c.shown);
    }
}

// Two kinds of state are told apart here. The open flyout, the opened deeper part and the scroll
// position belong to the page and survive a move in place; the steps belong to the proof and must
// start again with each chapter.
TEST(SecurityChapterPage, ThePagesOwnControlsMoveBetweenChaptersInPlaceWithAFreshProof)
{
    ChapterPage p({}, true, {1280, 700});
    p.press(QStringLiteral("securityOverviewStartTour"));
    ASSERT_TRUE(p.arrivesAt("/en/security/zero-knowledge"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("testProof")));
    EXPECT_FALSE(p.flag("pickerOpen").toBool());
    EXPECT_FALSE(p.flag("deeperOpen").toBool());

    p.press(QStringLiteral("securityChapterDeeper"));
    p.press(QStringLiteral("securityChapterPicker"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("securityChapterFlyout")));
    auto* scroll = qobject_cast<QQuickItem*>(p.visible(QStringLiteral("securityChapterScroll")));
    ASSERT_NE(scroll, nullptr);
    scroll->setProperty("contentY", 160);
    // A QPointer turns null when its item is deleted. That lets the test see whether the page or a
    // proof still exists without touching a dangling pointer.
    QPointer<QQuickItem> screen = p.screen();
    QPointer<QQuickItem> firstProof = p.proof();
    // A count other than zero marks this proof as used, so a zero after the move can only come
    // from a new one.
    firstProof->setProperty("steps", 3);

    // Each of the page's own ways to another chapter keeps the page.
    const struct {
        const char* control;
        const char* location;
    } moves[] = {
        {"securityChapterFlyoutItem-split-key", "/en/security/split-key"},
        {"securityChapterForward", "/en/security/content-blind-authorization"},
        {"securityChapterBack", "/en/security/split-key"},
    };
    // Holds the proof that is on the page before each move, so that the round can wait for exactly
    // that one to be deleted.
    QPointer<QQuickItem> shown = firstProof;
    for (const auto& move : moves) {
        SCOPED_TRACE(move.control);
        QQuickItem* control = p.visible(QLatin1String(move.control));
        ASSERT_NE(control, nullptr);
        control->forceActiveFocus(Qt::TabFocusReason);
        // The key goes to whichever item has the focus, so the focus has to settle before Return
        // is sent.
        ASSERT_TRUE(p.probe.idle());
        p.key(Qt::Key_Return);
        ASSERT_TRUE(p.arrivesAt(move.location));
        // The same pointer as before the first move: the page took the new slug and was not built
        // again.
        EXPECT_EQ(p.screen(), screen.data());
        // The slug is the last segment of the location, so /en/security/split-key gives split-key.
        EXPECT_EQ(p.flag("slug").toString(), QString::fromLatin1(move.location).section(u'/', -1));
        EXPECT_TRUE(p.flag("pickerOpen").toBool());
        EXPECT_TRUE(p.flag("deeperOpen").toBool());
        EXPECT_DOUBLE_EQ(scroll->property("contentY").toReal(), 160);
        // The proof shown before is gone, once control is back in the event
        // loop; the new one starts from its beginning.
        EXPECT_TRUE(p.probe.waitFor([&] { return shown.isNull(); }));
        shown = p.proof();
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown->property("steps").toInt(), 0);
        // Marks the new proof as used for the next round. After the last round it also gives the
        // value that the press on the current chapter's item must leave alone.
        shown->setProperty("steps", 2);
    }
    // The current chapter's own item leads where the page already is:
    // nothing changes, the proof keeps its state.
    p.press(QStringLiteral("securityChapterFlyoutItem-split-key"));
    EXPECT_EQ(p.location(), QStringLiteral("/en/security/split-key"));
    // Still the same item with the same steps, so moving to the chapter already shown does not
    // rebuild its proof.
    EXPECT_EQ(p.proof(), shown.data());
    EXPECT_EQ(shown->property("steps").toInt(), 2);
    // The next link too.
    p.key(Qt::Key_Escape);
    // Escape closes the flyout alone. The deeper part stays open, and the move by the next link
    // below must keep it so.
    EXPECT_FALSE(p.flag("pickerOpen").toBool());
    p.press(QStringLiteral("securityChapterNext"));
    ASSERT_TRUE(p.arrivesAt("/en/security/content-blind-authorization"));
    EXPECT_EQ(p.screen(), screen.data());
    EXPECT_TRUE(p.flag("deeperOpen").toBool());

    // From the overview: a new page with every flag down.
    p.go(QStringLiteral("/en/security"));
    EXPECT_TRUE(p.probe.waitFor([&] { return screen.isNull(); }));
    p.press(QStringLiteral("securityOverviewStartTour"));
    ASSERT_TRUE(p.arrivesAt("/en/security/zero-knowledge"));
    // flag() reads as false when there is no page, so the two checks below would prove nothing
    // without this one.
    ASSERT_NE(p.screen(), nullptr);
    EXPECT_FALSE(p.flag("pickerOpen").toBool());
    EXPECT_FALSE(p.flag("deeperOpen").toBool());
    EXPECT_DOUBLE_EQ(p.visible(QStringLiteral("securityChapterScroll"))->property("contentY").toReal(), 0);
}

// Follows one completion from the signal to the stored progress, the reward on the chapter and the
// mark on the overview, and then checks that a second visit starts from that progress.
TEST(SecurityChapterPage, ACompletedProofShowsTheRewardAndTheOverviewFollows)
{
    ChapterPage p({}, true);
    p.open(QStringLiteral("audit-trail"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("testProof")));
    // The panel and the proof exclude each other: with a proof from the registry, the static panel
    // is not shown.
    EXPECT_EQ(p.visible(QStringLiteral("securityChapterStaticPanel")), nullptr);
    EXPECT_EQ(p.visible(QStringLiteral("securityChapterReward")), nullptr);
    QPointer<QQuickItem> proof = p.proof();
    proof->setProperty("steps", 4);

    QMetaObject::invokeMethod(proof, "complete");
    EXPECT_TRUE(p.probe.waitShown(QStringLiteral("securityChapterReward")));
    // Completing a proof does not move the reader on; that is left to the reward's button.
    EXPECT_EQ(p.location(), QStringLiteral("/en/security/audit-trail"));
    EXPECT_TRUE(p.progress().isComplete(QStringLiteral("audit-trail")));
    // The finished proof stays above the reward.
    EXPECT_EQ(p.proof(), proof.data());
    EXPECT_EQ(proof->property("steps").toInt(), 4);
    // The audit trail is chapter 6, so the button names chapter 07, and the overview's node to
    // look for below is 06.
    EXPECT_EQ(p.probe.property(QStringLiteral("securityChapterContinue"), "label").toString(),
              QStringLiteral("Continue to Chapter 07"));

    p.go(QStringLiteral("/en/security"));
    EXPECT_TRUE(p.probe.waitProperty(QStringLiteral("securityOverviewNode06"), "completed", true));

    p.open(QStringLiteral("audit-trail"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("testProof")));
    // The reward now comes from the recorded progress, since this new proof has not emitted
    // anything. Its steps are back at 0: the completion is kept, the state inside the proof is
    // not.
    EXPECT_TRUE(p.probe.waitShown(QStringLiteral("securityChapterReward")));
    EXPECT_EQ(p.proof()->property("steps").toInt(), 0);

    // The reward's pill leads on, in place.
    p.press(QStringLiteral("securityChapterContinue"));
    EXPECT_TRUE(p.arrivesAt("/en/security/secret-garden"));
    // The reward belongs to the chapter and not to the page. The next one has not been completed,
    // so the reward goes even though the page stays.
    EXPECT_TRUE(p.probe.waitHidden(QStringLiteral("securityChapterReward")));
}

TEST(SecurityChapterPage, TheStaticPanelStandsWhereTheRegistryHasNoProofAndNoStandInCompletes)
{
    // Uses the course's own registry, so it depends on the two chapters visited having no proof to
    // show. Once either of them gets one, its static panel no longer appears and this test needs
    // another chapter.
    ChapterPage p;
    p.open(QStringLiteral("recovery-phrase"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("securityChapterStaticPanel")));
    EXPECT_NE(p.visible(QStringLiteral("securityChapterSample")), nullptr);
    // The answer starts closed. Without this check, the one after the press could pass on an
    // answer that was open all along.
    EXPECT_EQ(p.visible(QStringLiteral("securityChapterThreatBody")), nullptr);
    p.press(QStringLiteral("securityChapterThreat"));
    EXPECT_TRUE(p.probe.waitShown(QStringLiteral("securityChapterThreatBody")));

    // In place to an act II chapter: a new panel, its threat answer closed,
    // without the sample.
    p.press(QStringLiteral("securityChapterNext"));
    ASSERT_TRUE(p.arrivesAt("/en/security/encryption-stack"));
    // The answer was open when the page moved on, so finding it closed shows that this state does
    // not carry over to the next chapter's panel.
    EXPECT_TRUE(p.probe.waitHidden(QStringLiteral("securityChapterThreatBody")));
    EXPECT_EQ(p.visible(QStringLiteral("securityChapterSample")), nullptr);
    EXPECT_NE(p.visible(QStringLiteral("securityChapterStaticPanel")), nullptr);
    // Nothing done here may count as completion: not reading the panel, not opening the answer,
    // not going on to the next chapter.
    EXPECT_TRUE(p.progress().completed().isEmpty());
}

TEST(SecurityChapterPage, ThePairsStandSideBySideFromTheirWidths)
{
    // The widths sit on either side of both limits. From 600 up to 639 only the links are side by
    // side, so a page that used one limit for both pairs would fail there. The limits apply to the
    // full window width, with no margin taken off.
    const struct {
        int width;
        bool links;
        bool cards;
    } cases[] = {{599, false, false}, {600, true, false}, {639, true, false}, {640, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        ChapterPage p({}, false, {c.width, 900});
        p.open(QStringLiteral("split-key"));
        ASSERT_TRUE(p.probe.waitShown(QStringLiteral("securityChapterStaticPanel")));
        QQuickItem* previous = p.visible(QStringLiteral("securityChapterPrevious"));
        QQuickItem* next = p.visible(QStringLiteral("securityChapterNext"));
        QQuickItem* device = p.visible(QStringLiteral("securityChapterDevice"));
        QQuickItem* server = p.visible(QStringLiteral("securityChapterServer"));
        ASSERT_TRUE(previous && next && device && server);
        // Comparing the two truth values checks both directions: equal tops when the pair should
        // be side by side, and different tops when it should be stacked.
        EXPECT_EQ(next->y() == previous->y(), c.links);
        EXPECT_EQ(server->y() == device->y(), c.cards);
        // Side by side, each pair shares its width and height.
        for (const auto& [a, b, side] : {std::tuple{previous, next, c.links}, std::tuple{device, server, c.cards}}) {
            if (side) {
                // The layout rounds an odd half to whole pixels.
                EXPECT_NEAR(a->width(), b->width(), 1);
                EXPECT_DOUBLE_EQ(a->height(), b->height());
            } else {
                // Stacked, the second item starts below the first, with half a pixel allowed for
                // rounding: after an item at 0 with height 100, anything above 99.5 passes.
                EXPECT_GT(b->y(), a->y() + a->height() - 0.5);
            }
        }
    }
}

TEST(SecurityChapterPage, TabWalksTheBarTheFlyoutAndThePageInReadingOrder)
{
    // Arabic is read from right to left, yet the expected list is the same for both languages: the
    // order of the controls does not change with the direction.
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        ChapterPage p({}, false, {1280, 700}, QLatin1String(language));
        p.open(QStringLiteral("split-key"));
        p.press(QStringLiteral("securityChapterPicker"));
        ASSERT_TRUE(p.probe.waitShown(QStringLiteral("securityChapterFlyout")));
        QQuickItem* back = p.visible(QStringLiteral("securityChapterBack"));
        ASSERT_NE(back, nullptr);
        back->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(p.probe.idle());

        // The bar's three controls, then the flyout's twelve chapters in course order, then the
        // five controls of the page: twenty names in all. A control added to the page has to be
        // added here at its place.
        QStringList expected{QStringLiteral("securityChapterBack"), QStringLiteral("securityChapterPicker"),
                             QStringLiteral("securityChapterForward")};
        for (const SecSection& section : secSections())
            expected.append(QStringLiteral("securityChapterFlyoutItem-") + section.slug);
        expected.append({QStringLiteral("securityChapterCoachClose"), QStringLiteral("securityChapterThreat"),
                         QStringLiteral("securityChapterDeeper"), QStringLiteral("securityChapterPrevious"),
                         QStringLiteral("securityChapterNext")});
        QStringList walked{back->objectName()};
        // The first name is already in the list, so nineteen presses follow. Each round adds one
        // name whatever has the focus, so the loop ends even when the order is wrong, and the
        // comparison afterwards shows the whole walk.
        while (walked.size() < expected.size()) {
            p.key(Qt::Key_Tab);
            QQuickItem* focused = p.probe.window()->activeFocusItem();
            ASSERT_NE(focused, nullptr);
            walked.append(focused->objectName());
        }
        EXPECT_EQ(walked, expected);
        // Esc closes the flyout and gives the picker the keyboard.
        p.key(Qt::Key_Escape);
        EXPECT_TRUE(p.probe.waitHidden(QStringLiteral("securityChapterFlyout")));
        // The focus was on the last link when Escape was pressed, so finding it on the picker
        // means it was moved there and did not just stay where it was.
        EXPECT_EQ(p.probe.window()->activeFocusItem(), p.visible(QStringLiteral("securityChapterPicker")));
    }
}
