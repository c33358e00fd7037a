/*
 * Builds the closing page of a wizard: a heading, and a row for each step with a route back to
 * edit it. The free functions derive texts and routes from the schema, the messages and the slug,
 * and do not read any answers. In the page, both setters, attach and a change of translations lead
 * to rebuild, which works everything out anew and then signals once.
 */
#include "features/pellory/wizard_summary/business_wizard_summary_page.h"

#include "core/scope_registry.h"
#include "features/pellory/access/access_vocabulary.h"
#include "features/pellory/wizard_catalogue.h"
#include "features/pellory/wizard_i18n.h"
#include "features/pellory/wizard_rules.h"
#include "l10n/app_localizations.h"
#include "l10n/schema_i18n.h"
#include "navigation/routes.h"

#include <QLocale>

namespace tav {

QString wizardSummaryTitle(const AppLocalizations& messages, const QString& slug, const QString& wizardTitle)
{
    // These two slugs have summary titles of their own in the messages; any other wizard uses the
    // title passed in, which rebuild has already localized.
    if (slug == u"business-overview")
        return messages.text(QStringLiteral("pellorySummaryTitleBusinessOverview"));
    if (slug == u"legal")
        return messages.text(QStringLiteral("pellorySummaryTitleLegal"));
    return wizardTitle;
}

QString wizardSummaryHeading(const AppLocalizations& messages, const QString& locale, const QString& title)
{
    // Upper-casing comes after formatting, so it covers the inserted title too. QLocale applies
    // the language's own case rules where Qt is built with ICU.
    return QLocale(locale).toUpper(messages.format(QStringLiteral("pellorySummaryWizard"), {{QStringLiteral("title"), title}}));
}

QString wizardSummaryContinueRoute(const QString& slug)
{
    // The next wizard opens at its first step; when there is none, the route leads to the hub.
    if (const std::optional<QString> next = nextWizardSlug(slug))
        return Routes::businessWizardStep(*next, 1);
    return Routes::pelloryHub();
}

QList<WizardSummaryStep> wizardSummarySteps(const AppLocalizations& messages, const WizardConfig* wizard)
{
    QList<WizardSummaryStep> rows;
    // An unknown wizard gives an empty list, which also clears rows shown before.
    if (!wizard)
        return rows;
    for (const WizardStepDef& step : wizard->steps) {
        // The step's own number, not its position, goes into both texts and the route, so the edit
        // link for number 3 opens step 3.
        const QString n = QString::number(step.number);
        rows.append({step.number,
                     messages.format(QStringLiteral("pellorySummaryStep"),
                                     {{QStringLiteral("n"), n}, {QStringLiteral("title"), step.title}}),
                     step.sectionDescription,
                     messages.format(QStringLiteral("pellorySummaryEditStep"), {{QStringLiteral("n"), n}}),
                     Routes::businessWizardStep(wizard->slug, step.number)});
    }
    return rows;
}

// ---- the page

BusinessWizardSummaryPage::BusinessWizardSummaryPage(QObject* parent)
    : QObject(parent), m_steps(GadgetListModel::of<WizardSummaryStep>(this))
{
}

void BusinessWizardSummaryPage::componentComplete()
{
    // Without a registry the page still builds its texts, only without a catalogue.
    if (ScopeRegistry* registry = registryOf(m_scopes, "pellory"))
        attach(&registry->get<SchemaCatalog>());
    else
        rebuild();
}

void BusinessWizardSummaryPage::attach(SchemaCatalog* translations)
{
    // Keeps a replaced catalogue from triggering further rebuilds.
    if (m_translations)
        disconnect(m_translations, nullptr, this, nullptr);
    m_translations = translations;
    if (m_translations)
        connect(m_translations, &SchemaCatalog::changed, this, &BusinessWizardSummaryPage::rebuild);
    rebuild();
}

const AppLocalizations& BusinessWizardSummaryPage::messages() const { return accessMessagesFor(m_locale); }

void BusinessWizardSummaryPage::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    rebuild();
}

void BusinessWizardSummaryPage::setWizardSlug(const QString& slug)
{
    if (slug == m_slug)
        return;
    m_slug = slug;
    rebuild();
}

void BusinessWizardSummaryPage::rebuild()
{
    const WizardConfigPtr source = pelloryWizard(m_slug);
    // The config is needed only during this call: heading and rows are derived from it here, and
    // the next rebuild looks it up again.
    const WizardConfigPtr wizard =
        source ? localizeWizard(source, m_translations ? m_translations->value() : SchemaI18n()) : nullptr;
    m_known = wizard != nullptr;
    m_heading = wizard ? wizardSummaryHeading(messages(), m_locale, wizardSummaryTitle(messages(), m_slug, wizard->title))
                       : QString();
    m_steps->setRows(wizardSummarySteps(messages(), wizard.get()));
    // Sent last, so bindings that read on this signal find heading, rows and m_known in agreement.
    Q_EMIT textsChanged();
}

} // namespace tav
