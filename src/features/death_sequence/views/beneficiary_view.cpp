/*
 * Builds what the beneficiaries' portal shows for a stage and a chosen beneficiary as one plain
 * value, and rebuilds it whole whenever an input changes. Stateless functions pick the sections,
 * item texts, icons and entry fields, and beneficiaryPortal joins them into a BeneficiaryPortal.
 * BeneficiaryViewModel listens to the record and the entry store once attach has connected them;
 * each signal leads to refresh, which replaces the portal, then the two row models, then emits
 * changed. Choosing a beneficiary only writes to the record, so the new choice reaches the view
 * through the record's own signal.
 */
#include "features/death_sequence/views/beneficiary_view.h"

#include "core/scope_registry.h"
#include "features/death_sequence/data/demo_death_controller.h"
#include "features/death_sequence/data/demo_death_state.h"
#include "features/death_sequence/death_sequence_scope.h"
#include "features/death_sequence/views/ds_kit.h"
#include "l10n/app_localizations.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <algorithm>
#include <array>

namespace tav {

namespace {

// Every message key here is this text plus a suffix, so "SealedTitle" is looked up as
// "demoDeathSequenceBeneficiaryViewSealedTitle".
const QString prefix = QStringLiteral("demoDeathSequenceBeneficiaryView");

QString text(const AppLocalizations& messages, const char* key) { return messages.text(prefix + QLatin1String(key)); }

QString format(const AppLocalizations& messages, const char* key, const QHash<QString, QString>& args)
{
    return messages.format(prefix + QLatin1String(key), args);
}

// hasContent tells deliveryItemTexts whether to look up a "…Content" message; an item marked false
// must not ask for one.
struct KnownItem {
    const char* key;
    bool hasContent;
};

// The items of the cast's deliveries; their texts are messages named after
// the key ("devikaLetter": …ItemDevikaLetterTitle, …Summary, …Content).
constexpr std::array<KnownItem, 10> knownItems{{
    {"devikaLetter", true},
    {"devikaBtcSeed", false},
    {"devikaInstructions", true},
    {"vikramBusinessDocs", true},
    {"vikramLetter", true},
    {"vikramBuySellAgreement", true},
    {"ngoziPhotoAlbum", true},
    {"ngoziLetter", true},
    {"ishaniLetterFromFather", true},
    {"nikhilLetterFromFather", true},
}};

constexpr int firstDeliveryStage = 10;
constexpr int deliveryCompleteStage = 11;
constexpr qsizetype shownFieldLimit = 8;

// A data value's text form; none for an absent or null value.
std::optional<QString> valueText(const OrderedJson& data, const char* key)
{
    if (!data.is_object())
        return std::nullopt;
    const auto it = data.find(key);
    // The end test has to come first, since the iterator may be dereferenced only when the key was
    // found.
    if (it == data.end() || it->is_null())
        return std::nullopt;
    return demoTextForm(*it);
}

} // namespace

// With five deliveries, -3 gives 0 and 7 gives 4. The list must hold at least one delivery: an
// empty one would put the upper bound at -1, below the lower bound, which std::clamp does not
// allow.
int clampedBeneficiaryIndex(int index) { return std::clamp(index, 0, int(demoBeneficiaryDeliveries().size()) - 1); }

// An exact, case-sensitive match on the id; the result picks between the "Child" and "Other"
// wordings of the promise and the lead-in.
bool isChildBeneficiary(const QString& beneficiaryId)
{
    return beneficiaryId == u"ishani" || beneficiaryId == u"nikhil";
}

// The names are also read back in this class: screen() looks for "sealed" and chipShown() for
// "chip", so renaming a section means changing those too. The chip is tied to stage 11 exactly,
// while the delivery sections appear for any stage from 10 up.
QStringList beneficiarySections(int stage)
{
    if (stage < firstDeliveryStage)
        return {QStringLiteral("cycler"), QStringLiteral("sealed")};
    QStringList sections{QStringLiteral("cycler")};
    if (stage == deliveryCompleteStage)
        sections << QStringLiteral("chip");
    sections << QStringLiteral("letter") << QStringLiteral("items") << QStringLiteral("entries")
             << QStringLiteral("closing");
    return sections;
}

DeliveryItemTexts deliveryItemTexts(const AppLocalizations& messages, const QString& itemKey)
{
    for (const KnownItem& item : knownItems) {
        // The key must match in case as well, unlike in iconForItemKey, which lowers it first.
        if (itemKey != QLatin1String(item.key))
            continue;
        // Only the first letter is raised: "devikaLetter" becomes "DevikaLetter", giving the
        // suffixes "ItemDevikaLetterTitle" and "ItemDevikaLetterSummary".
        const QString name = prefix + QStringLiteral("Item") + itemKey.left(1).toUpper() + itemKey.mid(1);
        DeliveryItemTexts texts{messages.text(name + QStringLiteral("Title")),
                                messages.text(name + QStringLiteral("Summary")), std::nullopt};
        if (item.hasContent)
            texts.content = messages.text(name + QStringLiteral("Content"));
        return texts;
    }
    return {itemKey, QString(), std::nullopt};
}

QString iconForItemKey(const QString& itemKey)
{
    // The patterns below are compared with the lowered key, so a new one must be written in lower
    // case. The first match wins: a key holding both "business" and "letter" would get the
    // briefcase.
    const QString key = itemKey.toLower();
    if (key.contains(u"btcseed"))
        return QStringLiteral("account_balance_wallet");
    if (key.contains(u"photoalbum"))
        return QStringLiteral("image");
    if (key.contains(u"business") || key.contains(u"buysell"))
        return QStringLiteral("work_outline");
    if (key.contains(u"letter"))
        return QStringLiteral("favorite_border");
    return QStringLiteral("description");
}

bool isWalletSeedItem(const QString& itemKey) { return itemKey.toLower().contains(u"btcseed"); }

QString demoRecoveryPhrase()
{
    return QStringLiteral("harvest glacier mint torch lemon fossil puzzle dolphins canyon wheat velvet sunlight");
}

QString entryCategory(const FreeJson& data)
{
    // Only an absent or null "assetCategory" falls through to "documentType"; a present one is
    // used even when its text is empty.
    if (std::optional<QString> asset = valueText(data.json(), "assetCategory"))
        return *asset;
    return valueText(data.json(), "documentType").value_or(QString());
}

QString entryCategoryIcon(const QString& category)
{
    const QString lower = category.toLower();
    // Tested before "business", so a category naming both a business and a wallet gets the wallet
    // icon.
    if (lower.contains(u"crypt") || lower.contains(u"wallet"))
        return QStringLiteral("account_balance_wallet");
    if (lower.contains(u"business"))
        return QStringLiteral("work_outline");
    return QStringLiteral("description");
}

QString humanizeEntryKey(const QString& key)
{
    QString out;
    // The worst case is a key made only of capitals, where each character gains a space.
    out.reserve(key.size() * 2);
    for (const QChar c : key) {
        // Each capital is split off on its own, so "taxID" reads "Tax I D". A key that starts with
        // a capital gets a leading space, and the upper-casing below then acts on that space.
        if (c >= u'A' && c <= u'Z')
            out += u' ';
        out += c;
    }
    if (!out.isEmpty())
        out[0] = out[0].toUpper();
    return out;
}

QList<DeliveredField> deliveredFields(const FreeJson& data)
{
    QList<DeliveredField> fields;
    if (!data.json().is_object())
        return fields;
    for (const auto& [name, value] : data.json().items()) {
        // The limit counts the fields kept, not those looked at, so skipped ones do not use up a
        // place.
        if (fields.size() == shownFieldLimit)
            break;
        const QString key = QString::fromStdString(name);
        if (value.is_null() || key == u"attachments" || key.startsWith(u'_'))
            continue;
        const QString shown = demoTextForm(value);
        if (shown.isEmpty())
            continue;
        fields << DeliveredField{key, humanizeEntryKey(key), shown};
    }
    return fields;
}

// The entries are copied out, so the result stays valid when the store's list changes later.
QList<DemoVaultEntry> assignedEntries(const DemoList<DemoVaultEntry>& entries, const QString& beneficiaryId)
{
    QList<DemoVaultEntry> out;
    for (const DemoRecord<DemoVaultEntry>& entry : entries)
        if (entry->assignedRecipientIds.contains(beneficiaryId))
            out << entry.value();
    return out;
}

BeneficiaryPortal beneficiaryPortal(const AppLocalizations& messages, int stage, int activeIndex,
                                    std::optional<std::int64_t> lawyerAuthorizedAt,
                                    const DemoList<DemoVaultEntry>& entries)
{
    BeneficiaryPortal p;
    p.index = clampedBeneficiaryIndex(activeIndex);
    // The index was clamped just above, which makes both the cast and the element access valid for
    // any stored number.
    const DemoBeneficiaryDelivery& who = demoBeneficiaryDeliveries()[std::size_t(p.index)];
    p.beneficiaryId = who.id;
    p.fullName = who.fullName;
    p.initials = dsInitials(who.fullName);
    p.relation = relationshipLabel(messages, who.relation).toLower();
    p.child = isChildBeneficiary(who.id);
    p.sections = beneficiarySections(stage);
    const QString name = QStringLiteral("fullName");
    p.cyclerLabel = format(messages, "CyclerLabel",
                           {{QStringLiteral("n"), QString::number(p.index + 1)},
                            {QStringLiteral("count"), QString::number(demoBeneficiaryDeliveries().size())},
                            {name, p.fullName}});
    p.sealedTitle = format(messages, "SealedTitle", {{name, p.fullName}});
    p.sealedBody = format(messages, "SealedBody", {{name, p.fullName}});
    // Built at every stage, even when no time is recorded; whether it is seen depends on "chip"
    // being among the sections.
    p.chipText = format(messages, "DeliveryComplete",
                        {{QStringLiteral("timestamp"), dsLeftToRight(messages, dsTimestamp(lawyerAuthorizedAt))}});
    p.deliveredTo = format(messages, "DeliveredTo", {{name, p.fullName}, {QStringLiteral("relation"), p.relation}});
    p.promise = text(messages, p.child ? "PromiseChild" : "PromiseOther");
    p.leadIn = text(messages, p.child ? "LeadInChild" : "LeadInOther");
    if (who.estimatedValue)
        p.estimatedValue = format(messages, "EstimatedValue", {{QStringLiteral("value"), *who.estimatedValue}});

    // One row per key, in the delivery's order. The seed test is made once so that the row's flag
    // and its button label cannot disagree. An item without content gets an empty excerpt.
    for (const QString& key : who.itemKeys) {
        const DeliveryItemTexts texts = deliveryItemTexts(messages, key);
        const bool seed = isWalletSeedItem(key);
        p.items << DeliveryItemRow{key,
                                   who.id,
                                   texts.title,
                                   texts.summary,
                                   texts.content.value_or(QString()),
                                   iconForItemKey(key),
                                   seed,
                                   text(messages, seed ? "Reveal" : "Open")};
    }
    for (const DemoVaultEntry& entry : assignedEntries(entries, who.id)) {
        const QString category = entryCategory(entry.data);
        p.entries << DeliveredEntryRow{entry.id,         who.id, entry.title, category, entryCategoryIcon(category),
                                       deliveredFields(entry.data)};
    }
    return p;
}

// The row models are created before refresh runs, because refresh fills them. This first run has
// no record or store yet, so it uses the default state and no entries.
BeneficiaryViewModel::BeneficiaryViewModel(QObject* parent)
    : QObject(parent), m_items(GadgetListModel::of<DeliveryItemRow>(this)),
      m_entries(GadgetListModel::of<DeliveredEntryRow>(this))
{
    refresh();
}

void BeneficiaryViewModel::attach(DemoDeathController& store, DemoSurfaceController& surface)
{
    // Drops every earlier connection from the old pair; without this, attaching again would leave
    // the old objects triggering refreshes, or double them for the same object.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    if (m_surface)
        disconnect(m_surface, nullptr, this, nullptr);
    m_store = &store;
    m_surface = &surface;
    connect(&store, &DemoDeathController::stageChanged, this, &BeneficiaryViewModel::refresh);
    connect(&store, &DemoDeathController::activeBeneficiaryIdxChanged, this, &BeneficiaryViewModel::refresh);
    connect(&store, &DemoDeathController::lawyerAuthorizedAtChanged, this, &BeneficiaryViewModel::refresh);
    connect(&surface, &DemoSurfaceController::vaultEntriesChanged, this, &BeneficiaryViewModel::refresh);
    // The signals report only later changes, so the present values are read once here.
    refresh();
}

// QML calls this after the initial properties are set, so m_scopes can be read here but not in the
// constructor. With no registry the model stays unattached and keeps showing the default state.
void BeneficiaryViewModel::componentComplete()
{
    if (ScopeRegistry* registry = registryOf(m_scopes, "walkthrough-beneficiaries"))
        attach(registry->get<DeathSequenceScope>().demoDeath(), registry->get<SurfaceScope>().demoSurface());
}

void BeneficiaryViewModel::setMessages(MessageSet* messages)
{
    if (m_messages == messages)
        return;
    m_messages = messages;
    // Refreshed before the signal, so handlers of messagesChanged already read texts in the new
    // language.
    refresh();
    Q_EMIT messagesChanged();
}

QString BeneficiaryViewModel::screen() const
{
    return m_portal.sections.contains(QStringLiteral("sealed")) ? QStringLiteral("sealed")
                                                                : QStringLiteral("delivered");
}

// The index is passed on as given, and the portal clamps whatever the record holds when it reads
// it. Before attach this does nothing.
void BeneficiaryViewModel::show(int index)
{
    if (m_store)
        m_store->setActiveBeneficiary(index);
}

void BeneficiaryViewModel::refresh()
{
    const AppLocalizations& messages = dsMessagesOf(m_messages);
    // m_store and m_surface are QPointers that turn null when their object is destroyed, so a
    // later refresh falls back to the default state and an empty list.
    const DemoDeathState& state = m_store ? m_store->state() : defaultDemoDeathState();
    const DemoList<DemoVaultEntry> entries = m_surface ? m_surface->state().vaultEntries : DemoList<DemoVaultEntry>{};
    m_portal = beneficiaryPortal(messages, state.stage, state.activeBeneficiaryIdx, state.lawyerAuthorizedAt, entries);
    // Both models are filled before changed is emitted, so a handler finds rows that belong to the
    // same beneficiary as the texts.
    m_items->setRows(m_portal.items);
    m_entries->setRows(m_portal.entries);
    Q_EMIT changed();
}

} // namespace tav
