// The import of business recipients from the personal vault: the pool of
// candidates, the list's filter, the configure step's suggestions and choices,
// the import into the customer-surface store of a scope, and the dialog on the
// business recipients page in the root view.
#include "app/router/router.h"
#include "design/snack_messenger.h"
#include "features/pellory/recipients/business_recipients_page.h"
#include "features/pellory/recipients/import_from_personal.h"
#include "invitation_records.h"
#include "prefs/preferences.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/personal_recipients_source.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QCoroSignal>
#include <QCoroTask>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using namespace tav::test;

namespace {

DemoRecipient person(const char* id, const char* name, std::optional<QString> email,
                     std::optional<QString> relationship = std::nullopt)
{
    DemoRecipient r;
    r.id = QString::fromLatin1(id);
    r.name = QString::fromUtf8(name);
    r.email = std::move(email);
    r.relationship = std::move(relationship);
    return r;
}

QStringList idsOf(const QList<DemoRecipient>& list)
{
    QStringList ids;
    for (const DemoRecipient& r : list)
        ids.append(r.id);
    return ids;
}

// The ids of the candidates listed.
QStringList idsOf(const GadgetListModel* rows)
{
    QStringList ids;
    for (const TavTickRowData& r : rows->rows<TavTickRowData>())
        ids.append(r.key);
    return ids;
}

// The ids of the people configured.
QStringList personIdsOf(const GadgetListModel* people)
{
    QStringList ids;
    for (const ImportPersonRow& p : people->rows<ImportPersonRow>())
        ids.append(p.personId);
    return ids;
}

QString lineOf(const GadgetListModel* rows, int i) { return rows->row<TavTickRowData>(i).line; }

// A source answering a fixed list, or nothing (as a failed or locked one does).
class FixedSource : public PersonalRecipientsSource {
public:
    explicit FixedSource(QList<DemoRecipient> records) : m_records(std::move(records)) {}
    QCoro::Task<QList<DemoRecipient>> personalRecipients() override
    {
        ++calls;
        QList<DemoRecipient> copy = m_records;
        co_return copy;
    }
    int calls = 0;

private:
    QList<DemoRecipient> m_records;
};

QList<DemoRecipient> gathered(const QList<DemoRecipient>& store, PersonalRecipientsSource* source)
{
    QList<DemoRecipient> out;
    bool done = false;
    QCoro::Task<QList<DemoRecipient>> task = gatherPersonalPool(store, source);
    task.then([&](QList<DemoRecipient> pool) {
        out = std::move(pool);
        done = true;
    });
    EXPECT_TRUE(done) << "a source that answers at once gives the pool at once";
    return out;
}

} // namespace

TEST(ImportFromPersonalPool, StoreRecordsFirstThenOthersNotAlreadyTaken)
{
    const QList<DemoRecipient> store = {person("p-1", "Anna Field", QStringLiteral("Anna@Home.Example")),
                                        person("p-2", "Dana Brook", std::nullopt),
                                        person("repo-7", "Stored Seven", QStringLiteral("seven@home.example"))};
    struct Case {
        const char* what;
        QList<DemoRecipient> others;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"same e-mail in other letters and with blanks: the store's",
         {person("repo-1", "Anna F.", QStringLiteral("  anna@HOME.example "))},
         {"p-1", "p-2", "repo-7"}},
        {"an id the store already has", {person("repo-7", "Other Seven", QStringLiteral("other@home.example"))},
         {"p-1", "p-2", "repo-7"}},
        {"no e-mail never collides by e-mail",
         {person("repo-8", "No Mail", std::nullopt), person("repo-9", "No Mail Either", QStringLiteral(" "))},
         {"p-1", "p-2", "repo-7", "repo-8", "repo-9"}},
        {"two listed with one e-mail: the first",
         {person("repo-10", "Ten", QStringLiteral("ten@home.example")),
          person("repo-11", "Ten Again", QStringLiteral("TEN@home.example"))},
         {"p-1", "p-2", "repo-7", "repo-10"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(idsOf(personalPool(store, c.others)), c.expected) << c.what;

    // The store's own record stays as it is.
    EXPECT_EQ(personalPool(store, cases[0].others).first().name, QStringLiteral("Anna Field"));
}

TEST(ImportFromPersonalPool, WithoutASourceOnlyTheStoreRecords)
{
    const QList<DemoRecipient> store = {person("p-1", "Anna Field", QStringLiteral("anna@home.example"))};
    EXPECT_EQ(idsOf(gathered(store, nullptr)), QStringList{"p-1"});
    FixedSource empty({});
    EXPECT_EQ(idsOf(gathered(store, &empty)), QStringList{"p-1"});
    FixedSource one({person("repo-3", "Three", QStringLiteral("three@home.example"))});
    EXPECT_EQ(idsOf(gathered(store, &one)), (QStringList{"p-1", "repo-3"}));
}

TEST(ImportFromPersonalFilter, Table)
{
    const QList<DemoRecipient> candidates = {
        person("p-1", "Anna Field", QStringLiteral("anna@home.example"), QStringLiteral("Sister")),
        person("p-2", "Dana Brook", std::nullopt, QStringLiteral("Family lawyer")),
        person("p-3", "Ivy Taken", QStringLiteral("IVY@corp.example")),
        person("p-4", "Jan Ono", QStringLiteral("jan@home.example")),
    };
    const QList<DemoRecipient> business = {person("b-1", "Ivy Chen", QStringLiteral("ivy@CORP.example")),
                                           person("b-2", "No Mail", std::nullopt)};
    struct Case {
        const char* search;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"", {"p-1", "p-2", "p-4"}},      // a business e-mail in any letter case hides; no e-mail never does
        {"  ANNA ", {"p-1"}},             // name, trimmed and in any letter case
        {"jan@", {"p-4"}},                // e-mail
        {"lawyer", {"p-2"}},              // relationship
        {"ivy", {}},                      // hidden whatever the search
        {"zzz", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(idsOf(personalCandidatesShown(candidates, business, QString::fromUtf8(c.search))), c.expected)
            << c.search;
}

TEST(ImportFromPersonalModel, SelectionKeptInTickOrderThroughTheSearch)
{
    ImportFromPersonalModel model({person("p-1", "Anna Field", QStringLiteral("anna@home.example")),
                                   person("p-2", "Dana Brook", std::nullopt, QStringLiteral("Brother"))},
                                  {}, {}, nullptr);
    ASSERT_EQ(model.rows()->rowCount(), 2);
    EXPECT_EQ(lineOf(model.rows(), 0), QStringLiteral("anna@home.example"));
    EXPECT_EQ(lineOf(model.rows(), 1), QStringLiteral("Brother"));

    model.goConfigure(); // nothing selected: stays
    EXPECT_EQ(model.step(), QStringLiteral("select"));
    model.toggle(QStringLiteral("p-2"));
    model.toggle(QStringLiteral("p-1"));
    model.setSearch(QStringLiteral("anna"));
    EXPECT_EQ(idsOf(model.rows()), QStringList{"p-1"});
    EXPECT_EQ(model.selected(), (QStringList{"p-2", "p-1"}));
    model.toggle(QStringLiteral("p-1"));
    model.toggle(QStringLiteral("p-1"));
    EXPECT_EQ(model.selected(), (QStringList{"p-2", "p-1"})) << "untick and tick again: at the end";
    EXPECT_EQ(model.selectedCount(), 2);
}

TEST(ImportFromPersonalModel, LineWithoutDetails)
{
    ImportFromPersonalModel model({person("p-1", "Bare", std::nullopt, QString())}, {}, {}, nullptr);
    EXPECT_EQ(lineOf(model.rows(), 0), QStringLiteral("-"));
    ImportFromPersonalModel both({person("p-1", "Both", QStringLiteral("b@x.example"), QStringLiteral("Aunt"))}, {},
                                 {}, nullptr);
    EXPECT_EQ(lineOf(both.rows(), 0), QStringLiteral("Aunt · b@x.example"));
}

TEST(ImportFromPersonalModel, ConfigureTable)
{
    ImportFromPersonalModel model({person("p-law", "Lee Law", QStringLiteral("lee@x.example"),
                                          QStringLiteral("Our family LAWYER")),
                                   person("p-none", "Nia None", std::nullopt)},
                                  {}, {}, nullptr);
    model.toggle(QStringLiteral("p-law"));
    model.toggle(QStringLiteral("p-none"));
    model.goConfigure();
    ASSERT_EQ(model.step(), QStringLiteral("configure"));
    EXPECT_EQ(model.stepNumber(), 2);
    const auto personOf = [&](const QString& id) {
        for (const ImportPersonRow& p : model.people()->rows<ImportPersonRow>())
            if (p.personId == id)
                return p;
        return ImportPersonRow();
    };
    EXPECT_EQ(personOf("p-law").role, QStringLiteral("Lawyer"));
    EXPECT_EQ(personOf("p-law").sections, QStringList{"Legal"});
    EXPECT_EQ(personOf("p-none").role, QStringLiteral("Other"));
    EXPECT_TRUE(personOf("p-none").sections.isEmpty());
    EXPECT_EQ(personIdsOf(model.people()), (QStringList{"p-law", "p-none"}));

    // A ticked section, then "Co-founder": the role's sections replace them.
    model.toggleSection(QStringLiteral("p-none"), QStringLiteral("HR"));
    model.toggleSection(QStringLiteral("p-law"), QStringLiteral("HR"));
    EXPECT_EQ(personOf("p-law").sections, (QStringList{"Legal", "HR"}));
    model.setRole(QStringLiteral("p-none"), QStringLiteral("Co-founder"));
    EXPECT_EQ(personOf("p-none").sections,
              (QStringList{"Business", "Operations", "Financial", "Legal", "Partners"}));
    model.setRole(QStringLiteral("p-law"), QStringLiteral("Not a role"));
    EXPECT_EQ(personOf("p-law").role, QStringLiteral("Lawyer"));

    // Back and Next again: the suggestions once more.
    model.back();
    EXPECT_EQ(model.step(), QStringLiteral("select"));
    EXPECT_EQ(model.selectedCount(), 2);
    model.goConfigure();
    EXPECT_EQ(personOf("p-law").sections, QStringList{"Legal"});
    EXPECT_EQ(personOf("p-none").role, QStringLiteral("Other"));
}

namespace {

struct Store {
    Store() : t(QHash<QString, PreferenceStore::Value>{}) {}
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    QList<DemoRecipient> business()
    {
        QList<DemoRecipient> out;
        for (const auto& r : surface().state().recipients)
            if (r->scope == u"business")
                out.append(*r);
        return out;
    }
    TestScope t;
};

} // namespace

TEST(ImportFromPersonalModel, ImportTable)
{
    const QList<DemoRecipient> people = {
        person("p-1", "Anna Field", QStringLiteral("anna@home.example"), QStringLiteral("Sister")),
        person("p-admin", "Olga Admin", QStringLiteral("Olga@Corp.Example")),
        person("repo-5", "Dana Brook", std::nullopt, QStringLiteral("Accountant friend")),
    };
    const QSet<QString> admins = {QStringLiteral("olga@corp.example")};
    struct Case {
        const char* what;
        QStringList ticks;
        QStringList written; // names, in order
        QString step;
    };
    const QList<Case> cases = {
        {"three with one administrator", {"repo-5", "p-admin", "p-1"}, {"Dana Brook", "Anna Field"}, "success"},
        {"only administrators", {"p-admin"}, {}, "configure"},
    };
    for (const Case& c : cases) {
        Store store;
        ImportFromPersonalModel model(people, {}, admins, &store.surface());
        for (const QString& id : c.ticks)
            model.toggle(id);
        model.goConfigure();
        model.runImport();
        EXPECT_EQ(model.step(), c.step) << c.what;
        QStringList names;
        for (const DemoRecipient& r : store.business())
            names.append(r.name);
        EXPECT_EQ(names.size(), c.written.size()) << c.what;
        for (const QString& name : c.written)
            EXPECT_TRUE(names.contains(name)) << c.what << " " << name.toStdString();
        if (c.step == u"success") {
            EXPECT_EQ(model.imported(), c.written.size());
            EXPECT_TRUE(model.error().isEmpty());
        } else {
            EXPECT_EQ(model.error(),
                      QStringLiteral("Every selected person is an Access & Roles admin - import skipped."));
        }
    }
}

TEST(ImportFromPersonalModel, TheWrittenRecordAndEmptySections)
{
    Store store;
    DemoRecipient anna = person("repo-9", "Anna Field", QStringLiteral("anna@home.example"), QStringLiteral("Sister"));
    anna.phone = QStringLiteral("+44 20 7946 0000");
    anna.preferredLanguage = QStringLiteral("French");
    anna.notes = QStringLiteral("personal notes");
    anna.company = QStringLiteral("Field Ltd");
    ImportFromPersonalModel model({anna}, {}, {}, &store.surface());
    model.toggle(QStringLiteral("repo-9"));
    model.goConfigure();
    model.setRole(QStringLiteral("repo-9"), QStringLiteral("Other")); // no sections
    model.runImport();
    ASSERT_EQ(model.step(), QStringLiteral("success"));
    const QList<DemoRecipient> written = store.business();
    ASSERT_EQ(written.size(), 1);
    const DemoRecipient& r = written.first();
    EXPECT_EQ(r.scope, QStringLiteral("business"));
    EXPECT_EQ(r.name, QStringLiteral("Anna Field"));
    EXPECT_EQ(r.email, QStringLiteral("anna@home.example"));
    EXPECT_EQ(r.phone, QStringLiteral("+44 20 7946 0000"));
    EXPECT_EQ(r.preferredLanguage, QStringLiteral("English"));
    EXPECT_EQ(r.role, QStringLiteral("Other"));
    EXPECT_TRUE(r.deliverySections.isEmpty());
    EXPECT_FALSE(r.company);
    EXPECT_FALSE(r.relationship);
    EXPECT_FALSE(r.notes);
    ASSERT_TRUE(r.metadata);
    EXPECT_EQ(r.metadata->json(), (OrderedJson{{"imported_from_personal", "repo-9"}}));
    EXPECT_FALSE(r.id.isEmpty());
    EXPECT_FALSE(r.createdAt.isEmpty());
}

namespace {

// A source that answers once released.
class HeldSource : public PersonalRecipientsSource {
public:
    QCoro::Task<QList<DemoRecipient>> personalRecipients() override
    {
        ++calls;
        QPointer<QObject> gate(&release);
        co_await qCoro(gate.data(), &QObject::objectNameChanged);
        QList<DemoRecipient> none;
        co_return none;
    }
    QObject release;
    int calls = 0;
};

// Personal records (one an administrator, one already a business recipient
// in other letters), a business recipient and the administrator's grant.
QHash<QString, PreferenceStore::Value> fixture(const QString& locale = QStringLiteral("en"), bool dark = true)
{
    DemoSurfaceState s;
    DemoRecipient anna = person("p-anna", "Anna Field", QStringLiteral("anna@home.example"), QStringLiteral("Sister"));
    anna.createdAt = QStringLiteral("2023-11-03T09:00:00.000Z");
    DemoRecipient lee = person("p-lee", "Lee Law", std::nullopt, QStringLiteral("Family lawyer"));
    lee.createdAt = QStringLiteral("2023-11-02T09:00:00.000Z");
    DemoRecipient taken = person("p-taken", "Ivy Again", QStringLiteral("IVY@corp.example"));
    taken.createdAt = QStringLiteral("2023-11-01T09:00:00.000Z");
    DemoRecipient ivy = person("b-ivy", "Ivy Chen", QStringLiteral("ivy@corp.example"));
    ivy.scope = QStringLiteral("business");
    ivy.role = QStringLiteral("Lawyer");
    ivy.createdAt = QStringLiteral("2023-11-01T09:00:00.000Z");
    s.recipients = {anna, lee, taken, ivy};
    return {{customerSurfaceKey, QString::fromStdString(s.toDocument())},
            {PrefKeys::locale, locale},
            {PrefKeys::themeMode, dark ? QStringLiteral("dark") : QStringLiteral("light")}};
}

struct Page {
    explicit Page(const QString& locale = QStringLiteral("en"), bool dark = true, QSize size = {1280, 900})
        : t(fixture(locale, dark), [](AppScopeOptions& o) { o.reduceMotion = true; }), probe(*t.scope, size)
    {
        t.scope->router().setDeveloperPages(false);
        probe.window()->setProperty("reducedMotion", true);
        EXPECT_TRUE(probe.idle());
        t.scope->router().go(QStringLiteral("/%1/vault/business-recipients").arg(locale));
        EXPECT_TRUE(probe.idle());
    }
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    QQuickItem* visible(const QString& name) const { return visibleByName(probe.window()->contentItem(), name); }
    // The dialog once it shows.
    QObject* dialog() const
    {
        if (!visible(QStringLiteral("importFromPersonalDialogContent")))
            return nullptr;
        return probe.window()->contentItem()->findChild<QObject*>(QStringLiteral("importFromPersonalDialog"));
    }
    QObject* model() const { return dialog() ? dialog()->property("model").value<QObject*>() : nullptr; }
    // Focus from the keyboard, then Return.
    void press(const QString& name)
    {
        QQuickItem* item = probe.waitItem(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        probe.reveal(item);
        item->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(probe.window(), Qt::Key_Return);
        EXPECT_TRUE(probe.idle());
    }
    void shot(const QString& name)
    {
        saveShot(probe, QStringLiteral(TAV_SHOTS_DIR), QStringLiteral("import-personal-") + name);
    }
    TestScope t;
    QuickProbe probe;
};

int dialogsIn(QQuickWindow* window)
{
    return int(window->contentItem()->findChildren<QObject*>(QStringLiteral("importFromPersonalDialog")).size());
}

} // namespace

TEST(ImportFromPersonalPage, PressesWhileThePoolIsGatheredOpenOneDialog)
{
    Page v;
    HeldSource source;
    BusinessRecipientsPage page;
    page.attach({.surface = &v.surface(),
                 .clock = v.t.clock.get(),
                 .clipboard = v.t.clipboard.get(),
                 .snacks = &v.t.scope->registry().get<SnackMessenger>(),
                 .linkBaseAddress = QStringLiteral("https://links.example"),
                 .ownerName = [] { return std::optional<QString>(); },
                 .personal = &source});
    page.openImport(v.probe.window()->contentItem());
    EXPECT_TRUE(page.gatheringImport());
    page.openImport(v.probe.window()->contentItem());
    EXPECT_EQ(source.calls, 1);
    EXPECT_TRUE(v.probe.idle());
    EXPECT_EQ(dialogsIn(v.probe.window()), 0) << "nothing shows while the pool is gathered";
    source.release.setObjectName(QStringLiteral("go"));
    EXPECT_TRUE(v.probe.waitFor([&] { return v.dialog() != nullptr; }));
    EXPECT_FALSE(page.gatheringImport());
    EXPECT_TRUE(v.probe.idle());
    EXPECT_EQ(dialogsIn(v.probe.window()), 1);
}

TEST(ImportFromPersonalPage, ImportBothFromTheKeyboardThenTheyAreNoLongerOffered)
{
    Page v;
    v.press(QStringLiteral("businessRecipientsImport"));
    ASSERT_TRUE(v.probe.waitFor([&] { return v.dialog() != nullptr; }));
    EXPECT_TRUE(v.probe.idle());
    EXPECT_EQ(v.visible(QStringLiteral("importRow_p-taken")), nullptr) << "a business e-mail in other letters";
    v.press(QStringLiteral("importRow_p-anna"));
    v.press(QStringLiteral("importRow_p-lee"));
    v.press(QStringLiteral("importNext"));
    ASSERT_EQ(v.model()->property("step").toString(), QStringLiteral("configure"));
    v.press(QStringLiteral("importRun"));
    ASSERT_EQ(v.model()->property("step").toString(), QStringLiteral("success"));
    QQuickItem* count = v.visible(QStringLiteral("importImportedCount"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->property("text").toString(), QStringLiteral("2 imported"));
    v.press(QStringLiteral("importDone"));
    EXPECT_TRUE(v.probe.waitFor([&] { return dialogsIn(v.probe.window()) == 0; }));

    int imported = 0;
    for (const auto& r : v.surface().state().recipients)
        if (r->scope == u"business" && r->metadata)
            ++imported;
    EXPECT_EQ(imported, 2);

    v.press(QStringLiteral("businessRecipientsImport"));
    ASSERT_TRUE(v.probe.waitFor([&] { return v.dialog() != nullptr; }));
    EXPECT_TRUE(v.probe.idle());
    EXPECT_EQ(v.visible(QStringLiteral("importRow_p-anna")), nullptr);
    EXPECT_NE(v.visible(QStringLiteral("importRow_p-lee")), nullptr) << "without an e-mail it is offered again";
}

TEST(ImportFromPersonalPage, Pictures)
{
    for (const bool dark : {true, false})
        for (const char* locale : {"en", "ar"}) {
            const QString base = QStringLiteral("%1-%2").arg(QString::fromLatin1(locale),
                                                             dark ? QStringLiteral("dark") : QStringLiteral("light"));
            SCOPED_TRACE(base.toStdString());
            Page v(QString::fromLatin1(locale), dark);
            v.shot(base + QStringLiteral("-page"));
            v.press(QStringLiteral("businessRecipientsImport"));
            ASSERT_TRUE(v.probe.waitFor([&] { return v.dialog() != nullptr; }));
            v.press(QStringLiteral("importRow_p-lee"));
            v.shot(base + QStringLiteral("-select"));
            v.press(QStringLiteral("importNext"));
            v.shot(base + QStringLiteral("-configure"));
            v.press(QStringLiteral("importRun"));
            v.shot(base + QStringLiteral("-success"));
        }
}
