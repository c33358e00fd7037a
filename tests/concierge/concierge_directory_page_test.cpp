// The concierge directory and profile pages: the filters and orders over the
// eight demonstration profiles, the layouts' breakpoints, the cards' and the
// profile's texts in the four languages, and both pages in the root view over
// a live directory filled through its seam, on the manual clock in UTC.
#include "app/router/router.h"
#include "features/concierge/concierge_scope.h"
#include "features/concierge/data/concierge_dates.h"
#include "features/concierge/data/concierge_directory.h"
#include "features/concierge/directory/concierge_directory_page.h"
#include "features/concierge/notice/concierge_disclaimer.h"
#include "features/concierge/profile/concierge_profile_page.h"
#include "l10n/app_localizations.h"
#include "l10n/long_date.h"
#include "navigation/routes.h"
#include "prefs/preferences.h"
#include "support/fixed_time_zone.h"
#include "support/manual_clock.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using namespace Qt::StringLiterals;
using tav::test::QuickProbe;
using tav::test::TestScope;

namespace {

// Checks the concierge directory and profile at three levels. The filter, layout and text
// functions are called directly on plain profile data; the page models are built without a window
// and attached to a directory; and View runs both pages in the root view, fed by a
// ConciergeDirectorySeam that is registered before the probe is built. A test with a View acts
// through choose() and press(), which let the view settle before they return, and then reads the
// visible items by object name. Its time zone, scope, seam and probe depend on one another in that
// order.
const QString portraitBase = u"https://portraits.test"_s;

// Gives a new list on each call, so a test may alter a profile it takes from it without touching
// another test's data.
QList<ConciergeProfileData> demos() { return conciergeDemoProfiles(portraitBase); }

// Keeps the order of the list, so comparing names checks both which profiles came through and how
// they were sorted.
QStringList namesOf(const QList<ConciergeProfileData>& profiles)
{
    QStringList names;
    for (const ConciergeProfileData& p : profiles)
        names.append(p.displayName);
    return names;
}

// Fills in just what the sort orders look at, plus a slug. The slug is the name in small letters,
// so "Zed" and "zed" share one, and the name order test expects both to stay in the list.
ConciergeProfileData rated(const QString& name, double rating, int reviews, int years = 10)
{
    ConciergeProfileData p;
    p.slug = name.toLower();
    p.displayName = name;
    p.rating = rating;
    p.reviewCount = reviews;
    p.yearsExperience = years;
    return p;
}

const AppLocalizations& messages(const char16_t* locale) { return lookupAppLocalizations(QStringView(locale)); }

// The root view over a live directory of the given profiles, the notice
// acknowledged, in a language and a window size.
struct View {
    // Members are initialised in the order they are declared below, not as listed here. The comma
    // expression for the probe registers the directory's provider first and then yields the scope,
    // so the root view is built with the directory already in place. The lambda holds its own
    // shared pointer, which keeps the seam alive for as long as the registry keeps the provider.
    // The notice key is preset so that the notice does not stand before the pages.
    View(const QList<ConciergeProfileData>& profiles, const QString& path, const QString& locale = u"en"_s,
         QSize size = {1280, 900})
        : t({{PrefKeys::locale, locale}, {PrefKeys::themeMode, u"dark"_s}, {conciergeNoticeKey, u"1"_s}},
            [](AppScopeOptions& o) { o.reduceMotion = true; }),
          seam(std::make_shared<ConciergeDirectorySeam>(ConciergeDirectorySeam{profiles})),
          probe((t.scope->registry().provide<ConciergeDirectorySeam>(
                     [s = seam]() -> ConciergeDirectorySeam& { return *s; }),
                 *t.scope),
                size)
    {
        t.scope->router().setDeveloperPages(false);
        probe.window()->setProperty("reducedMotion", true);
        // Lets the start-up settle before navigating, so that the page asked for is not mixed up
        // with the first one shown.
        EXPECT_TRUE(probe.idle());
        // The language goes in front of the path here, so callers pass routes without it.
        t.scope->router().go(u'/' + locale + path);
        EXPECT_TRUE(probe.idle());
    }
    // Searches the whole window and gives null for an item that is absent or hidden, which tests
    // use to show that something is not there.
    QQuickItem* shown(const QString& name) const { return test::visibleByName(probe.window()->contentItem(), name); }
    // Needed where several parents hold a child of the same name, as the filter selects do with
    // tavSelectCombo and tavSelectText. Null if either the parent or the child is not visible.
    QQuickItem* in(const QString& parent, const QString& name) const
    {
        QQuickItem* p = shown(parent);
        return p ? test::visibleByName(p, name) : nullptr;
    }
    // The marker text keeps a missing item apart from one that is shown with an empty text.
    QString text(const QString& name) const
    {
        QQuickItem* item = shown(name);
        return item ? item->property("text").toString() : u"<absent>"_s;
    }
    QStringList all(const QString& name, const char* property) const
    {
        QStringList out;
        for (QQuickItem* item : test::visibleAllByName(probe.window()->contentItem(), name))
            out.append(item->property(property).toString());
        return out;
    }
    QStringList cards() const { return all(u"conciergeCard"_s, "displayName"); }
    // Empty when the message box is not shown, so a test can tell which of the two messages
    // stands, or that none does.
    QString empty() const
    {
        QQuickItem* box = shown(u"conciergeDirectoryEmpty"_s);
        return box ? box->property("body").toString() : QString();
    }
    // The index is the position in the select's choices: 0 is the "any" entry of the four filters,
    // but a real order in the sort select. The ASSERT ends this helper and not the test, which
    // then runs on with the choice not made.
    void choose(const QString& select, int index, QuickProbe::By by = QuickProbe::By::Mouse)
    {
        QQuickItem* combo = in(select, u"tavSelectCombo"_s);
        ASSERT_NE(combo, nullptr) << select.toStdString();
        probe.choose(combo, index, by);
        EXPECT_TRUE(probe.idle());
    }
    // Activates the item by focus and the Return key, not by a click, so it also shows that the
    // control can be worked from the keyboard. The item is revealed and focused first because the
    // key goes to whatever holds the focus.
    void press(const QString& name)
    {
        QQuickItem* item = shown(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        probe.reveal(item);
        item->forceActiveFocus(Qt::TabFocusReason);
        EXPECT_TRUE(probe.idle());
        QTest::keyClick(probe.window(), Qt::Key_Return);
        EXPECT_TRUE(probe.idle());
    }

    // Declared first, so it is set before the scope and the view are built and is undone after
    // they are gone.
    test::FixedTimeZone zone{"UTC"};
    TestScope t;
    // Must stand before the probe, whose initialiser captures it for the provider.
    std::shared_ptr<ConciergeDirectorySeam> seam;
    QuickProbe probe;
};

} // namespace

TEST(ConciergeDirectoryFilter, NarrowsTheEightProfiles)
{
    // The filter's fields are language, region, specialty, tier and sort, and an empty one lets
    // everybody through. The fields combine: "pl" finds Zofia Nowicka and "UK" Beatrice Ainsworth,
    // but the two together find nobody. A value that no profile has gives an empty list, not the
    // full one.
    const struct {
        const char* name;
        ConciergeDirectoryFilter filter;
        QStringList expected;
    } cases[] = {
        {"language pl", {u"pl"_s, {}, {}, {}, u"rating"_s}, {u"Zofia Nowicka"_s}},
        {"region UK", {{}, u"UK"_s, {}, {}, u"rating"_s}, {u"Beatrice Ainsworth"_s}},
        {"specialty", {{}, {}, u"tech_succession"_s, {}, u"rating"_s}, {u"Xiu-Ying Zhao"_s}},
        // By rating: 5.0 with 102 and 89 reviews, then 4.9 with 124 and 78, then 4.8.
        {"tier private",
         {{}, {}, {}, u"private"_s, u"rating"_s},
         {u"Torsten Lindqvist"_s, u"Beatrice Ainsworth"_s, u"Maître Margaux Vaillancourt"_s, u"Dorothy Pemberton"_s,
          u"Zofia Nowicka"_s}},
        {"pl in the UK", {u"pl"_s, u"UK"_s, {}, {}, u"rating"_s}, {}},
        {"a region nobody has", {{}, u"Antarctica"_s, {}, {}, u"rating"_s}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesOf(conciergeFiltered(demos(), c.filter)), c.expected) << c.name;
    // A filter with nothing set keeps all eight profiles.
    EXPECT_EQ(conciergeFiltered(demos(), {}).size(), 8);
}

TEST(ConciergeDirectoryFilter, OrdersByRatingExperienceOrName)
{
    // Every hundred reviews weighs a tenth of a star.
    const QList<ConciergeProfileData> extra{rated(u"Unreviewed"_s, 5.0, 0), rated(u"Popular"_s, 4.9, 124),
                                            rated(u"Top"_s, 5.0, 89)};
    // The weights come to 5.0 + 0.089 = 5.089 for Top, 4.9 + 0.124 = 5.024 for Popular and a bare
    // 5.0 for Unreviewed, so many reviews lift a lower rating above a perfect one without any. The
    // empty filter sorts by rating.
    EXPECT_EQ(namesOf(conciergeFiltered(extra, {})), QStringList({u"Top"_s, u"Popular"_s, u"Unreviewed"_s}));

    ConciergeDirectoryFilter byYears;
    byYears.sort = u"experience"_s;
    // Only the first three and the last place are fixed; the order in between is left open.
    EXPECT_EQ(namesOf(conciergeFiltered(demos(), byYears)).mid(0, 3),
              QStringList({u"Beatrice Ainsworth"_s, u"Maître Margaux Vaillancourt"_s, u"Torsten Lindqvist"_s}));
    EXPECT_EQ(namesOf(conciergeFiltered(demos(), byYears)).last(), u"Xiu-Ying Zhao"_s);

    // As plain text: capitals before small letters, an accented letter after both.
    ConciergeDirectoryFilter byName;
    // "availability" sorts by name. The ratings, reviews and years are equal here, so the name
    // alone can decide, and the input stands in the exact reverse of the expected order, so a list
    // left as it came would fail.
    byName.sort = u"availability"_s;
    const QList<ConciergeProfileData> names{rated(u"Émile"_s, 1, 0), rated(u"zed"_s, 1, 0), rated(u"Zed"_s, 1, 0),
                                            rated(u"Anna"_s, 1, 0)};
    EXPECT_EQ(namesOf(conciergeFiltered(names, byName)),
              QStringList({u"Anna"_s, u"Zed"_s, u"zed"_s, u"Émile"_s}));
}

TEST(ConciergeDirectoryLayout, Breakpoints)
{
    // The widths come in pairs on either side of a step: 559 and 560, 639 and 640, 879 and 880,
    // 979 and 980. The selects go from 1 to 2 to 5 columns and the cards from 1 to 2 to 3, at
    // different steps: 880 has five selects but still two cards.
    const struct {
        qreal width;
        int selects;
        int cards;
    } cases[] = {
        {400, 1, 1}, {559, 1, 1}, {560, 2, 1}, {639, 2, 1}, {640, 2, 2}, {700, 2, 2},
        {879, 2, 2}, {880, 5, 2}, {979, 5, 2}, {980, 5, 3}, {1000, 5, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(conciergeFilterColumns(c.width), c.selects) << c.width;
        EXPECT_EQ(conciergeCardColumns(c.width), c.cards) << c.width;
    }
    EXPECT_FALSE(conciergeProfileSideBySide(979));
    EXPECT_TRUE(conciergeProfileSideBySide(980));
}

TEST(ConciergeDirectoryTexts, DatesNumbersAndRatings)
{
    // A timestamp shows its date alone. Text that is no date comes back cut to its first ten
    // characters, so "soon" stays whole and "not-a-date-at-all" becomes "not-a-date". A
    // well-formed date that does not exist, February 30, is also given back as it was and not
    // moved into March.
    const struct {
        const char* text;
        const char16_t* locale;
        const char* shown;
    } dates[] = {
        {"2024-02-14", u"en", "February 14, 2024"},
        {"2024-02-14", u"fr", "14 février 2024"},
        {"2024-02-14", u"es", "14 de febrero de 2024"},
        {"2023-05-14", u"en", "May 14, 2023"},
        {"2026-03-02T09:00:00Z", u"en", "March 2, 2026"},
        {"", u"en", ""},
        {"soon", u"en", "soon"},
        {"not-a-date-at-all", u"en", "not-a-date"},
        {"2024-02-30", u"fr", "2024-02-30"},
    };
    test::FixedTimeZone zone("UTC");
    for (const auto& d : dates)
        EXPECT_EQ(formatConciergeDate(QString::fromUtf8(d.text), QString::fromUtf16(d.locale)), QString::fromUtf8(d.shown))
            << d.text;
    // Arabic: the day, the month's name and the year, not the ISO text.
    const QString arabic = formatConciergeDate(u"2024-02-14"_s, u"ar"_s);
    // Only the month's name is looked for, which leaves the digits and the order of the parts
    // open.
    EXPECT_TRUE(arabic.contains(u"فبراير"_s)) << arabic.toStdString();

    const struct {
        qint64 number;
        const char* text;
    } numbers[] = {{0, "0"}, {799, "799"}, {2400, "2,400"}, {100000, "100,000"}, {1234567, "1,234,567"}};
    // Covers no separator, one and two, with groups of three counted from the right.
    for (const auto& n : numbers)
        EXPECT_EQ(conciergeThousands(n.number), QLatin1String(n.text)) << n.number;

    // The tiers in their own order, the same sign and separator in every language.
    const QStringList offered{u"private"_s, u"setup"_s};
    EXPECT_EQ(conciergeTierPills(messages(u"en"), offered), QStringList({u"Setup · $799"_s, u"Private · $5,000"_s}));
    // French keeps "$2,400" on the pills, unlike the dashboard, which puts the sign last and uses
    // the language's own separator.
    EXPECT_EQ(conciergeTierPills(messages(u"fr"), {u"plus"_s}).first(), u"Plus · $2,400"_s);

    // Rounded to one decimal, which is kept even for a whole number: 4.94 goes down to 4.9, 4.96
    // up to 5.0, and 5 reads "5.0".
    EXPECT_EQ(conciergeRatingText(4.94), u"4.9"_s);
    EXPECT_EQ(conciergeRatingText(5), u"5.0"_s);
    EXPECT_EQ(conciergeRatingText(4.96), u"5.0"_s);
}

TEST(ConciergeDirectoryTexts, CardShowsThreeSpecialtiesAndFlagsWithFallbacks)
{
    ConciergeProfileData p = demos().first();
    // Five keys for three chips. The first three are taken in the given order, and an unknown key
    // is shown as it stands and uses up one of the places.
    p.specialtyKeys = {u"estate_planning"_s, u"retirement"_s, u"made_up"_s, u"civil_law"_s, u"tax_planning"_s};
    // French has its own flag and name; "it" is not among the known languages, so it falls back to
    // a globe and the code in capitals.
    p.languageCodes = {u"fr"_s, u"it"_s};
    p.regionKey = u"Atlantis"_s;
    const ConciergeCardRow row = conciergeCardRow(p, messages(u"en"), u"en"_s);
    EXPECT_EQ(row.specialties, QStringList({u"Estate planning"_s, u"Retirement"_s, u"made_up"_s}));
    ASSERT_EQ(row.flags.size(), 2);
    EXPECT_EQ(row.flags[0].name, u"Français"_s);
    EXPECT_EQ(row.flags[1].flag, u"🌐"_s);
    EXPECT_EQ(row.flags[1].name, u"IT"_s);
    // The place still reads Montreal although the region key was made up above, so it does not
    // depend on that key.
    EXPECT_EQ(row.place, u"Montreal, Quebec · 22 years"_s);
    EXPECT_EQ(row.tagline, u"“Estate planning under Quebec civil law, with the family kept whole.”"_s);
    EXPECT_EQ(row.rating, u"4.9"_s);
    EXPECT_EQ(row.reviews, u"(124 reviews)"_s);
    EXPECT_EQ(row.certified, u"Certified Testavia Concierge since February 14, 2024"_s);
    // The date stands last in every language.
    EXPECT_TRUE(conciergeCardRow(p, messages(u"fr"), u"fr"_s).certified.endsWith(u"14 février 2024"_s));
}

TEST(ConciergeDirectoryTexts, DayButtonsInArabicAndEnglish)
{
    test::FixedTimeZone zone("UTC");
    // Slot counts of 2, 3, 4 and 1 reach different plural forms: Arabic has a dual written without
    // a number, and English a singular. The last day is not a date at all; its text becomes the
    // label and its slots are still counted.
    const QList<ConciergeDay> days{{u"2026-03-02"_s, {u"09:00"_s, u"10:30"_s}},
                                   {u"2026-03-03"_s, {u"09:00"_s, u"10:30"_s, u"14:00"_s}},
                                   {u"2026-03-04"_s, {u"09:00"_s, u"10:30"_s, u"14:00"_s, u"17:00"_s}},
                                   {u"someday"_s, {u"09:00"_s}}};
    const QList<ConciergeDayRow> arabic = conciergeDayRows(days, messages(u"ar"), u"ar"_s);
    EXPECT_EQ(arabic[0].slotsText, u"موعدان"_s);
    EXPECT_EQ(arabic[1].slotsText, u"3 مواعيد"_s);
    EXPECT_EQ(arabic[2].slotsText, u"4 مواعيد"_s);
    // Asserts no more than that the label is not the raw date.
    EXPECT_NE(arabic[0].label, u"2026-03-02"_s);
    const QList<ConciergeDayRow> english = conciergeDayRows(days, messages(u"en"), u"en"_s);
    EXPECT_EQ(english[0].label, u"Mon 2 Mar"_s);
    EXPECT_EQ(english[0].slotsText, u"2 slots"_s);
    EXPECT_EQ(english[3].label, u"someday"_s);
    EXPECT_EQ(english[3].slotsText, u"1 slot"_s);
    EXPECT_EQ(conciergeDayRows(days, messages(u"fr"), u"fr"_s)[0].label, u"lun. 2 mars"_s);
}

// With nobody in the directory, no choice of filters or order shows a card
// or the no-match message.
TEST(ConciergeDirectoryPage, AnEmptyDirectoryShowsOnlyTheComingMessage)
{
    // Declared before the page, which is given its address, so that the page is destroyed first.
    const ConciergeDirectory empty;
    ConciergeDirectoryPage page;
    page.attach(&empty);
    const auto values = [](const TavSelectOptions& options) {
        QStringList out;
        for (const TavSelectOption& o : options)
            out.append(o.value);
        return out;
    };
    // Walks each combination the selects offer, 10 x 10 x 14 x 3 = 4,200 for every tier. The
    // checks inside are ASSERTs, so the first failure ends the test instead of repeating itself
    // thousands of times.
    for (const QString& language : values(page.languageChoices()))
        for (const QString& region : values(page.regionChoices()))
            for (const QString& specialty : values(page.specialtyChoices()))
                for (const QString& tier : values(page.tierChoices()))
                    for (const QString& sort : values(page.sortChoices())) {
                        page.setLanguage(language);
                        page.setRegion(region);
                        page.setSpecialty(specialty);
                        page.setTier(tier);
                        page.setSort(sort);
                        ASSERT_EQ(page.cards()->rowCount(), 0);
                        ASSERT_EQ(page.emptyText(), u"Concierges will appear here as they join."_s);
                    }
    // The choices: "any" first, the sort without one; an empty sort is "rating".
    EXPECT_EQ(page.languageChoices().size(), 10);
    EXPECT_EQ(page.languageChoices()[9].label, u"🇵🇱 Polski"_s);
    EXPECT_EQ(page.regionChoices().size(), 10);
    EXPECT_EQ(page.specialtyChoices().size(), 14);
    EXPECT_EQ(page.tierChoices()[0].label, u"Any tier"_s);
    EXPECT_EQ(values(page.sortChoices()), QStringList({u"rating"_s, u"experience"_s, u"availability"_s}));
    // The loop left the sort on "availability", its last choice, so this checks a real change back
    // to "rating".
    page.setSort({});
    EXPECT_EQ(page.sort(), u"rating"_s);
}

TEST(ConciergeDirectoryPage, EmptyInTheRootView)
{
    View v({}, Routes::conciergeDirectory());
    ASSERT_TRUE(v.probe.waitShown(u"conciergeDirectoryScreen"_s));
    EXPECT_EQ(v.text(u"conciergeDirectoryTitle"_s), u"Our concierges"_s);
    EXPECT_EQ(v.empty(), u"Concierges will appear here as they join."_s);
    // Neither a filter nor another order may turn the coming message into the no-match one while
    // the directory is empty. One choice is made by mouse and one by keyboard to cover both ways.
    v.choose(u"conciergeFilterRegion"_s, 3);
    v.choose(u"conciergeFilterSort"_s, 1, QuickProbe::By::Keyboard);
    EXPECT_EQ(v.empty(), u"Concierges will appear here as they join."_s);
    EXPECT_TRUE(v.cards().isEmpty());
}

TEST(ConciergeDirectoryPage, FiltersThroughTheSelects)
{
    View v(demos(), Routes::conciergeDirectory());
    ASSERT_TRUE(v.probe.waitShown(u"conciergeDirectoryScreen"_s));
    EXPECT_EQ(v.cards().size(), 8);
    EXPECT_FALSE(v.shown(u"conciergeDirectoryEmpty"_s));
    // An empty filter shows its "any" text as a hint; the sort its order.
    EXPECT_EQ(v.in(u"conciergeFilterRegion"_s, u"tavSelectText"_s)->property("text").toString(), u"Any region"_s);
    EXPECT_EQ(v.in(u"conciergeFilterSort"_s, u"tavSelectText"_s)->property("text").toString(), u"Customer rating"_s);

    v.choose(u"conciergeFilterLanguage"_s, 9); // Polski
    EXPECT_EQ(v.cards(), QStringList({u"Zofia Nowicka"_s}));
    // Added to the Polish filter, which still holds, so nobody is left. The directory itself is
    // not empty, hence the no-match message and not the coming one.
    v.choose(u"conciergeFilterRegion"_s, 3, QuickProbe::By::Keyboard); // United Kingdom
    EXPECT_TRUE(v.cards().isEmpty());
    EXPECT_EQ(v.empty(), u"No concierges match these filters. Try widening your search."_s);
    // Clearing the language leaves the region in force, so the UK profile appears.
    v.choose(u"conciergeFilterLanguage"_s, 0); // Any language
    EXPECT_EQ(v.cards(), QStringList({u"Beatrice Ainsworth"_s}));
    v.choose(u"conciergeFilterRegion"_s, 0); // Any region
    EXPECT_EQ(v.cards().size(), 8);
    v.choose(u"conciergeFilterSpecialty"_s, 12); // Tech succession
    EXPECT_EQ(v.cards(), QStringList({u"Xiu-Ying Zhao"_s}));
    // Put back to "any" first, or the tier would narrow the one match left by the specialty.
    v.choose(u"conciergeFilterSpecialty"_s, 0);
    v.choose(u"conciergeFilterTier"_s, 3); // Private
    v.choose(u"conciergeFilterSort"_s, 2); // Availability: by name
    // The same five as for the private tier in the filter test, now by name instead of by rating.
    EXPECT_EQ(v.cards(), QStringList({u"Beatrice Ainsworth"_s, u"Dorothy Pemberton"_s, u"Maître Margaux Vaillancourt"_s,
                                      u"Torsten Lindqvist"_s, u"Zofia Nowicka"_s}));

    // A card: three chips, the flags with their names, the pills.
    QQuickItem* card = test::visibleAllByName(v.probe.window()->contentItem(), u"conciergeCard"_s).first();
    EXPECT_EQ(test::visibleAllByName(card, u"conciergeCardSpecialty"_s).size(), 3);
    QStringList tips;
    for (QQuickItem* flag : test::visibleAllByName(card, u"conciergeCardFlag"_s))
        tips.append(flag->property("tooltip").toString());
    EXPECT_EQ(tips, QStringList({u"English"_s}));
    EXPECT_EQ(test::visibleByName(card, u"conciergeCardCertified"_s)->property("text").toString(),
              u"Certified Testavia Concierge since January 30, 2024"_s);
    EXPECT_TRUE(test::visibleByName(card, u"conciergeCardOwner"_s));

    // "View profile" opens the profile in place of the directory.
    v.press(u"conciergeCardView-beatrice-ainsworth"_s);
    EXPECT_EQ(v.t.scope->router().location(), u"/en/concierge/directory/beatrice-ainsworth"_s);
    EXPECT_TRUE(v.probe.waitShown(u"conciergeProfileScreen"_s));
}

TEST(ConciergeDirectoryPage, SelectsAndCardsFollowTheWidth)
{
    for (const int width : {700, 1000, 1280}) {
        View v(demos(), Routes::conciergeDirectory(), u"en"_s, {width, 900});
        ASSERT_TRUE(v.probe.waitShown(u"conciergeDirectoryScreen"_s));
        QQuickItem* panel = v.shown(u"conciergeFilterPanel"_s);
        QQuickItem* column = v.shown(u"conciergeDirectoryColumn"_s);
        ASSERT_TRUE(panel && column);
        // The grid is measured against the room inside the panel, 40 less than its width, while
        // the cards go by the full column. Both are compared with the functions tested above, so
        // view and functions cannot drift apart.
        EXPECT_EQ(v.shown(u"conciergeFilterGrid"_s)->property("columns").toInt(),
                  conciergeFilterColumns(panel->width() - 40))
            << width;
        EXPECT_EQ(v.shown(u"conciergeCards"_s)->property("columns").toInt(), conciergeCardColumns(column->width()))
            << width;
        EXPECT_LE(column->width(), 1052);
        // The cards of a row share its width, 16 apart.
        const QList<QQuickItem*> cards = test::visibleAllByName(v.probe.window()->contentItem(), u"conciergeCard"_s);
        const int perRow = conciergeCardColumns(column->width());
        // The gaps come off before the division: three cards in a column of 1052 would be (1052 -
        // 32) / 3 = 340 wide.
        EXPECT_NEAR(cards.first()->width(), (column->width() - 16 * (perRow - 1)) / perRow, 1) << width;
    }
}

TEST(ConciergeProfilePage, TheModelOfAConcierge)
{
    test::FixedTimeZone zone("UTC");
    ConciergeProfileData p = demos().first();
    // Added after the profile's own three, so it is the row at index 3, the one expected to be
    // unverified.
    p.credentials.append({u"Unchecked diploma"_s, false});
    p.tierIds = {u"private"_s, u"setup"_s};
    p.certifiedSince = u"2023-05-14"_s;
    p.rating = 4.94;
    const ConciergeDirectory directory({p});
    ManualClock clock(1'700'000'000'000); // Tuesday 14 November 2023, 22:13 UTC

    ConciergeProfilePage page;
    page.setSlug(p.slug);
    // The slug is set before attaching, so the page knows whom to look up when it gets the
    // directory. The directory and the clock are passed by address and are declared earlier, so
    // they outlive the page.
    page.attach(&directory, &clock);
    ASSERT_TRUE(page.found());
    EXPECT_EQ(page.certified(), u"Certified Testavia Concierge · May 14, 2023"_s);
    EXPECT_EQ(page.rating(), u"4.9"_s);
    EXPECT_EQ(page.reviewCount(), u"124 reviews"_s);
    // The tier ids were given the other way round; the page puts them in the tiers' own order, as
    // the cards do.
    EXPECT_EQ(page.tiers(), QStringList({u"Setup · $799"_s, u"Private · $5,000"_s}));
    EXPECT_EQ(page.languages(), QStringList({u"🇫🇷 Français"_s, u"🇬🇧 English"_s}));
    const QList<ConciergeCredentialRow> credentials = page.credentials()->rows<ConciergeCredentialRow>();
    ASSERT_EQ(credentials.size(), 4);
    EXPECT_TRUE(credentials[0].verified);
    EXPECT_FALSE(credentials[3].verified);
    const QList<ConciergeReviewRow> reviews = page.reviews()->rows<ConciergeReviewRow>();
    ASSERT_EQ(reviews.size(), 3);
    EXPECT_EQ(reviews[0].author, u"Odile P."_s);
    EXPECT_EQ(reviews[0].stars, 5);
    EXPECT_TRUE(reviews[0].body.startsWith(u"“Margaux walked us"_s));
    EXPECT_EQ(reviews[0].date, u"February 14, 2026"_s);

    // The weekdays of 30 days from Tuesday 14 November, the first one chosen.
    const QList<ConciergeDayRow> days = page.days()->rows<ConciergeDayRow>();
    // November 14 to December 13 is four full weeks with 20 weekdays, and then a Tuesday and a
    // Wednesday: 22.
    EXPECT_EQ(days.size(), 22);
    EXPECT_EQ(page.selectedDay(), u"2023-11-14"_s);
    EXPECT_EQ(days[0].label, u"Tue 14 Nov"_s);
    // The argument decides whether the chosen day goes into the query. A day is already chosen
    // here, so leaving it out is up to the argument and not to a missing choice.
    EXPECT_EQ(page.bookingRoute(false), u"/concierge/book/margaux-vaillancourt"_s);
    EXPECT_EQ(page.bookingRoute(true), u"/concierge/book/margaux-vaillancourt?date=2023-11-14"_s);
    // Index 3 is Friday, November 17. The Saturday tried next is not in the list, so the choice
    // must stay on the Friday and not be cleared.
    page.selectDay(days[3].date);
    EXPECT_EQ(page.selectedDay(), days[3].date);
    page.selectDay(u"2023-11-18"_s); // a Saturday: not offered
    EXPECT_EQ(page.selectedDay(), days[3].date);

    // Past midnight, in another language: the days of the opening, in French.
    clock.advanceMs(2 * 86'400'000);
    // The clock now stands on November 16, yet the list still starts on the 14th: changing the
    // language rewrites the labels but does not work out the days again.
    page.setLocale(u"fr"_s);
    EXPECT_EQ(page.days()->rows<ConciergeDayRow>().first().label, u"mar. 14 nov."_s);
    EXPECT_EQ(page.reviews()->rows<ConciergeReviewRow>()[0].date, u"14 février 2026"_s);

    // A slug the directory does not hold: no days, nothing chosen, no query.
    ConciergeProfilePage missing;
    missing.setSlug(u"nobody"_s);
    missing.attach(&directory, &clock);
    EXPECT_FALSE(missing.found());
    EXPECT_EQ(missing.days()->rowCount(), 0);
    EXPECT_EQ(missing.selectedDay(), QString());
    // Asking for the date without a chosen day gives the plain route, with no empty query behind
    // it.
    EXPECT_EQ(missing.bookingRoute(true), u"/concierge/book/nobody"_s);
}

TEST(ConciergeProfilePage, BooksFromTheHeaderAndTheChosenDay)
{
    const QString slug = u"faisal-al-rashidi"_s;
    const QString booking = u"/en/concierge/book/"_s + slug;
    View v(demos(), Routes::conciergeProfile(slug));
    ASSERT_TRUE(v.probe.waitShown(u"conciergeProfileScreen"_s));
    EXPECT_EQ(v.text(u"conciergeProfileName"_s), u"Faisal Al-Rashidi"_s);
    EXPECT_EQ(v.text(u"conciergeProfileCertified"_s), u"Certified Testavia Concierge · May 22, 2024"_s);
    EXPECT_EQ(v.all(u"conciergeProfileTier"_s, "text"), QStringList({u"Setup · $799"_s, u"Plus · $2,400"_s}));
    EXPECT_EQ(v.all(u"conciergeCredentialVerified"_s, "text").size(), 3);

    v.press(u"conciergeProfileBookHeader"_s);
    // No date in the location, although the page opens with its first day chosen: the header's
    // button books without one.
    EXPECT_EQ(v.t.scope->router().location(), booking);

    // The booking button left the profile, so it has to be opened again before the day panel can
    // be tried.
    v.t.scope->router().go(u"/en"_s + Routes::conciergeProfile(slug));
    ASSERT_TRUE(v.probe.waitShown(u"conciergeProfileScreen"_s));
    const QStringList days = v.all(u"conciergeDayLabel"_s, "text");
    ASSERT_FALSE(days.isEmpty());
    EXPECT_EQ(days.first(), u"Tue 14 Nov"_s);
    // Tapping a day chooses it; the panel's button books that day.
    QQuickItem* third = v.shown(u"conciergeDay-2023-11-16"_s);
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(third->property("selected").toBool());
    v.probe.click(third);
    EXPECT_TRUE(third->property("selected").toBool());
    // One day is chosen at a time: taking the 16th drops the 14th.
    EXPECT_FALSE(v.shown(u"conciergeDay-2023-11-14"_s)->property("selected").toBool());
    EXPECT_TRUE(v.shown(u"conciergeProfileBookDay"_s)->isEnabled());
    v.press(u"conciergeProfileBookDay"_s);
    EXPECT_EQ(v.t.scope->router().location(), booking + u"?date=2023-11-16"_s);
}

TEST(ConciergeProfilePage, SideBySideFromAWindowOf980)
{
    for (const int width : {979, 980}) {
        View v(demos(), Routes::conciergeProfile(u"zofia-nowicka"_s), u"en"_s, {width, 900});
        ASSERT_TRUE(v.probe.waitShown(u"conciergeProfileScreen"_s));
        QQuickItem* sections = v.shown(u"conciergeProfileSections"_s);
        QQuickItem* aside = v.shown(u"conciergeAvailability"_s);
        ASSERT_TRUE(sections && aside);
        // Taken in scene coordinates, since the two items need not share a parent and their own y
        // values could not then be compared.
        const qreal asideTop = aside->mapToScene({0, 0}).y();
        const qreal sectionsTop = sections->mapToScene({0, 0}).y();
        if (width == 980) {
            EXPECT_EQ(asideTop, sectionsTop);
            // The sections take 1.6 times the width of the availability panel, that is 8 parts to
            // 5.
            EXPECT_NEAR(sections->width() / aside->width(), 1.6, 0.01);
        } else {
            // One unit narrower, the panel starts no higher than the bottom edge of the sections.
            EXPECT_GE(asideTop, sectionsTop + sections->height());
        }
    }
}

TEST(ConciergeProfilePage, ArabicAndTheWayBack)
{
    View v(demos(), Routes::conciergeProfile(u"faisal-al-rashidi"_s), u"ar"_s);
    ASSERT_TRUE(v.probe.waitShown(u"conciergeProfileScreen"_s));
    // The day buttons' slot counts in Arabic words, the dual without a number.
    for (const QString& count : v.all(u"conciergeDaySlots"_s, "text"))
        EXPECT_TRUE(count == u"موعدان"_s || count == u"3 مواعيد"_s || count == u"4 مواعيد"_s) << count.toStdString();
    // Mirrored: the header's portrait at the right edge.
    QQuickItem* header = v.shown(u"conciergeProfileHeader"_s);
    QQuickItem* avatar = test::visibleByName(header, u"conciergeAvatar"_s);
    ASSERT_TRUE(header && avatar);
    // The origin of the avatar is its left edge, so even that edge must lie past the middle of the
    // header.
    EXPECT_GT(avatar->mapToItem(header, {0, 0}).x(), header->width() / 2);
    v.press(u"conciergeProfileBack"_s);
    // The way back keeps the language the page was opened in.
    EXPECT_EQ(v.t.scope->router().location(), u"/ar/concierge/directory"_s);
}

// An unknown slug shows the concierge placeholder without the notice, since
// the live directory of the application is empty.
TEST(ConciergeProfilePage, AnUnknownSlugIsTheComingSoonPage)
{
    // The slug belongs to a demonstration profile, but this directory is given none, so what it
    // holds decides and not the slug itself.
    View v({}, Routes::conciergeProfile(u"margaux-vaillancourt"_s));
    EXPECT_FALSE(v.shown(u"conciergeProfileScreen"_s));
    EXPECT_TRUE(v.probe.byText(u"Coming soon"_s));
}
