/*
 * Turns a vault's section catalogue into cards with labels, progress and routes, marked against a
 * search. The setters and search events change SectionGridModel's state and end in touch(), which
 * rebuilds the rows through sectionCards() and then emits changed(). The context decides the
 * catalogue, the preview items and the kind of route together, so the three always belong to the
 * same vault. SectionTextsQml answers single lookups with the same helpers.
 */
#include "features/dashboard/section_grid_model.h"

#include "l10n/app_localizations.h"
#include "l10n/locales.h"
#include "navigation/routes.h"
#include "vaultdata/section_labels.h"
#include "vaultdata/vault_search.h"

#include <algorithm>

namespace tav {

namespace {

constexpr int kChipLimit = 18;

const QList<VaultSection>& sectionsOf(VaultContext context)
{
    return context == VaultContext::pelloryPro ? pelloryVaultSections() : vaultSections();
}

QString sectionRoute(VaultContext context, const VaultSection& section)
{
    if (context == VaultContext::pelloryPro)
        return pelloryWizardRoute(section);
    return Routes::vaultSection(section.slug);
}

const AppLocalizations& messagesFor(const QString& locale)
{
    // A locale that is not supported falls back to the English texts.
    return lookupAppLocalizations(isSupportedLocale(locale) ? QStringView(locale) : QStringView(u"en"));
}

QVariantMap infoMap(const QString& locale, VaultContext context, const QString& sectionId)
{
    for (const VaultSection& section : sectionsOf(context)) {
        if (section.id != sectionId)
            continue;
        const SectionInfo info = sectionInfo(messagesFor(locale), locale, context, section);
        return {{QStringLiteral("title"), info.title},         {QStringLiteral("descriptor"), info.descriptor},
                {QStringLiteral("icon"), info.icon},           {QStringLiteral("chips"), info.chips},
                {QStringLiteral("more"), info.more},           {QStringLiteral("route"), info.route}};
    }
    // An id outside the context's catalogue gives an empty map, so `title` and the other keys read
    // as undefined in QML.
    return {};
}

} // namespace

QString SectionTextsQml::fullLabel(const QString& locale, const QString& sectionId) const
{
    return sectionFullLabel(messagesFor(locale), sectionId);
}

QString SectionTextsQml::descriptor(const QString& locale, const QString& sectionId) const
{
    return sectionDescriptor(messagesFor(locale), sectionId);
}

QVariantMap SectionTextsQml::info(const QString& locale, const QString& context, const QString& sectionId) const
{
    return infoMap(locale, vaultContextFromName(context), sectionId);
}

int sectionGridColumns(qreal windowWidth)
{
    // Checked from the widest down, so the first match wins: 700 fails at 1000 and gives 3.
    if (windowWidth >= 1000)
        return 4;
    if (windowWidth >= 680)
        return 3;
    if (windowWidth >= 460)
        return 2;
    return 1;
}

QStringList sectionInfoItems(VaultContext context, const QString& sectionId)
{
    return context == VaultContext::pelloryPro ? pelloryPreviewItems(sectionId) : sectionPreviewItems(sectionId);
}

SectionInfo sectionInfo(const AppLocalizations& messages, const QString& locale, VaultContext context,
                        const VaultSection& section)
{
    const QStringList items = sectionInfoItems(context, section.id);
    SectionInfo info;
    info.title = sectionFullLabel(messages, section.id);
    info.descriptor = sectionDescriptor(messages, section.id);
    info.icon = section.icon;
    // 20 items give 18 chips and `more` = 2; 5 items give 5 chips and 0, as mid() stops at the end
    // of the list and the maximum cuts off the negative difference.
    info.chips = items.mid(0, kChipLimit);
    info.more = std::max(0, int(items.size()) - kChipLimit);
    info.route = sectionRoute(context, section);
    return info;
}

QList<SectionCardState> sectionCards(const AppLocalizations& messages, const QString& locale, VaultContext context,
                                     const QHash<QString, int>& counts, const QString& query)
{
    const bool searching = !query.trimmed().isEmpty();
    QList<SectionCardState> cards;
    for (const VaultSection& section : sectionsOf(context)) {
        SectionCardState card;
        card.section = section;
        card.label = sectionFullLabel(messages, section.id);
        card.descriptor = sectionDescriptor(messages, section.id);
        // `counts` is not consulted for the business vault; otherwise an absent id or a negative
        // number counts as 0.
        card.count = context == VaultContext::pelloryPro ? 0 : std::max(0, counts.value(section.id, 0));
        // The cap grows with the count, so progress does not pass full: 2 entries where itemCount
        // is 5 give 0.4, while 7 raise the cap to 7 and give 1.0. A cap below 1 gives 0 and avoids
        // dividing by zero.
        card.cap = std::max(section.itemCount, card.count);
        card.progress = card.cap >= 1 ? std::clamp(double(card.count) / card.cap, 0.0, 1.0) : 0.0;
        card.route = sectionRoute(context, section);
        // With no search a card is neither dimmed nor highlighted; during one it is exactly one of
        // the two.
        const bool matches = searching && matchesSectionQuery(query, section, card.descriptor, card.label);
        card.dimmed = searching && !matches;
        card.highlighted = matches;
        cards.append(card);
    }
    return cards;
}

SectionGridModel::SectionGridModel(QObject* parent)
    : QObject(parent), m_cards(GadgetListModel::of<SectionGridCard>(this))
{
}

void SectionGridModel::componentComplete()
{
    // Until this is set touch() only emits changed(), so the initial property writes do not each
    // build the rows.
    m_complete = true;
    touch();
}

const AppLocalizations& SectionGridModel::messages() const { return messagesFor(m_locale); }

void SectionGridModel::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    touch();
}

QString SectionGridModel::context() const { return vaultContextName(m_context); }

void SectionGridModel::setContext(const QString& context)
{
    const VaultContext next = vaultContextFromName(context);
    if (next == m_context)
        return;
    m_context = next;
    // Another vault starts with an empty search.
    if (!m_query.isEmpty()) {
        m_query.clear();
        m_dismissed = false;
    }
    touch();
}

void SectionGridModel::setCounts(const QVariantMap& counts)
{
    if (counts == m_countsRaw)
        return;
    // The raw map is kept to compare the next one against; the converted one is what the cards are
    // built from.
    m_countsRaw = counts;
    m_counts.clear();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        m_counts.insert(it.key(), it.value().toInt());
    touch();
}

void SectionGridModel::touch()
{
    if (m_complete) {
        QList<SectionGridCard> rows;
        for (const SectionCardState& card : sectionCards(messages(), m_locale, m_context, m_counts, m_query))
            rows.append({card.section.id, card.section.icon, card.label, card.descriptor,
                         QString::number(card.count) + u'/' + QString::number(card.cap), card.progress, card.route,
                         card.dimmed, card.highlighted});
        // The rows are replaced before changed() goes out, so a reader woken by it finds them
        // current.
        m_cards->setRows(rows);
    }
    Q_EMIT changed();
}

void SectionGridModel::textEdited(const QString& text)
{
    // After escaped() the query is still there, so the same text must pass this check to lower
    // m_dismissed again.
    if (text == m_query && !m_dismissed)
        return;
    m_query = text;
    m_dismissed = false;
    touch();
}

void SectionGridModel::clearTapped()
{
    m_query.clear();
    m_dismissed = true;
    touch();
}

void SectionGridModel::resultChosen()
{
    // Unlike clearTapped(), this leaves m_dismissed lowered, although both empty the query.
    m_query.clear();
    m_dismissed = false;
    touch();
}

void SectionGridModel::escaped()
{
    if (m_dismissed)
        return;
    // The query stays, so the cards remain dimmed or highlighted as they were.
    m_dismissed = true;
    touch();
}


} // namespace tav
