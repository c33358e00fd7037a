/*
 * Joins three live sources into the find page's result cards: the professional directory, the
 * owner's connections and the delivery settings held by the demo surface. attach() stores the
 * sources and subscribes refresh() to them; until then the state reads "loading" and there are no
 * cards. Setters that alter a card's text or which cards pass run refresh(), which rebuilds the
 * whole list and then emits changed(), while setters for page-only state emit changed() alone.
 * Choosing a verifier writes to the surface, and the cards read that choice back from there.
 */
#include "features/professional/find_professional_model.h"

#include "core/scope_registry.h"
#include "features/professional/professional_labels.h"
#include "features/professional/professional_scope.h"
#include "l10n/app_localizations.h"
#include "l10n/locales.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

namespace tav {

// The list model exists from construction on, because resultCount() dereferences it even before
// attach() has run.
FindProfessionalModel::FindProfessionalModel(QObject* parent)
    : QObject(parent), m_results(GadgetListModel::of<ProfessionalCard>(this))
{
}

// Meant to be called once per model: the connections made here add to earlier ones and do not
// replace them.
void FindProfessionalModel::attach(ProfessionalScope& scope, DemoSurfaceController& surface)
{
    m_scope = &scope;
    m_surface = &surface;
    // Held as a QPointer, so it turns null when the query is destroyed. state() tests it before
    // reading through m_scope, a raw pointer that cannot tell.
    m_directoryWatch = &scope.directory();
    connect(&scope.directory(), &LiveQueryBase::changed, this, &FindProfessionalModel::refresh);
    connect(&scope.connections(), &LiveQueryBase::changed, this, &FindProfessionalModel::refresh);
    connect(&surface, &DemoSurfaceController::pelloryDeliveryChanged, this, &FindProfessionalModel::refresh);
    // The signals report later changes only; a directory that has already loaded needs this first
    // pass to appear.
    refresh();
}

// QML calls this after it has set the initial properties, so m_scopes can be read here and not in
// the constructor. Without a registry the model stays unattached and keeps reading "loading".
void FindProfessionalModel::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "professional");
    if (!registry)
        return;
    attach(registry->get<ProfessionalScope>(), registry->get<SurfaceScope>().demoSurface());
}

// Only the lookup falls back to English; m_locale keeps the text it was given.
const AppLocalizations& FindProfessionalModel::messages() const
{
    return lookupAppLocalizations(isSupportedLocale(m_locale) ? QStringView(m_locale) : QStringView(u"en"));
}

void FindProfessionalModel::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    // The cards hold finished texts in the old language, so they must be built again.
    refresh();
}

void FindProfessionalModel::setMode(const QString& mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    // No card depends on the mode, so the rows can stay.
    Q_EMIT changed();
}

QString FindProfessionalModel::state() const
{
    if (!m_directoryWatch)
        return QStringLiteral("loading");
    const auto& directory = m_scope->directory().value();
    // Tested before isLoading(), so an error wins when both hold.
    if (directory.hasError())
        return QStringLiteral("error");
    return directory.isLoading() ? QStringLiteral("loading") : QStringLiteral("ready");
}

bool FindProfessionalModel::directoryEmpty() const
{
    // The state test comes first because the list may only be read once it is ready. A directory
    // that is loading or has failed therefore counts as empty too.
    return state() != QLatin1String("ready") || m_scope->directory().value().value().isEmpty();
}

void FindProfessionalModel::setQuery(const QString& query)
{
    if (query == m_filter.query)
        return;
    m_filter.query = query;
    refresh();
}

void FindProfessionalModel::setFiltersOpen(bool open)
{
    if (open == m_filtersOpen)
        return;
    m_filtersOpen = open;
    Q_EMIT changed();
}

QString FindProfessionalModel::type() const
{
    return m_filter.type ? professionalTypeKey(*m_filter.type) : QString();
}

void FindProfessionalModel::chooseType(const QString& key)
{
    // An unknown key gives no type, which equals an already cleared filter and then returns
    // without a rebuild.
    const std::optional<ProfessionalType> type = professionalTypeFromKey(key);
    if (type == m_filter.type)
        return;
    m_filter.type = type;
    refresh();
}

void FindProfessionalModel::setLanguage(const QString& language)
{
    if (language == m_filter.language)
        return;
    m_filter.language = language;
    refresh();
}

void FindProfessionalModel::setMinRating(double minimum)
{
    if (minimum == m_filter.minRating)
        return;
    m_filter.minRating = minimum;
    refresh();
}

// Resets the fields directly instead of through the setters, so the list is rebuilt and changed()
// emitted once, not up to three times.
void FindProfessionalModel::clearFilters()
{
    m_filter.type.reset();
    m_filter.language.clear();
    m_filter.minRating = 0;
    refresh();
}

TavSelectOptions FindProfessionalModel::languageChoices() const
{
    TavSelectOptions options;
    if (state() != QLatin1String("ready"))
        return options;
    // This entry moves the others down by one: with a language set, index 0 clears it and index 1
    // is the first key.
    if (!m_filter.language.isEmpty())
        options.append({QString(), messages().text(QStringLiteral("professionalLanguageAll"))});
    for (const QString& key : professionalLanguageKeys(m_scope->directory().value().value()))
        options.append({key, professionalLanguageLabel(messages(), key)});
    return options;
}

TavSelectOptions FindProfessionalModel::ratingChoices() const
{
    TavSelectOptions options;
    if (m_filter.minRating > 0)
        options.append({QString(), messages().text(QStringLiteral("professionalRatingAny"))});
    // Each text is both the stored value and the start of the label: "4.5" is shown as "4.5+".
    for (const char* minimum : {"4.0", "4.5", "4.8"})
        options.append({QString::fromLatin1(minimum), QString::fromLatin1(minimum) + QLatin1Char('+')});
    return options;
}

// The index is resolved against a list built now, so it must come from the options as they
// currently stand. An index outside them, such as -1, changes nothing.
void FindProfessionalModel::chooseLanguageAt(int index)
{
    const TavSelectOptions options = languageChoices();
    if (index >= 0 && index < options.size())
        setLanguage(options.at(index).value);
}

void FindProfessionalModel::chooseRatingAt(int index)
{
    const TavSelectOptions options = ratingChoices();
    // The "Any" entry has an empty value and becomes 0, which the filter takes as no minimum;
    // "4.5" becomes 4.5.
    if (index >= 0 && index < options.size())
        setMinRating(options.at(index).value.isEmpty() ? 0 : options.at(index).value.toDouble());
}

QString FindProfessionalModel::languageLabel() const
{
    return m_filter.language.isEmpty() ? QString() : professionalLanguageLabel(messages(), m_filter.language);
}

QString FindProfessionalModel::chooseVerifier(const QString& professionalId)
{
    if (!m_surface || state() != QLatin1String("ready"))
        return {};
    for (const Professional& professional : m_scope->directory().value().value()) {
        if (professional.professionalId != professionalId)
            continue;
        // The tav:: prefix is needed: inside this method the plain name finds the member, which
        // hides the free function.
        if (!tav::chooseVerifier(*m_surface, professional))
            return {};
        return messages().format(QStringLiteral("professionalVerifierAdded"), {{QStringLiteral("name"), professional.name}});
    }
    return {};
}

void FindProfessionalModel::refresh()
{
    QList<ProfessionalCard> cards;
    if (state() == QLatin1String("ready")) {
        const AppLocalizations& text = messages();
        FrozenList<Connection> connections;
        // Connections that are still loading or have failed leave this list empty, so the cards
        // appear anyway, just without a connection text.
        if (const auto& value = m_scope->connections().value(); value.hasValue() && !value.hasError())
            connections = value.value();
        const QSet<QString> chosen = m_surface ? chosenVerifierIds(m_surface->state()) : QSet<QString>();
        for (const Professional& professional : filterProfessionals(m_scope->directory().value().value(), m_filter)) {
            QStringList languages;
            for (const QString& key : professional.languages)
                languages.append(professionalLanguageLabel(text, key));
            QString connection;
            // Past connections are skipped, so a professional with only those gets an empty text.
            // The loop does not stop at a match; among several active ones the last decides.
            for (const Connection& one : connections)
                if (one.professionalId == professional.professionalId && isActive(one.status))
                    connection = one.status == ConnectionStatus::accepted ? QStringLiteral("accepted")
                                                                          : QStringLiteral("requested");
            ProfessionalCard card;
            card.professionalId = professional.professionalId;
            card.name = professional.name;
            card.typeLabel = professionalTypeLabel(text, professional.type);
            card.firm = professional.firm;
            card.specialties = professionalListText(m_locale, professional.specialties);
            card.languages = professionalListText(m_locale, languages);
            card.rating = professionalRatingText(text, professional.rating);
            card.connection = connection;
            card.chosen = chosen.contains(professional.professionalId);
            cards.append(std::move(card));
        }
    }
    // Also runs when the directory is not ready, which clears cards left from an earlier state.
    m_results->setRows(cards);
    // Emitted after the rows are set, so a handler that reads resultCount sees the new number.
    Q_EMIT changed();
}

} // namespace tav
