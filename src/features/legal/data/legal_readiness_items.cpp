/*
 * Matches the vault's entries against a fixed table of key legal documents, and turns the
 * resulting set of ids into stored JSON text and back. Matching, encoding and decoding each walk
 * the table from top to bottom, so their output is in table order whatever the order of the input,
 * and ids outside the table are dropped. Each item also gives the route where its document is
 * recorded.
 */
#include "features/legal/data/legal_readiness_items.h"

#include "navigation/routes.h"
#include "vaultdata/entry_schemas.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>

namespace tav {

namespace {

const QString kDocumentType = QStringLiteral("documentType");

QString key(const char* text) { return QString::fromLatin1(text); }

} // namespace

bool ReadinessItem::isSatisfiedBy(const VaultEntry& entry) const
{
    // The schema is part of the match: "Life insurance policy" counts for the insurance item only
    // under edit-financial-document, not under the legal schema.
    if (entry.sectionId != key(kLegalDocumentsSection) || entry.schemaSlug != editorSchema)
        return false;
    // An entry without a document type satisfies no item.
    const std::optional<QString> type = entry.data.get(kDocumentType);
    return type && acceptedTypes.contains(*type);
}

QString ReadinessItem::route(const std::function<EntrySchemaPtr(const QString&)>& schemaBySlug) const
{
    const QString section = key(kLegalDocumentsSection);
    if (!schemaBySlug(editorSchema))
        return Routes::vaultSection(section);
    // value(0) gives an empty string for an item without accepted types, where indexing would be
    // out of range.
    return Routes::newEntryOfType(section, editorSchema, acceptedTypes.value(0));
}

QString ReadinessItem::route() const { return route([](const QString& slug) { return tav::schemaBySlug(slug); }); }

const QList<ReadinessItem>& readinessItems()
{
    using C = ReadinessCategory;
    using I = ReadinessImportance;
    static const QString legal = QStringLiteral("edit-legal-document");
    // Built on the first call and shared by reference afterwards. The ids are also the keys of the
    // stored object, so renaming one makes decodeLegalReadiness() miss the mark saved under the
    // old id.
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

QStringList documentedItems(const QList<VaultEntry>& entries)
{
    QStringList ids;
    // One matching entry is enough and further ones add nothing: two wills still give a single
    // "will".
    for (const ReadinessItem& item : readinessItems())
        if (std::any_of(entries.begin(), entries.end(), [&](const VaultEntry& e) { return item.isSatisfiedBy(e); }))
            ids.append(item.id);
    return ids;
}

QString encodeLegalReadiness(const QStringList& documented)
{
    QStringList parts;
    // Walking the table instead of the argument fixes the order and removes duplicates: poa, will,
    // poa becomes {"will":true,"poa":true}. Ids are written without escaping, so a table id must
    // not contain quotes or backslashes.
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
        // A missing key, false, the number 1 and the string "true" all leave the item
        // undocumented.
        if (value.isBool() && value.toBool())
            ids.append(item.id);
    }
    return ids;
}

} // namespace tav
