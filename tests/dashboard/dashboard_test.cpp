// The vault dashboard in the root view over a vault in memory: its layout
// figures, the welcome card for each number of filled sections, the greeting,
// the identity zone, the context switcher's menu and the business context,
// and the defaults while the counts fail. Pictures go to build/shots/dashboard/.
#include "dashboard/dashboard_root_view.h"
#include "surface/demo_surface_controller.h"
#include "vaultdata/identity/my_identity.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace tav;
using tav::test::Dashboard;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleByName;

namespace {

// The title equals the id and the times are the same for each entry, so a test that needs one
// entry to be the newest has to move the clock and write again.
VaultEntry entry(const QString& id, const QString& sectionId, EntryData data = {})
{
    VaultEntry e;
    e.id = id;
    e.sectionId = sectionId;
    e.schemaSlug = sectionId == SectionIds::myIdentity ? kMyIdentitySlug : QStringLiteral("edit-property");
    e.title = id;
    e.data = std::move(data);
    e.createdAt = e.updatedAt = LocalDateTime::of(2026, 1, 1, 12);
    return e;
}

// One entry in each of the first `filled` catalogue sections (the identity
// section is left out so that it does not move the identity ring).
QList<VaultEntry> filledSections(int filled)
{
    // Sections are taken in catalogue order, so filledSections(2) leaves vaultSections().at(2)
    // empty. Each id is "e-" and the section's id, the form in which tests look up activity rows.
    // A number above the catalogue's size gives one entry for each section.
    QList<VaultEntry> out;
    for (const VaultSection& s : vaultSections()) {
        if (out.size() == filled)
            break;
        out.append(entry(QStringLiteral("e-") + s.id, s.id));
    }
    return out;
}

// The text goes into the JSON unescaped, so ids and names must hold no quotes or backslashes. The
// first arg() fills %1 to %3 in one pass and the second fills %4; a name with a place marker such
// as %1 would take the order index instead.
QString businessVault(const QString& id, const QString& name, int order, bool archived)
{
    return QStringLiteral(R"({"id":"%1","user_id":"demo-user","business_name":"%2","created_at":"2026-01-01T00:00:00.000Z",)"
                          R"("archived":%3,"order_index":%4})")
        .arg(id, name, archived ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(order);
}

} // namespace

TEST(DashboardLayout, WideFrom1024AndTheContentCappedAt1080)
{
    // The window's width alone decides wide or narrow, while the margin comes from the available
    // width: 40 (wide) or 20 (narrow) plus half of what exceeds 1080. So 1280 available gives 40 +
    // 200 / 2 = 140 in a wide window and 120 in a narrow one, and 1081 gives 40.5, which shows
    // that the half pixel is not rounded away.
    const struct {
        qreal window, available;
        bool wide;
        qreal side, vertical;
    } cases[] = {
        {1024, 1024, true, 40, 32}, {1023, 1023, false, 20, 24}, {1280, 1080, true, 40, 32},
        {1600, 1280, true, 140, 32}, {900, 1280, false, 120, 24}, {1280, 1081, true, 40.5, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const DashboardLayout l = dashboardLayout(c.window, c.available);
        EXPECT_EQ(l.wide, c.wide);
        EXPECT_DOUBLE_EQ(l.sideMargin, c.side);
        EXPECT_DOUBLE_EQ(l.verticalMargin, c.vertical);
    }
}

TEST(DashboardLayout, WelcomeFiguresFromTheHealthAndTheIdentityRatio)
{
    // Without a health score the totals fall back to eight sections, none of them filled.
    EXPECT_EQ(welcomeFigures(std::nullopt, 0).total, 8);
    EXPECT_EQ(welcomeFigures(std::nullopt, 0).remaining, 8);
    // The percentage is rounded, but completeness is judged by the ratio itself: 0.995 shows 100
    // and is still incomplete, and 1.0 is the first complete value here. A ratio above 1 is not
    // capped, so 1.2 gives 120.
    const struct {
        double ratio;
        int percent;
        bool complete;
    } ratios[] = {{0, 0, false}, {0.994, 99, false}, {0.995, 100, false}, {0.996, 100, false}, {1.0, 100, true}, {1.2, 120, true}};
    for (const auto& r : ratios) {
        SCOPED_TRACE(r.ratio);
        const WelcomeFigures f = welcomeFigures(std::nullopt, r.ratio);
        EXPECT_EQ(f.identityPercent, r.percent);
        EXPECT_EQ(f.identityComplete, r.complete);
    }
    // Figures that claim more filled sections than there are never go below 0 remaining.
    HealthScore odd{100, 9, 8, {}};
    EXPECT_EQ(welcomeFigures(odd, 0).remaining, 0);
    // Counts for ids outside the catalogue do not fill a section.
    const HealthScore stray = computeHealthScore({{QStringLiteral("not-a-section"), 4}});
    EXPECT_EQ(welcomeFigures(stray, 0).filled, 0);
}

TEST(DashboardSwitcher, OffersLiveBusinessVaultsByOrderIndex)
{
    // The record's name is its id in capitals and plays no part in the checks, which compare ids.
    const auto vault = [](const char* id, std::int64_t order, bool archived) {
        DemoBusinessVault v;
        v.id = QString::fromLatin1(id);
        v.businessName = v.id.toUpper();
        v.orderIndex = order;
        v.archived = archived;
        return DemoRecord<DemoBusinessVault>(v);
    };
    const auto ids = [](const QList<SwitcherVault>& list) {
        QStringList out;
        for (const auto& v : list)
            out.append(v.id);
        return out;
    };
    EXPECT_EQ(ids(switcherBusinessVaults({vault("two", 2, false), vault("one", 1, false)})),
              (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    // The archived vault has the lowest order index, so it would come first if it were not left
    // out.
    EXPECT_EQ(ids(switcherBusinessVaults({vault("two", 2, false), vault("gone", 0, true), vault("one", 1, false)})),
              (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_TRUE(switcherBusinessVaults({vault("gone", 0, true)}).isEmpty());
    // Equal order indexes keep the order of the input. Given b before a, a tie broken by id, or an
    // unstable sort, could turn them round.
    EXPECT_EQ(ids(switcherBusinessVaults({vault("b", 1, false), vault("a", 1, false)})),
              (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
}

TEST(DashboardScreen, WelcomeCardForEachNumberOfFilledSections)
{
    // Each filled section is worth 12.5 percent and halves round up: 1 of 8 is 12.5 and shows 13,
    // 3 of 8 is 37.5 and shows 38. Cutting off the fraction would give 12 and 37.
    const int percents[] = {0, 13, 25, 38, 50, 63, 75, 88, 100};
    for (int filled = 0; filled <= 8; ++filled) {
        SCOPED_TRACE(filled);
        Dashboard d(filledSections(filled));
        // With no filled section, filled() is 0 even before the counts arrive, so hasHealth() is
        // what tells a loaded 0 from the starting state.
        ASSERT_TRUE(d.probe.waitFor([&] { return d.model()->filled() == filled && d.model()->hasHealth(); }));
        EXPECT_TRUE(d.probe.idle());
        EXPECT_EQ(d.ring(QStringLiteral("documentedRing")), percents[filled]);
        EXPECT_EQ(d.text(QStringLiteral("welcomeAttention")),
                  QStringLiteral("%1 of 8 sections still need your attention").arg(8 - filled));
        EXPECT_EQ(d.chip(QStringLiteral("chipCompleted")), QStringLiteral("%1|Completed").arg(filled));
        EXPECT_EQ(d.chip(QStringLiteral("chipRemaining")), QStringLiteral("%1|Remaining").arg(8 - filled));
        // An empty vault shows "Never" and hides the label, hence nothing after the bar.
        EXPECT_EQ(d.chip(QStringLiteral("chipUpdated")),
                  filled == 0 ? QStringLiteral("Never|") : QStringLiteral("%1|updated").arg(filled));
        if (filled == 5)
            d.shot(QStringLiteral("dashboard_five_filled"));
    }
}

TEST(DashboardScreen, GreetingAndIdentityZoneFollowTheIdentityEntry)
{
    {
        // In a block of its own, so that this window and its scope are gone before the second
        // dashboard is built.
        Dashboard d;
        EXPECT_EQ(d.text(QStringLiteral("welcomeGreeting")), QStringLiteral("Hello"));
        EXPECT_EQ(d.ring(QStringLiteral("identityRing")), 0);
        EXPECT_NE(d.visible(QStringLiteral("startHereRow")), nullptr);
        EXPECT_NE(d.visible(QStringLiteral("verifiedBadge")), nullptr);
        EXPECT_EQ(d.visible(QStringLiteral("viewIdentityButton")), nullptr);
        EXPECT_EQ(d.visible(QStringLiteral("identityCompletePill")), nullptr);
    }
    EntryData complete;
    // Fills each key of each completeness group, which brings the identity ratio to 1; one key
    // left out would keep the pill and the view button from showing.
    for (const auto& [group, keys] : myIdentityCompletenessGroups())
        for (const QString& key : keys)
            complete.insert(key, QStringLiteral("x"));
    // Inserted after the loop so that it replaces any "x" put there. The spaces around the name
    // check that the greeting trims it.
    complete.insert(QStringLiteral("preferredName"), QStringLiteral("  Ada "));
    Dashboard d({entry(QStringLiteral("me"), SectionIds::myIdentity, complete)});
    ASSERT_TRUE(d.probe.waitFor([&] { return d.model()->identityComplete(); }));
    EXPECT_TRUE(d.probe.idle());
    EXPECT_EQ(d.text(QStringLiteral("welcomeGreeting")), QStringLiteral("Hello, Ada"));
    EXPECT_EQ(d.ring(QStringLiteral("identityRing")), 100);
    EXPECT_NE(d.visible(QStringLiteral("identityCompletePill")), nullptr);
    EXPECT_NE(d.visible(QStringLiteral("viewIdentityButton")), nullptr);
    EXPECT_EQ(d.visible(QStringLiteral("startHereRow")), nullptr);
    EXPECT_EQ(d.visible(QStringLiteral("autofillBox")), nullptr);
    EXPECT_EQ(d.visible(QStringLiteral("verifiedBadge")), nullptr);
    d.shot(QStringLiteral("dashboard_identity_complete"));
    // The screen changes with this click, so what is read from the dashboard has to be read before
    // it.
    d.probe.click(QStringLiteral("viewIdentityButton"));
    EXPECT_EQ(d.t.scope->router().location(), QStringLiteral("/en/my-identity"));
}

TEST(DashboardScreen, LayoutAtTheWideThreshold)
{
    // One width on each side of the threshold. The figures are read from the screen's own layout
    // property, so this also covers the way from the window's real width to dashboardLayout().
    for (const int width : {1023, 1024}) {
        SCOPED_TRACE(width);
        Dashboard d({}, {width, 900});
        EXPECT_EQ(d.layout().value(QStringLiteral("wide")).toBool(), width >= 1024);
        EXPECT_DOUBLE_EQ(d.layout().value(QStringLiteral("verticalMargin")).toReal(), width >= 1024 ? 32 : 24);
    }
}

TEST(DashboardScreen, SwitcherMenuAndTheBusinessContext)
{
    // The vaults are listed out of order and two of them are archived, one with the highest order
    // index and one with the lowest. What remains is b1 (1) before b2 (2), the reverse of their
    // order in the document.
    const QString doc = QStringLiteral(R"({"state":{"businessVaults":[%1,%2,%3,%4]},"version":10})")
                            .arg(businessVault(QStringLiteral("biz-default"), QStringLiteral("Default"), 5, true),
                                 businessVault(QStringLiteral("b2"), QStringLiteral("Second Ltd"), 2, false),
                                 businessVault(QStringLiteral("b1"), QStringLiteral("First Ltd"), 1, false),
                                 businessVault(QStringLiteral("b0"), QStringLiteral("Old Ltd"), 0, true));
    Dashboard d(filledSections(3), {1280, 900}, {{customerSurfaceKey, doc}});
    ASSERT_TRUE(d.probe.waitFor([&] { return d.model()->filled() == 3; }));
    EXPECT_TRUE(d.probe.idle());
    // In the personal context the review card is absent and the activity rows stand for the
    // vault's own entries; both turn round once a business vault is chosen below.
    EXPECT_EQ(d.visible(QStringLiteral("professionalReviewCard")), nullptr);
    EXPECT_NE(d.visible(QStringLiteral("activityRow_e-") + vaultSections().at(0).id), nullptr);
    // Checks the model's rows first; the menu's items are compared by position further down, so a
    // menu that reorders its rows would be caught as well.
    QStringList offered;
    for (const SwitcherVaultRow& v : d.model()->businessVaults()->rows<SwitcherVaultRow>())
        offered.append(v.vaultId);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("b1"), QStringLiteral("b2")}));

    d.probe.click(QStringLiteral("vaultContextSwitcher"));
    EXPECT_TRUE(d.probe.idle());
    d.shot(QStringLiteral("dashboard_switcher_menu"));
    ASSERT_NE(d.probe.byName(QStringLiteral("vaultContextItem_b1")), nullptr);
    EXPECT_EQ(d.probe.byName(QStringLiteral("vaultContextItem_b0")), nullptr);
    EXPECT_EQ(d.probe.byName(QStringLiteral("vaultContextItem_biz-default")), nullptr);
    // Scene coordinates, so the two heights can be compared whatever the items' parents are.
    EXPECT_LT(d.probe.byName(QStringLiteral("vaultContextItem_b1"))->mapToScene({0, 0}).y(),
              d.probe.byName(QStringLiteral("vaultContextItem_b2"))->mapToScene({0, 0}).y());
    // Either business vault leads to the one business context, so the switcher then shows that
    // context's name and not "Second Ltd".
    d.probe.click(QStringLiteral("vaultContextItem_b2"));
    EXPECT_TRUE(d.probe.idle());
    EXPECT_EQ(d.context().value(), VaultContext::pelloryPro);
    EXPECT_EQ(d.text(QStringLiteral("vaultContextName")), QStringLiteral("Pellory Pro Vault"));
    // The business figures replace the personal ones; recent activity empties.
    EXPECT_EQ(d.model()->filled(), d.t.scope->feature<DashboardScope>().pelloryHealthScore().value().filled);
    // The three personal entries are still in the repository; the model just does not list them in
    // this context.
    EXPECT_TRUE(d.model()->recentEntries()->rowCount() == 0);
    EXPECT_NE(d.visible(QStringLiteral("sectionCard_operations-blueprint")), nullptr);
    EXPECT_NE(d.visible(QStringLiteral("professionalReviewCard")), nullptr);
    EXPECT_NE(d.visible(QStringLiteral("recentActivityEmpty")), nullptr);
    d.shot(QStringLiteral("dashboard_business"));

    // Choosing a business vault again leaves the context as it is.
    int changes = 0;
    QObject::connect(&d.context(), &VaultContextController::changed, [&] { ++changes; });
    d.model()->choose(QStringLiteral("b1"));
    // Checked before the next choice, which does change the context and would raise the counter.
    EXPECT_EQ(changes, 0);
    d.model()->choose(QStringLiteral("personal"));
    EXPECT_EQ(d.context().value(), VaultContext::personal);
    EXPECT_TRUE(d.probe.idle());
    // The personal figures return as they were: three entries in three sections, and a row for
    // each.
    EXPECT_EQ(d.model()->filled(), 3);
    EXPECT_EQ(d.model()->recentEntries()->rowCount(), 3);
}

TEST(DashboardScreen, ABusinessWizardOpenedFromTheGridMovesTheBusinessHealth)
{
    const QString doc = QStringLiteral(R"({"state":{"businessVaults":[%1]},"version":10})")
                            .arg(businessVault(QStringLiteral("b1"), QStringLiteral("First Ltd"), 1, false));
    Dashboard d({}, {1280, 900}, {{customerSurfaceKey, doc}});
    d.probe.click(QStringLiteral("vaultContextSwitcher"));
    EXPECT_TRUE(d.probe.idle());
    d.probe.click(QStringLiteral("vaultContextItem_b1"));
    EXPECT_TRUE(d.probe.idle());
    ASSERT_EQ(d.context().value(), VaultContext::pelloryPro);
    // Taken after the switch, as filled() answers for the current context. The check at the end is
    // relative to it and so does not depend on how many business sections start out filled.
    const int before = d.model()->filled();

    d.probe.click(QStringLiteral("sectionCard_business-overview"));
    ASSERT_TRUE(d.probe.waitShown(QStringLiteral("wizardStepScroll")));
    EXPECT_EQ(d.t.scope->router().location(), QStringLiteral("/en/pellory/business-overview/step1"));
    // The named field is the wrapper around the input; the text line inside it is what takes the
    // focus and the keys.
    QQuickItem* name = visibleByName(d.probe.require(QStringLiteral("wizardField-legalCompanyName")),
                                     QStringLiteral("tavInputLine"));
    ASSERT_NE(name, nullptr);
    // Typed keys go to the item with the active focus, so the line has to have it first.
    name->forceActiveFocus(Qt::TabFocusReason);
    d.probe.type(name, QStringLiteral("Ace"));
    d.probe.choose(visibleByName(d.probe.require(QStringLiteral("wizardField-businessType")), QStringLiteral("tavSelectCombo")),
                   3, QuickProbe::By::Keyboard);
    QQuickItem* next = d.probe.require(QStringLiteral("wizardStepNext"));
    // Brought into view before it is focused, as the step scrolls and the button may lie below the
    // window's edge.
    d.probe.reveal(next);
    next->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(d.probe.window(), Qt::Key_Return);
    EXPECT_TRUE(d.probe.idle());
    d.t.clock->advanceMs(300);
    ASSERT_TRUE(d.probe.waitFor(
        [&] { return d.t.scope->router().location() == QStringLiteral("/en/pellory/business-overview/step2"); }));

    // Leaves the wizard after its first step. That one step is enough for the section to count as
    // filled.
    d.t.scope->router().go(QStringLiteral("/en/vault"));
    // model() is null while the wizard is shown, and the wait after this one reads through it, so
    // the screen has to be back first.
    ASSERT_TRUE(d.probe.waitFor([&] { return d.model() != nullptr; }));
    EXPECT_TRUE(d.probe.waitFor([&] { return d.model()->filled() == before + 1; })) << d.model()->filled();
}

TEST(DashboardScreen, FailingCountsShowTheDefaultsAndNoError)
{
    // The refusal is switched on through the constructor, before the session unlocks, so even the
    // first request for the counts fails.
    Dashboard d(filledSections(4), {1280, 900}, {}, true);
    // The refusal comes as the counts are asked for.
    ASSERT_TRUE(d.probe.waitFor([&] { return d.repository->countsAsked > 0; }));
    EXPECT_TRUE(d.probe.idle());
    // Four sections do hold entries, yet the screen says 8 of 8: a failed count leaves the
    // starting figures in place. They look the same before any request is made, which is why the
    // test first waits for one.
    EXPECT_FALSE(d.model()->hasHealth());
    EXPECT_TRUE(d.model()->counts().isEmpty());
    EXPECT_EQ(d.ring(QStringLiteral("documentedRing")), 0);
    EXPECT_EQ(d.text(QStringLiteral("welcomeAttention")), QStringLiteral("8 of 8 sections still need your attention"));
    EXPECT_EQ(d.chip(QStringLiteral("chipUpdated")), QStringLiteral("Never|"));
    EXPECT_NE(d.visible(QStringLiteral("sectionCards")), nullptr);
}

TEST(DashboardScreen, FollowsANewEntryWithoutARefresh)
{
    Dashboard d(filledSections(2));
    ASSERT_TRUE(d.probe.waitFor([&] { return d.model()->filled() == 2; }));
    const VaultSection& third = vaultSections().at(2);
    // Written straight to the repository, past the screen, so the change signal is what tells the
    // dashboard. The third section was empty, so the filled sections go from 2 to 3.
    QCoro::waitFor(d.repository->create(NewVaultEntry{QStringLiteral("edit-property"), third.id, QStringLiteral("New"), {}, {}}));
    ASSERT_TRUE(d.probe.waitFor([&] { return d.model()->filled() == 3; }));
    EXPECT_TRUE(d.probe.idle());
    // 3 of 8 is 37.5 percent, rounded up.
    EXPECT_EQ(d.ring(QStringLiteral("documentedRing")), 38);
    EXPECT_EQ(d.model()->recentEntries()->rowCount(), 3);
}

// The items under root whose objectName starts with prefix, by name.
QMap<QString, QPointer<QQuickItem>> itemsNamed(QQuickItem* root, const QString& prefix)
{
    // The pointers turn null when their item is destroyed, so a map taken before a change shows
    // afterwards which items survived it. Should two items share a name, the one met later in the
    // walk replaces the earlier.
    QMap<QString, QPointer<QQuickItem>> found;
    // A std::function, since the lambda has to call itself by name; it is captured by reference
    // and used while this function runs.
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (item->objectName().startsWith(prefix))
            found.insert(item->objectName(), item);
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(root);
    return found;
}

TEST(DashboardScreen, AChangeSignalsWhatMovedAndKeepsTheCardsAndRows)
{
    // Seven entries: the six rows of recent activity are all taken.
    Dashboard d(filledSections(7));
    // The loading has to be over before the spies are set up, or its signals would be counted with
    // those of the changes below.
    ASSERT_TRUE(d.probe.waitFor([&] { return d.model()->filled() == 7; }));
    EXPECT_TRUE(d.probe.idle());
    QQuickItem* root = d.probe.window()->contentItem();
    const auto cards = itemsNamed(root, QStringLiteral("sectionCard_"));
    const auto rows = itemsNamed(root, QStringLiteral("activityRow_"));
    // There is a card for each section, filled or not, but a row for six of the seven entries.
    ASSERT_EQ(cards.size(), 8);
    ASSERT_EQ(rows.size(), 6);
    QSignalSpy counts(d.model(), &DashboardModel::countsChanged);
    QSignalSpy health(d.model(), &DashboardModel::healthChanged);
    QSignalSpy identity(d.model(), &DashboardModel::identityChanged);
    QSignalSpy recent(d.model(), &DashboardModel::recentEntriesChanged);

    // A new title moves the recent entries alone.
    const VaultEntry first = filledSections(1).first();
    // Past the entries' time, so that it comes first.
    d.t.clock->advanceMs(std::int64_t(4) * 365 * 24 * 3600 * 1000);
    // The step above is worked out in 64 bits because of its first factor: four years are
    // 126,144,000,000 milliseconds, far beyond a 32-bit int.
    QCoro::waitFor(d.repository->update(first.id, {}, {}, QStringLiteral("Renamed")));
    ASSERT_TRUE(d.probe.waitFor([&] {
        QQuickItem* row = d.visible(QStringLiteral("activityRow_") + first.id);
        return row && row->property("text").toString() == u"Renamed";
    }));
    EXPECT_EQ(counts.size(), 0);
    EXPECT_EQ(health.size(), 0);
    EXPECT_EQ(identity.size(), 0);
    EXPECT_EQ(recent.size(), 1);

    // A new entry of a filled section: one more count, the same health; its
    // card shows it, and every card and row stays, showing what moved.
    const VaultSection& section = vaultSections().first();
    QCoro::waitFor(d.repository->create(NewVaultEntry{QStringLiteral("edit-property"), section.id, QStringLiteral("New"), {}, {}}));
    // Taken from the map made before the change and not looked up by name, which would also find a
    // replacement. If the card were rebuilt, this pointer would turn null and the wait below would
    // fail.
    const QPointer<QQuickItem> card = cards.value(QStringLiteral("sectionCard_") + section.id);
    // The section had one entry from filledSections(), so the second makes its count start with
    // "2/". The number of filled sections stays 7, hence no health signal.
    ASSERT_TRUE(d.probe.waitFor([&] {
        QQuickItem* count = card ? visibleByName(card, QStringLiteral("sectionCardCount")) : nullptr;
        return count && count->property("text").toString().startsWith(u"2/");
    }));
    EXPECT_TRUE(d.probe.idle());
    EXPECT_EQ(counts.size(), 1);
    EXPECT_EQ(health.size(), 0);
    // The spy keeps counting over the whole test: one signal for the new title and one for the new
    // entry.
    EXPECT_EQ(recent.size(), 2);
    for (const auto& kept : cards)
        EXPECT_NE(kept, nullptr);
    // Compared by pointer, since a row that now shows another entry may also bear another name.
    // What matters is that its item was kept and not built anew.
    for (const auto& kept : rows)
        EXPECT_NE(kept, nullptr);
}

TEST(DashboardScreen, ThreeLayoutsOfTheOverviewAndTheSideColumn)
{
    // The two columns need both the vault style and a wide window; the classical style stacks them
    // even at 1280.
    const struct {
        const char* style;
        int width;
        bool sideBySide;
        const char* overview;
    } cases[] = {
        {"vault", 1280, true, "vaultWheel"},     {"vault", 900, false, "vaultWheel"},
        {"classical", 1280, false, "sectionGrid"}, {"classical", 900, false, "sectionGrid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.style) + " " + std::to_string(c.width));
        Dashboard d(filledSections(2), {c.width, 900}, {{PrefKeys::dashboardStyle, QString::fromLatin1(c.style)}});
        QQuickItem* overview = d.visible(QString::fromLatin1(c.overview));
        QQuickItem* side = d.visible(QStringLiteral("dashboardSideColumn"));
        ASSERT_NE(overview, nullptr);
        ASSERT_NE(side, nullptr);
        // Both rectangles are mapped to the scene so that their edges share one coordinate system.
        const QRectF o = overview->mapRectToScene(QRectF(0, 0, overview->width(), overview->height()));
        const QRectF s = side->mapRectToScene(QRectF(0, 0, side->width(), side->height()));
        if (c.sideBySide) {
            EXPECT_DOUBLE_EQ(o.top(), s.top());
            // Side by side, the overview starts level with the side column, ends 40 before it and
            // is 1.45 times as wide. The tolerances leave room for fractions of a pixel.
            EXPECT_NEAR(s.left() - o.right(), 40, 0.5);
            EXPECT_NEAR(o.width() / s.width(), 1.45, 0.01);
        } else {
            // Stacked, the side column begins 24 below the overview and has the same width.
            EXPECT_NEAR(s.top() - o.bottom(), 24, 0.5);
            EXPECT_NEAR(s.width(), o.width(), 0.5);
        }
    }
}

TEST(DashboardScreen, ComingBackStartsAtTheTopWhereTheWelcomeCardIs)
{
    // Going back and going to the address anew are separate ways through the router, and both have
    // to start at the top.
    for (const bool viaBack : {true, false}) {
        SCOPED_TRACE(viaBack ? "back" : "go");
        Dashboard d(filledSections(2), {900, 600}, {{PrefKeys::dashboardStyle, QStringLiteral("vault")}});
        QPointer<QQuickItem> scroll = d.visible(QStringLiteral("dashboardScroll"));
        ASSERT_NE(scroll, nullptr);
        // The content's height less the visible height is the furthest the page can scroll. The
        // window is small so that this is well above 0; on a page that did not scroll, the last
        // check would pass without proving anything.
        const qreal most = scroll->property("contentHeight").toReal() - scroll->height();
        ASSERT_GT(most, 200) << "the page must scroll for this test";
        scroll->setProperty("contentY", most);

        d.t.scope->router().go(QStringLiteral("/en/vault/personal-identification"));
        // Waits until the dashboard is out of sight; otherwise the later wait for the scroll area
        // could be met by the screen that is just being left.
        d.probe.waitFor([&] { return d.visible(QStringLiteral("dashboardScreen")) == nullptr; });
        EXPECT_TRUE(d.probe.idle());
        if (viaBack)
            d.t.scope->router().back();
        else
            d.t.scope->router().go(QStringLiteral("/en/vault"));
        d.probe.waitFor([&] { return d.visible(QStringLiteral("dashboardScroll")) != nullptr; });
        EXPECT_TRUE(d.probe.idle());
        // Looked up again after the return, as the item from before may have been destroyed with
        // its page.
        QQuickItem* again = d.visible(QStringLiteral("dashboardScroll"));
        ASSERT_NE(again, nullptr);
        EXPECT_DOUBLE_EQ(again->property("contentY").toReal(), 0.0);
    }
}
