#include "features/legal/data/legal_readiness.h"

#include "core/background.h"
#include "core/scope_registry.h"
#include "features/vault/data/vault_repository.h"
#include "features/vault/vault_scope.h"
#include "platform/preference_store.h"
#include "platform/stored_object.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QJsonObject>
#include <QQmlEngine>

#include <algorithm>

namespace tav {

namespace {

const QString kDocumentType = QStringLiteral("documentType");

QString key(const char* text) { return QString::fromLatin1(text); }

} // namespace

bool ReadinessItem::isSatisfiedBy(const VaultEntry& entry) const
{
    if (entry.sectionId != key(kLegalDocumentsSection) || entry.schemaSlug != editorSchema)
        return false;
    const std::optional<QString> type = entry.data.get(kDocumentType);
    return type && acceptedTypes.contains(*type);
}

const QList<ReadinessItem>& readinessItems()
{
    using C = ReadinessCategory;
    using I = ReadinessImportance;
    static const QString legal = QStringLiteral("edit-legal-document");
    static const QList<ReadinessItem> items = {
        {QStringLiteral("will"), C::testamentary, I::critical, legal,
         {QStringLiteral("Last will and testament"), QStringLiteral("DIFC will (UAE)"), QStringLiteral("ADGM will (UAE)"),
          QStringLiteral("Islamic succession arrangement (Wasiyya)"), QStringLiteral("Codicil")}},
        {QStringLiteral("poa"), C::legalAuthority, I::critical, legal,
         {QStringLiteral("Power of attorney - property and finance"), QStringLiteral("Power of attorney - personal care"),
          QStringLiteral("Enduring / lasting power of attorney"), QStringLiteral("Mandate in case of incapacity")}},
        {QStringLiteral("healthcare"), C::healthcare, I::critical, legal,
         {QStringLiteral("Living will / medical directives"), QStringLiteral("Healthcare proxy"),
          QStringLiteral("DNR / POLST order")}},
        {QStringLiteral("trust"), C::legalAuthority, I::important, legal, {QStringLiteral("Trust deed")}},
        {QStringLiteral("beneficiary"), C::financial, I::critical, legal,
         {QStringLiteral("Beneficiary designation form"), QStringLiteral("Life insurance designation form"),
          QStringLiteral("Retirement account beneficiary designation"), QStringLiteral("Transfer on death deed")}},
        {QStringLiteral("insurance"), C::financial, I::important, QStringLiteral("edit-financial-document"),
         {QStringLiteral("Life insurance policy"), QStringLiteral("Disability or critical illness policy")}},
        {QStringLiteral("digital_access"), C::digital, I::important, legal,
         {QStringLiteral("Digital asset directive"), QStringLiteral("Cryptocurrency succession plan")}},
        {QStringLiteral("business_succession"), C::business, I::recommended, legal,
         {QStringLiteral("Business shareholder agreement"), QStringLiteral("Business buy-sell agreement")}},
    };
    return items;
}

int LegalReadinessState::done() const
{
    int n = 0;
    for (const ReadinessItem& item : readinessItems())
        n += m_documented.contains(item.id) ? 1 : 0;
    return n;
}

int LegalReadinessState::score() const
{
    const int total = int(readinessItems().size());
    // Halves up: (done × 200 + total) / (2 × total) in whole numbers.
    return (done() * 200 + total) / (2 * total);
}

QList<ReadinessItem> LegalReadinessState::missing() const
{
    QList<ReadinessItem> out;
    for (const ReadinessItem& item : readinessItems())
        if (!m_documented.contains(item.id))
            out.append(item);
    return out;
}

int LegalReadinessState::criticalMissing() const
{
    int n = 0;
    for (const ReadinessItem& item : missing())
        n += item.importance == ReadinessImportance::critical ? 1 : 0;
    return n;
}

QList<std::pair<ReadinessCategory, QList<ReadinessItem>>> LegalReadinessState::grouped() const
{
    QList<std::pair<ReadinessCategory, QList<ReadinessItem>>> groups;
    for (const ReadinessItem& item : readinessItems()) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == item.category; });
        if (it == groups.end())
            groups.append({item.category, {item}});
        else
            it->second.append(item);
    }
    return groups;
}

QStringList documentedItems(const QList<VaultEntry>& entries)
{
    QStringList ids;
    for (const ReadinessItem& item : readinessItems())
        if (std::any_of(entries.begin(), entries.end(), [&](const VaultEntry& e) { return item.isSatisfiedBy(e); }))
            ids.append(item.id);
    return ids;
}

QString encodeLegalReadiness(const QStringList& documented)
{
    QStringList parts;
    for (const ReadinessItem& item : readinessItems())
        if (documented.contains(item.id))
            parts.append(QLatin1Char('"') + item.id + QStringLiteral("\":true"));
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

QStringList decodeLegalReadiness(const QString& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return {};
    const QJsonObject object = doc.object();
    QStringList ids;
    for (const ReadinessItem& item : readinessItems()) {
        const QJsonValue value = object.value(item.id);
        if (value.isBool() && value.toBool())
            ids.append(item.id);
    }
    return ids;
}

LegalReadiness::LegalReadiness(PreferenceStore& store, QObject* parent)
    : QObject(parent), m_store(store)
{
    m_written = m_store.getString(key(kLegalReadinessKey));
    m_state = LegalReadinessState(decodeLegalReadiness(m_written.value_or(QString())));
    connect(&m_query, &LiveQueryBase::changed, this, [this] {
        // Loading and failure keep the last set.
        const AsyncValue<QStringList>& value = m_query.value();
        if (value.status() != AsyncValue<QStringList>::Status::Data)
            return;
        LegalReadinessState next(value.value());
        if (!(next == m_state)) {
            m_state = std::move(next);
            Q_EMIT changed();
        }
        // The readers have the set; the file follows.
        persist(m_state.documented());
    });
}

void LegalReadiness::persist(const QStringList& documented)
{
    const StoredObject stored = StoredObject::read(m_store.getString(key(kLegalReadinessKey)));
    if (!stored.understood)
        return; // not ours to overwrite: a later version's, or damaged
    QStringList known;
    for (const ReadinessItem& item : readinessItems())
        known.append(item.id);
    const QString text = stored.withUnknownMembers(encodeLegalReadiness(documented), known);
    if (m_written == text)
        return;
    m_written = text;
    // The store changes its memory and queues the file's write before this
    // returns; the failure is told only while this object lives.
    runInBackground(m_store.setString(key(kLegalReadinessKey), text), this,
                    {QStringLiteral("legal-readiness"), [this, text](const QString& error) {
                         // Unknown now what the file holds: the next answer writes again.
                         if (m_written == text)
                             m_written.reset();
                         Q_EMIT writeFailed(error);
                     }});
}

void LegalReadiness::follow(std::shared_ptr<VaultRepository> repository)
{
    ChangeStream* changes = &repository->changes();
    m_query.follow(
        [repository]() -> QCoro::Task<QStringList> {
            const SectionListing listing = co_await repository->entriesForSection(key(kLegalDocumentsSection));
            co_return documentedItems(listing.entries);
        },
        changes);
}

LegalScope::LegalScope(ScopeRegistry& scope) : m_readiness(scope.get<PreferenceStore>())
{
    VaultScope& vault = scope.get<VaultScope>();
    QObject::connect(&vault, &VaultScope::repositoryChanged, &m_readiness,
                     [this, &vault] { m_readiness.follow(vault.repository()); });
    m_readiness.follow(vault.repository());
}

LegalReadinessQml::LegalReadinessQml(LegalReadiness& readiness, QObject* parent)
    : QObject(parent), m_readiness(readiness)
{
    connect(&m_readiness, &LegalReadiness::changed, this, &LegalReadinessQml::changed);
}

LegalReadinessQml* LegalReadinessQml::create(QQmlEngine* engine, QJSEngine*)
{
    return new LegalReadinessQml(ScopeRegistry::fromEngine(engine).get<LegalScope>().readiness());
}

} // namespace tav
