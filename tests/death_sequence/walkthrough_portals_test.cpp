// The role portals' kit and the reporter's and vault holder's portals: what
// they derive from the record, as tables; then both portals in the explore
// shell of the root view, over a scope on the manual clock.
#include "app/router/router.h"
#include "features/death_sequence/data/demo_death_controller.h"
#include "features/death_sequence/death_sequence_scope.h"
#include "features/death_sequence/views/ds_kit.h"
#include "features/death_sequence/views/portal_views.h"
#include "features/death_sequence/walkthrough_host.h"
#include "l10n/app_localizations.h"
#include "platform/preference_store.h"
#include "prefs/preferences.h"
#include "support/icon_glyphs.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <ctime>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;

namespace {

// The code is the locale code, such as "fr". The result is a reference into what the lookup
// returns, so callers hold it without copying a set of strings.
const AppLocalizations& inLanguage(const char* code) { return lookupAppLocalizations(QString::fromLatin1(code)); }
const AppLocalizations& english() { return inLanguage("en"); }

// Sets TZ for the life of the object.
class ZoneScope {
public:
    // An unset TZ and an empty one both read back as an empty byte array, so the separate flag
    // records which of the two it was. The environment belongs to the whole process: scopes must
    // end in the reverse order of their start, as C++ blocks do by themselves.
    explicit ZoneScope(const char* zone) : m_saved(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // The C library keeps the zone it last parsed. Calling tzset after each change of TZ makes
        // later local-time conversions use the new value.
        tzset();
    }
    ~ZoneScope()
    {
        // Putting back an empty TZ is not the same as having none: empty is commonly taken as UTC,
        // while unset means the system's own zone. Hence the unset branch when there was nothing
        // to restore.
        if (m_had)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_saved;
    bool m_had;
};

} // namespace

// Each case gives a position, the count and both neighbours. Position 0 of 3 steps back to 2 and
// on to 1, and the last of 5 steps on to 0. With a single entry both directions stay at 0. A count
// of zero is not among the cases.
TEST(WalkthroughKit, CyclerWrapsAtBothEnds)
{
    const struct {
        int index;
        int count;
        int previous;
        int next;
    } cases[] = {
        {0, 3, 2, 1}, {2, 3, 1, 0}, {1, 3, 0, 2}, {4, 5, 3, 0}, {0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " of " << c.count);
        EXPECT_EQ(dsCyclerPrevious(c.index, c.count), c.previous);
        EXPECT_EQ(dsCyclerNext(c.index, c.count), c.next);
    }
}

// Keys are plain ASCII, while labels hold accents and Arabic and so are read as UTF-8. A key such
// as "cousin" may give a label spelt just like itself, which is why it stands in this table but
// not in the list of keys below.
TEST(WalkthroughKit, RelationshipLabels)
{
    const struct {
        const char* lang;
        const char* key;
        const char* label;
    } cases[] = {
        {"en", "cousin", "cousin"},
        {"fr", "cousin", "cousin"},
        {"en", "bestFriend", "Best friend"},
        {"fr", "bestFriend", "Meilleure amie"},
        {"es", "bestFriend", "Mejor amiga"},
        {"ar", "nephew", "ابن الأخ"},
        {"en", "familyFriend", "Family friend"},
        {"en", "brotherInLaw", "Brother-in-law"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lang << " " << c.key);
        EXPECT_EQ(relationshipLabel(inLanguage(c.lang), QString::fromLatin1(c.key)), QString::fromUtf8(c.label));
    }
    // Each of the ten keys has its own words in every language.
    const QStringList keys{"uncle", "aunt", "familyFriend", "friend", "wife",
                           "brotherInLaw", "bestFriend", "daughter", "nephew", "son"};
    for (const char* lang : {"en", "fr", "es", "ar"}) {
        // The set drops duplicates, so its final size matches the number of keys just when no two
        // keys share a label in that language.
        QSet<QString> labels;
        for (const QString& key : keys) {
            const QString label = relationshipLabel(inLanguage(lang), key);
            // A lookup that fell back to the raw key would fail here, and one that let a message
            // identifier through would fail at the prefix check that follows.
            EXPECT_NE(label, key) << lang << " " << key.toStdString();
            EXPECT_FALSE(label.startsWith(u"demoDeathSequence")) << lang << " " << key.toStdString();
            labels.insert(label);
        }
        EXPECT_EQ(labels.size(), keys.size()) << lang;
    }
}

// The initials are the first letters of the first two words, in capitals. Only spaces part words:
// a hyphenated surname gives one letter, a double or leading space adds no empty word, and a third
// word is dropped. Empty and all-blank names give an empty string.
TEST(WalkthroughKit, Initials)
{
    const struct {
        const char* name;
        const char* initials;
    } cases[] = {
        {"Devika Desai-Kingsley", "DD"}, {"Ann  Lee", "AL"}, {"Ann", "A"}, {"", ""},
        {" ann lee kim", "AL"},          {"   ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dsInitials(QString::fromUtf8(c.name)), QString::fromUtf8(c.initials));
    }
}

// The same instants are formatted under two zones within one process. A formatter that cached the
// first zone it met would fail the second half, where the expected hour goes from 09 to 14.
TEST(WalkthroughKit, TimestampsInTheLocalZone)
{
    // 2026-01-05 14:03:07 UTC: one-digit month, day, minute and second.
    const std::int64_t january = QDateTime(QDate(2026, 1, 5), QTime(14, 3, 7), Qt::UTC).toMSecsSinceEpoch();
    {
        // In January New York is five hours behind UTC, so 14:03:07 shows as 09:03:07 and the
        // epoch falls on the evening before, at 19:00. Both the hour and the date must therefore
        // be local.
        ZoneScope zone("America/New_York");
        // No time at all shows as three dots. Zero is a real time and must be formatted, so the
        // two cases can't share one test for "empty".
        EXPECT_EQ(dsTimestamp(std::nullopt), QStringLiteral("..."));
        EXPECT_EQ(dsTimestamp(0), QStringLiteral("1969-12-31 19:00:00"));
        EXPECT_EQ(dsTimestamp(january), QStringLiteral("2026-01-05 09:03:07"));
    }
    // By now the inner block has ended and the first scope has put the old TZ back, so this one
    // saves the true original and not the New York value.
    ZoneScope utc("UTC");
    EXPECT_EQ(dsTimestamp(january), QStringLiteral("2026-01-05 14:03:07"));
    EXPECT_EQ(dsTimestamp(0), QStringLiteral("1970-01-01 00:00:00"));
}

namespace {

// Joins the looks into one string, such as "done active pending pending", so that a single
// comparison covers the number of rows, their order and their values.
QString looks(const QList<ReporterProgressRow>& rows)
{
    QStringList out;
    for (const ReporterProgressRow& row : rows)
        out << row.look;
    return out.join(u' ');
}

} // namespace

// Stage 1 is the selection, 2 the form, and the stages from 3 on in the table are the status
// screen. The rows advance more coarsely than the stages: at 9 and 10 two are done and the last
// two are active together, and at 11 all four are done. Cases with no body leave out the check of
// the text.
TEST(WalkthroughReporterWords, ScreenAndRowsByStage)
{
    // The status body holds a local time, so the zone is fixed: 1'700'000'000'000 ms is 2023-11-14
    // 22:13:20 only in UTC. With no time given, the three dots meet the sentence's own full stop,
    // hence the four dots in the expected text.
    ZoneScope zone("UTC");
    const struct {
        int stage;
        std::optional<std::int64_t> at;
        ReporterScreen screen;
        const char* rows;
        const char* body;
    } cases[] = {
        {1, std::nullopt, ReporterScreen::selection, "pending pending pending pending", nullptr},
        {2, std::nullopt, ReporterScreen::form, "pending pending pending pending", nullptr},
        {3, std::nullopt, ReporterScreen::status, "active pending pending pending",
         "Submitted on .... Testavia is notifying Samuel Ortega first."},
        {5, 1'700'000'000'000, ReporterScreen::status, "done active pending pending",
         "Submitted on 2023-11-14 22:13:20. Testavia is notifying Samuel Ortega first."},
        {9, 1'700'000'000'000, ReporterScreen::status, "done done active active", nullptr},
        {10, std::nullopt, ReporterScreen::status, "done done active active", nullptr},
        {11, std::nullopt, ReporterScreen::status, "done done done done", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        EXPECT_EQ(reporterScreen(c.stage), c.screen);
        EXPECT_EQ(looks(reporterProgressRows(english(), c.stage)), QLatin1String(c.rows));
        if (c.body) {
            EXPECT_EQ(reporterStatusBody(english(), c.at), QString::fromUtf8(c.body));
        }
    }
    const QList<ReporterProgressRow> rows = reporterProgressRows(english(), 9);
    // The rows are read by index below, so a wrong size has to end the test here.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].label, QStringLiteral("Vault holder cancellation window active"));
    EXPECT_EQ(rows[0].status, QStringLiteral("Complete"));
    EXPECT_EQ(rows[3].label, QStringLiteral("Delivery"));
    EXPECT_EQ(rows[3].status, QStringLiteral("Active"));
    // The status is the translated word for the reader, while the look compared above is a fixed
    // key. At stage 1 the first row has not begun, so it reads "Pending".
    EXPECT_EQ(reporterProgressRows(english(), 1)[0].status, QStringLiteral("Pending"));
}

// The order of the rows is part of what is checked, since the expected entries are matched by
// index. Ids and names are the same in every language; the relation and the "last seen" phrase
// come from the localizations.
TEST(WalkthroughReporterWords, TheVaultList)
{
    const QList<ReporterVaultRow> vaults = reporterVaults(english());
    ASSERT_EQ(vaults.size(), 4);
    const struct {
        const char* id;
        const char* name;
        const char* relation;
        const char* lastSeen;
    } expected[] = {
        {"samuel", "Samuel Ortega", "Uncle", "Last seen 2026-04-28"},
        {"devika", "Devika Desai-Kingsley", "Aunt", "Last seen 2026-05-02"},
        {"torsten", "Torsten Lindqvist", "Family friend", "Last seen 2025-12-11"},
        {"idris", "Idris Haddad", "Friend", "Last seen 2026-03-19"},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(vaults[i].vaultId, QLatin1String(expected[i].id));
        EXPECT_EQ(vaults[i].fullName, QLatin1String(expected[i].name));
        EXPECT_EQ(vaults[i].relation, QLatin1String(expected[i].relation));
        EXPECT_EQ(vaults[i].lastSeen, QLatin1String(expected[i].lastSeen));
        // Exactly one row is the target, and it is the first. It is this row that leads the
        // reporter on to the form in the view.
        EXPECT_EQ(vaults[i].target, i == 0);
    }
    // The names stay; the words around them change.
    const QList<ReporterVaultRow> french = reporterVaults(inLanguage("fr"));
    EXPECT_EQ(french[2].fullName, QStringLiteral("Torsten Lindqvist"));
    EXPECT_EQ(french[2].relation, QStringLiteral("Ami de la famille"));
    EXPECT_TRUE(french[2].lastSeen.contains(u"2025-12-11"));
    // The French phrase holds the same ISO date but must differ as a whole, which shows that the
    // words around the date were translated.
    EXPECT_NE(french[2].lastSeen, vaults[2].lastSeen);
    // In Arabic the date keeps its left-to-right order.
    EXPECT_TRUE(reporterVaults(inLanguage("ar"))[0].lastSeen.contains(QStringLiteral("\u20662026-04-28\u2069")));
    EXPECT_FALSE(vaults[0].lastSeen.contains(QChar(0x2066)));
}

// Cancellation is decided before the stage: at 1, 7 and 11 alike the cancelled card wins.
// Otherwise 2 is quiet, 3 the first alert, 4 the final reminder, 5 to 10 the veto and 11
// completion. The table holds both ends of the veto range, where an off-by-one would show.
TEST(WalkthroughHolderWords, CardByStageAndCancellation)
{
    ZoneScope zone("UTC");
    using C = HolderCard;
    const struct {
        int stage;
        bool cancelled;
        std::optional<std::int64_t> at;
        C card;
        const char* submitted;
    } cases[] = {
        {2, false, std::nullopt, C::quiet, nullptr},
        {3, false, std::nullopt, C::firstAlert, "Submitted ..."},
        {3, false, 1'700'000'000'000, C::firstAlert, "Submitted 2023-11-14 22:13:20"},
        {4, false, std::nullopt, C::finalReminder, nullptr},
        {5, false, std::nullopt, C::veto, nullptr},
        {10, false, std::nullopt, C::veto, nullptr},
        {11, false, std::nullopt, C::complete, nullptr},
        {1, true, std::nullopt, C::cancelled, nullptr},
        {7, true, std::nullopt, C::cancelled, nullptr},
        {11, true, std::nullopt, C::cancelled, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stage << (c.cancelled ? " cancelled" : ""));
        EXPECT_EQ(holderCard(c.stage, c.cancelled), c.card);
        if (c.submitted) {
            EXPECT_EQ(holderSubmitted(english(), c.at), QString::fromUtf8(c.submitted));
        }
    }

    // The flag picks the alert: true for the first, false for the final reminder. No time is
    // passed in, so the countdowns are fixed texts, 18 seconds short of 48 and of 24 hours, and do
    // not run down.
    const HolderAlert first = holderAlert(english(), true);
    EXPECT_EQ(first.eyebrow, QStringLiteral("High priority alert"));
    EXPECT_EQ(first.heading, QStringLiteral("A death report has been submitted on your behalf by Lucas Ortega"));
    EXPECT_EQ(first.countdown, QStringLiteral("Cancellation window expires in 47:59:42"));
    const HolderAlert last = holderAlert(english(), false);
    EXPECT_EQ(last.heading, QStringLiteral("Initial 48h window expired"));
    EXPECT_EQ(last.countdown, QStringLiteral("Final window expires in 23:59:42"));
    EXPECT_NE(first.icon, last.icon);
}

TEST(WalkthroughPortalWords, IconsAreOfTheSet)
{
    // The fonts have to be registered before any glyphs are counted, or the names would be
    // measured in some other font.
    installDesignFonts();
    // The icons the portals name, each one glyph of the icon font.
    for (const char* icon : {"warning_amber", "notifications_active", "verified_user", "mail_outline",
                             "remove_moderator", "check_circle", "person_outline", "description", "upload_file",
                             "send", "checklist", "schedule", "close", "autorenew", "shield"})
        EXPECT_EQ(test::iconGlyphs(QString::fromLatin1(icon)), 1) << icon;
    // The final reminder's icon is taken from the alert itself and not from the list, so a change
    // of its name there is still checked against the font.
    EXPECT_EQ(test::iconGlyphs(holderAlert(english(), false).icon), 1);
}

// The signals follow the derived screen or card and not the stage. Going to 3 changes the
// reporter's screen to status; going on to 9 keeps it, so one signal is counted for two calls.
TEST(WalkthroughPortalWords, ModelsSignalOnlyWhatChanged)
{
    ReporterViewModel reporter;
    QSignalSpy screens(&reporter, &ReporterViewModel::screenChanged);
    reporter.setStage(3);
    reporter.setStage(9);
    EXPECT_EQ(screens.count(), 1);
    // The rows must still move when the screen does not: the last row was pending at 3 and is
    // active at 9, though no screen signal was sent for that step.
    EXPECT_EQ(reporter.rows()->row<ReporterProgressRow>(3).look, QStringLiteral("active"));

    VaultHolderViewModel holder;
    QSignalSpy cards(&holder, &VaultHolderViewModel::cardChanged);
    holder.setStage(6);
    // Stages 6 and 8 both give the veto card, so the second call is silent. Cancelling then adds
    // the second signal, and the later move to stage 1 adds none, because the cancelled card
    // outranks every stage.
    holder.setStage(8);
    EXPECT_EQ(cards.count(), 1);
    holder.setCancelled(true);
    holder.setStage(1);
    EXPECT_EQ(holder.card(), QStringLiteral("cancelled"));
    EXPECT_EQ(cards.count(), 2);
}

namespace {

// Builds the stored document that a Portal finds in its preferences. The role name must be a known
// one, since the lookup's result is dereferenced without a check.
QString stored(int stage, const char* role)
{
    DemoDeathState state;
    state.stage = stage;
    state.activeRole = *demoDeathRoleNamed(QString::fromLatin1(role));
    return QString::fromStdString(demoDeathDocument(state));
}

// The root view in explore mode, past the host's first-frame reset (which
// leaves the reporter at stage 1). Wide enough that the control panel in
// its corner stands clear of the portal's column.
struct Portal {
    // The stored state, stage 7 as the lawyer, differs from what the reset leaves. Seeing the
    // reporter's selection at the end of the constructor therefore shows that the reset has taken
    // place. The checks here are EXPECTs, so a failed start is reported but the test goes on.
    explicit Portal(const QString& locale = QStringLiteral("en"), QSize size = {1800, 1000}, bool dark = true)
        : t({{PrefKeys::locale, locale},
             {PrefKeys::themeMode, dark ? QStringLiteral("dark") : QStringLiteral("light")},
             {demoDeathStateKey, stored(7, "lawyer")}},
            [](AppScopeOptions& o) { o.reduceMotion = true; }),
          probe(*t.scope, size)
    {
        t.scope->router().setDeveloperPages(false);
        probe.window()->setProperty("reducedMotion", true);
        EXPECT_TRUE(probe.idle());
        // Connected before the navigation, so that the publish made by the reset can't slip by
        // uncounted. The lambda holds this object's address, so a Portal must stay where it was
        // built.
        QObject::connect(&demo(), &DemoDeathController::published, [this] { ++publishes; });
        t.scope->router().go(QLatin1Char('/') + locale + QStringLiteral("/legacy-preview"));
        // Clicking into the explore shell waits for the first publish. A reset that came later
        // would undo whatever the test had set up by then.
        EXPECT_TRUE(probe.waitFor([&] { return publishes > 0; }));
        EXPECT_TRUE(probe.idle());
        probe.click(QStringLiteral("splashExplore"));
        EXPECT_TRUE(probe.waitShown(QStringLiteral("demoControlPanel")));
        EXPECT_TRUE(probe.waitShown(QStringLiteral("reporterSelection")));
        // Counting starts afresh, so that tests see only the publishes they cause themselves.
        publishes = 0;
    }
    DemoDeathController& demo() { return t.scope->feature<DeathSequenceScope>().demoDeath(); }
    QQuickItem* visible(const QString& name) const { return test::visibleByName(probe.window()->contentItem(), name); }
    QQuickItem* portal() const { return visible(QStringLiteral("shellPortal")); }
    // Searches below the portal only, so items of the same name in the control panel or elsewhere
    // in the window don't count. It gives null when the portal or the item is not shown.
    QQuickItem* inPortal(const QString& name) const { return portal() ? test::visibleByName(portal(), name) : nullptr; }
    // Brings the item into view, waits until the layout rests and then clicks, so that the click
    // lands where the item ended up. The ASSERTs leave only this function, not the calling test,
    // and they need its void return type.
    void tap(const QString& name)
    {
        QQuickItem* item = visible(name);
        ASSERT_NE(item, nullptr) << name.toStdString() << " is not shown";
        probe.reveal(item);
        ASSERT_TRUE(probe.idle());
        probe.click(item);
    }
    void settle() { EXPECT_TRUE(probe.idle()); }
    void role(const char* name)
    {
        // The setter returns false for a name it does not know, so a misspelt role fails here and
        // not later as a missing card.
        ASSERT_TRUE(demo().setRoleNamed(QString::fromLatin1(name)));
        settle();
    }
    // Lists the vault ids of the cards that show the focus note. From each note it climbs the
    // parents to the first item named "reporterVault_..." and cuts off that prefix, which is 14
    // characters long: "reporterVault_devika" gives "devika". The number must change along with
    // the prefix.
    QStringList notedCards() const
    {
        QStringList cards;
        for (QQuickItem* note : test::visibleAllByName(portal(), QStringLiteral("reporterFocusNote")))
            for (QQuickItem* up = note; up; up = up->parentItem())
                if (up->objectName().startsWith(u"reporterVault_")) {
                    cards << up->objectName().mid(14);
                    break;
                }
        return cards;
    }
    // The marker keeps a missing form apart from a form whose text is empty, so a failed
    // comparison tells which of the two happened.
    QString statement() const
    {
        QQuickItem* field = visible(QStringLiteral("reporterStatement"));
        return field ? field->property("text").toString() : QStringLiteral("<no form>");
    }

    // The order of these members matters: the probe is built over the scope inside t, so t must
    // come first, and on the way out the probe's window goes before the scope it draws from.
    TestScope t;
    QuickProbe probe;
    int publishes = 0;
};

} // namespace

// Checks the parts of the kit in a small window of their own, without the portals. The cycler's
// handler stores the asked-for index on the column and leaves the cycler's own index at 0.
TEST(WalkthroughKitLooks, CardGradientAndPillBorders)
{
    TestScope t({{PrefKeys::themeMode, QStringLiteral("dark")}});
    QuickProbe probe(*t.scope, QByteArray(R"(
        import QtQuick
        import Testavia.Design
        import Testavia.Features.DeathSequence
        Window {
          width: 500
          height: 600
          visible: true
          Column {
            property int picked: -1
            width: 400
            DsCycler {
                objectName: "cycler"
                width: 400
                label: "People"
                count: 3
                index: 0
                onPicked: k => parent.picked = k
            }
            DsCard {
                objectName: "both"
                width: 400
                color: "red"
                gradient: DsKit.diagonal([DsKit.rose, DsKit.amber], false)
            }
            DsCard { objectName: "plain"; width: 400 }
            DsPillButton { objectName: "rosePill"; label: "A"; foreground: DsKit.rose }
            DsPillButton { objectName: "plainPill"; label: "B" }
          }
        }
    )"), {500, 600});
    // Each card has a face of the same name, so the search starts at the card and not at the
    // window.
    const auto face = [&](const char* card) {
        return test::visibleByName(probe.require(QString::fromLatin1(card)), QStringLiteral("dsCardFace"));
    };
    EXPECT_NE(test::visibleByName(probe.require(QStringLiteral("both")), QStringLiteral("dsCardGradient")), nullptr);
    // A gradient takes the place of the fill: although the card is given red, its face is fully
    // transparent. The plain card has no gradient item at all and shows the palette's raised
    // surface.
    EXPECT_EQ(face("both")->property("color").value<QColor>().alpha(), 0);
    EXPECT_EQ(test::visibleByName(probe.require(QStringLiteral("plain")), QStringLiteral("dsCardGradient")), nullptr);
    const TavPalette& palette = darkPalette();
    EXPECT_EQ(face("plain")->property("color").value<QColor>(), palette.surfaceRaised);
    EXPECT_EQ(face("plain")->property("radius").toReal(), 16);

    // The border is a grouped property, so it is read as an object first and its color is then
    // read from that.
    const auto border = [&](const char* pill) {
        QQuickItem* f = test::visibleByName(probe.require(QString::fromLatin1(pill)), QStringLiteral("dsPillFace"));
        return f->property("border").value<QObject*>()->property("color").value<QColor>();
    };
    const QColor rose = border("rosePill");
    // The hue is compared without alpha, and the opacity on its own with a tolerance, since a
    // color stores its alpha in limited steps and 0.4 may not come back exactly.
    EXPECT_EQ(rose.rgb(), DsTones::rose().rgb());
    EXPECT_NEAR(rose.alphaF(), 0.4, 0.01);
    EXPECT_EQ(border("plainPill"), palette.borderSubtle);

    // The stepper asks for its neighbours and for a dot; the current dot
    // carries the halo.
    QQuickItem* column = probe.require(QStringLiteral("cycler"))->parentItem();
    EXPECT_EQ(test::visibleAllByName(column, QStringLiteral("dsCyclerHalo")).size(), 1);
    const struct {
        // As the index stays at 0 of 3, each tap is judged from the same start: back wraps to 2,
        // forward gives 1, and the third dot gives 2. Neighbouring results differ, so a button
        // that did nothing would leave the earlier value and fail.
        const char* button;
        int picked;
    } taps[] = {{"dsCyclerPrevious", 2}, {"dsCyclerNext", 1}, {"dsCyclerDot_2", 2}};
    for (const auto& tap : taps) {
        probe.click(QString::fromLatin1(tap.button));
        EXPECT_EQ(column->property("picked").toInt(), tap.picked) << tap.button;
    }
}

// Tapping another vault changes only the view: the note moves to that card, while the stage stays
// at 1 and nothing is published. The target's tap is the one that publishes, once, and goes to
// stage 2.
TEST(WalkthroughReporter, OnlyTheTargetLeadsOnAndTheNoteFollowsTheLastTap)
{
    Portal p;
    EXPECT_EQ(test::visibleAllByName(p.portal(), QStringLiteral("reporterDemoPill")).size(), 1);
    EXPECT_TRUE(p.notedCards().isEmpty());
    for (const char* id : {"devika", "torsten", "idris"}) {
        SCOPED_TRACE(id);
        p.tap(QStringLiteral("reporterVault_") + QLatin1String(id));
        // The whole list is compared, so the note has to leave the card tapped before as well as
        // appear on the new one.
        EXPECT_EQ(p.notedCards(), QStringList{QLatin1String(id)});
        EXPECT_EQ(p.demo().stage(), 1);
    }
    EXPECT_EQ(p.publishes, 0);
    EXPECT_EQ(p.probe.text(QStringLiteral("reporterFocusNote")), QStringLiteral("(simulation focuses on Samuel Ortega)"));

    p.tap(QStringLiteral("reporterVault_samuel"));
    EXPECT_EQ(p.demo().stage(), 2);
    EXPECT_EQ(p.publishes, 1);
    EXPECT_TRUE(p.probe.waitShown(QStringLiteral("reporterForm")));
    EXPECT_EQ(p.probe.text(QStringLiteral("reporterCertificateFile")),
              QStringLiteral("death-certificate-samuel-ortega.pdf"));
    EXPECT_TRUE(p.statement().startsWith(u"I last spoke to my uncle on May 8th."));
}

// The statement and the open card live in the view and not in the record. They last only while the
// form item does, so a publish or a change of language that rebuilt the form would lose them.
TEST(WalkthroughReporter, TheFormKeepsItsEditsThroughOtherFields)
{
    Portal p;
    p.demo().setStage(2);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reporterForm")));
    // Kept to be compared at the end, where the same address shows that the form was updated in
    // place and not built anew.
    QQuickItem* form = p.visible(QStringLiteral("reporterForm"));
    p.probe.retype(p.visible(QStringLiteral("reporterStatement")), QStringLiteral("He was at home."));
    EXPECT_EQ(p.statement(), QStringLiteral("He was at home."));
    p.tap(QStringLiteral("reporterSubmit"));
    ASSERT_NE(p.inPortal(QStringLiteral("reporterConfirmCard")), nullptr);

    // The speed from the panel, a vote and the participant through the store,
    // and a change of language: the same form, its text and its card.
    p.tap(QStringLiteral("demoPanelSpeed"));
    EXPECT_EQ(p.demo().speed(), QStringLiteral("realtime"));
    p.demo().vote(QStringLiteral("devika"), QStringLiteral("confirmed"));
    p.demo().setActiveParticipant(2);
    p.t.scope->l10n().setLocale(QStringLiteral("fr"));
    p.settle();
    EXPECT_EQ(p.visible(QStringLiteral("reporterForm")), form);
    EXPECT_EQ(p.statement(), QStringLiteral("He was at home."));
    EXPECT_NE(p.inPortal(QStringLiteral("reporterConfirmCard")), nullptr);
}

// Follows the form through its ways out: closing the card, leaving the stage and filing the
// report. Only the last writes to the audit log; opening and closing the card publish nothing.
TEST(WalkthroughReporter, SubmitConfirmAndStartAfresh)
{
    Portal p;
    p.demo().setStage(2);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reporterForm")));
    // Setting the stage has already published, so the count is compared with this value and not
    // with zero.
    const int before = p.publishes;

    // "Submit report" twice: one card; "Close" and "Cancel" take it away.
    p.tap(QStringLiteral("reporterSubmit"));
    p.tap(QStringLiteral("reporterSubmit"));
    EXPECT_EQ(test::visibleAllByName(p.portal(), QStringLiteral("reporterConfirmCard")).size(), 1);
    p.tap(QStringLiteral("reporterConfirmClose"));
    EXPECT_EQ(p.inPortal(QStringLiteral("reporterConfirmCard")), nullptr);
    p.tap(QStringLiteral("reporterSubmit"));
    p.tap(QStringLiteral("reporterConfirmCancel"));
    EXPECT_EQ(p.inPortal(QStringLiteral("reporterConfirmCard")), nullptr);
    EXPECT_EQ(p.publishes, before);

    // Edited, away to 3 and back: the default text and no card.
    p.probe.retype(p.visible(QStringLiteral("reporterStatement")), QStringLiteral("Edited."));
    p.tap(QStringLiteral("reporterSubmit"));
    // Moving the stage by hand does not file a report, so the status screen has no time to show
    // and reads "...". Leaving stage 2 also drops the form, which is why the edit and the open
    // card are gone on the return.
    p.demo().setStage(3);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reporterStatus")));
    EXPECT_EQ(p.probe.text(QStringLiteral("reporterStatusBody")),
              QStringLiteral("Submitted on .... Testavia is notifying Samuel Ortega first."));
    p.demo().setStage(2);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reporterForm")));
    EXPECT_TRUE(p.statement().startsWith(u"I last spoke to my uncle"));
    EXPECT_EQ(p.inPortal(QStringLiteral("reporterConfirmCard")), nullptr);

    // "Yes, submit report": the time, one event, stage 3.
    const int events = p.demo().auditLogModel()->rowCount();
    p.tap(QStringLiteral("reporterSubmit"));
    p.tap(QStringLiteral("reporterConfirmYes"));
    EXPECT_EQ(p.demo().stage(), 3);
    // The scope runs on a manual clock that nothing here moves, so the stored time can be compared
    // for equality without a tolerance.
    EXPECT_EQ(p.demo().state().reportSubmittedAt, std::optional<std::int64_t>(p.t.clock->nowMs()));
    ASSERT_EQ(p.demo().auditLogModel()->rowCount(), events + 1);
    int reported = 0;
    // Each comparison adds 0 or 1, which counts the events of this kind. Together with the row
    // count it shows that the added entry is the report and that it was logged once.
    for (const DemoAuditEvent& event : p.demo().state().auditLog)
        reported += event.eventKey == u"reportSubmitted";
    EXPECT_EQ(reported, 1);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reporterStatus")));
    // The expected time goes through the same formatter, so the check holds in whatever zone the
    // machine is set to.
    EXPECT_EQ(p.probe.text(QStringLiteral("reporterStatusBody")),
              QStringLiteral("Submitted on %1. Testavia is notifying Samuel Ortega first.")
                  .arg(dsTimestamp(p.t.clock->nowMs())));
}

TEST(WalkthroughReporter, TheChecklistFollowsTheStage)
{
    Portal p;
    p.demo().setStage(9);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reporterStatus")));
    // Reads the four statuses as shown, in row order. A row that is not there leaves a marker in
    // its place, so the others keep their positions in the joined text.
    const auto statuses = [&] {
        QStringList out;
        for (int i = 0; i < 4; ++i) {
            QQuickItem* row = p.inPortal(QStringLiteral("reporterRow_%1").arg(i));
            out << (row ? test::visibleByName(row, QStringLiteral("reporterRowStatus"))->property("text").toString()
                        : QStringLiteral("<none>"));
        }
        return out.join(u' ');
    };
    // The view shows the words in capitals, where the row data has "Complete" and "Active". Just
    // the two active rows carry a spinner.
    EXPECT_EQ(statuses(), QStringLiteral("COMPLETE COMPLETE ACTIVE ACTIVE"));
    EXPECT_EQ(test::visibleAllByName(p.portal(), QStringLiteral("reporterRowSpinner")).size(), 2);
    p.demo().setStage(11);
    p.settle();
    EXPECT_EQ(statuses(), QStringLiteral("COMPLETE COMPLETE COMPLETE COMPLETE"));
}

// Takes the holder through the alerts and both ways to cancel. Cancelling sets a flag and sends
// the stage back to 1; from then on the flag decides the card until a reset.
TEST(WalkthroughHolder, AlertsCancelAndTheDemonstration)
{
    Portal p;
    p.role("vaultHolder");
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("holderQuietCard")));
    p.demo().setStage(4);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("holderAlertCard")));
    EXPECT_EQ(p.probe.property(QStringLiteral("holderAlertIcon"), "name").toString(),
              QStringLiteral("notifications_active"));
    EXPECT_EQ(p.probe.text(QStringLiteral("holderAlertHeading")), QStringLiteral("Initial 48h window expired"));
    EXPECT_TRUE(p.probe.text(QStringLiteral("holderCountdown")).endsWith(u"23:59:42"));
    EXPECT_EQ(p.probe.text(QStringLiteral("holderAlertSubmitted")), QStringLiteral("Submitted ..."));

    // The demonstration answers and changes nothing, byte for byte.
    const QString storedBefore = p.t.scope->preferences().getString(demoDeathStateKey).value_or(QString());
    const int before = p.publishes;
    p.tap(QStringLiteral("holderTellLawyer"));
    EXPECT_EQ(p.publishes, before);
    EXPECT_EQ(p.t.scope->preferences().getString(demoDeathStateKey).value_or(QString()), storedBefore);

    p.demo().setStage(7);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("holderVetoCard")));
    p.tap(QStringLiteral("holderCancelEverything"));
    EXPECT_TRUE(p.demo().holderCancelled());
    EXPECT_EQ(p.demo().stage(), 1);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("holderCancelledCard")));
    // Two steps of the panel lead from 1 to 3, where the first alert would normally stand. The
    // cancelled card is still shown because the flag outlives changes of stage.
    p.tap(QStringLiteral("demoPanelNext"));
    p.tap(QStringLiteral("demoPanelNext"));
    EXPECT_EQ(p.demo().stage(), 3);
    EXPECT_NE(p.inPortal(QStringLiteral("holderCancelledCard")), nullptr);

    // The first alert's button cancels too.
    p.demo().reset();
    p.role("vaultHolder");
    p.demo().setStage(3);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("holderAlertCard")));
    EXPECT_EQ(p.probe.property(QStringLiteral("holderAlertIcon"), "name").toString(), QStringLiteral("warning_amber"));
    p.tap(QStringLiteral("holderCancelReport"));
    EXPECT_TRUE(p.demo().holderCancelled());
    EXPECT_TRUE(p.probe.waitShown(QStringLiteral("holderCancelledCard")));
}

TEST(WalkthroughHolder, CompletionCardAndArabicMirror)
{
    Portal p(QStringLiteral("ar"));
    p.role("vaultHolder");
    p.demo().setStage(11);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("holderCompleteCard")));
    EXPECT_DOUBLE_EQ(p.visible(QStringLiteral("holderCompleteCard"))->opacity(), 0.9);
    // Stages may also go backwards: from completion the holder returns to the veto card.
    p.demo().setStage(5);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("holderVetoCard")));
    // The veto pill stands at the start edge of its column, beside the
    // tile: the right one in Arabic.
    QQuickItem* card = p.visible(QStringLiteral("holderVetoCard"));
    QQuickItem* pill = p.visible(QStringLiteral("holderCancelEverything"));
    // Mapped into the card's own coordinates, so the result does not depend on where the portal
    // stands or how far it is scrolled. The pill's right edge must be 72 in from the card's,
    // within 1: in a card 600 wide, at 528.
    const QRectF inCard = pill->mapRectToItem(card, QRectF(0, 0, pill->width(), pill->height()));
    EXPECT_NEAR(inCard.right(), card->width() - 20 - 40 - 12, 1);
}

// Both languages expect the same sequence, so mirroring the layout must not turn the focus order
// around. Each pass builds its own Portal and starts from a fresh form.
TEST(WalkthroughReporter, TabReachesTheFormInReadingOrder)
{
    for (const QString& locale : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(locale.toStdString());
        Portal p(locale);
        p.demo().setStage(2);
        ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reporterForm")));
        // The card has to be open before the walk begins, so that its three buttons take part in
        // the tab order.
        p.tap(QStringLiteral("reporterSubmit"));
        // The named field wraps an inner input, and it is that input which takes the keyboard
        // focus.
        QQuickItem* area = test::visibleByName(p.visible(QStringLiteral("reporterStatement")),
                                               QStringLiteral("tavInputArea"));
        ASSERT_NE(area, nullptr);
        area->forceActiveFocus(Qt::TabFocusReason);
        p.settle();
        QStringList walked;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(p.probe.window(), Qt::Key_Tab);
            p.settle();
            QQuickItem* item = p.probe.window()->activeFocusItem();
            // With no focused item an empty name is noted, so a lost focus shows up as a gap at
            // its step in the compared list.
            walked << (item ? item->objectName() : QString());
        }
        EXPECT_EQ(walked, (QStringList{"reporterSubmit", "reporterConfirmClose", "reporterConfirmCancel",
                                       "reporterConfirmYes"}));
        // Enter on "Yes" files the report.
        QTest::keyClick(p.probe.window(), Qt::Key_Return);
        p.settle();
        EXPECT_EQ(p.demo().stage(), 3);
    }
}

// Pictures for a look, in build/shots/walkthrough/.
TEST(WalkthroughPortalPictures, ReporterAndHolder)
{
    const QString dir = QStringLiteral(TAV_SHOTS_DIR);
    QDir().mkpath(dir);
    for (const QString& locale : {QStringLiteral("en"), QStringLiteral("ar")})
        for (const bool dark : {true, false})
            for (const QSize size : {QSize(1280, 900), QSize(700, 900)}) {
                Portal p(locale, size, dark);
                // Gives names such as "reporter_stage1_en_dark_1280.png". The two texts are filled
                // in by one call and the width by a second, since the form of arg with several
                // values takes strings only.
                const QString tail = QStringLiteral("%1_%2_%3.png")
                                         .arg(locale, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                         .arg(size.width());
                const auto shot = [&](const QString& name) {
                    p.settle();
                    EXPECT_TRUE(p.probe.grab().save(dir + u'/' + name + u'_' + tail));
                };
                // The panel folded, so that the portal shows whole.
                p.tap(QStringLiteral("demoPanelHeader"));
                // A vault other than the target brings up the note while the stage stays at 1, so
                // the selection can be pictured with it.
                p.tap(QStringLiteral("reporterVault_idris"));
                shot(QStringLiteral("reporter_stage1"));
                p.demo().setStage(2);
                p.settle();
                p.tap(QStringLiteral("reporterSubmit"));
                p.probe.reveal(p.visible(QStringLiteral("reporterConfirmCard")));
                shot(QStringLiteral("reporter_stage2_confirm"));
                // The report is filed here and not just skipped over by a change of stage, so the
                // status picture is taken after a real submission.
                p.demo().submitReport();
                p.demo().setStage(3);
                shot(QStringLiteral("reporter_stage3"));
                p.demo().setStage(9);
                shot(QStringLiteral("reporter_stage9"));
                p.role("vaultHolder");
                // One stage for each card: quiet, first alert, final reminder, veto and complete.
                for (const int stage : {1, 3, 4, 7, 11}) {
                    p.demo().setStage(stage);
                    shot(QStringLiteral("holder_stage%1").arg(stage));
                }
                // Cancelling comes last because the cancelled card would hide all the others if
                // the stages were set after it.
                p.demo().holderCancel();
                shot(QStringLiteral("holder_cancelled"));
            }
}
