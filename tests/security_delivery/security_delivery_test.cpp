// The Security & Delivery page: its rules alone (labels in four languages,
// the slider's handle, the trusted people, the status line, the paths against
// the route table), and the page in the application's window over a scripted
// inheritance service, the customer-surface store and the manual clock.
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "core/tav_exception.h"
#include "design/tav_palette.h"
#include "session/vault_session.h"
#include "features/beneficiaries/beneficiaries_scope.h"
#include "features/beneficiaries/delivery_settings_store.h"
#include "features/beneficiaries/inheritance_service.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"
#include "features/security_delivery/security_delivery_page.h"
#include "l10n/app_localizations.h"
#include "navigation/routes.h"
#include "prefs/preferences.h"
#include "session/session_scope.h"
#include "support/icon_glyphs.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QCoroSignal>
#include <QDir>
#include <QJSValue>
#include <QJsonDocument>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using tav::test::madeFrom;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleAllMadeFrom;
using tav::test::visibleByName;

namespace {

// The settings as the page's service keeps them; each save can be held open
// by the test and made to fail.
class ScriptedService : public InheritanceService {
public:
    // One recorded call of saveDeliverySettings: the settings as they stood at that call, the
    // stream whose end lets a held save go on, and whether the save ends in an error. Each record
    // makes its own stream, so a test can let saves finish one by one and in an order it chooses.
    struct Save {
        DeliverySettings settings;
        std::shared_ptr<ChangeStream> release = std::make_shared<ChangeStream>();
        bool fail = false;
    };

    QCoro::Task<QList<Beneficiary>> beneficiaries() override { co_return {}; }
    QCoro::Task<QList<InheritableSection>> sections() override { co_return inheritableSections(); }
    QCoro::Task<QList<BeneficiaryAssignment>> assignments() override { co_return {}; }
    QCoro::Task<void> saveAssignment(BeneficiaryAssignment) override { co_return; }
    QCoro::Task<DeliverySettings> deliverySettings() override
    {
        // Checked on each load, so a test sets it before it opens the page; the throw is what puts
        // the page in its error state instead of "ready".
        if (failLoad)
            throw StateError(QStringLiteral("the store is down"));
        DeliverySettings answer = current; // co_return would move from a member
        co_return answer;
    }
    // The new settings and the record are in place before the first point where the call can wait
    // or throw. A test can therefore count saves right after a click, while the save is still
    // held, and a save that fails has changed `current` all the same.
    QCoro::Task<void> saveDeliverySettings(DeliverySettings settings) override
    {
        current = std::move(settings);
        // The record copies the settings, so later saves leave it as it was: typing "abc" leaves
        // "a", "ab" and "abc" in the list, not the last text three times.
        saves.append(std::make_shared<Save>(Save{current}));
        // A pointer of the call's own keeps the record and its stream alive while the call waits,
        // whatever further saves append to the list meanwhile.
        const std::shared_ptr<Save> save = saves.last();
        save->fail = failNext;
        // Good for one save only: the failure now belongs to this record, and the next save
        // succeeds unless the test sets the flag again.
        failNext = false;
        m_settingsChanges.send();
        // `hold` is read once, as the save starts: clearing it later does not let go a save that
        // already waits, only the end of its stream does. A stream that has ended before this
        // point must not be waited for, since a signal already sent would not come again.
        if (hold && !save->release->isEnded())
            co_await qCoro(save->release.get(), &ChangeStream::ended);
        if (save->fail)
            throw StateError(QStringLiteral("the store is down"));
    }

    // What the next load answers. A test may set it before opening the page to stand for settings
    // stored earlier, and read it after a change to see the last settings given, failed saves
    // included.
    DeliverySettings current;
    QList<std::shared_ptr<Save>> saves;
    bool hold = false;
    bool failNext = false;
    bool failLoad = false;
};

// The application in a window, with helpers that find items by object name among the visible ones.
// Looking an item up again after each change is the rule here: a pointer kept from before a tab
// change or a navigation may belong to an item that is gone.
struct Page {
    // With `scripted`, the page's service is the scripted one; without, the
    // application's own over the preference store.
    explicit Page(const QString& locale = QStringLiteral("en"), bool scripted = true)
        : t({{PrefKeys::locale, locale}}, [](AppScopeOptions& o) { o.reduceMotion = true; })
    {
        // Registered before the probe is built over the scope, so the window's page finds this
        // service and not the application's. The provider holds `this` and hands out the member by
        // reference, so a Page has to stay at the address where it was made.
        if (scripted)
            t.scope->registry().provide<InheritanceServiceSeam>([this]() -> InheritanceServiceSeam& { return seam; });
        probe = std::make_unique<QuickProbe>(*t.scope);
    }
    // An owner signed in: the settings store can seal (the scripted service
    // never asks it to).
    void unlock()
    {
        t.scope->feature<SessionScope>().session().unlock(QStringLiteral("ab12"), QStringLiteral("a.b.c"),
                                                       std::make_shared<OwnerKeyMaterial>());
    }
    // Opens the page by its path and returns once it can be clicked. It waits for "ready", so a
    // page whose settings fail to load never gets through here. The assertions leave only this
    // helper: after a failed one the calling test runs on.
    void open(const QString& locale = QStringLiteral("en"))
    {
        t.scope->router().go(QStringLiteral("/%1/vault/security-delivery").arg(locale));
        ASSERT_TRUE(probe->waitFor([&] { return page() && page()->loadState() == u"ready" && item("securityDeliveryStatus"); }))
            << (page() ? page()->loadState().toStdString() : "no page");
        // Laid out: the status line stands under the tab's content.
        ASSERT_TRUE(probe->waitFor([&] { return laidOut(); }));
    }
    // Only the open tab's content is visible, so the personal tab is tried first and the business
    // tab stands in when it is not found. Both `y` values are relative to the parent item, so the
    // comparison holds only while content and status line share one parent. Before the first
    // layout the items can still lie on top of each other, and a click would miss.
    bool laidOut() const
    {
        QQuickItem* content = item("securityDeliveryPersonal");
        if (!content)
            content = item("securityDeliveryBusiness");
        QQuickItem* line = item("securityDeliveryStatusLine");
        return content && line && line->y() >= content->y() + content->height();
    }
    // Null as soon as the screen is no longer visible; tests wait for that null to know that the
    // page has been left.
    SecurityDeliveryPage* page() const
    {
        QQuickItem* screen = item("securityDeliveryScreen");
        return screen ? screen->findChild<SecurityDeliveryPage*>() : nullptr;
    }
    QQuickItem* item(const char* name) const
    {
        return visibleByName(probe->window()->contentItem(), QString::fromLatin1(name));
    }
    // An item that is missing and an item with no text both answer an empty string, so a test that
    // cares about the difference has to look up the item itself.
    QString text(const char* name) const { return item(name) ? item(name)->property("text").toString() : QString(); }
    QQuickItem* combo(const char* select) const
    {
        return item(select) ? visibleByName(item(select), QStringLiteral("tavSelectCombo")) : nullptr;
    }
    QString status() const { return text("securityDeliveryStatus"); }
    // Serves one-line and multi-line fields alike: the line is looked for first, then the area.
    // Null when the field is hidden or has neither.
    QQuickItem* input(const char* field) const
    {
        QQuickItem* box = item(field);
        if (!box)
            return nullptr;
        QQuickItem* line = visibleByName(box, QStringLiteral("tavInputLine"));
        return line ? line : visibleByName(box, QStringLiteral("tavInputArea"));
    }
    void click(const char* name)
    {
        // A frame lays out what a change of the store or a row just shown moved.
        probe->grab();
        // Looked up only after the frame above has been drawn, since a row that has just appeared
        // may not have been in its place before.
        QQuickItem* it = item(name);
        ASSERT_TRUE(it) << name;
        probe->reveal(it);
        probe->click(it);
    }
    // The summary's value on row `row`.
    QString summary(int row) const
    {
        QQuickItem* line = item(QStringLiteral("securityDeliverySummary_%1").arg(row).toLatin1().constData());
        return line ? visibleByName(line, QStringLiteral("summaryValue"))->property("text").toString() : QString();
    }
    // Moves the manual clock, on which the status line's delay runs. Work that finishes through
    // the event loop is not moved by it and needs a waitFor after the step.
    void advance(int ms) { t.clock->advanceMs(ms); }
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    void save(const QString& name)
    {
        QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR));
        EXPECT_TRUE(probe->grab().save(QStringLiteral(TAV_SHOTS_DIR "/") + name));
    }

    // The order of these four members matters. The seam uses the service and the scope uses the
    // seam, so they are built in that order, and at the end the probe's window goes first, then
    // the scope, then what the scope refers to.
    std::shared_ptr<ScriptedService> service = std::make_shared<ScriptedService>();
    // Answers the same service for each page opened and leaves the store it is given unused. That
    // is why a reopened page sees what an earlier one saved, and why the tests can follow it all
    // through `service`.
    InheritanceServiceSeam seam{[this](std::shared_ptr<DeliverySettingsStore>) { return service; }};
    TestScope t;
    std::unique_ptr<QuickProbe> probe;
};

// The status line's three English texts, compared character for character; a page opened in
// another language shows others.
const QString saved = QStringLiteral("All changes saved");
const QString saving = QStringLiteral("Saving…");
const QString failed = QStringLiteral("Your last change could not be saved.");

} // namespace

// ---- the rules

TEST(SecurityDeliveryRules, LabelsInFourLanguages)
{
    // The expected texts of one language. `one` and `many` are the day count for 1 and for 14,
    // kept apart because the singular is a form of its own: the Arabic one is written in words,
    // without a digit.
    struct Case {
        const char* lang;
        QString trigger, timing, frequency, one, many, on;
    };
    const Case cases[] = {
        {"en", "Legal proof of death (default)", "In stages over time", "Every 6 months", "1 day", "14 days", "On (Every 6 months)"},
        {"fr", "Preuve légale de décès (par défaut)", "Par étapes dans le temps", "Tous les 6 mois", "1 jour", "14 jours",
         "Activé (Tous les 6 mois)"},
        {"es", "Prueba legal de fallecimiento (predeterminado)", "Por etapas a lo largo del tiempo", "Cada 6 meses", "1 día",
         "14 días", "Activado (Cada 6 meses)"},
        {"ar", "إثبات قانوني للوفاة (افتراضي)", "على مراحل عبر الزمن", "كل 6 أشهر", "يوم واحد", "14 أيام", "مفعّل (كل 6 أشهر)"},
    };
    for (const Case& c : cases) {
        const AppLocalizations& m = lookupAppLocalizations(QString::fromLatin1(c.lang));
        EXPECT_EQ(deliveryTriggerLabel(m, DeliveryTrigger::legalProofDeath), c.trigger) << c.lang;
        EXPECT_EQ(deliveryTimingLabel(m, DeliveryTiming::stages), c.timing) << c.lang;
        EXPECT_EQ(checkInFrequencyLabel(m, CheckInFrequency::every6Months), c.frequency) << c.lang;
        EXPECT_EQ(releaseWindowDaysText(m, 1), c.one) << c.lang;
        EXPECT_EQ(releaseWindowDaysText(m, 14), c.many) << c.lang;
        // Only the switch is changed, so the text in brackets comes from the default frequency,
        // every six months. The summary puts the frequency's own label into the sentence of its
        // language.
        EXPECT_EQ(checkInsSummary(m, defaultDeliverySettings().copyWith({.checkInsEnabled = true})), c.on) << c.lang;
        // Every value has a label of its own.
        QSet<QString> labels;
        // The labels of all three enumerations go into one set, so a text used twice is caught
        // even when the two values belong to different enumerations.
        for (const auto& one : deliveryTriggerWireNames())
            labels.insert(deliveryTriggerLabel(m, one.value));
        for (const auto& one : deliveryTimingWireNames())
            labels.insert(deliveryTimingLabel(m, one.value));
        for (const auto& one : checkInFrequencyWireNames())
            labels.insert(checkInFrequencyLabel(m, one.value));
        // Twelve is the number of values in the three lists together. Two equal labels would give
        // 11, and a new value changes the number here. An empty label would still count as one,
        // which is why the next line looks for it separately.
        EXPECT_EQ(labels.size(), 12) << c.lang;
        EXPECT_FALSE(labels.contains(QString())) << c.lang;
    }
    EXPECT_EQ(checkInsSummary(lookupAppLocalizations(u"en"), defaultDeliverySettings()), QStringLiteral("Off"));
}

TEST(SecurityDeliveryRules, TheHandleStandsAtTheNearestEndOfAStoredCountOutsideTheRange)
{
    // Pairs of stored count and handle position, on a scale from 1 to 30: 45 goes to 30, and 0 and
    // -3 go to 1. INT64_MAX shows that the limit is applied to the full 64-bit number: cut down to
    // 32 bits first, it would become -1 and land on 1 instead of 30.
    const std::pair<std::int64_t, int> cases[] = {{1, 1}, {14, 14}, {30, 30}, {45, 30}, {0, 1}, {-3, 1}, {INT64_MAX, 30}};
    for (const auto& [days, handle] : cases)
        EXPECT_EQ(releaseWindowHandle(days), handle) << days;
}

TEST(SecurityDeliveryRules, TrustedPeopleAreTheGrantsNotRevokedInStoreOrder)
{
    // The role type also serves as the id, so ids made here are not always unique; the expected
    // list below depends on order and recipient, not on ids.
    auto role = [](const char* recipient, const char* type, const char* status = "active") {
        DemoAccessRole r;
        r.id = QString::fromLatin1(type);
        r.recipientId = QString::fromLatin1(recipient);
        r.roleType = QString::fromLatin1(type);
        r.status = QString::fromLatin1(status);
        return DemoRecord<DemoAccessRole>(r);
    };
    // The relationship is optional on purpose: a missing one and an empty one are different
    // values, and the expected list below tells them apart.
    auto recipient = [](const char* id, const char* name, std::optional<QString> relationship) {
        DemoRecipient r;
        r.id = QString::fromLatin1(id);
        r.name = QString::fromLatin1(name);
        r.relationship = std::move(relationship);
        return DemoRecord<DemoRecipient>(r);
    };
    DemoSurfaceState state;
    EXPECT_TRUE(trustedPeople(state, QStringLiteral("Trusted person")).isEmpty());
    // A list with nothing but revoked grants gives the same answer as no grants at all.
    state.accessRoles = {role("a", "Notary", "revoked")};
    EXPECT_TRUE(trustedPeople(state, QStringLiteral("Trusted person")).isEmpty());

    // Two recipients share the id "a"; the first one in the list is the one that counts, so
    // "Second Ana" must not appear in the result.
    state.recipients = {recipient("a", "Ana", QStringLiteral("Sister")), recipient("b", "Bo", QString()),
                        recipient("a", "Second Ana", std::nullopt)};
    state.accessRoles = {role("nobody", "Notary"), role("a", "Accountant", "paused"), role("b", "Lawyer / Legal Counsel"),
                         role("a", "Trustee", "revoked"), role("a", "notary")};
    // Five grants go in and four people come out, in the grants' order. "nobody" has no recipient
    // and gets the fallback name with no relationship. The paused Accountant stays, as only
    // revoked grants are dropped. Bo's empty relationship stays an empty text and does not turn
    // into a missing one. The revoked Trustee is left out.
    const QList<TrustedPerson> expected{
        {QStringLiteral("Trusted person"), QStringLiteral("Notary"), true, std::nullopt},
        {QStringLiteral("Ana"), QStringLiteral("Accountant"), false, QStringLiteral("Sister")},
        {QStringLiteral("Bo"), QStringLiteral("Lawyer / Legal Counsel"), true, QString()},
        // The legal role types match exactly.
        {QStringLiteral("Ana"), QStringLiteral("notary"), false, QStringLiteral("Sister")},
    };
    EXPECT_EQ(trustedPeople(state, QStringLiteral("Trusted person")), expected);
    // Pins the size of the list that decides who may request activation, so that adding or
    // removing a type there shows up in this test.
    EXPECT_EQ(legalRoleTypes().size(), 6);
}

TEST(SecurityDeliveryRules, TheStatusLineWaitsForEverySaveAndHoldsAFailureUntilALaterSaveSucceeds)
{
    using Line = SaveStatus::Line;
    // The tracker without page or clock. `started` hands out a token for one save, `finished`
    // reports that token's result, and `cleared` stands for the end of the delay that a save sets
    // off.
    SaveStatus s;
    EXPECT_EQ(s.line(), Line::Saved);
    const auto first = s.started();
    const auto second = s.started();
    // The first save is done and the delay is over, yet the line may not say saved while another
    // save runs. Once that one fails, the failure shows at once, with no further `cleared`.
    s.finished(first, true);
    s.cleared();
    EXPECT_EQ(s.line(), Line::Saving); // the second still runs
    s.finished(second, false);
    EXPECT_EQ(s.line(), Line::Failed);
    // A save started before the failed one does not clear it; a later one does.
    const auto third = s.started();
    // Here the delay ends before the save does, the reverse of the first case; the line then
    // changes as soon as the save has finished.
    s.cleared();
    s.finished(third, true);
    EXPECT_EQ(s.line(), Line::Saved);
    // What counts is the order in which saves start, not the order in which they end. The fourth
    // succeeds after the fifth has failed, but it carries older settings, so its success says
    // nothing about the change that was lost.
    const auto fourth = s.started();
    const auto fifth = s.started();
    s.finished(fifth, false);
    s.finished(fourth, true);
    s.cleared();
    EXPECT_EQ(s.line(), Line::Failed);
}

TEST(SecurityDeliveryRules, ThePathsLeadToTheirPagesInTheRouteTable)
{
    struct Case {
        QString path;
        const char* type;
        const char* mode;
    };
    // A null mode means that the parameter is not looked at for this path. The paths come from the
    // same Routes functions, so a renamed route that the table does not know fails here.
    const Case cases[] = {
        {QStringLiteral("/fr") + Routes::accessRoles(), "AccessRolesScreen", nullptr},
        {QStringLiteral("/fr") + Routes::findProfessional(QStringLiteral("verifier")), "FindProfessionalScreen", "verifier"},
        {QStringLiteral("/fr") + Routes::releaseWindowDelivery(), "DeliverySimulationScreen", nullptr},
    };
    for (const Case& c : cases) {
        // The language is simply put in front, so each path from Routes has to begin with a slash
        // of its own; without it "/fr" and the path would run together into one segment.
        ASSERT_TRUE(c.path.startsWith(QStringLiteral("/fr/"))) << c.path.toStdString();
        const std::optional<RouteMatch> match = matchRoute(Location::parse(c.path), emptyStoreRouteSources());
        // The last level is the innermost page, the one the path finally opens. The assertion has
        // to come before the lines below, which follow the pointer.
        ASSERT_TRUE(match && match->levels.last().page) << c.path.toStdString();
        EXPECT_EQ(match->levels.last().page->type, QString::fromLatin1(c.type));
        EXPECT_EQ(match->locale, QStringLiteral("fr"));
        if (c.mode)
            EXPECT_EQ(match->levels.last().page->params.value(QStringLiteral("mode")).toString(), QString::fromLatin1(c.mode));
    }
}

// ---- the page

TEST(SecurityDeliveryPage, OpensOnThePersonalTabWithTheDefaultsAndEverythingSaved)
{
    Page p;
    // Unlocked before opening, as an owner would be; while signed out the page shows the locked
    // notice, and the check for its absence below would fail.
    p.unlock();
    p.open();
    EXPECT_EQ(p.t.scope->router().location(), QStringLiteral("/en/vault/security-delivery"));
    EXPECT_EQ(p.page()->tab(), QStringLiteral("personal"));
    EXPECT_TRUE(p.item("securityDeliveryPersonal"));
    EXPECT_FALSE(p.item("securityDeliveryBusiness"));
    EXPECT_FALSE(p.item("securityDeliveryLockedNotice"));
    EXPECT_EQ(p.status(), saved);
    EXPECT_EQ(p.item("securityDeliveryStatus")->property("color").value<QColor>(), QColor(0x34, 0xD3, 0x99));
    EXPECT_EQ(p.page()->working(), defaultDeliverySettings());
    EXPECT_EQ(p.item("securityDeliveryTrigger")->property("displayedLabel").toString(),
              QStringLiteral("Legal proof of death (default)"));
    EXPECT_EQ(p.text("securityDeliveryDays"), QStringLiteral("14 days"));
    // The recommendation stands beside the default of 14 days; the slider test shows it going away
    // at 15.
    EXPECT_TRUE(p.item("securityDeliveryRecommended"));
    // Each of these rows depends on a switch, a check box or a select entry that is not set in the
    // defaults.
    for (const char* hidden : {"securityDeliveryPreferredNotary", "securityDeliveryPlan", "securityDeliveryFrequency",
                               "securityDeliveryCheckInsWarning", "securityDeliveryProfessionalContact"})
        EXPECT_FALSE(p.item(hidden)) << hidden;
    EXPECT_EQ(p.summary(0), QStringLiteral("Legal proof of death (default)"));
    EXPECT_EQ(p.summary(1), QStringLiteral("0"));
    EXPECT_EQ(p.summary(2), QStringLiteral("All at once after verification"));
    EXPECT_EQ(p.summary(3), QStringLiteral("Off"));
    QQuickItem* column = p.item("securityDeliveryColumn");
    EXPECT_EQ(column->width(), 768);
    // Filling the controls with the loaded values must not pass for an edit: opening the page
    // alone starts no save.
    EXPECT_TRUE(p.service->saves.isEmpty());

    // The business tab keeps the personal working copy; a new opening starts
    // on the personal tab again.
    p.click("securityDeliveryTabPelloryPro");
    ASSERT_TRUE(p.probe->waitFor([&] { return p.item("pelloryDeliveryTab") != nullptr; }));
    EXPECT_FALSE(p.item("securityDeliveryPersonal"));
    p.t.scope->router().go(QStringLiteral("/en/vault/access-roles"));
    p.open();
    EXPECT_EQ(p.page()->tab(), QStringLiteral("personal"));

    // Every icon of the page is one of the icon set's.
    installDesignFonts();
    // The number expected is the glyphs that the name is shaped into: an icon font turns a name it
    // has into one glyph, while a name it lacks is spelled out in several letters. The fonts
    // therefore have to be installed first.
    for (const char* icon : {"shield", "group", "timer", "schedule", "description", "add", "play_arrow", "lock",
                             "warning_amber", "info", "check_circle", "error_outline", "apartment", "person", "check",
                             "chevron_right", "chevron_left"})
        EXPECT_EQ(tav::test::iconGlyphs(QString::fromLatin1(icon)), 1) << icon;
}

TEST(SecurityDeliveryPage, SettingsThatDoNotLoadShowOnlyTheFailure)
{
    Page p;
    p.service->failLoad = true;
    p.unlock();
    // The path is opened directly and not through open(), which waits for a page that is ready and
    // would time out here.
    p.t.scope->router().go(QStringLiteral("/en/vault/security-delivery"));
    ASSERT_TRUE(p.probe->waitFor([&] { return p.item("securityDeliveryError") != nullptr; }));
    EXPECT_EQ(p.text("securityDeliveryError"), QStringLiteral("Something went wrong. Please try again."));
    EXPECT_EQ(p.item("securityDeliveryError")->property("color").value<QColor>(), darkPalette().danger);
    for (const char* hidden : {"securityDeliveryTabs", "securityDeliveryPersonal", "securityDeliveryStatusLine",
                               "securityDeliveryLoading"})
        EXPECT_FALSE(p.item(hidden)) << hidden;
}

TEST(SecurityDeliveryPage, ConditionalRowsShowWhileTheirConditionHolds)
{
    // How the control is worked: a switch or a check box is clicked, a select has an entry chosen.
    enum Kind { Switch, Check, Select };
    struct Case {
        const char* control;
        Kind kind;
        int index; // of the select's entry that shows the rows
        std::vector<const char*> rows;
    };
    const Case cases[] = {
        {"securityDeliveryAllowNotarySwitch", Switch, 0, {"securityDeliveryPreferredNotary"}},
        {"securityDeliveryTiming", Select, 1, {"securityDeliveryPlan"}},
        {"securityDeliveryCheckInsSwitch", Switch, 0, {"securityDeliveryFrequency", "securityDeliveryCheckInsWarning"}},
        {"securityDeliverySummaryPdf", Check, 0, {"securityDeliveryProfessionalContact"}},
    };
    for (const Case& c : cases) {
        // A new page for each case, so that every case starts from the defaults and with an empty
        // list of saves.
        Page p;
        p.unlock();
        p.open();
        // For a switch or a check box a click flips the state, so `on` plays no part and the calls
        // have to alternate. For a select, off means entry 2 and not the default entry 0: the row
        // must go away for another choice too, not only on the way back to the start.
        auto toggle = [&](bool on) {
            if (c.kind == Select)
                p.probe->choose(p.combo(c.control), on ? c.index : 2, QuickProbe::By::Mouse);
            else
                p.click(c.control);
        };
        for (const char* row : c.rows)
            EXPECT_FALSE(p.item(row)) << row;
        toggle(true);
        for (const char* row : c.rows)
            EXPECT_TRUE(p.probe->waitFor([&] { return p.item(row) != nullptr; })) << row;
        toggle(false);
        for (const char* row : c.rows)
            EXPECT_TRUE(p.probe->waitFor([&] { return p.item(row) == nullptr; })) << row;
        // One save for turning the control on and one for turning it off; showing or hiding the
        // rows adds none.
        EXPECT_EQ(p.service->saves.size(), 2) << c.control;
    }

    // The notary's text stays in its field while the row is hidden.
    Page p;
    p.unlock();
    p.open();
    p.click("securityDeliveryAllowNotarySwitch");
    ASSERT_TRUE(p.probe->waitFor([&] { return p.input("securityDeliveryPreferredNotary") != nullptr; }));
    p.probe->type(p.input("securityDeliveryPreferredNotary"), QStringLiteral("Dupont"));
    p.click("securityDeliveryAllowNotarySwitch");
    ASSERT_TRUE(p.probe->waitFor([&] { return !p.item("securityDeliveryPreferredNotary"); }));
    // The text was saved while the row showed, and switching the permission off saves the settings
    // again with the text still in them. So it is kept in the settings themselves, not only in the
    // field.
    EXPECT_EQ(p.service->current.preferredNotary, QStringLiteral("Dupont"));
    EXPECT_FALSE(p.service->current.allowNotaryContact);
    p.click("securityDeliveryAllowNotarySwitch");
    ASSERT_TRUE(p.probe->waitFor([&] { return p.input("securityDeliveryPreferredNotary") != nullptr; }));
    EXPECT_EQ(p.input("securityDeliveryPreferredNotary")->property("text").toString(), QStringLiteral("Dupont"));

    // Check-ins show the frequency at its default, and the summary says so.
    p.click("securityDeliveryCheckInsSwitch");
    ASSERT_TRUE(p.probe->waitFor([&] { return p.item("securityDeliveryFrequency") != nullptr; }));
    EXPECT_EQ(p.item("securityDeliveryFrequency")->property("displayedLabel").toString(), QStringLiteral("Every 6 months"));
    EXPECT_EQ(p.summary(3), QStringLiteral("On (Every 6 months)"));
    // The contact's hint.
    p.click("securityDeliverySummaryPdf");
    ASSERT_TRUE(p.probe->waitFor([&] { return p.item("securityDeliveryProfessionalContact") != nullptr; }));
    EXPECT_EQ(p.item("securityDeliveryProfessionalContact")->property("hint").toString(), QStringLiteral("name@example.com"));
}

// The information and warning boxes, the summary box and the check rows are
// the design system's, the same the business tab shows.
TEST(SecurityDeliveryPage, ItsBoxesSummaryAndCheckRowsAreTheSharedOnes)
{
    // The page runs over the application's own service and nobody is signed in, so the locked
    // notice is there as the first of the three boxes expected below.
    Page p(QStringLiteral("en"), /*scripted=*/false);
    p.open();
    p.click("securityDeliveryCheckInsSwitch");
    ASSERT_TRUE(p.probe->waitFor([&] { return p.item("securityDeliveryCheckInsWarning") != nullptr; }));
    QQuickItem* personal = p.item("securityDeliveryPersonal");
    ASSERT_TRUE(personal);
    QStringList boxes;
    // Each box is noted by name with ":warning" added where that property is set, so one
    // comparison covers which boxes there are, their order and their look.
    for (QQuickItem* box : visibleAllMadeFrom(personal, "TavHelperBox"))
        boxes << box->objectName() + (box->property("warning").toBool() ? QStringLiteral(":warning") : QString());
    EXPECT_EQ(boxes, (QStringList{"securityDeliveryLockedNotice:warning", "securityDeliveryVerificationInfo",
                                  "securityDeliveryCheckInsWarning:warning"}));
    EXPECT_EQ(p.item("securityDeliveryLockedNotice")->property("icon").toString(), QStringLiteral("lock"));
    EXPECT_EQ(p.text("securityDeliveryCheckInsWarningText"),
              QStringLiteral("If you stop responding to several check-ins, Testavia may flag your vault for review "
                             "according to its procedures."));
    const QList<QQuickItem*> summaries = visibleAllMadeFrom(personal, "TavSummaryBox");
    // Exactly one, asserted before the first element is used.
    ASSERT_EQ(summaries.size(), 1);
    EXPECT_TRUE(visibleByName(summaries[0], QStringLiteral("securityDeliverySummary_3")));
    for (const char* check : {"securityDeliveryNotifyEmail", "securityDeliveryNotifyPortal", "securityDeliverySummaryPdf"})
        EXPECT_TRUE(madeFrom(p.item(check), "TavCheckBox")) << check;
}

TEST(SecurityDeliveryPage, TheSliderRunsOverWholeDaysAndShowsAStoredCountOutsideItsRange)
{
    {
        Page p;
        p.unlock();
        p.open();
        QQuickItem* slider = p.item("securityDeliverySlider");
        // The slider has to be in view and hold the keyboard focus, or the key presses below go to
        // another item.
        p.probe->reveal(slider);
        slider->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(p.probe->window(), Qt::Key_Right);
        ASSERT_TRUE(p.probe->waitFor([&] { return p.text("securityDeliveryDays") == u"15 days"; }));
        EXPECT_FALSE(p.item("securityDeliveryRecommended"));
        EXPECT_EQ(p.service->current.releaseWindowDays, 15);
        // From 15, fourteen presses reach 1 and the last two find the handle at its end. With the
        // one press to the right that makes 1 + 14 = 15 saves, not 17.
        for (int i = 0; i < 16; ++i)
            QTest::keyClick(p.probe->window(), Qt::Key_Left);
        ASSERT_TRUE(p.probe->waitFor([&] { return p.text("securityDeliveryDays") == u"1 day"; }));
        EXPECT_EQ(slider->property("value").toDouble(), 1.0);
        EXPECT_EQ(p.service->saves.size(), 15); // the steps down to 1; none past the end
        EXPECT_EQ(p.service->current.releaseWindowDays, 1);
    }
    // The text tells the stored number while the handle stands at the nearest end: 45 reads "45
    // days" with the handle at 30, and 0 reads "0 days" with the handle at 1.
    for (const auto& [stored, shown, handle] :
         {std::tuple{45, "45 days", 30.0}, std::tuple{0, "0 days", 1.0}}) {
        Page p;
        // Set before the page opens, because the page takes its settings from the service when it
        // loads.
        p.service->current.releaseWindowDays = stored;
        p.unlock();
        p.open();
        EXPECT_EQ(p.text("securityDeliveryDays"), QString::fromUtf8(shown));
        EXPECT_EQ(p.item("securityDeliverySlider")->property("value").toDouble(), handle);
        // Moving the handle to its end while loading must not be written back; otherwise just
        // looking at the page would turn a stored 45 into 30.
        EXPECT_TRUE(p.service->saves.isEmpty()) << stored;
    }
}

TEST(SecurityDeliveryPage, ThreeKeystrokesStartThreeSavesInOrderWithTheStatusTimeline)
{
    Page p;
    p.unlock();
    p.open();
    QQuickItem* details = p.input("securityDeliveryTriggerDetails");
    ASSERT_TRUE(details);
    p.probe->reveal(details);
    details->forceActiveFocus();
    QStringList timeline;
    // Two samples for each key, one right after the press and one 300 ms later, then a last one.
    // They fall at 0, 300, 300, 600, 600, 900 and 1200 ms, which gives the seven entries expected
    // below. The delay of 900 ms counts from the first press and is not started again by the later
    // ones.
    for (const char key : {'a', 'b', 'c'}) {
        QTest::keyClick(p.probe->window(), key);
        timeline.append(p.status());
        p.advance(300);
        timeline.append(p.status());
    }
    p.advance(300);
    timeline.append(p.status());
    // At 300, 600 and 900 ms the first keystroke's clearing has not come; at
    // 900 it has, though the last keystroke was 300 ms ago.
    EXPECT_EQ(timeline, (QStringList{saving, saving, saving, saving, saving, saved, saved}));
    QStringList details3;
    // Every press starts a save of its own with the whole text so far; none are joined, and they
    // arrive in the order typed.
    for (const auto& save : p.service->saves)
        details3.append(save->settings.triggerDetails);
    EXPECT_EQ(details3, (QStringList{"a", "ab", "abc"}));
    EXPECT_EQ(details->property("text").toString(), QStringLiteral("abc"));
}

TEST(SecurityDeliveryPage, ASaveHeldOpenKeepsSavingAndAFailureShowsUntilALaterSaveSucceeds)
{
    Page p;
    p.unlock();
    p.open();
    // Set before the click, since the service looks at it when the save starts.
    p.service->hold = true;
    p.click("securityDeliveryNotifyEmail");
    EXPECT_EQ(p.status(), saving);
    // The delay is over but the save still runs, so the line keeps saying that it is saving. The
    // further 5000 ms show that no time limit ends this.
    p.advance(900);
    EXPECT_EQ(p.status(), saving);
    p.advance(5000);
    EXPECT_EQ(p.status(), saving);
    // Ending the stream lets the waiting save go on. The delay has long passed, so the line
    // changes without another step of the clock, once the event loop has resumed the call.
    p.service->saves.last()->release->end();
    ASSERT_TRUE(p.probe->waitFor([&] { return p.status() == saved; }));

    p.service->hold = false;
    p.service->failNext = true;
    p.click("securityDeliveryNotifyPortal");
    // With `hold` off the service throws without waiting, yet the line still says that it is
    // saving; the failure is expected only after the delay.
    EXPECT_EQ(p.status(), saving);
    p.advance(900);
    ASSERT_TRUE(p.probe->waitFor([&] { return p.status() == failed; }));
    EXPECT_EQ(p.item("securityDeliveryStatus")->property("color").value<QColor>(), darkPalette().danger);
    p.probe->reveal(p.item("securityDeliveryStatus"));
    p.save(QStringLiteral("failure-line.png"));
    // The working copy keeps the change.
    EXPECT_FALSE(p.page()->working()->notifyPortal);

    // Flips the box back, which starts a later save. The failure was meant for one save only, so
    // this one succeeds and takes the failure off the line.
    p.click("securityDeliveryNotifyPortal");
    p.advance(900);
    ASSERT_TRUE(p.probe->waitFor([&] { return p.status() == saved; }));
}

TEST(SecurityDeliveryPage, WhileLockedTheNoticeShowsNothingIsWrittenAndNothingClaimsToBe)
{
    // The application's own service is needed here: the scripted one knows nothing of being signed
    // in and would report a save.
    Page p(QStringLiteral("en"), /*scripted=*/false);
    p.open();
    EXPECT_TRUE(p.item("securityDeliveryLockedNotice"));
    // The line is read at four moments: on opening, after typing, after the switch, and after the
    // delay. The text for a finished save may not appear at any of them, not even for a moment
    // before the last one settles.
    QStringList lines{p.status()};
    QQuickItem* details = p.input("securityDeliveryTriggerDetails");
    p.probe->type(details, QStringLiteral("x"));
    lines.append(p.status());
    p.click("securityDeliveryAllowTrustedSwitch");
    lines.append(p.status());
    p.advance(900);
    lines.append(p.status());
    EXPECT_FALSE(lines.contains(saved)) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("Changes are not saved while you are signed out"));
    // Held in memory by the service, written nowhere.
    EXPECT_TRUE(p.page()->working()->allowTrustedActivation);
    // Flushed first, so that a write still waiting would have arrived before the two checks. The
    // first looks at the open preferences, the second at a store opened anew over the file.
    test::await(p.t.scope->preferences().flush());
    EXPECT_FALSE(p.t.scope->preferences().contains(DeliverySettingsKeys::stored));
    EXPECT_FALSE(p.t.reopen()->contains(DeliverySettingsKeys::stored));
    // Back to the top, where the notice stands, so that the picture shows it.
    p.item("securityDeliveryScroll")->setProperty("contentY", 0);
    p.save(QStringLiteral("locked-notice.png"));
}

TEST(SecurityDeliveryPage, TrustedPeopleFollowTheStoreAndTheirRowsOpenTheAccessRoles)
{
    Page p;
    p.unlock();
    DemoSurfaceController& store = p.surface();
    // The name holds markup on purpose: the row has to show the tags as typed, which the check of
    // the text format below confirms.
    const DemoRecipient ana = store.addRecipient({.name = QStringLiteral("<b>Ana</b>"), .relationship = QStringLiteral("Sister")});
    // Three grants for two rows: the revoked one is dropped, the Accountant belongs to Ana, and
    // the Notary's recipient has no record, so that row gets the general name.
    store.addAccessRole({.recipientId = QStringLiteral("gone"), .roleType = QStringLiteral("Trustee"), .status = QStringLiteral("revoked")});
    store.addAccessRole({.recipientId = ana.id, .roleType = QStringLiteral("Accountant"), .status = QStringLiteral("active")});
    store.addAccessRole({.recipientId = QStringLiteral("nobody"), .roleType = QStringLiteral("Notary"), .status = QStringLiteral("active")});
    p.open();
    ASSERT_TRUE(p.item("securityDeliveryPerson_0") && p.item("securityDeliveryPerson_1"));
    EXPECT_FALSE(p.item("securityDeliveryPerson_2"));
    EXPECT_FALSE(p.item("securityDeliveryNoTrusted"));
    auto line = [&](int row, const char* name) {
        QQuickItem* r = p.item(QStringLiteral("securityDeliveryPerson_%1").arg(row).toLatin1().constData());
        return visibleByName(r, QString::fromLatin1(name));
    };
    // Put in front by the store: the last added comes first.
    EXPECT_EQ(line(0, "personName")->property("text").toString(), QStringLiteral("Trusted person"));
    EXPECT_EQ(line(0, "personDetail")->property("text").toString(), QStringLiteral("Notary"));
    EXPECT_EQ(line(0, "personActivation")->property("text").toString(), QStringLiteral("May request activation"));
    EXPECT_EQ(line(1, "personName")->property("text").toString(), QStringLiteral("<b>Ana</b>"));
    EXPECT_EQ(line(1, "personName")->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_EQ(line(1, "personDetail")->property("text").toString(), QStringLiteral("Accountant · Sister"));
    EXPECT_EQ(line(1, "personActivation")->property("text").toString(), QStringLiteral("Cannot request activation"));
    EXPECT_EQ(p.summary(1), QStringLiteral("2"));

    // The store's changes reach the card while it shows.
    store.updateAccessRoleStatus(store.state().accessRoles.first()->id, QStringLiteral("revoked"));
    ASSERT_TRUE(p.probe->waitFor([&] { return p.summary(1) == u"1"; }));

    p.click("securityDeliveryPerson_0");
    ASSERT_TRUE(p.probe->waitFor([&] { return p.t.scope->router().location() == u"/en/vault/access-roles"; }));
}

TEST(SecurityDeliveryPage, TheButtonsLeadToTheirPagesInThePagesLanguage)
{
    const std::pair<const char*, const char*> cases[] = {
        {"securityDeliveryAddTrusted", "/fr/vault/access-roles"},
        {"securityDeliveryFindVerifier", "/fr/professional/find?mode=verifier"},
        {"securityDeliveryViewSimulation", "/fr/release-window/delivery"},
    };
    // A fresh French page for each button, since each click leaves the page. The expected location
    // carries the language in front and, for the verifier, the query as well.
    for (const auto& [button, path] : cases) {
        Page p(QStringLiteral("fr"));
        p.unlock();
        p.open(QStringLiteral("fr"));
        p.click(button);
        EXPECT_TRUE(p.probe->waitFor([&] { return p.t.scope->router().location() == QString::fromLatin1(path); }))
            << button << " " << p.t.scope->router().location().toStdString();
    }
}

TEST(SecurityDeliveryPage, AReopenedPageShowsTheSettingsSavedSince)
{
    Page p;
    p.unlock();
    p.open();
    p.probe->type(p.input("securityDeliveryTriggerDetails"), QStringLiteral("letter"));
    p.probe->choose(p.combo("securityDeliveryTrigger"), 2, QuickProbe::By::Keyboard);
    // Left without moving the clock: the saves started with the edits themselves, so none of them
    // may depend on the delay of the status line or on the page staying open.
    p.t.scope->router().go(QStringLiteral("/en/vault/access-roles"));
    // The old page has to be gone first, or open() could find it still ready and the checks would
    // read its fields instead of newly loaded ones.
    ASSERT_TRUE(p.probe->waitFor([&] { return p.page() == nullptr; }));
    p.open();
    EXPECT_EQ(p.input("securityDeliveryTriggerDetails")->property("text").toString(), QStringLiteral("letter"));
    EXPECT_EQ(p.item("securityDeliveryTrigger")->property("displayedLabel").toString(),
              QStringLiteral("Manual activation request by trusted person"));
    // The new page counts only its own saves, so it starts out as saved although the clock never
    // reached the end of the earlier delay.
    EXPECT_EQ(p.status(), saved);
}

// ---- the business tab

namespace {

// Stands for the business tab: records what it is given, in order, and lets
// the test call its two callbacks.
const QByteArray businessDouble = R"(
import QtQuick
Item {
    objectName: "businessDouble"
    property var given: []
    property string locale
    property var settings
    property var changeSettings
    property var matrix
    property var changeMatrix
    implicitHeight: 40
    onLocaleChanged: given.push("locale")
    onSettingsChanged: given.push("settings")
    onChangeSettingsChanged: given.push("changeSettings")
    onMatrixChanged: given.push("matrix")
    onChangeMatrixChanged: given.push("changeMatrix")
}
)";

// A signed-in page whose business tab can be replaced by the double above. The component is made
// from the probe's engine; as a member of the derived type it is destroyed before the probe and so
// before that engine.
struct BusinessPage : Page {
    BusinessPage()
    {
        unlock();
        component = std::make_unique<QQmlComponent>(&probe->engine());
        component->setData(businessDouble, QUrl());
    }
    void openTab()
    {
        open();
        QQuickItem* screen = item("securityDeliveryScreen");
        ASSERT_TRUE(screen);
        // Set while the personal tab is showing, so the first click on the business tab already
        // builds the double.
        screen->setProperty("businessTab", QVariant::fromValue(component.get()));
        click("securityDeliveryTabPelloryPro");
        ASSERT_TRUE(probe->waitFor([&] { return item("businessDouble") != nullptr; }));
    }
    QQuickItem* tab() const { return item("businessDouble"); }
    // Calls one of the functions the page handed to the tab, as the tab would from QML. The value
    // first becomes a script value of the same engine, so the page gets maps and lists in the form
    // that QML passes.
    void call(const char* callback, const QVariant& value)
    {
        QJSValue fn = tab()->property(callback).value<QJSValue>();
        ASSERT_TRUE(fn.isCallable()) << callback;
        fn.call({probe->engine().toScriptValue(value)});
    }
    // One part of what the store holds, "settings" or "matrix". It follows the pointer without a
    // check, so it may be used only once something has been stored.
    OrderedJson stored(const char* part) { return surface().state().pelloryDelivery->toJson()[part]; }
    // The stored text of the whole customer surface, or nothing if none has been written;
    // comparing it before and after shows whether anything in it was rewritten.
    std::optional<QString> document() { return t.scope->preferences().getString(customerSurfaceKey); }

    std::unique_ptr<QQmlComponent> component;
};

// Goes through JSON text, so the expected value has the same variant types that the page passes to
// QML. Objects become maps sorted by key, so the order of the keys plays no part in a comparison.
QVariant variantOf(const OrderedJson& json)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(json.dump())).toVariant();
}

} // namespace

TEST(SecurityDeliveryBusiness, TheTabIsGivenFiveValuesAndItsChangesAreWrittenToTheStore)
{
    BusinessPage p;
    PelloryProSettings before;
    before.triggers = {QStringLiteral("business_inactivity")};
    // Stored before the tab opens, because the tab's working copies are taken from the store at
    // that point.
    p.surface().setPelloryDelivery(FreeJson(OrderedJson{{"r1", {"Legal"}}}), FreeJson(before.toJson()));
    p.openTab();
    // Each value arrives once and in this order. A value set twice would appear twice, so the list
    // also shows that the tab is not first given empty settings and then the real ones.
    EXPECT_EQ(p.tab()->property("given").toStringList(),
              (QStringList{"locale", "settings", "changeSettings", "matrix", "changeMatrix"}));
    EXPECT_EQ(p.tab()->property("locale").toString(), QStringLiteral("en"));
    EXPECT_EQ(p.tab()->property("settings").toMap(), variantOf(before.toJson()).toMap());
    EXPECT_EQ(p.tab()->property("matrix").toMap(), (QVariantMap{{"r1", QStringList{"Legal"}}}));
    // Taken once: a later change of the store does not reach the working copies.
    p.surface().setPelloryDelivery(FreeJson(OrderedJson{{"r9", {"Other"}}}), FreeJson(PelloryProSettings{}.toJson()));
    EXPECT_EQ(p.tab()->property("settings").toMap(), variantOf(before.toJson()).toMap());
    EXPECT_EQ(p.tab()->property("matrix").toMap(), (QVariantMap{{"r1", QStringList{"Legal"}}}));

    PelloryProSettings changed = before;
    changed.confirmationRule = QStringLiteral("all");
    changed.ownerConfirmed = true;
    p.call("changeSettings", variantOf(changed.toJson()));
    EXPECT_EQ(p.status(), saving);
    // The store has the change as soon as the callback returns, while the status line still waits
    // for the write and the delay.
    EXPECT_EQ(p.stored("settings"), changed.toJson());
    // Only the part changed is given: the store's matrix stays as it is.
    EXPECT_EQ(p.stored("matrix"), (OrderedJson{{"r9", {"Other"}}}));
    // The changed settings come back to the tab through its property, so what it shows is the
    // page's working copy and not a copy of its own.
    EXPECT_EQ(p.tab()->property("settings").toMap(), variantOf(changed.toJson()).toMap());

    // "r2" with an empty list has to be stored as an empty array; it may not be dropped or become
    // null.
    p.call("changeMatrix", QVariantMap{{"r1", QStringList{"Legal", "Finance"}}, {"r2", QStringList{}}});
    EXPECT_EQ(p.stored("matrix"), (OrderedJson{{"r1", {"Legal", "Finance"}}, {"r2", OrderedJson::array()}}));
    EXPECT_EQ(p.stored("settings"), changed.toJson());
    // The write has to end as well as the delay: the flush takes care of the first, the clock of
    // the second.
    test::await(p.surface().flush());
    p.advance(900);
    ASSERT_TRUE(p.probe->waitFor([&] { return p.status() == saved; }));
}

TEST(SecurityDeliveryBusiness, AFailedStoreWriteShowsTheFailureLine)
{
    // Changes of this tab go to the customer-surface store and not to the scripted service, so
    // `failNext` has no effect on them and the write itself has to be made to fail.
    BusinessPage p;
    p.openTab();
    // The preference file cannot be replaced while its path is a folder.
    ASSERT_TRUE(QDir().mkdir(p.t.prefsPath()));
    p.call("changeSettings", variantOf(PelloryProSettings{.ownerConfirmed = true}.toJson()));
    p.advance(900);
    ASSERT_TRUE(p.probe->waitFor([&] { return p.status() == failed; }));
    // With the empty folder gone the path is free again, and the next change, a later save, takes
    // the failure off the line.
    ASSERT_TRUE(QDir().rmdir(p.t.prefsPath()));
    p.call("changeSettings", variantOf(PelloryProSettings{}.toJson()));
    p.advance(900);
    ASSERT_TRUE(p.probe->waitFor([&] { return p.status() == saved; }));
}

TEST(SecurityDeliveryBusiness, AStoredMapOfTheWrongTypesOpensOnTheDefaultsAndStaysUntilAChange)
{
    BusinessPage p;
    // Valid JSON with the right keys but the wrong kinds of value: a text where a list of triggers
    // belongs, and an object where the confirmers' list belongs.
    const OrderedJson wrong = OrderedJson::parse(R"({"triggers":"x","confirmers":{}})");
    p.surface().setPelloryDelivery(std::nullopt, FreeJson(wrong));
    test::await(p.surface().flush());
    // The text to compare with later, read after the flush so that the wrong map is already in it.
    const std::optional<QString> before = p.document();
    ASSERT_TRUE(before);
    p.openTab();
    EXPECT_EQ(p.tab()->property("settings").toMap(), variantOf(PelloryProSettings{}.toJson()).toMap());
    // The personal tab works.
    p.click("securityDeliveryTabPersonal");
    p.click("securityDeliveryNotifyEmail");
    // The personal tab's change went to its own service, one save, and has no part in the customer
    // surface's document.
    EXPECT_EQ(p.service->saves.size(), 1);
    // The surface is flushed first, then the preferences under it, so a rewrite set off by opening
    // the tab would be in the document by the time it is compared.
    test::await(p.surface().flush());
    test::await(p.t.scope->preferences().flush());
    EXPECT_EQ(p.document(), before);
    EXPECT_EQ(p.stored("settings"), wrong);

    p.click("securityDeliveryTabPelloryPro");
    ASSERT_TRUE(p.probe->waitFor([&] { return p.tab() != nullptr; }));
    // The first real change replaces the stored map as a whole: the result is the defaults with
    // this one value set, and nothing of the wrong entries is carried over.
    p.call("changeSettings", variantOf(PelloryProSettings{.ownerConfirmed = true}.toJson()));
    EXPECT_EQ(p.stored("settings"), PelloryProSettings{.ownerConfirmed = true}.toJson());
}
