// The vault wheel: its geometry against tav_workspace's, the short labels and
// label lifts, and the wheel in an offscreen window over an inline host given
// a language, a theme, a vault context and a width: filtering, hovering,
// badges and their dialog, navigation, and the artworks' info marks against
// the badge tables. Pictures go to build/shots/dashboard/.
#include "app/router/router.h"
#include "dashboard/dashboard_hosts.h"
#include "design/tav_palette.h"
#include "features/dashboard/dashboard_scope.h"
#include "features/dashboard/section_grid_model.h"
#include "features/dashboard/vault_wheel.h"
#include "features/search/search_scope.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "prefs/preferences.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleByName;

namespace {

// One wheel in its own app scope and offscreen window. The helpers that change something wait for
// the window to settle before they return, so a test can read geometry and state straight after a
// call. Tests build a new Wheel when they need a clean filter, hover and route.
struct Wheel {
    explicit Wheel(const QString& locale = QStringLiteral("en"), const QString& theme = QStringLiteral("dark"))
        : t({{PrefKeys::locale, locale}, {PrefKeys::themeMode, theme}},
            [](AppScopeOptions& o) { o.reduceMotion = true; }),
          probe(*t.scope, tav::test::kVaultWheelHost, {680, 900})
    {
        // The locale is set on the live localizations as well as in the starting preferences, and
        // the idle wait below lets the already built window take it up before anything is
        // measured.
        t.scope->l10n().setLocale(locale);
        EXPECT_TRUE(probe.idle());
    }

    // Origin of the measurements made by inFace(). The face can be narrower than its host, so
    // window coordinates would be off by the margins around it.
    QQuickItem* face() const { return probe.require(QStringLiteral("wheelFace")); }
    VaultWheelModel* model() const
    {
        return probe.byName(QStringLiteral("hostWheel"))->property("model").value<VaultWheelModel*>();
    }
    // Takes the host's context names, "personal" and "pelloryPro". The workspace tool says
    // "business" for the second, so the two spellings must not be mixed.
    void setContext(const char* context)
    {
        probe.window()->setProperty("vaultContext", QString::fromLatin1(context));
        EXPECT_TRUE(probe.idle());
    }
    // Sets the width offered to the wheel, not the side of its face: 360 gives a 360 face, but 640
    // still gives a 600 one.
    void setWidth(qreal width)
    {
        probe.window()->setProperty("wheelWidth", width);
        EXPECT_TRUE(probe.idle());
    }
    // An item's rectangle in the face's coordinates.
    QRectF inFace(const QString& name) const
    {
        // The mapping includes the item's scale, so measure wedges while they are not hovered: at
        // scale 1.04 a box of 130 would read as 135.2.
        QQuickItem* item = probe.require(name);
        return face()->mapRectFromItem(item, QRectF(0, 0, item->width(), item->height()));
    }
    QQuickItem* wedge(const QString& id) const { return probe.require(QStringLiteral("wheelWedge_") + id); }
    // Ids of the wedges whose item has the given boolean property set, in the model's row order.
    // It reads the drawn items and not the model's own state, so it also covers the binding
    // between the two.
    QStringList where(const char* property) const
    {
        QStringList out;
        for (const WheelWedgeRow& w : model()->wedges()->rows<WheelWedgeRow>()) {
            const QString& id = w.sectionId;
            if (wedge(id)->property(property).toBool())
                out.append(id);
        }
        return out;
    }
    // Adds to what the field already holds: typing "w" and then "i" leaves "wi". Use the clear
    // icon or a new Wheel to start from an empty field.
    void typeText(const QString& text) { probe.type(QStringLiteral("wheelFilterField"), text); }
    QString field() const { return probe.byName(QStringLiteral("wheelFilterField"))->property("text").toString(); }
    // Moves the scope's own clock instead of waiting in real time, so the delay before the results
    // panel opens costs the tests nothing and does not depend on the machine's speed.
    void advance(int ms)
    {
        t.clock->advanceMs(ms);
        EXPECT_TRUE(probe.idle());
    }
    bool panelShown() const { return probe.shows(QStringLiteral("searchResultsPanel")); }
    void hover(const QString& id)
    {
        // Aims at the middle of the hit target, which is half as wide as the wedge's box (65
        // against 130 on a 600 face).
        QQuickItem* hit = probe.require(QStringLiteral("wheelWedgeHit_") + id);
        // A move to where the pointer already is delivers nothing, so step
        // off first (a fresh window may sit under the last point).
        QTest::mouseMove(probe.window(), QPoint(2, 2));
        QTest::mouseMove(probe.window(), hit->mapToScene(QPointF(hit->width() / 2, hit->height() / 2)).toPoint());
        EXPECT_TRUE(probe.idle());
    }
    void unhover()
    {
        // A corner of the window clear of the wedges: after this move the model's hovered id is
        // empty.
        QTest::mouseMove(probe.window(), QPoint(5, 5));
        EXPECT_TRUE(probe.idle());
    }
    // The router's location with its language prefix, such as "/en/vault/memories-personal-notes".
    // Routes held by results and section texts lack that prefix.
    QString location() { return t.scope->router().location(); }
    void shot(const QString& name)
    {
        EXPECT_TRUE(probe.idle());
        // ASSERT returns from this method only, so a test that called it goes on to its next
        // picture when the folder can't be made.
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR)));
        EXPECT_TRUE(probe.grab().save(QStringLiteral(TAV_SHOTS_DIR "/") + name + QStringLiteral(".png")));
    }

    // The order of these two matters: the probe is built from the scope, so the scope must be
    // constructed first, and it is then destroyed last.
    TestScope t;
    QuickProbe probe;
};

// Runs the workspace tool's "wheel" command and returns the JSON it prints. The side is passed as
// text, and the context is "personal" or "business".
nlohmann::json workspaceWheel(const char* side, const char* context)
{
    const auto run = tav::test::runTool(QStringLiteral(TAV_WORKSPACE_TOOL),
                                        {QStringLiteral("wheel"), QString::fromLatin1(side), QString::fromLatin1(context)});
    // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value. After
    // a failed run the parse below still happens and throws on output that isn't JSON, which ends
    // the test with the tool's error already printed.
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return nlohmann::json::parse(run.out.toStdString());
}

} // namespace

TEST(VaultWheel, TheToolAndTheProbeAgreeOnEveryFigure)
{
    // Figures of a 600 face; a 360 face scales them all but the pill's fixed 20.
    struct Case {
        // Kept as text because it goes to the tool as an argument; it is turned into a number
        // where the host's width is set.
        const char* side;
        const char* context;
        double ring, d, hit, disc, badge, boxX, boxY, pillLeft, pillRight, pillTop;
    } const cases[] = {
        {"600", "personal", 185, 130, 65, 72.8, 36, 305.796, 64.082, 210, 390, 271},
        {"360", "personal", 111, 78, 39, 43.68, 21.6, 183.478, 38.449, 126, 234, 154.6},
        {"600", "business", 185, 130, 65, 72.8, 36, 305.796, 64.082, 210, 390, 271},
    };
    // Three parties are compared: the table's figures with the tool's JSON, then that JSON with
    // the items on screen. A changed proportion therefore has to be changed in the table, the tool
    // and the wheel together.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.side) + " " + c.context);
        const nlohmann::json j = workspaceWheel(c.side, c.context);
        // The ring is the circle the box centres lie on. On a 600 face, 185 puts the first centre
        // at 300 + 185 × sin 22.5° = 370.796 across and 300 - 185 × cos 22.5° = 129.082 down;
        // taking off half the box, 65, gives the table's 305.796 and 64.082.
        EXPECT_NEAR(j["ringRadius"].get<double>(), c.ring, 1e-6);
        const auto& first = j["wedges"][0];
        EXPECT_NEAR(first["box"]["side"].get<double>(), c.d, 1e-6);
        EXPECT_NEAR(first["hit"]["side"].get<double>(), c.hit, 1e-6);
        EXPECT_NEAR(first["disc"].get<double>(), c.disc, 1e-6);
        EXPECT_NEAR(first["badge"]["side"].get<double>(), c.badge, 1e-6);
        // A looser tolerance than for the sizes, because the table rounds these two positions to
        // three decimals.
        EXPECT_NEAR(first["box"]["x"].get<double>(), c.boxX, 1e-3);
        EXPECT_NEAR(first["box"]["y"].get<double>(), c.boxY, 1e-3);
        // The glow has no column of its own, as it follows from the box: 0.6 × 130 = 78 on a 600
        // face and 0.6 × 78 = 46.8 on a 360 one.
        EXPECT_NEAR(first["glowRadius"].get<double>(), 0.6 * c.d, 1e-6);
        EXPECT_NEAR(j["pill"]["left"].get<double>(), c.pillLeft, 1e-6);
        EXPECT_NEAR(j["pill"]["right"].get<double>(), c.pillRight, 1e-6);
        // The pill's top is half the side, less 20, less 0.015 of the side: 300 - 20 - 9 = 271,
        // and 180 - 20 - 5.4 = 154.6. Scaling 271 by 0.6 would give 162.6, so the fixed part shows
        // at the small size.
        EXPECT_NEAR(j["pill"]["top"].get<double>(), c.pillTop, 1e-6);

        // The wheel on a host of that width places every part where the tool says.
        Wheel w;
        // The tool and the host name the second context differently, so the name is translated
        // here.
        w.setContext(std::string(c.context) == "business" ? "pelloryPro" : "personal");
        w.setWidth(QByteArray(c.side).toDouble());
        // Checked before the loop so that a shorter list can't pass by comparing fewer wedges.
        ASSERT_EQ(j["wedges"].size(), 8u);
        for (const auto& wedge : j["wedges"]) {
            // The pairing is by section id and not by position, so a wedge drawn in another
            // section's place fails on its coordinates.
            const QString id = QString::fromStdString(wedge["id"].get<std::string>());
            SCOPED_TRACE(id.toStdString());
            const QRectF box = w.inFace(QStringLiteral("wheelWedge_") + id);
            EXPECT_NEAR(box.x(), wedge["box"]["x"].get<double>(), 0.01);
            EXPECT_NEAR(box.y(), wedge["box"]["y"].get<double>(), 0.01);
            EXPECT_NEAR(box.width(), wedge["box"]["side"].get<double>(), 0.01);
            const QRectF hit = w.inFace(QStringLiteral("wheelWedgeHit_") + id);
            EXPECT_NEAR(hit.x(), wedge["hit"]["x"].get<double>(), 0.01);
            EXPECT_NEAR(hit.y(), wedge["hit"]["y"].get<double>(), 0.01);
            EXPECT_NEAR(hit.width(), wedge["hit"]["side"].get<double>(), 0.01);
            const QRectF badge = w.inFace(QStringLiteral("wheelBadge_") + id);
            EXPECT_NEAR(badge.x(), wedge["badge"]["x"].get<double>(), 0.01);
            EXPECT_NEAR(badge.y(), wedge["badge"]["y"].get<double>(), 0.01);
            EXPECT_NEAR(badge.width(), wedge["badge"]["side"].get<double>(), 0.01);
            // The wedges' labels share one object name, so the search starts at the wedge and not
            // at the window.
            QQuickItem* label = visibleByName(w.wedge(id), QStringLiteral("wheelWedgeLabel"));
            ASSERT_NE(label, nullptr);
            // The lift is the gap between the label's bottom edge and the bottom of the wedge's
            // box, in the face's units.
            EXPECT_NEAR(w.wedge(id)->height() - (label->y() + label->height()), wedge["lift"].get<double>(), 0.01);
        }
        const QRectF pill = w.inFace(QStringLiteral("wheelPill"));
        EXPECT_NEAR(pill.left(), c.pillLeft, 0.01);
        EXPECT_NEAR(pill.right(), c.pillRight, 0.01);
        EXPECT_NEAR(pill.top(), c.pillTop, 0.01);
        // Centred, at most 600 wide.
        EXPECT_NEAR(w.face()->width(), QByteArray(c.side).toDouble(), 0.01);
    }
    Wheel w;
    w.setWidth(640);
    EXPECT_EQ(w.face()->width(), 600);
    // The spare 40 is split evenly: (640 - 600) / 2 = 20 on the left.
    EXPECT_NEAR(w.face()->x(), 20, 0.01);

    const auto bad = tav::test::runTool(QStringLiteral(TAV_WORKSPACE_TOOL),
                                        {QStringLiteral("wheel"), QStringLiteral("600"), QStringLiteral("office")});
    // A context the tool doesn't know is refused with exit code 2, not drawn as one of the known
    // ones.
    EXPECT_EQ(bad.exitCode, 2);
}

TEST(VaultWheel, DiscAndGlowFollowTheBox)
{
    Wheel w;
    // One letter is enough to dim: "w" does not match this section, so its wedge shows the dimmed
    // look.
    w.typeText(QStringLiteral("w"));
    QQuickItem* wedge = w.wedge(QStringLiteral("personal-identification"));
    ASSERT_TRUE(wedge->property("dimmed").toBool());
    QQuickItem* disc = visibleByName(wedge, QStringLiteral("wheelWedgeDisc"));
    ASSERT_NE(disc, nullptr);
    // The disc is 0.56 of the box: 0.56 × 130 = 72.8. Dimming changes its colour and not its size.
    EXPECT_NEAR(disc->width(), 72.8, 0.01);
    // fromRgba reads alpha first, so B8 is the opacity, 184 of 255 or about 72 percent, and the
    // rest is the colour.
    EXPECT_EQ(disc->property("color").value<QColor>(), QColor::fromRgba(0xB8060E1E));
    // The glow goes with the active state, so a wedge that is dimmed and not hovered shows none.
    EXPECT_EQ(visibleByName(wedge, QStringLiteral("wheelWedgeGlow")), nullptr);
}

TEST(VaultWheel, LabelLiftsDependOnTheContext)
{
    struct Case {
        VaultContext context;
        const char* id;
        double lift;
    } const cases[] = {
        {VaultContext::pelloryPro, "contracts-legal", 0.27},  {VaultContext::pelloryPro, "employees-hr", 0.27},
        {VaultContext::pelloryPro, "partners", 0.27},         {VaultContext::pelloryPro, "business-overview", 0.08},
        {VaultContext::personal, "home-possessions", 0.18},   {VaultContext::personal, "legal-financial-documents", 0.18},
        {VaultContext::personal, "memories-personal-notes", 0.18}, {VaultContext::personal, "to-be-destroyed", 0.08},
        // A business id in the personal context and the reverse take the default.
        {VaultContext::personal, "partners", 0.08},           {VaultContext::pelloryPro, "home-possessions", 0.08},
    };
    // The lifts are fractions here, unlike the lengths the tool prints. The context is looked at
    // along with the id: the same "home-possessions" gives 0.18 in the personal context and 0.08
    // in the business one.
    for (const Case& c : cases)
        EXPECT_EQ(wheelLabelLift(c.context, QString::fromLatin1(c.id)), c.lift) << c.id;
}

TEST(VaultWheel, ShortLabelsInFourLanguages)
{
    struct Case {
        const char* id;
        const char16_t* en;
        const char16_t* fr;
        const char16_t* es;
        const char16_t* ar;
    } const cases[] = {
        {"personal-identification", u"Personal", u"Personnel", u"Personal", u"شخصي"},
        {"legal-financial-documents", u"Advisory", u"Conseil", u"Asesoría", u"استشارات"},
        {"contracts-legal", u"Advisory", u"Conseil", u"Asesoría", u"استشارات"},
        {"to-be-destroyed", u"Destroy", u"Détruire", u"Destruir", u"إتلاف"},
        {"pro-destroy", u"Destroy", u"Détruire", u"Destruir", u"إتلاف"},
        {"employees-hr", u"HR", u"RH", u"RRHH", u"موارد بشرية"},
        {"digital-systems", u"Digital", u"Numérique", u"Digital", u"رقمي"},
        {"no-such-section", u"no-such-section", u"no-such-section", u"no-such-section", u"no-such-section"},
    };
    // Ids from both contexts go through the same function, which takes no context:
    // "legal-financial-documents" and "contracts-legal" share a label, and an unknown id comes
    // back unchanged instead of as an empty label.
    for (const Case& c : cases) {
        const QString id = QString::fromLatin1(c.id);
        EXPECT_EQ(wheelShortLabel(lookupAppLocalizations(u"en"), id), QString::fromUtf16(c.en));
        EXPECT_EQ(wheelShortLabel(lookupAppLocalizations(u"fr"), id), QString::fromUtf16(c.fr));
        EXPECT_EQ(wheelShortLabel(lookupAppLocalizations(u"es"), id), QString::fromUtf16(c.es));
        EXPECT_EQ(wheelShortLabel(lookupAppLocalizations(u"ar"), id), QString::fromUtf16(c.ar));
    }
    // The wedges show them; the accessible names and tooltips keep the full label.
    Wheel w(QStringLiteral("fr"));
    QQuickItem* wedge = w.wedge(QStringLiteral("legal-financial-documents"));
    EXPECT_EQ(visibleByName(wedge, QStringLiteral("wheelWedgeLabel"))->property("text").toString(),
              QStringLiteral("Conseil"));
    // The badge's text is the full section label followed by " info", so it stays meaningful where
    // the wedge has room only for "Conseil".
    EXPECT_EQ(w.probe.require(QStringLiteral("wheelBadge_legal-financial-documents"))->property("text").toString(),
              QStringLiteral("Documents juridiques et financiers info"));
    // The suffix is the same in Arabic, and the face is not mirrored there.
    Wheel ar(QStringLiteral("ar"));
    EXPECT_EQ(ar.probe.require(QStringLiteral("wheelBadge_to-be-destroyed"))->property("text").toString(),
              QString::fromUtf16(u"للإتلاف info"));
    // The same x as in English. A mirrored face would put this box at 600 - 305.796 - 130 =
    // 164.204, away from its place in the artwork.
    EXPECT_NEAR(ar.inFace(QStringLiteral("wheelWedge_personal-identification")).x(), 305.796, 0.01);
}

TEST(VaultWheel, DimmedAndActiveFollowTheFilterAndTheHover)
{
    struct Case {
        bool filterSet, matches, hovered;
        bool dimmed, active;
    } const cases[] = {
        {false, false, false, false, false}, {false, false, true, false, true}, {true, true, false, false, true},
        {true, false, false, true, false},   {true, false, true, true, true},   {true, true, true, false, true},
        // Without a filter nothing matches, whatever the matcher said.
        {false, true, false, false, false},
    };
    for (const Case& c : cases) {
        // Dimmed means a filter is set and the section doesn't match it. Active means the wedge is
        // hovered, or a set filter matches it. The two are independent, so a hovered mismatch is
        // both.
        const WheelWedgeState s = wheelWedgeState(c.filterSet, c.matches, c.hovered);
        EXPECT_EQ(s.dimmed, c.dimmed) << c.filterSet << c.matches << c.hovered;
        EXPECT_EQ(s.active, c.active) << c.filterSet << c.matches << c.hovered;
    }
}

TEST(VaultWheel, OneCharacterDimsTwoOpenThePanelAndEscapeKeepsTheFilter)
{
    Wheel w;
    w.typeText(QStringLiteral("w"));
    EXPECT_FALSE(w.where("dimmed").isEmpty());
    EXPECT_TRUE(w.where("active").contains(QStringLiteral("legal-financial-documents")));
    // With nothing hovered a set filter makes each wedge exactly one of the two, so the counts
    // must add up to the eight wedges.
    EXPECT_EQ(w.where("dimmed").size() + w.where("active").size(), 8);
    // Twice the 100 that is enough for two characters below, so a panel that was merely late would
    // show up here.
    w.advance(200);
    EXPECT_FALSE(w.panelShown()) << "one character opens no panel";
    // Badges of dimmed sections fade.
    EXPECT_EQ(w.probe.require(QStringLiteral("wheelBadge_personal-identification"))->opacity(), 0.4);
    EXPECT_EQ(w.probe.require(QStringLiteral("wheelBadge_legal-financial-documents"))->opacity(), 1.0);

    w.typeText(QStringLiteral("i"));
    w.advance(100);
    EXPECT_TRUE(w.panelShown());
    EXPECT_EQ(w.probe.byName(QStringLiteral("searchResultsPanel"))->property("scopeWord").toString(),
              QStringLiteral("personal"));

    // Escape hides the panel and marks it dismissed but leaves the text, so the wheel stays
    // filtered by "wi".
    QTest::keyClick(w.probe.window(), Qt::Key_Escape);
    EXPECT_TRUE(w.probe.idle());
    EXPECT_FALSE(w.panelShown());
    EXPECT_EQ(w.field(), QStringLiteral("wi"));
    EXPECT_FALSE(w.where("dimmed").isEmpty()) << "the filter keeps dimming after Escape";
    // The field now holds "wil". An edit lifts the dismissal, where waiting alone would not have
    // been an edit.
    w.typeText(QStringLiteral("l"));
    w.advance(100);
    EXPECT_TRUE(w.panelShown()) << "one more character reopens the panel";

    w.probe.click(QStringLiteral("wheelFilterClear"));
    EXPECT_EQ(w.field(), QString());
    EXPECT_TRUE(w.where("dimmed").isEmpty());
    EXPECT_FALSE(w.probe.shows(QStringLiteral("wheelFilterClear")));
    // Lets any opening still pending from the earlier typing fall due, to show that clearing the
    // field leaves no late panel behind.
    w.advance(100);
    EXPECT_FALSE(w.panelShown());
}

TEST(VaultWheel, AChosenResultClearsTheFilterAndThePanelNavigates)
{
    Wheel w;
    w.setContext("pelloryPro");
    QList<SearchRequest> asked;
    w.t.scope->feature<SearchFeatureScope>().setResultSource([&](const SearchRequest& request) {
        asked.append(request);
        SearchAnswer answer;
        answer.results = {{QStringLiteral("wizardField"), QStringLiteral("Payroll"), QString(), {},
                           QStringLiteral("Open"), QStringLiteral("/pellory/employees/step1"), std::nullopt}};
        answer.total = 1;
        return answer;
    });
    w.typeText(QStringLiteral("pay"));
    w.advance(100);
    ASSERT_TRUE(w.panelShown());
    ASSERT_FALSE(asked.isEmpty());
    // Searches name the vault "business" although the wheel's context is "pelloryPro".
    EXPECT_EQ(asked.last().currentVault, QStringLiteral("business"));
    QTest::keyClick(w.probe.window(), Qt::Key_Return);
    EXPECT_TRUE(w.probe.idle());
    // The result's route has no language; the router's location shows it with "/en" in front.
    EXPECT_EQ(w.location(), QStringLiteral("/en/pellory/employees/step1"));
    EXPECT_EQ(w.field(), QString());
    // Choosing a result is not a dismissal: the filter is emptied and the flag stays down, so the
    // next search can open the panel normally.
    EXPECT_FALSE(w.model()->dismissed());
    EXPECT_TRUE(w.where("dimmed").isEmpty());
}

TEST(VaultWheel, BlanksDimNothingAndOpenNoPanelButShowTheClearIcon)
{
    Wheel w;
    // The matcher sees no filter here, as nothing is dimmed or active, but the field isn't empty,
    // and the clear icon goes by the field's own text.
    w.typeText(QStringLiteral("   "));
    w.advance(100);
    EXPECT_TRUE(w.where("dimmed").isEmpty());
    EXPECT_TRUE(w.where("active").isEmpty());
    EXPECT_FALSE(w.panelShown());
    EXPECT_TRUE(w.probe.shows(QStringLiteral("wheelFilterClear")));
}

TEST(VaultWheel, AnotherContextClearsANonEmptyFilterAndLeavesAnEmptyOne)
{
    Wheel w;
    w.typeText(QStringLiteral("wi"));
    w.advance(100);
    // The panel has to be open for this, hence the clock step before it; the Escape then raises
    // the flag the next lines depend on.
    QTest::keyClick(w.probe.window(), Qt::Key_Escape);
    EXPECT_TRUE(w.probe.idle());
    ASSERT_TRUE(w.model()->dismissed());
    w.setContext("pelloryPro");
    EXPECT_EQ(w.field(), QString());
    EXPECT_EQ(w.model()->filter(), QString());
    EXPECT_FALSE(w.model()->dismissed()) << "a cleared filter starts afresh";
    EXPECT_TRUE(w.where("dimmed").isEmpty());

    // A dismissed, empty filter: Escape, then the close icon (which leaves the
    // flag alone).
    w.typeText(QStringLiteral("wi"));
    w.advance(100);
    QTest::keyClick(w.probe.window(), Qt::Key_Escape);
    EXPECT_TRUE(w.probe.idle());
    w.probe.click(QStringLiteral("wheelFilterClear"));
    // The precondition for the second half: the text is gone but the flag is still up, a state
    // that typing alone can't produce.
    ASSERT_TRUE(w.model()->dismissed());
    // Goes back to "personal" because the wheel is already on "pelloryPro", and only a real change
    // of context tests the rule.
    w.setContext("personal");
    EXPECT_TRUE(w.model()->dismissed()) << "an empty filter is left as it is";
}

TEST(VaultWheel, AHoveredWedgeIsActiveAndAHoveredMismatchIsDimmedToo)
{
    Wheel w;
    w.hover(QStringLiteral("home-possessions"));
    EXPECT_EQ(w.model()->hovered(), QStringLiteral("home-possessions"));
    EXPECT_EQ(w.where("active"), QStringList{QStringLiteral("home-possessions")});
    QQuickItem* wedge = w.wedge(QStringLiteral("home-possessions"));
    EXPECT_NEAR(wedge->scale(), 1.04, 1e-6);
    EXPECT_NE(visibleByName(wedge, QStringLiteral("wheelWedgeGlow")), nullptr);
    EXPECT_EQ(visibleByName(wedge, QStringLiteral("wheelWedgeLabel"))->property("color").value<QColor>(),
              darkPalette().goldPale);
    // A hover changes the two wedges' state only: the wedge items stay.
    QQuickItem* other = w.wedge(QStringLiteral("family-beneficiaries"));
    w.hover(QStringLiteral("family-beneficiaries"));
    EXPECT_EQ(w.wedge(QStringLiteral("family-beneficiaries")), other);
    EXPECT_EQ(w.where("active"), QStringList{QStringLiteral("family-beneficiaries")});
    w.unhover();
    EXPECT_EQ(w.model()->hovered(), QString());
    EXPECT_TRUE(w.where("active").isEmpty());

    // The hit target shows the hand; a hovered badge takes a gold tint.
    EXPECT_EQ(w.probe.property(QStringLiteral("wheelWedgeHit_home-possessions"), "cursorShape").toInt(),
              int(Qt::PointingHandCursor));
    QQuickItem* badge = w.probe.require(QStringLiteral("wheelBadge_home-possessions"));
    // Reads the colour afresh on each call, since the hover between the calls changes it.
    const auto tint = [&] { return badge->property("background").value<QQuickItem*>()->property("color").value<QColor>(); };
    EXPECT_EQ(tint().alpha(), 0);
    QTest::mouseMove(w.probe.window(), badge->mapToScene(QPointF(badge->width() / 2, badge->height() / 2)).toPoint());
    EXPECT_TRUE(w.probe.idle());
    EXPECT_NEAR(tint().alphaF(), 0.22, 0.01);
    // rgb() leaves the alpha out, so this compares the hue alone and the line above compares the
    // strength.
    EXPECT_EQ(tint().rgb(), darkPalette().gold.rgb());
    w.unhover();

    w.typeText(QStringLiteral("will"));
    ASSERT_TRUE(w.where("dimmed").contains(QStringLiteral("home-possessions")));
    w.hover(QStringLiteral("home-possessions"));
    // Both flags are set at once: the hover makes the wedge active, and the filter "will" keeps it
    // dimmed.
    EXPECT_TRUE(w.wedge(QStringLiteral("home-possessions"))->property("active").toBool());
    EXPECT_TRUE(w.wedge(QStringLiteral("home-possessions"))->property("dimmed").toBool());
}

TEST(VaultWheel, TheBusinessContextShowsItsArtworkLabelsBadgesAndRoutes)
{
    Wheel w;
    w.setContext("pelloryPro");
    EXPECT_EQ(w.probe.require(QStringLiteral("wheelArtwork"))->property("source").toUrl(),
              QUrl(QStringLiteral("qrc:/assets/vault/pellory-pro-wheel.png")));
    EXPECT_EQ(visibleByName(w.wedge(QStringLiteral("employees-hr")), QStringLiteral("wheelWedgeLabel"))
                  ->property("text")
                  .toString(),
              QStringLiteral("HR"));
    // The badge's centre is a share of the face's side, 0.1611 × 600 = 96.66, measured on the
    // default 600 face.
    EXPECT_NEAR(w.inFace(QStringLiteral("wheelBadge_business-overview")).center().y(), 600 * 0.1611, 0.01);
    // byName and not require, since the item is expected to be absent: the personal wedges go when
    // the context changes.
    EXPECT_EQ(w.probe.byName(QStringLiteral("wheelWedge_home-possessions")), nullptr);

    w.typeText(QStringLiteral("pa"));
    w.advance(100);
    EXPECT_EQ(w.probe.byName(QStringLiteral("searchResultsPanel"))->property("scopeWord").toString(),
              QStringLiteral("business"));

    w.probe.click(QStringLiteral("wheelWedgeHit_financial-banking"));
    // Business routes use the section's slug and end in "/step1", whereas a personal wedge leads
    // to "/vault/" and its id. The slug is looked up so that the test doesn't assume it equals the
    // id.
    const VaultSection* section = pellorySectionById(QStringLiteral("financial-banking"));
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(w.location(), QStringLiteral("/en/pellory/") + section->slug + QStringLiteral("/step1"));
}

TEST(VaultWheel, AWedgeTapAndABadgeDialogsOpenEndOnTheSectionsRoute)
{
    {
        Wheel w;
        w.probe.click(QStringLiteral("wheelWedgeHit_memories-personal-notes"));
        EXPECT_EQ(w.location(), QStringLiteral("/en/vault/memories-personal-notes"));
    }
    struct Case {
        const char* context;
        const char* id;
    } const cases[] = {{"personal", "assets-digital-access"}, {"pelloryPro", "digital-systems"}};
    for (const Case& c : cases) {
        Wheel w;
        w.setContext(c.context);
        const QString id = QString::fromLatin1(c.id);
        w.probe.click(QStringLiteral("wheelBadge_") + id);
        ASSERT_TRUE(w.probe.waitShown(QStringLiteral("sectionInfoDialog"))) << c.id;
        // The expected title and route come from the same texts the dialog is given, so rewording
        // a section doesn't break this test; what it checks is that the badge opens the right
        // section.
        const QVariantMap info = SectionTextsQml().info(QStringLiteral("en"), QString::fromLatin1(c.context), id);
        EXPECT_EQ(w.probe.text(QStringLiteral("sectionInfoTitle")), info.value(QStringLiteral("title")).toString());
        w.probe.click(QStringLiteral("sectionInfoOpen"));
        // Waits for the route instead of reading it at once, since navigation may come after the
        // click has returned. The section's route has no language, so "/en" is put in front.
        EXPECT_TRUE(w.probe.waitFor([&] { return w.location() == QStringLiteral("/en") + info.value(QStringLiteral("route")).toString(); }))
            << w.location().toStdString();
    }
}

TEST(VaultWheel, BusinessPreviewItemsAreTheSameInEveryLanguage)
{
    for (const VaultSection& section : pelloryVaultSections()) {
        const QStringList en = SectionTextsQml()
                                   .info(QStringLiteral("en"), QStringLiteral("pelloryPro"), section.id)
                                   .value(QStringLiteral("chips"))
                                   .toStringList();
        // Without this, lists that were empty in all four languages would compare equal and pass.
        EXPECT_FALSE(en.isEmpty()) << section.id.toStdString();
        for (const char* lang : {"fr", "es", "ar"})
            EXPECT_EQ(SectionTextsQml()
                          .info(QString::fromLatin1(lang), QStringLiteral("pelloryPro"), section.id)
                          .value(QStringLiteral("chips"))
                          .toStringList(),
                      en)
                << lang << " " << section.id.toStdString();
    }
    // And in the Arabic wheel's dialog.
    Wheel w(QStringLiteral("ar"));
    w.setContext("pelloryPro");
    w.probe.click(QStringLiteral("wheelBadge_pro-destroy"));
    ASSERT_TRUE(w.probe.waitShown(QStringLiteral("sectionInfoDialog")));
    // An English item inside the Arabic dialog, which shows that the dialog uses these same lists.
    EXPECT_NE(w.probe.byText(QStringLiteral("Trade secrets")), nullptr);
}

TEST(VaultWheel, AnIdWithoutABadgeRowGetsNoBadge)
{
    EXPECT_FALSE(wheelBadgeCentre(VaultContext::personal, QStringLiteral("partners")));
    EXPECT_FALSE(wheelBadgeCentre(VaultContext::pelloryPro, QStringLiteral("home-possessions")));
    // An unknown id still gets a geometry, with an empty badge, so a caller must test the badge
    // before using it.
    EXPECT_FALSE(wheelWedgeGeometry(600, VaultContext::personal, 0, QStringLiteral("nowhere")).badge);
    // Centres are percentages of the face's side, so on a 600 face this one is at 270.84 across
    // and 85.38 down.
    EXPECT_EQ(wheelBadgeCentre(VaultContext::personal, QStringLiteral("to-be-destroyed")), QPointF(45.14, 14.23));
}

TEST(VaultWheel, TheArtworksCarryAnInfoMarkOnEveryBadgeCentre)
{
    // The marks' colour, which the artwork uses for nothing else.
    struct Case {
        VaultContext context;
        QRgb mark;
    } const cases[] = {{VaultContext::personal, qRgb(0xFF, 0xE7, 0xA3)}, {VaultContext::pelloryPro, qRgb(0xA8, 0xE6, 0xFF)}};
    const auto near = [](QRgb a, QRgb b) {
        // Each colour channel may be off by up to 16, which allows for smoothing at the mark's
        // edges, but the pixel must be fully opaque.
        return std::abs(qRed(a) - qRed(b)) <= 16 && std::abs(qGreen(a) - qGreen(b)) <= 16
               && std::abs(qBlue(a) - qBlue(b)) <= 16 && qAlpha(a) == 255;
    };
    QImage images[2];
    for (int k = 0; k < 2; ++k) {
        const Case& c = cases[k];
        // Cuts "qrc" off the URL, because QImage opens resources by the ":/" form of the path and
        // not by a URL.
        const QString path = wheelArtwork(c.context).mid(3); // ":/assets/..."
        QImage image(path);
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        EXPECT_EQ(image.width(), image.height());
        // Puts both pictures in one pixel format, so the comparison after the loop is about their
        // contents.
        image = image.convertToFormat(QImage::Format_ARGB32);
        const QList<VaultSection>& sections = wheelSections(c.context);
        for (int i = 0; i < sections.size(); ++i) {
            const auto centre = wheelBadgeCentre(c.context, sections.at(i).id);
            // Must stay an ASSERT: the centre is dereferenced on the next line, and an id with no
            // badge row has none.
            ASSERT_TRUE(centre);
            // Turns percentages into pixels at whatever size the picture has: 45.14 on one 1000
            // wide is pixel 451.
            const QPoint at(qRound(centre->x() / 100 * image.width()), qRound(centre->y() / 100 * image.height()));
            EXPECT_TRUE(near(image.pixel(at), c.mark)) << sections.at(i).id.toStdString();
            // The wedge's box centre is not a mark: the colour test tells them apart.
            const QRectF box = wheelWedgeGeometry(image.width(), c.context, i, sections.at(i).id).box;
            EXPECT_FALSE(near(image.pixel(box.center().toPoint()), c.mark)) << sections.at(i).id.toStdString();
        }
        images[k] = image;
    }
    // The two contexts must not end up with the same picture, as could happen if one file were
    // copied over the other.
    EXPECT_NE(images[0], images[1]);
}

TEST(VaultWheel, TheCommittedArtworksAreWhatTheGeneratorDrawsNow)
{
    // A change to the proportions or the badge tables needs the artworks redrawn.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the generator draw on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(TAV_WHEEL_ART_TOOL), {dir.path()});
    // Allows 30 seconds. It is also false when the tool could not be started, so the exit code is
    // read only after a finished run.
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    for (const char* name : {"personal-vault-wheel.svg", "pellory-pro-wheel.svg"}) {
        QFile drawn(dir.filePath(QString::fromLatin1(name)));
        QFile committed(QStringLiteral(TAV_ASSETS_DIR "/vault/") + QString::fromLatin1(name));
        ASSERT_TRUE(drawn.open(QIODevice::ReadOnly) && committed.open(QIODevice::ReadOnly)) << name;
        // A byte for byte comparison, so the generator's output has to be the same on each run. It
        // covers the two SVG files; the PNG the business wheel loads is looked at by the test of
        // the info marks.
        EXPECT_EQ(drawn.readAll(), committed.readAll())
            << name << ": run tav_wheel_art assets/vault and commit the result";
    }
}

TEST(VaultWheel, Pictures)
{
    // Each language and theme, both contexts, a hovered wedge on a 600 face
    // and a dimming filter on a 360 one.
    for (const char* locale : {"en", "ar"})
        for (const char* theme : {"dark", "light"})
            for (const char* context : {"personal", "pelloryPro"}) {
                // Gives, for example, "wheel_personal_en_dark", to which the shot adds
                // "_600_hover" or "_360_filter". A name without the theme or language would let
                // one picture overwrite another.
                const QString stem = QStringLiteral("wheel_%1_%2_%3").arg(QLatin1String(context), QLatin1String(locale),
                                                                          QLatin1String(theme));
                const bool business = std::string(context) == "pelloryPro";
                {
                    Wheel w(QString::fromLatin1(locale), QString::fromLatin1(theme));
                    w.setContext(context);
                    w.hover(business ? QStringLiteral("contracts-legal") : QStringLiteral("home-possessions"));
                    w.shot(stem + QStringLiteral("_600_hover"));
                }
                {
                    // A new wheel, so the hover of the first picture can't show in the second.
                    Wheel w(QString::fromLatin1(locale), QString::fromLatin1(theme));
                    w.setContext(context);
                    w.setWidth(360);
                    w.typeText(business ? QStringLiteral("pa") : QStringLiteral("wi"));
                    // Two characters and this clock step open the results panel, so it is part of
                    // the filter picture.
                    w.advance(100);
                    w.shot(stem + QStringLiteral("_360_filter"));
                }
            }
}
