// The business part of the vault export: what it reads from the
// customer-surface store and the wizard drafts, and the export's JSON and CSV
// forms holding it (golden files; TAV_UPDATE_GOLDEN=1 writes them anew).
#include "features/inbox/inbox_scope.h"
#include "features/pellory/data/business_wizard_controller.h"
#include "features/pellory/data/pellory_export.h"
#include "features/pellory/data/pellory_pro_settings.h"
#include "features/pellory/pellory_scope.h"
#include "later_sealer.h"
#include "support/golden_file.h"
#include "support/manual_clock.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "vaultdata/vault_repository.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tav;
using tav::test::await;
using tav::test::LaterSealer;
using tav::test::TestScope;
using Json = nlohmann::ordered_json;

namespace {

// Lists an object's member names in the order they are held. Json is the ordered kind, so
// comparing the list checks order as well as presence; plain nlohmann::json would hand the names
// back sorted.
QStringList keysOf(const Json& object)
{
    QStringList out;
    for (const auto& [key, value] : object.items())
        out << QString::fromStdString(key);
    return out;
}

// Gives the preference key of a wizard's draft, so "hr" becomes testavia.wizard.hr. Sealed drafts
// use it twice, for sealing and for storing, so both get the same text.
QString draftKey(const char* slug) { return QStringLiteral("testavia.wizard.") + QLatin1String(slug); }

// The store's state: an archived business vault beside the default one, a
// business and a personal recipient, a delivery configuration.
const char* storedState = R"({
  "recipients": [
    {"id": "r-home", "scope": "personal", "name": "Sam", "created_at": "2024-01-01T00:00:00.000Z"},
    {"id": "r-biz", "scope": "business", "name": "Omar Haddad", "email": "omar@example.org", "company": "Harbor, Ltd.",
     "role": "Co-owner", "delivery_sections": ["Financial", "Legal"], "metadata": {"imported": true},
     "created_at": "2024-01-03T10:00:00.000Z"},
    {"id": "r-odd", "scope": "Business", "name": "Not quite", "created_at": "2024-01-04T00:00:00.000Z"}
  ],
  "businessVaults": [
    {"id": "biz-default", "user_id": "demo-user-00000000-0000-0000-0000-000000000001", "business_name": "Pellory Pro",
     "created_at": "1970-01-01T00:00:00.000Z", "order_index": 0, "welcome_seen": true},
    {"id": "bv-2", "user_id": "demo-user", "business_name": "Old Mill", "business_type": "retail",
     "created_at": "2024-01-02T09:00:00.000Z", "archived": true, "archive_reason": "Sold", "order_index": 1}
  ],
  "pelloryDelivery": {"settings": {"triggers": ["inactivity"], "inactivityPeriod": "6m", "confirmers": [],
                      "confirmationRule": "any_one", "verifiers": [], "ownerConfirmed": true},
                      "matrix": {"r-biz": ["Financial"]}}
})";

// Holds a scope whose preferences contain storedState plus the drafts a test passes in. The values
// are completed inside the initialiser of t because TestScope takes them on construction.
struct Business {
    explicit Business(QHash<QString, PreferenceStore::Value> values = {})
        : t([&] {
              // Stores the text {"state":{...},"version":10}. insert replaces an entry passed
              // under the same key, so storedState wins. Json::parse throws if the literal above
              // becomes malformed.
              values.insert(customerSurfaceKey,
                            QString::fromStdString(Json{{"state", Json::parse(storedState)}, {"version", 10}}.dump()));
              return values;
          }())
    {
    }
    BusinessPart part() { return await(buildPelloryVaultExport(t.scope->registry())); }

    TestScope t;
};

// A vault without entries.
class EmptyRepository final : public VaultRepository {
public:
    // Reads answer with empty results, not errors, so an export over this repository has no
    // entries and its content comes from the business part.
    QCoro::Task<SectionListing> entriesForSection(QString) override { co_return SectionListing{}; }
    QCoro::Task<std::optional<VaultEntry>> entryById(QString) override { co_return std::nullopt; }
    // The writing methods are plain functions, not coroutines, so they throw at the call itself
    // and not at a later co_await. An export that tried to change the vault would run into the
    // exception.
    QCoro::Task<VaultEntry> create(NewVaultEntry) override { throw std::logic_error("read only"); }
    QCoro::Task<VaultEntry> update(QString, QList<AttachmentRef>, EntryData, QString) override
    {
        throw std::logic_error("read only");
    }
    QCoro::Task<void> remove(QString) override { throw std::logic_error("read only"); }
    QCoro::Task<QHash<QString, int>> sectionCounts() override { co_return QHash<QString, int>{}; }
    QCoro::Task<QList<VaultEntry>> recentActivity() override { co_return QList<VaultEntry>{}; }
};

// Returns the golden file's content; actual is passed along so that the file can be written from
// it in update mode. The comparing is left to the caller.
QByteArray golden(const QString& name, const QByteArray& actual)
{
    return test::goldenFile(QStringLiteral(TAV_GOLDEN_DIR), name, actual);
}

} // namespace

TEST(BusinessExport, NothingStoredGivesTheFiveKeys)
{
    TestScope t;
    // This overload takes a reader function and a surface state and returns at once, with no
    // await. The reader answers nullopt for each key, as a store without drafts would.
    const BusinessPart part = buildPelloryVaultExport([](const QString&) { return std::optional<QString>(); }, DemoSurfaceState{});
    // Comparing the dumped text pins the member order and the empty forms: [] for the lists, {}
    // for settings, matrix and sections, not null or a missing member.
    EXPECT_EQ(part.dump(), R"({"format":"testavia-pellory-pro-export","businessVaults":[],"businessRecipients":[],)"
                           R"("deliveryRules":{"settings":{},"matrix":{}},"sections":{}})");
}

TEST(BusinessExport, StoreRecordsInTheirOwnEncodings)
{
    Business b;
    const BusinessPart part = b.part();
    EXPECT_EQ(keysOf(part), (QStringList{"format", "businessVaults", "businessRecipients", "deliveryRules", "sections"}));
    ASSERT_EQ(part["businessVaults"].size(), 2u);
    const Json& archived = part["businessVaults"][1];
    EXPECT_EQ(archived["archived"], true);
    EXPECT_EQ(archived["archive_reason"], "Sold");
    // description is not among the stored members of bv-2, so the vault is not copied through as
    // raw JSON: the list shows the members and order of the record's own encoding.
    EXPECT_EQ(keysOf(archived), (QStringList{"id", "user_id", "business_name", "business_type", "description",
                                             "created_at", "archived", "archive_reason", "order_index", "welcome_seen"}));
    // Only the scope "business", exactly.
    ASSERT_EQ(part["businessRecipients"].size(), 1u);
    // r-home is personal and r-odd has "Business" with a capital, so r-biz alone remains of the
    // three.
    EXPECT_EQ(part["businessRecipients"][0]["id"], "r-biz");
    EXPECT_EQ(keysOf(part["businessRecipients"][0]),
              (QStringList{"id", "scope", "name", "email", "relationship", "phone", "preferred_language", "notes", "company",
                           "role", "delivery_sections", "metadata", "created_at"}));
    EXPECT_EQ(part["deliveryRules"], Json::parse(storedState)["pelloryDelivery"]);
}

TEST(BusinessExport, SectionsAreTheDraftsThatParseInTableOrder)
{
    // The drafts come out of table order and cover the ways to be left out: legal is cut off,
    // operations is empty, financial holds a bool instead of text, and continuity is valid JSON
    // but no slug of the section table. None of them stops the others from being exported.
    Business b({{draftKey("destroy"), QStringLiteral(R"({"1":{"papers":[{"what":"diaries"}]}})")},
                {draftKey("legal"), QStringLiteral(R"({"1":{"contracts":[)")},
                {draftKey("continuity"), QStringLiteral(R"({"1":{}})")},
                {draftKey("operations"), QStringLiteral("")},
                {draftKey("hr"), QStringLiteral("12")},
                {draftKey("business-overview"), QStringLiteral(R"({"2":{"x":[]},"1":{"y":[]}})")},
                {draftKey("financial"), true}});
    const BusinessPart part = b.part();
    const Json& sections = part["sections"];
    EXPECT_EQ(keysOf(sections), (QStringList{"business-overview", "hr", "destroy"}));
    // As stored: plain JSON, member order kept, nothing checked.
    EXPECT_EQ(sections["business-overview"].dump(), R"({"2":{"x":[]},"1":{"y":[]}})");
    // A bare number is valid JSON, so it passes: parsing is the test, not the shape of a draft.
    EXPECT_EQ(sections["hr"], 12);
}

// With a sealer that answers on a later turn, as the native core does, a
// wizard controller made by the export opens its draft only a moment later:
// the export waits for every section's, used before or not.
TEST(BusinessExport, ReadsTheDraftsOfWizardsNobodyOpened)
{
    auto sealer = std::make_shared<LaterSealer>();
    QHash<QString, PreferenceStore::Value> stored;
    // Each text carries its own slug, so a draft filed under the wrong section would show.
    for (const char* slug : {"business-overview", "financial", "destroy"}) {
        const QString text = QStringLiteral(R"({"1":{"a":[{"f":"%1"}]}})").arg(QLatin1String(slug));
        stored.insert(draftKey(slug), await(sealValue(sealer, draftKey(slug), text)));
    }
    // The scope gets the same sealer that sealed the drafts, through its options, before any
    // controller is made.
    TestScope t(stored, [&sealer](AppScopeOptions& options) { options.deviceSealer = sealer; });
    // One of them already open.
    await(t.scope->feature<PelloryScope>().businessWizardController(QStringLiteral("financial")).flush());
    const BusinessPart part = await(buildPelloryVaultExport(t.scope->registry()));
    const Json& sections = part["sections"];
    // Financial's controller existed before the export and the other two did not; finding all
    // three shows that new ones are waited for and an open one is not skipped.
    EXPECT_EQ(keysOf(sections), (QStringList{"business-overview", "financial", "destroy"}));
    EXPECT_EQ(sections["destroy"].dump(), R"({"1":{"a":[{"f":"destroy"}]}})");
}

TEST(BusinessExport, TheExportCarriesThePartInItsJsonAndCsv)
{
    Business b({{draftKey("financial"), QStringLiteral(R"({"1":{"banks":[{"name":"First Harbor","iban":"GB00"}]}})")},
                {draftKey("legal"), QStringLiteral("not json")}});
    // A clock set by hand gives the exporter the same time in each run, which golden files
    // compared byte for byte need.
    ManualClock clock(1'709'251'200'000);
    auto exporter = std::make_shared<VaultExportService>(std::make_shared<EmptyRepository>(), nullptr, clock, nullptr);
    const QByteArray json = await(exporter->buildExportJson({}, b.part(), {}));
    EXPECT_EQ(json, golden(QStringLiteral("business_export.json"), json));
    const QByteArray csv = await(exporter->buildCsv({}, b.part(), {}));
    EXPECT_EQ(csv, golden(QStringLiteral("business_export.csv"), csv));
    // The summary has no golden file; two excerpts are looked for instead, the heading and a
    // section's line with its slug and compact JSON.
    const QByteArray summary = await(exporter->buildSummary({}, b.part(), {}));
    EXPECT_TRUE(summary.contains("=== Pellory Pro (business) ===\n")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("- Business sections:\n  financial: {\"1\":{\"banks\":[{\"name\":\"First Harbor\""))
        << summary.toStdString();
}
