/*
 * Keeps the fixed facts of the personal and business vaults and works out texts, routes and a
 * completeness score from them. One static table of sections drives most of it: lookups by id or
 * slug walk it, the label functions turn an id into a slug and the slug into a localised text, and
 * the score asks a callback about each slug. Ids and slugs differ for most sections, so a caller
 * has to pass the one a function asks for. The controller holds the only state that changes.
 */
#include "vaultdata/vault_context.h"

#include "l10n/app_localizations.h"
#include "l10n/id_texts.h"
#include "navigation/routes.h"
#include "vaultdata/section_labels.h"

#include <cmath>

namespace tav {

// Whatever is not pelloryPro gives the personal text, here and in the name and scope word below,
// so a new enumerator would pass for personal until each of them gets a case for it.
QString vaultContextText(VaultContext context)
{
    return context == VaultContext::pelloryPro ? QStringLiteral("VaultContext.pelloryPro")
                                               : QStringLiteral("VaultContext.personal");
}

QString vaultContextName(VaultContext context)
{
    return context == VaultContext::pelloryPro ? QStringLiteral("pelloryPro") : QStringLiteral("personal");
}

// Undoes vaultContextName: both values survive the round trip.
VaultContext vaultContextFromName(const QString& name)
{
    // The match is exact and case-sensitive: "PelloryPro", an empty name and the prefixed
    // "VaultContext.pelloryPro" all give personal.
    return name == u"pelloryPro" ? VaultContext::pelloryPro : VaultContext::personal;
}

// The word is not a context name: "business" given to vaultContextFromName comes back as personal.
QString vaultContextScopeWord(VaultContext context)
{
    return context == VaultContext::pelloryPro ? QStringLiteral("business") : QStringLiteral("personal");
}

void VaultContextController::set(VaultContext context)
{
    // Setting the current value again stays silent, so a slot that sets the value it was just told
    // of starts no endless round of signals.
    if (context == m_value)
        return;
    // Stored before the signal, which carries no argument: a directly connected slot reads the new
    // context through value().
    m_value = context;
    Q_EMIT changed();
}

const QList<VaultSection>& pelloryVaultSections()
{
    // Built on the first call and constant afterwards. Each row starts with the id, then the slug:
    // "employees-hr" is the section, "hr" names its wizard and its texts. Both must stay unique,
    // because the lookups below stop at the first match. A new row also raises the total of the
    // health score and needs its own preview items.
    static const QList<VaultSection> sections = {
        {QStringLiteral("business-overview"), QStringLiteral("business-overview"), QStringLiteral("Business Overview"),
         QStringLiteral("Organizational foundation and identity"), QStringLiteral("work_outline"), 0},
        {QStringLiteral("operations-blueprint"), QStringLiteral("operations"), QStringLiteral("Operations & Procedures"),
         QStringLiteral("Operational continuity assurance"), QStringLiteral("settings"), 0},
        {QStringLiteral("financial-banking"), QStringLiteral("financial"), QStringLiteral("Financial & Banking"),
         QStringLiteral("Capital, treasury, and fiscal control"), QStringLiteral("account_balance"), 0},
        {QStringLiteral("contracts-legal"), QStringLiteral("legal"), QStringLiteral("Contracts & Legal"),
         QStringLiteral("Obligations, rights, and legal exposure"), QStringLiteral("balance"), 0},
        {QStringLiteral("employees-hr"), QStringLiteral("hr"), QStringLiteral("Employees & HR"),
         QStringLiteral("Human capital and succession"), QStringLiteral("group"), 0},
        {QStringLiteral("partners"), QStringLiteral("partners"), QStringLiteral("Suppliers & Partners"),
         QStringLiteral("External dependencies and relationships"), QStringLiteral("handshake"), 0},
        {QStringLiteral("digital-systems"), QStringLiteral("digital"), QStringLiteral("Digital Systems & Access"),
         QStringLiteral("Infrastructure access and control"), QStringLiteral("dns"), 0},
        {QStringLiteral("pro-destroy"), QStringLiteral("destroy"), QStringLiteral("To Be Destroyed"),
         QStringLiteral("Confidential, non-transferable material"), QStringLiteral("delete_outline"), 0},
    };
    return sections;
}

// Matches ids only: "financial-banking" is found, its slug "financial" is not.
const VaultSection* pellorySectionById(const QString& id)
{
    // The loop runs over a const reference, so the list is not detached and the returned address
    // lies in the static table itself. It stays good after the call, and the caller does not own
    // it.
    for (const VaultSection& section : pelloryVaultSections())
        if (section.id == id)
            return &section;
    return nullptr;
}

// The business sections' texts are under their slugs ("pelloryLabelHr").
std::optional<QString> pellorySectionFullLabel(const AppLocalizations& messages, const QString& sectionId)
{
    const VaultSection* section = pellorySectionById(sectionId);
    // Two steps, because the caller has an id and the texts go by slug: "employees-hr" leads to
    // "hr", and that to the text pelloryLabelHr. An empty result can mean an unknown id or a text
    // that idText did not find.
    return section ? idText(messages, u"pelloryLabel", section->slug) : std::nullopt;
}

// Takes the same path as the label with another prefix. The two are looked up separately, so one
// can be empty while the other is not.
std::optional<QString> pellorySectionDescriptor(const AppLocalizations& messages, const QString& sectionId)
{
    const VaultSection* section = pellorySectionById(sectionId);
    return section ? idText(messages, u"pelloryDescriptor", section->slug) : std::nullopt;
}

PelloryWizardSectionTexts pelloryWizardSectionTexts(const AppLocalizations& messages, const QString& wizardSlug,
                                                    const QString& key)
{
    // Starts from the slug, then passes the row's id to the two functions above, which find the
    // same row again. For "legal" that id is "contracts-legal". The fallbacks are independent: a
    // missing label becomes the key, a missing descriptor an empty string.
    for (const VaultSection& section : pelloryVaultSections())
        if (section.slug == wizardSlug)
            return {pellorySectionFullLabel(messages, section.id).value_or(key),
                    pellorySectionDescriptor(messages, section.id).value_or(QString())};
    return {key, QString()};
}

// The route takes the slug, not the id: the section "operations-blueprint" opens the wizard
// "operations".
QString pelloryWizardRoute(const VaultSection& section) { return Routes::businessWizardStep(section.slug, 1); }

// The callback must hold a function, since calling an empty std::function throws. It is asked once
// per section, in table order, and is not kept after the return, so it may capture locals by
// reference.
HealthScore computePelloryHealthScore(const std::function<bool(const QString& wizardSlug)>& filledBySlug)
{
    HealthScore score;
    const QList<VaultSection>& sections = pelloryVaultSections();
    // The table has fixed rows, so the division below never meets a zero total. The factor 100.0
    // keeps that division in floating point: 3 of 8 gives 37.5 and rounds to 38, where whole
    // numbers would stop at 37.
    score.total = int(sections.size());
    for (const VaultSection& section : sections) {
        // The question goes by slug, but the whole section is kept when the answer is no, so
        // missing stays in table order and each item still has what pelloryWizardRoute needs.
        if (filledBySlug(section.slug))
            ++score.filled;
        else
            score.missing.append(section);
    }
    // Halves round away from zero: 1 of 8 is 12.5 % and shows as 13.
    score.percent = int(std::lround(score.filled * 100.0 / score.total));
    return score;
}

QStringList pelloryPreviewItems(const QString& sectionId)
{
    // Keyed by section id, not slug: "hr" finds nothing. No code ties these keys to the section
    // table, so an id changed there must be changed here too, or its preview turns empty without
    // an error.
    static const QHash<QString, QStringList> items = {
        {QStringLiteral("business-overview"),
         {QStringLiteral("Company name & legal structure"), QStringLiteral("Registration & tax identifiers"),
          QStringLiteral("Ownership & shareholders"), QStringLiteral("Board of directors"),
          QStringLiteral("Business plan & strategy"), QStringLiteral("Vision and mission"),
          QStringLiteral("Key milestones"), QStringLiteral("Registered addresses"),
          QStringLiteral("Jurisdictions of operation"), QStringLiteral("Articles of incorporation")}},
        {QStringLiteral("operations-blueprint"),
         {QStringLiteral("Core business processes"), QStringLiteral("Daily operations manual"),
          QStringLiteral("Standard operating procedures"), QStringLiteral("Special knowledge & expertise"),
          QStringLiteral("SOP document locations"), QStringLiteral("Quality management system"),
          QStringLiteral("Data retention policies"), QStringLiteral("Supplier management"),
          QStringLiteral("Backup suppliers"), QStringLiteral("Emergency protocols"),
          QStringLiteral("Vendor dependencies"), QStringLiteral("Red flag suppliers")}},
        {QStringLiteral("financial-banking"),
         {QStringLiteral("Operating bank accounts"), QStringLiteral("Payment processors"),
          QStringLiteral("Accounts receivable"), QStringLiteral("Accounts payable"),
          QStringLiteral("Tax records & filings"), QStringLiteral("Financial statements"),
          QStringLiteral("Investor information"), QStringLiteral("Cash flow management"),
          QStringLiteral("Insurance policies"), QStringLiteral("Credit facilities"),
          QStringLiteral("Cryptocurrency holdings"), QStringLiteral("Revenue streams"),
          QStringLiteral("Budget & forecasts")}},
        {QStringLiteral("contracts-legal"),
         {QStringLiteral("Business contracts"), QStringLiteral("Client agreements"),
          QStringLiteral("Licensing agreements"), QStringLiteral("Intellectual property"),
          QStringLiteral("Patents & trademarks"), QStringLiteral("Compliance records"),
          QStringLiteral("Regulatory filings"), QStringLiteral("Legal disputes"),
          QStringLiteral("Non-disclosure agreements"), QStringLiteral("Non-compete clauses"),
          QStringLiteral("Franchise agreements"), QStringLiteral("Insurance claims"),
          QStringLiteral("Pending litigation"), QStringLiteral("Corporate governance")}},
        {QStringLiteral("employees-hr"),
         {QStringLiteral("Employee records"), QStringLiteral("Payroll information"),
          QStringLiteral("Benefits structure"), QStringLiteral("Key personnel"), QStringLiteral("Succession planning"),
          QStringLiteral("Employment contracts"), QStringLiteral("Organizational chart"),
          QStringLiteral("Performance records"), QStringLiteral("Training & certifications"),
          QStringLiteral("Non-compete agreements"), QStringLiteral("Pension & retirement plans"),
          QStringLiteral("Stock options / equity")}},
        {QStringLiteral("partners"),
         {QStringLiteral("Supplier contacts"), QStringLiteral("Partnership agreements"),
          QStringLiteral("Vendor credentials"), QStringLiteral("Strategic relationships"),
          QStringLiteral("Contract terms"), QStringLiteral("Service level agreements"), QStringLiteral("Joint ventures"),
          QStringLiteral("Distribution agreements"), QStringLiteral("Backup supplier plans"),
          QStringLiteral("Vendor risk assessments")}},
        {QStringLiteral("digital-systems"),
         {QStringLiteral("System credentials"), QStringLiteral("Software licenses"), QStringLiteral("Cloud platforms"),
          QStringLiteral("Domain information"), QStringLiteral("Administrative access"),
          QStringLiteral("API keys & integrations"), QStringLiteral("Hosting accounts"),
          QStringLiteral("Database access"), QStringLiteral("Security certificates"),
          QStringLiteral("VPN & network access"), QStringLiteral("Backup systems"), QStringLiteral("Monitoring tools")}},
        {QStringLiteral("pro-destroy"),
         {QStringLiteral("Confidential records"), QStringLiteral("Sensitive business data"),
          QStringLiteral("Private communications"), QStringLiteral("Draft materials"),
          QStringLiteral("Non-transferable items"), QStringLiteral("Trade secrets"),
          QStringLiteral("Personal employee data"), QStringLiteral("Client confidential info")}},
    };
    // Unlike operator[], value() inserts nothing for an unknown id and gives an empty list.
    return items.value(sectionId);
}

} // namespace tav
