/*
 * Derives what the vault overview shows from the surface store in one pass, recompute().
 * Construction, attach(), a new locale or kind and the store's changed signal all lead there, so
 * the figures, card rows and recent rows are replaced together. The free functions turn stored
 * time texts into ages and dates and list the categories. Without a store the pass runs over an
 * empty state, which gives default names, zero counts and "-" for the times.
 */
#include "features/vault_detail/vault_detail_model.h"

#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/pellory/pellory_sections.h"
#include "l10n/app_localizations.h"
#include "l10n/locales.h"
#include "navigation/routes.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/section_labels.h"
#include "vaultdata/vault_context.h"

#include <QHash>

#include <algorithm>

namespace tav {

namespace {

// The id each business section's card carries, by section key.
struct BusinessId {
    const char16_t* key;
    const char16_t* id;
};
const BusinessId kBusinessIds[] = {
    {u"businessOverview", u"business_overview"}, {u"operations", u"operations"},
    {u"financial", u"financial"},                {u"contractsLegal", u"contracts_legal"},
    {u"employeesHr", u"employees_hr"},           {u"suppliersPartners", u"suppliers_partners"},
    {u"digitalSystems", u"digital_systems"},     {u"destroy", u"pro_destroy"},
};

QString businessCategoryId(const PellorySection& section)
{
    // The id must equal the sectionId that stored entries carry, because recompute() finds each
    // card's count and label by it. A section the table lacks keeps its catalogue key as id.
    for (const BusinessId& b : kBusinessIds)
        if (section.key == QStringView(b.key))
            return QString::fromUtf16(b.id);
    return section.key;
}

// The numeric day, month and year order of each language, with what stands
// between them (the Arabic one marks each part right to left).
struct DatePattern {
    const char16_t* locale;
    const char16_t* pattern;
};
const DatePattern kDatePatterns[] = {
    {u"en", u"M/d/yyyy"},
    {u"fr", u"dd/MM/yyyy"},
    {u"es", u"d/M/yyyy"},
    {u"ar", u"d\u200F/M\u200F/yyyy"},
};

} // namespace

std::optional<QDateTime> parseStoredTime(const QString& text)
{
    // Blank text counts as no time, so callers have one empty case to handle.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QDateTime parsed = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(trimmed, Qt::ISODate);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

QString vaultDetailRelative(const AppLocalizations& messages, std::int64_t nowMs, const std::optional<QString>& time)
{
    const std::optional<QDateTime> parsed = time ? parseStoredTime(*time) : std::nullopt;
    if (!parsed)
        return QStringLiteral("-");
    // Both sides are milliseconds since the epoch in UTC, so the offset written in the text does
    // not shift the age.
    return elapsedTimeText(messages, nowMs - parsed->toMSecsSinceEpoch());
}

QString elapsedTimeText(const AppLocalizations& messages, std::int64_t elapsed)
{
    // Each unit is cut from the one before it: 5,400,000 ms is 90 minutes and reads as 1 hour, and
    // 45 days read as 1 month. There is no unit above months, so 400 days read as 13 months.
    if (elapsed < 60'000)
        return messages.text(QStringLiteral("vaultDetailPageJustNow"));
    const std::int64_t minutes = elapsed / 60'000;
    if (minutes < 60)
        return messages.plural(QStringLiteral("vaultDetailPageMinutesAgo"), minutes);
    const std::int64_t hours = minutes / 60;
    if (hours < 24)
        return messages.plural(QStringLiteral("vaultDetailPageHoursAgo"), hours);
    const std::int64_t days = hours / 24;
    if (days < 30)
        return messages.plural(QStringLiteral("vaultDetailPageDaysAgo"), days);
    return messages.plural(QStringLiteral("vaultDetailPageMonthsAgo"), days / 30);
}

QString numericDate(const QString& locale, QDate date)
{
    // Stays in force for a locale outside the table. The match is on the whole text, so "fr_CA"
    // would get the English order too.
    QStringView pattern = u"M/d/yyyy";
    for (const DatePattern& p : kDatePatterns)
        if (locale == QStringView(p.locale))
            pattern = p.pattern;
    // Digits and separators only, so the C locale's formatting is exact.
    return QLocale::c().toString(date, pattern.toString());
}

QList<DetailCategory> detailCategories(const AppLocalizations& messages, const QString& locale, bool business)
{
    QList<DetailCategory> out;
    if (business) {
        for (const PellorySection& section : pellorySections())
            out.append({businessCategoryId(section), resolveWizardIcon(section.iconName),
                        pelloryWizardSectionTexts(messages, section.wizardSlug, section.key).label,
                        Routes::businessWizardStep(section.wizardSlug, 1)});
    } else {
        for (const VaultSection& section : vaultSections())
            out.append({section.id, section.icon, sectionFullLabel(messages, section.id),
                        Routes::vaultSection(section.slug)});
    }
    return out;
}

VaultDetailModel::VaultDetailModel(QObject* parent)
    : QObject(parent)
    , m_categories(GadgetListModel::of<VaultDetailCategoryRow>(this))
    , m_recent(GadgetListModel::of<VaultDetailActivityRow>(this))
{
    // Fills the rows for the default locale and kind. The two list models are exposed as CONSTANT,
    // so they are made once here and later only their rows change.
    recompute();
}

void VaultDetailModel::componentComplete()
{
    // A store given earlier through attach() is kept and not replaced by the page's own.
    if (m_store)
        return;
    if (ScopeRegistry* registry = registryOf(m_scopes, "vault detail"))
        attach(&registry->get<SurfaceScope>().demoSurface(), &registry->get<Clock>());
}

void VaultDetailModel::attach(DemoSurfaceController* store, const Clock* clock)
{
    // The old connection goes first, or a replaced store would still trigger recompute(). A null
    // store is allowed and leads to the empty state. The clock is a plain pointer, so it has to
    // outlive the model or be replaced by another attach().
    QObject::disconnect(m_watch);
    m_store = store;
    m_clock = clock;
    if (m_store)
        m_watch = connect(m_store, &DemoSurfaceController::changed, this, &VaultDetailModel::recompute);
    recompute();
}

void VaultDetailModel::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    recompute();
}

void VaultDetailModel::setVaultKind(const QString& kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    recompute();
}

const AppLocalizations& VaultDetailModel::messages() const
{
    // An unsupported locale gets the English texts while m_locale keeps the value given.
    // numericDate() falls back the same way, so texts and dates agree.
    return lookupAppLocalizations(isSupportedLocale(m_locale) ? QStringView(m_locale) : QStringView(u"en"));
}

QString VaultDetailModel::typeLabel() const
{
    return messages().text(business() ? QStringLiteral("vaultDetailPageTypeBusiness")
                                      : QStringLiteral("vaultDetailPageTypePersonal"));
}

void VaultDetailModel::recompute()
{
    const AppLocalizations& tr = messages();
    const bool isBusiness = business();
    const QString vaultType = isBusiness ? QStringLiteral("pellory_pro") : QStringLiteral("personal");
    // Vaults and entries are matched by vault type, recipients by a scope with its own word for
    // business, hence two names for one choice.
    const QString recipientScope = isBusiness ? QStringLiteral("business") : QStringLiteral("personal");
    const std::int64_t nowMs = m_clock ? m_clock->nowMs() : QDateTime::currentMSecsSinceEpoch();
    // Static, so the reference below stays bound to a living object when there is no store or it
    // has been destroyed.
    static const DemoSurfaceState kEmpty;
    const DemoSurfaceState& state = m_store ? m_store->state() : kEmpty;

    // The first vault of the type in stored order is the one shown. This pointer and those in
    // entries point into the store's state and are used only within this call.
    const DemoVault* vault = nullptr;
    for (const DemoRecord<DemoVault>& record : state.vaults)
        if (record->vaultType == vaultType) {
            vault = &record.value();
            break;
        }

    QList<const DemoVaultEntry*> entries;
    QHash<QString, int> counts;
    std::optional<QString> latest;
    for (const DemoRecord<DemoVaultEntry>& record : state.vaultEntries) {
        if (record->vaultType != vaultType)
            continue;
        entries.append(&record.value());
        ++counts[record->sectionId];
        // Compared as text, which gives time order as long as the stored times share one ISO form
        // and offset. The sort below relies on the same rule.
        if (!latest || record->updatedAt > *latest)
            latest = record->updatedAt;
    }

    m_recipientCount = int(std::count_if(state.recipients.begin(), state.recipients.end(),
                                          [&](const DemoRecord<DemoRecipient>& r) { return r->scope == recipientScope; }));
    m_entryCount = int(entries.size());
    m_lastActivity = vaultDetailRelative(tr, nowMs, latest);

    // An empty display name counts as unset, so the vault's name is tried next and the localized
    // default last.
    if (vault && vault->displayName && !vault->displayName->isEmpty())
        m_displayName = *vault->displayName;
    else if (vault && !vault->name.isEmpty())
        m_displayName = vault->name;
    else
        m_displayName = tr.text(isBusiness ? QStringLiteral("vaultDetailPageDefaultBusinessName")
                                           : QStringLiteral("vaultDetailPageDefaultPersonalName"));

    QString created = QStringLiteral("-");
    // Taken in local time: 2025-03-05T23:30Z shows as 3/6/2025 in a zone two hours ahead. Without
    // a vault or a readable time the "-" stays.
    if (vault)
        if (const std::optional<QDateTime> at = parseStoredTime(vault->createdAt))
            created = numericDate(m_locale, at->toLocalTime().date());
    m_createdLine = tr.format(QStringLiteral("vaultDetailPageCreatedAt"), {{QStringLiteral("date"), created}});
    if (vault && vault->archivedAt)
        m_createdLine += QStringLiteral(" · ") + tr.text(QStringLiteral("vaultDetailPageArchived"));

    const QList<DetailCategory> categories = detailCategories(tr, m_locale, isBusiness);
    QHash<QString, QString> labels;
    QList<VaultDetailCategoryRow> cards;
    for (const DetailCategory& c : categories) {
        labels.insert(c.id, c.label);
        // Gives 0 for a category without entries. An entry whose section has no card still counts
        // in m_entryCount, so the cards may add up to less than the total.
        const int count = counts.value(c.id);
        cards.append({c.id, c.icon, c.label, c.route, count, tr.plural(QStringLiteral("vaultDetailPageItemCount"), count)});
    }

    // Latest change first; equal times keep the stored order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DemoVaultEntry* a, const DemoVaultEntry* b) { return a->updatedAt > b->updatedAt; });
    QList<VaultDetailActivityRow> recent;
    for (qsizetype i = 0; i < entries.size() && i < 10; ++i) {
        const DemoVaultEntry& e = *entries[i];
        // A section without a label shows its raw id.
        recent.append({e.title, labels.value(e.sectionId, e.sectionId) + QStringLiteral(" · ") +
                                    vaultDetailRelative(tr, nowMs, e.updatedAt)});
    }
    m_categories->setRows(cards);
    m_recent->setRows(recent);
    // Sent last, when the fields and both lists already agree, since one signal serves every
    // property.
    Q_EMIT changed();
}

} // namespace tav
