/*
 * Filters the directory for the find page and keeps the chosen verifiers inside the stored
 * delivery settings. Filtering is a plain pass over the list it is given and holds no state. The
 * verifier functions parse the settings from JSON on each call, and adding one writes the complete
 * settings back through the surface controller.
 */
#include "features/professional/professional_finder.h"

#include "features/pellory/data/pellory_pro_settings.h"
#include "surface/demo_surface_controller.h"

#include <algorithm>

namespace tav {

namespace {

// Lower-cases only the professional's texts; the query must arrive trimmed and lower-cased, as
// filterProfessionals() passes it.
bool matches(const Professional& professional, const QString& query)
{
    if (professional.name.toLower().contains(query) || professional.firm.toLower().contains(query))
        return true;
    return std::any_of(professional.specialties.cbegin(), professional.specialties.cend(),
                       [&](const QString& specialty) { return specialty.toLower().contains(query); });
}

PelloryProSettings storedSettings(const DemoSurfaceState& state)
{
    return PelloryProSettings::fromJson(state.pelloryDelivery->settings.json());
}

} // namespace

QList<Professional> filterProfessionals(const FrozenList<Professional>& directory, const ProfessionalFilter& filter)
{
    // A query of blanks becomes empty here and so lets everyone through.
    const QString query = filter.query.trimmed().toLower();
    QList<Professional> passing;
    for (const Professional& professional : directory) {
        if (filter.type && professional.type != *filter.type)
            continue;
        if (!filter.language.isEmpty() && !professional.languages.contains(filter.language))
            continue;
        // Written as a negated >= because of NaN: NaN >= 4.5 is false, so an unrated professional
        // is dropped, whereas rating < 4.5 would also be false and let them pass.
        if (filter.minRating > 0 && !(professional.rating >= filter.minRating))
            continue;
        if (!query.isEmpty() && !matches(professional, query))
            continue;
        passing.append(professional);
    }
    return passing;
}

QStringList professionalLanguageKeys(const FrozenList<Professional>& directory)
{
    QStringList keys;
    for (const Professional& professional : directory)
        for (const QString& key : professional.languages)
            if (!keys.contains(key))
                keys.append(key);
    // Sorts the keys, not their labels, so the order is the same in every language.
    std::sort(keys.begin(), keys.end());
    return keys;
}

QSet<QString> chosenVerifierIds(const DemoSurfaceState& state)
{
    QSet<QString> ids;
    for (const VerifierProfessional& verifier : storedSettings(state).verifiers)
        ids.insert(verifier.id);
    return ids;
}

bool chooseVerifier(DemoSurfaceController& surface, const Professional& professional)
{
    const PelloryProSettings settings = storedSettings(surface.state());
    // Returns before anything is written, so choosing the same professional twice leaves the
    // settings untouched.
    for (const VerifierProfessional& verifier : settings.verifiers)
        if (verifier.id == professional.professionalId)
            return false;
    QList<VerifierProfessional> verifiers = settings.verifiers;
    verifiers.append({professional.professionalId, professional.name, professional.firm, professional.email,
                      QStringLiteral("pending")});
    PelloryProSettings::Changes changes;
    changes.verifiers = std::move(verifiers);
    // The first argument stays empty because only the settings change. They are passed whole, so
    // copyWith() has to carry over the parts not named in changes.
    surface.setPelloryDelivery(std::nullopt, FreeJson(settings.copyWith(changes).toJson()));
    return true;
}

} // namespace tav
