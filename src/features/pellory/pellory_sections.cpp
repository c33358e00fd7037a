/*
 * Holds two fixed tables, the business sections and the glyphs for icon names, with a lookup for
 * each. Both are built on first use and never change afterwards, so callers can share them. A
 * section carries only an icon name; the caller passes it through resolveWizardIcon to get
 * something to draw.
 */
#include "features/pellory/pellory_sections.h"

#include <QHash>

namespace tav {

const QList<PellorySection>& pellorySections()
{
    // Key and slug are separate names and often differ: the section "contractsLegal" has the
    // wizard slug "legal". The list lives until the program ends, which is what keeps the pointers
    // from pellorySectionBySlug valid.
    static const QList<PellorySection> sections = {
        {QStringLiteral("businessOverview"), QStringLiteral("business-overview"), QStringLiteral("briefcase"), true},
        {QStringLiteral("operations"), QStringLiteral("operations"), QStringLiteral("settings"), true},
        {QStringLiteral("financial"), QStringLiteral("financial"), QStringLiteral("account_balance"), true},
        {QStringLiteral("contractsLegal"), QStringLiteral("legal"), QStringLiteral("balance"), true},
        {QStringLiteral("employeesHr"), QStringLiteral("hr"), QStringLiteral("group"), true},
        {QStringLiteral("suppliersPartners"), QStringLiteral("partners"), QStringLiteral("handshake"), true},
        {QStringLiteral("digitalSystems"), QStringLiteral("digital"), QStringLiteral("dns"), true},
        {QStringLiteral("destroy"), QStringLiteral("destroy"), QStringLiteral("delete_outline"), true},
    };
    return sections;
}

// Compares the slug, never the key: "hr" finds the employeesHr section, while "employeesHr" gives
// nullptr. The enabled flag is not looked at, so a caller that must leave out disabled sections
// has to test it, as pelloryHubTiles does.
const PellorySection* pellorySectionBySlug(const QString& wizardSlug)
{
    // Looping over the shared list by reference matters here: the address returned must point into
    // that list and not at a copy that ends with the loop.
    for (const PellorySection& section : pellorySections())
        if (section.wizardSlug == wizardSlug)
            return &section;
    return nullptr;
}

QString resolveWizardIcon(const QString& iconName)
{
    // The wizards' icon names and the glyph of the outlined set drawn for each;
    // "lock" stands in for lock_outline, which the set lacks.
    static const QHash<QString, QString> glyphs = {
        {QStringLiteral("briefcase"), QStringLiteral("work_outline")},
        {QStringLiteral("business"), QStringLiteral("business")},
        {QStringLiteral("sell"), QStringLiteral("sell")},
        {QStringLiteral("description"), QStringLiteral("description")},
        {QStringLiteral("balance"), QStringLiteral("balance")},
        {QStringLiteral("pie_chart"), QStringLiteral("pie_chart")},
        {QStringLiteral("group"), QStringLiteral("group")},
        {QStringLiteral("hub"), QStringLiteral("hub")},
        {QStringLiteral("lock"), QStringLiteral("lock")},
        {QStringLiteral("inventory_2"), QStringLiteral("inventory_2")},
        {QStringLiteral("route"), QStringLiteral("route")},
        {QStringLiteral("trending_up"), QStringLiteral("trending_up")},
        {QStringLiteral("star"), QStringLiteral("star")},
        {QStringLiteral("bar_chart"), QStringLiteral("bar_chart")},
        {QStringLiteral("flag"), QStringLiteral("flag")},
        {QStringLiteral("warning_amber"), QStringLiteral("warning_amber")},
        {QStringLiteral("link"), QStringLiteral("link")},
        {QStringLiteral("place"), QStringLiteral("place")},
        {QStringLiteral("toggle_on"), QStringLiteral("toggle_on")},
        {QStringLiteral("speed"), QStringLiteral("speed")},
        {QStringLiteral("manage_accounts"), QStringLiteral("manage_accounts")},
        {QStringLiteral("favorite"), QStringLiteral("favorite")},
        {QStringLiteral("settings"), QStringLiteral("settings")},
        {QStringLiteral("account_balance"), QStringLiteral("account_balance")},
        {QStringLiteral("handshake"), QStringLiteral("handshake")},
        {QStringLiteral("dns"), QStringLiteral("dns")},
        {QStringLiteral("delete_outline"), QStringLiteral("delete_outline")},
        {QStringLiteral("shield_check"), QStringLiteral("verified_user")},
        {QStringLiteral("shield_alert"), QStringLiteral("gpp_maybe")},
        {QStringLiteral("gavel"), QStringLiteral("gavel")},
        {QStringLiteral("lightbulb"), QStringLiteral("lightbulb")},
        {QStringLiteral("globe"), QStringLiteral("public")},
        {QStringLiteral("file_signature"), QStringLiteral("history_edu")},
        {QStringLiteral("boxes"), QStringLiteral("widgets")},
        {QStringLiteral("calendar_clock"), QStringLiteral("event")},
        {QStringLiteral("file_check"), QStringLiteral("fact_check")},
        {QStringLiteral("repeat"), QStringLiteral("repeat")},
        {QStringLiteral("message_square"), QStringLiteral("chat_bubble_outline")},
    };
    // The second argument is the answer for a name without a row. "globe" gives "public", whereas
    // "Globe" differs in case, is not found and gives "bolt". The result is therefore never empty,
    // and an icon name added to a section without a row here shows the bolt.
    return glyphs.value(iconName, QStringLiteral("bolt"));
}

} // namespace tav
