/*
 * Drives the pages on the way into the vault (the confirmation screen, the eight-slide tour and
 * the choice between the owner's side and the inbox) in a window over a fresh scope. A test builds
 * a Pages, navigates by URL, clicks items by object name, and reads back texts, positions and the
 * router's location. Navigation and resizing wait for the view to settle, while a click adds no
 * wait of its own, so tests whose result depends on a disk write poll for it. The chosen side is
 * checked both in the session and in the preference file, because the two can differ when writing
 * fails.
 */
#include "app/router/router.h"
#include "design/tav_theme.h"
#include "features/onboarding/onboarding_carousel.h"
#include "l10n/l10n.h"
#include "l10n/message_set.h"
#include "prefs/preferences.h"
#include "session/session_scope.h"
#include "session/session_side.h"
#include "support/icon_glyphs.h"
#include "support/quick_probe.h"
#include "support/read_only_folder.h"
#include "support/test_scope.h"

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
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleByName;

namespace {

// The root view over a fresh scope, animations off, at a given size.
struct Pages {
    // The stored locale is en throughout; a test in another language gets it from the URL. The
    // probe takes *t.scope, so the scope must be built first.
    explicit Pages(QSize size = {1280, 900})
        : t({{PrefKeys::locale, QStringLiteral("en")}}, [](AppScopeOptions& o) { o.reduceMotion = true; }),
          probe(*t.scope, size)
    {
        t.scope->router().setDeveloperPages(false);
        probe.window()->setProperty("reducedMotion", true);
        EXPECT_TRUE(probe.idle());
    }

    Router& router() { return t.scope->router(); }
    void go(const QString& location)
    {
        router().go(location);
        EXPECT_TRUE(probe.idle());
    }
    QQuickItem* visible(const QString& objectName) const
    {
        // Null when nothing of that name is visible, which tests use to prove that something is
        // hidden.
        return visibleByName(probe.window()->contentItem(), objectName);
    }
    QString text(const QString& objectName) const
    {
        QQuickItem* item = visible(objectName);
        EXPECT_NE(item, nullptr) << "nothing visible named " << objectName.toStdString();
        return item ? item->property("text").toString() : QString();
    }
    void click(const QString& objectName)
    {
        QQuickItem* item = visible(objectName);
        ASSERT_NE(item, nullptr) << "nothing visible named " << objectName.toStdString();
        // There is no wait after the click, unlike in go(). A caller that expects something
        // asynchronous has to wait for it.
        probe.click(item);
    }
    QRectF sceneRect(const QString& objectName) const
    {
        QQuickItem* item = visible(objectName);
        EXPECT_NE(item, nullptr) << "nothing visible named " << objectName.toStdString();
        // Scene coordinates make items with different parents comparable. A missing item fails the
        // test and gives an empty rectangle.
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    }
    int slide() const
    {
        QQuickItem* screen = visible(QStringLiteral("onboardingCarouselScreen"));
        QObject* state = screen ? screen->findChild<QObject*>(QStringLiteral("carouselState")) : nullptr;
        EXPECT_NE(state, nullptr);
        // The state counts from 0 and the tests from 1, so index 4 is slide 5. That leaves 0 free
        // to mean that the tour is not showing.
        return state ? state->property("index").toInt() + 1 : 0;
    }
    void resize(int width, int height = 900)
    {
        // The layout follows the new size only after the view has settled, so positions must not
        // be read before that.
        probe.window()->resize(width, height);
        EXPECT_TRUE(probe.idle());
    }

    // Must stay declared before probe, so that the scope is built first and destroyed last.
    TestScope t;
    QuickProbe probe;
};

QString slideTitle(int slide)
{
    // The slide is numbered from 1 to 8 and used without a range check: slide 1 reads titles[0].
    static const char* const titles[] = {"Welcome to Testavia",          "Personal and Identification",
                                         "Family & Beneficiaries",       "Assets and Digital Access",
                                         "Home and Possessions",         "Legal and Financial Documents",
                                         "Memories and Personal Notes",  "Delivery & Activation"};
    return QString::fromUtf8(titles[slide - 1]);
}

// The side the preference file holds now, read from the disk as it is
// ("" when the key is absent).
QString storedSide(const TestScope& t)
{
    QFile file(t.prefsPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The value sits under values, then the key, then "string". A missing step in that path yields
    // an empty object or string, so an absent key needs no check of its own.
    const QJsonObject values = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("values")).toObject();
    return values.value(sessionSideKey).toObject().value(QStringLiteral("string")).toString();
}

} // namespace

TEST(ConfirmationScreen, LeadsToTheTourUnderTheSameLanguage)
{
    // The stored locale is en, so the French texts and the /fr in the next location can only come
    // from the URL being carried along.
    Pages p;
    p.go(QStringLiteral("/fr/onboarding/done"));
    EXPECT_EQ(p.text(QStringLiteral("confirmationTitle")), QStringLiteral("Tout est prêt"));
    EXPECT_EQ(p.text(QStringLiteral("confirmationEnterButton")), QStringLiteral("Accéder au coffre"));

    p.click(QStringLiteral("confirmationEnterButton"));
    EXPECT_EQ(p.router().location(), QStringLiteral("/fr/onboarding-carousel"));
    EXPECT_EQ(p.text(QStringLiteral("carouselTitle")), QStringLiteral("Bienvenue sur Testavia"));
}

TEST(ConfirmationScreen, TheButtonIsAsWideAsItsLabelInsideTheBand)
{
    Pages p;
    p.go(QStringLiteral("/en/onboarding/done"));
    EXPECT_EQ(p.text(QStringLiteral("confirmationBody")),
              QStringLiteral("Your Testavia vault is ready. Your identity has been created and registered."));
    const QRectF content = p.sceneRect(QStringLiteral("confirmationContent"));
    // The content is 440 less 64, so 376 wide, and is centred in the window of 1280, hence the
    // middle at 640.
    EXPECT_DOUBLE_EQ(content.width(), 440 - 64);
    EXPECT_DOUBLE_EQ(content.center().x(), 640);
    const QRectF button = p.sceneRect(QStringLiteral("confirmationEnterButton"));
    // A button stretched over the band would be 376 wide; one that follows its label stays under
    // 188.
    EXPECT_LT(button.width(), content.width() / 2);
    // The width follows the text and need not be a whole even number, so the middle may be off by
    // up to half a pixel.
    EXPECT_NEAR(button.center().x(), 640, 0.5);
}

TEST(OnboardingCarousel, SevenPressesReachTheLastSlideAndTheEighthOpensTheVault)
{
    Pages p;
    p.go(QStringLiteral("/en/onboarding-carousel"));
    // The checks come before the press in each round. The location is among them, so a tour that
    // left too early would fail at that slide; the eighth press is the only one that may leave.
    for (int slide = 1; slide <= 8; ++slide) {
        SCOPED_TRACE(slide);
        EXPECT_EQ(p.slide(), slide);
        EXPECT_EQ(p.text(QStringLiteral("carouselTitle")), slideTitle(slide));
        EXPECT_EQ(p.text(QStringLiteral("carouselNextLabel")),
                  slide < 8 ? QStringLiteral("Next") : QStringLiteral("Enter Vault"));
        EXPECT_EQ(p.router().location(), QStringLiteral("/en/onboarding-carousel"));
        p.click(QStringLiteral("carouselNext"));
    }
    EXPECT_EQ(p.router().location(), QStringLiteral("/en/vault"));
}

TEST(OnboardingCarousel, SkipOpensTheVaultFromTheFirstSlide)
{
    // Opened in Spanish to show that skipping keeps the language of the URL.
    Pages p;
    p.go(QStringLiteral("/es/onboarding-carousel"));
    EXPECT_EQ(p.slide(), 1);
    p.click(QStringLiteral("carouselSkip"));
    EXPECT_EQ(p.router().location(), QStringLiteral("/es/vault"));
}

TEST(OnboardingCarousel, ADotShowsItsSlideAndTheCurrentDotChangesNothing)
{
    Pages p;
    p.go(QStringLiteral("/en/onboarding-carousel"));
    // Resting on a dot names its slide.
    QQuickItem* dot5 = p.visible(QStringLiteral("carouselDot5"));
    QObject* tip = dot5->findChild<QObject*>(QStringLiteral("carouselDotTip"));
    ASSERT_NE(tip, nullptr);
    // The dot's middle is mapped to window coordinates, because that is what the mouse move
    // expects. The tip need not show at once, so its visibility is polled.
    QTest::mouseMove(p.probe.window(), dot5->mapToScene(QPointF(dot5->width() / 2, dot5->height() / 2)).toPoint());
    EXPECT_TRUE(p.probe.waitFor([&] { return tip->property("visible").toBool(); }));
    EXPECT_EQ(tip->property("text").toString(), QStringLiteral("Go to slide 5"));

    p.click(QStringLiteral("carouselDot5"));
    EXPECT_EQ(p.slide(), 5);
    EXPECT_EQ(p.text(QStringLiteral("carouselTitle")), slideTitle(5));
    // A missing dot gives -1, which matches neither expected width, so the check fails without a
    // null item being used.
    const auto pillWidth = [&](int dot) {
        QQuickItem* button = p.visible(QStringLiteral("carouselDot%1").arg(dot));
        return button ? visibleByName(button, QStringLiteral("carouselDotPill"))->width() : -1.0;
    };
    // The current dot is stretched to 24 while the others stay at 8.
    EXPECT_EQ(pillWidth(5), 24);
    EXPECT_EQ(pillWidth(1), 8);

    // Pressing the current dot must neither move on nor start over.
    p.click(QStringLiteral("carouselDot5"));
    EXPECT_EQ(p.slide(), 5);
    EXPECT_EQ(p.router().location(), QStringLiteral("/en/onboarding-carousel"));
    // The main button goes on from the slide a dot chose.
    p.click(QStringLiteral("carouselNext"));
    EXPECT_EQ(p.slide(), 6);
}

TEST(OnboardingCarousel, TheTaglineShowsOnTheFirstSlideOnly)
{
    Pages p;
    p.go(QStringLiteral("/en/onboarding-carousel"));
    EXPECT_EQ(p.text(QStringLiteral("carouselTaglineText")), QStringLiteral("BECAUSE TOMORROW HAPPENS."));
    EXPECT_TRUE(p.visible(QStringLiteral("carouselTaglineText"))->property("font").value<QFont>().italic());
    // The dots jump straight to each of the other slides; going back to the first afterwards shows
    // that the tagline returns.
    for (int slide = 2; slide <= 8; ++slide) {
        p.click(QStringLiteral("carouselDot%1").arg(slide));
        EXPECT_EQ(p.visible(QStringLiteral("carouselTagline")), nullptr) << "slide " << slide;
    }
    p.click(QStringLiteral("carouselDot1"));
    EXPECT_NE(p.visible(QStringLiteral("carouselTagline")), nullptr);
}

TEST(OnboardingCarousel, TheContentBandIsAtMost512WideWith32OnEachSide)
{
    struct Case {
        int window;
        double left;
        double width;
    };
    Pages p;
    p.go(QStringLiteral("/en/onboarding-carousel"));
    // The band is the window up to 512, less 32 on each side, and centred. At 400 that gives 400 -
    // 64 = 336; from 512 on it stays 448. At 513 the spare pixel is split, so the left edge is 0.5
    // + 32 = 32.5; at 1280 it is 384 + 32 = 416.
    for (const Case& c : {Case{400, 32, 336}, Case{512, 32, 448}, Case{513, 32.5, 448}, Case{1280, 416, 448}}) {
        SCOPED_TRACE(c.window);
        p.resize(c.window);
        const QRectF band = p.sceneRect(QStringLiteral("carouselSlide"));
        EXPECT_DOUBLE_EQ(band.left(), c.left);
        EXPECT_DOUBLE_EQ(band.width(), c.width);
        EXPECT_DOUBLE_EQ(band.center().x(), c.window / 2.0);
    }
}

TEST(OnboardingCarousel, EveryVisitStartsAtTheFirstSlide)
{
    Pages p;
    p.go(QStringLiteral("/en/onboarding-carousel"));
    p.click(QStringLiteral("carouselDot7"));
    EXPECT_EQ(p.slide(), 7);
    // The tour is left from slide 7 by a real navigation, so the second visit would show 7 again
    // if the position outlived the page.
    p.click(QStringLiteral("carouselSkip"));
    p.go(QStringLiteral("/en/onboarding-carousel"));
    EXPECT_EQ(p.slide(), 1);
}

TEST(OnboardingCarousel, TheLastButtonReadsAsEachLanguageSaysIt)
{
    struct Case {
        const char* locale;
        const char* label;
    };
    Pages p;
    // One window serves the three languages in turn, so the label also has to follow a change of
    // language in the URL.
    for (const Case& c : {Case{"fr", "Accéder au coffre"}, Case{"es", "Acceder a la bóveda"},
                          Case{"ar", "الدخول إلى الخزنة"}}) {
        p.go(QStringLiteral("/%1/onboarding-carousel").arg(QLatin1String(c.locale)));
        p.click(QStringLiteral("carouselDot8"));
        EXPECT_EQ(p.text(QStringLiteral("carouselNextLabel")), QString::fromUtf8(c.label)) << c.locale;
    }
}

TEST(OnboardingCarousel, ArabicMirrorsThePageAndKeepsTheDotsInSlideOrderFromTheStartEdge)
{
    Pages p;
    p.go(QStringLiteral("/ar/onboarding-carousel"));
    EXPECT_EQ(p.text(QStringLiteral("carouselBrand")), QStringLiteral("TESTAVIA"));
    // 640 is the middle of the window: the brand moves to the right half and Skip to the left. The
    // brand name itself stays in Latin letters.
    EXPECT_GT(p.sceneRect(QStringLiteral("carouselBrand")).left(), 640);
    EXPECT_LT(p.sceneRect(QStringLiteral("carouselSkip")).right(), 640);
    // Compares seven neighbouring pairs: in a mirrored row each dot lies to the right of the one
    // after it.
    for (int dot = 1; dot < 8; ++dot)
        EXPECT_GT(p.sceneRect(QStringLiteral("carouselDot%1").arg(dot)).left(),
                  p.sceneRect(QStringLiteral("carouselDot%1").arg(dot + 1)).left())
            << "dot " << dot;
    p.click(QStringLiteral("carouselDot3"));
    EXPECT_EQ(p.slide(), 3);
    EXPECT_EQ(p.text(QStringLiteral("carouselTitle")), QStringLiteral("العائلة والمستفيدون"));
}

TEST(OnboardingCarousel, EverySlideHasAnIconOfTheOutlinedSetAndItsTexts)
{
    // The fonts come first because the glyph count below depends on them.
    installDesignFonts();
    Pages p;
    for (const CarouselSlide& slide : carouselSlides()) {
        // An icon name must be drawn as exactly one glyph; any other count means that the name did
        // not give a single icon.
        EXPECT_EQ(tav::test::iconGlyphs(QString::fromLatin1(slide.icon)), 1) << slide.icon;
        for (const char* key : {slide.titleKey, slide.bodyKey})
            EXPECT_FALSE(p.t.scope->l10n().tr()->value(QString::fromLatin1(key)).toString().isEmpty()) << key;
    }
}

TEST(OnboardingCarousel, PicturesOfTheFirstAndLastSlides)
{
    Pages p;
    p.go(QStringLiteral("/en/onboarding-carousel"));
    // Saving does not create folders, so the target has to exist before the first picture.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR)));
    EXPECT_TRUE(p.probe.grab().save(QStringLiteral(TAV_SHOTS_DIR "/carousel_slide1.png")));
    p.click(QStringLiteral("carouselDot8"));
    EXPECT_TRUE(p.probe.grab().save(QStringLiteral(TAV_SHOTS_DIR "/carousel_slide8.png")));
}

TEST(AccountPicker, TheTilesStackBelow640WideAndStandSideBySideFromThere)
{
    // One pixel below the breakpoint. The later resize to 640 is the first width at which the
    // tiles stand side by side.
    Pages p({639, 900});
    p.go(QStringLiteral("/en/account-picker"));
    EXPECT_EQ(p.text(QStringLiteral("accountPickerEyebrow")), QStringLiteral("WELCOME BACK"));
    EXPECT_EQ(p.text(QStringLiteral("accountPickerTitle")), QStringLiteral("Which side would you like to enter?"));
    // Each tile holds its whole text.
    const auto tile = [&](const char* name) {
        QQuickItem* item = p.visible(QString::fromLatin1(name));
        QQuickItem* body = item ? visibleByName(item, QStringLiteral("sideTileBody")) : nullptr;
        EXPECT_NE(body, nullptr) << name;
        const QRectF rect = p.sceneRect(QString::fromLatin1(name));
        // The text is measured in the scene and must lie wholly inside its tile, so a translation
        // or font that overflows is caught. The rectangle is returned for the comparisons of the
        // layout.
        if (body)
            EXPECT_TRUE(rect.contains(body->mapRectToScene(QRectF(0, 0, body->width(), body->height())))) << name;
        return rect;
    };
    const auto tiles = [&] { return std::pair{tile("accountPickerOwner"), tile("accountPickerInbox")}; };
    {
        const auto [owner, inbox] = tiles();
        EXPECT_DOUBLE_EQ(owner.left(), inbox.left());
        EXPECT_DOUBLE_EQ(owner.width(), inbox.width());
        // The gap is 12 from the bottom of one tile to the top of the next; side by side, the same
        // 12 lies between their facing edges.
        EXPECT_DOUBLE_EQ(inbox.top() - owner.bottom(), 12);
    }
    p.resize(640);
    {
        const auto [owner, inbox] = tiles();
        EXPECT_DOUBLE_EQ(owner.top(), inbox.top());
        EXPECT_DOUBLE_EQ(owner.width(), inbox.width());
        EXPECT_DOUBLE_EQ(owner.height(), inbox.height());
        EXPECT_DOUBLE_EQ(inbox.left() - owner.right(), 12);
    }
    // The card stays at most 576 wide, 24 in from each side of that width.
    p.resize(1280);
    const QRectF card = p.sceneRect(QStringLiteral("accountPickerCard"));
    EXPECT_DOUBLE_EQ(card.width(), 528);
    EXPECT_DOUBLE_EQ(card.center().x(), 640);
}

TEST(AccountPicker, ASideIsStoredBeforeItsPageShows)
{
    struct Case {
        const char* path;
        const char* tile;
        const char* side;
        const char* destination;
    };
    // The inbox tile stores "beneficiary", not the name of its page. The two cases also use
    // different languages, to show that the destination keeps that of the picker.
    for (const Case& c : {Case{"/en/account-picker", "accountPickerOwner", "owner", "/en/vault"},
                          Case{"/fr/account-picker", "accountPickerInbox", "beneficiary", "/fr/inbox"}}) {
        SCOPED_TRACE(c.side);
        Pages p;
        p.go(QString::fromLatin1(c.path));
        // The starting text differs from the "" that storedSide() gives for an absent key, so a
        // navigation that never came and one that came too early fail in different ways.
        QString storedWhenShown = QStringLiteral("(not shown)");
        // Connected after the picker is open, so its own navigation is not recorded. The file is
        // read inside the signal, at the moment the next page shows; reading it after the wait
        // would not prove the order.
        QObject::connect(&p.router(), &Router::navigated, [&] { storedWhenShown = storedSide(p.t); });
        p.click(QString::fromLatin1(c.tile));
        ASSERT_TRUE(p.probe.waitFor([&] { return p.router().location() == QLatin1String(c.destination); }));
        EXPECT_EQ(storedWhenShown, QLatin1String(c.side));
        EXPECT_EQ(p.t.scope->feature<SessionScope>().sessionSide().value(),
                  sessionSideFromStored(QString::fromLatin1(c.side)));
    }
}

TEST(AccountPicker, APageLeftOrCoveredWhileTheSideIsWrittenStoresItAndStaysPut)
{
    struct Case {
        const char* name;
        void (Router::*leave)(const QString&);
    };
    // go() and push() have the same signature, so a member pointer lets one body test both ways of
    // losing the page.
    for (const Case& c : {Case{"left", &Router::go}, Case{"covered", &Router::push}}) {
        SCOPED_TRACE(c.name);
        Pages p;
        p.go(QStringLiteral("/en/account-picker"));
        // The tap and the navigation away happen before the write can complete.
        QMetaObject::invokeMethod(p.visible(QStringLiteral("accountPickerInbox")), "clicked");
        (p.router().*c.leave)(QStringLiteral("/en/settings"));
        // The tap still counts after the page has gone: the side must reach the disk.
        ASSERT_TRUE(p.probe.waitFor([&] { return storedSide(p.t) == QLatin1String("beneficiary"); }));
        // A navigation triggered by the finished write would happen only now. Settling first gives
        // it that chance, so the location check below means something.
        EXPECT_TRUE(p.probe.idle());
        EXPECT_EQ(p.router().location(), QStringLiteral("/en/settings"));
    }
}

TEST(AccountPicker, ASideThatCannotBeStoredLeadsNowhere)
{
    Pages p;
    p.go(QStringLiteral("/en/account-picker"));
    // Made read-only after the picker has opened, so that the write of the side is what fails.
    // Declared after p, it is destroyed first, while the folder still exists.
    tav::test::ReadOnlyFolder folder(p.t.dir.path());
    // Where the folder stays writable the save would succeed and there would be nothing to test,
    // so the test is skipped rather than failed.
    if (!folder.readOnly())
        GTEST_SKIP() << "this file system cannot make a folder read-only";
    QObject* picker = p.visible(QStringLiteral("accountPickerScreen"))->findChild<QObject*>(QStringLiteral("accountPicker"));
    ASSERT_NE(picker, nullptr);
    QSignalSpy failed(picker, SIGNAL(failed(QString)));
    p.click(QStringLiteral("accountPickerOwner"));
    // The failure arrives asynchronously through the signal. Waiting for it makes sure that the
    // checks below do not run while the write is still under way.
    ASSERT_TRUE(p.probe.waitFor([&] { return failed.count() == 1; }));
    // The busy state must end with a failure as well as with a success.
    EXPECT_FALSE(picker->property("busy").toBool());
    EXPECT_TRUE(p.probe.idle());
    EXPECT_EQ(p.router().location(), QStringLiteral("/en/account-picker"));
    // The choice holds for this run all the same.
    EXPECT_EQ(p.t.scope->feature<SessionScope>().sessionSide().value(), SessionSide::Owner);
}
