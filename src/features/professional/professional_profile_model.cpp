/*
 * Presents one professional, chosen by id, to the profile page. attach() and setProfessionalId()
 * both lead to follow(), which moves the subscription to the query for the current id, and then to
 * refresh(), which copies the fields out and emits changed(). Labels are made from those copies
 * when they are read, so a new language needs only the signal. The connection status is not copied
 * but worked out from the scope's connections on each read.
 */
#include "features/professional/professional_profile_model.h"

#include "core/scope_registry.h"
#include "features/professional/professional_labels.h"
#include "features/professional/professional_scope.h"
#include "l10n/app_localizations.h"
#include "l10n/locales.h"

namespace tav {

namespace {

// Indexed by the connection status in connection() and searched by text in connectionText(), so
// the order must follow the enumeration and match kStatusMessages.
const char* const kStatusKeys[] = {"requested", "accepted", "rejected", "cancelled", "revoked"};
const char* const kStatusMessages[] = {"professionalConnectionRequested", "professionalConnectionAccepted",
                                       "professionalConnectionRejected", "professionalConnectionCancelled",
                                       "professionalConnectionRevoked"};

} // namespace

ProfessionalProfileModel::ProfessionalProfileModel(QObject* parent) : QObject(parent) {}

void ProfessionalProfileModel::attach(ProfessionalScope& scope)
{
    m_scope = &scope;
    m_connections = &scope.connections();
    connect(&scope.connections(), &LiveQueryBase::changed, this, &ProfessionalProfileModel::refresh);
    // Comes after both members are set, since follow() subscribes to a professional only when it
    // has the scope and the connections.
    follow();
}

// By now QML has assigned the initial id, so attaching subscribes to the right professional at
// once.
void ProfessionalProfileModel::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "professional");
    if (!registry)
        return;
    attach(registry->get<ProfessionalScope>());
}

const AppLocalizations& ProfessionalProfileModel::messages() const
{
    return lookupAppLocalizations(isSupportedLocale(m_locale) ? QStringView(m_locale) : QStringView(u"en"));
}

void ProfessionalProfileModel::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    Q_EMIT changed();
}

// May be called before attach(): the id is then only stored, and follow() subscribes once the
// scope is there.
void ProfessionalProfileModel::setProfessionalId(const QString& id)
{
    if (id == m_professionalId)
        return;
    m_professionalId = id;
    follow();
}

// Watches the scope's value for the current id in place of the one before.
void ProfessionalProfileModel::follow()
{
    // Cuts every signal of the previous query to this object, so a late answer for the old id
    // causes no refresh. The connection to the scope's connections is a separate one and stays.
    if (m_professional)
        disconnect(m_professional, nullptr, this, nullptr);
    m_professional = nullptr;
    if (m_scope && m_connections) {
        m_professional = &m_scope->professional(m_professionalId);
        connect(m_professional, &LiveQueryBase::changed, this, &ProfessionalProfileModel::refresh);
    }
    refresh();
}

void ProfessionalProfileModel::refresh()
{
    // Cleared first, so a new id that is loading, failed or unknown does not show the previous
    // professional. The copied fields keep their old contents, which is why the label getters test
    // this flag.
    m_found = false;
    if (m_professional) {
        const auto& value = m_scope->professional(m_professionalId).value();
        // Two levels are tested: hasValue() says that the query has answered, and the inner
        // optional says whether a professional has that id.
        if (!value.hasError() && value.hasValue() && value.value()) {
            const Professional& found = *value.value();
            m_found = true;
            m_type = static_cast<int>(found.type);
            m_name = found.name;
            m_firm = found.firm;
            m_specialties = found.specialties;
            m_languageKeys = found.languages;
            m_rating = found.rating;
            m_email = found.email;
        }
    }
    Q_EMIT changed();
}

QString ProfessionalProfileModel::state() const
{
    if (!m_professional)
        return QStringLiteral("loading");
    const auto& value = m_scope->professional(m_professionalId).value();
    if (value.hasError())
        return QStringLiteral("error");
    if (value.isLoading())
        return QStringLiteral("loading");
    // Reached only after an answer without an error, so a missing professional here means that the
    // id is unknown, not that it is still loading.
    return m_found ? QStringLiteral("found") : QStringLiteral("notFound");
}

QString ProfessionalProfileModel::typeLabel() const
{
    return m_found ? professionalTypeLabel(messages(), static_cast<ProfessionalType>(m_type)) : QString();
}

QString ProfessionalProfileModel::specialties() const
{
    return m_found ? professionalListText(m_locale, m_specialties) : QString();
}

QString ProfessionalProfileModel::languages() const
{
    QStringList labels;
    if (m_found)
        for (const QString& key : m_languageKeys)
            labels.append(professionalLanguageLabel(messages(), key));
    // Without a professional the label list is empty and joins to an empty text, so no separate
    // case is needed.
    return professionalListText(m_locale, labels);
}

QString ProfessionalProfileModel::rating() const
{
    return m_found ? professionalRatingText(messages(), m_rating) : QString();
}

QString ProfessionalProfileModel::connectionText() const
{
    if (!m_found)
        return {};
    // Translates the key from connection() by its position in the table. An empty key matches no
    // entry and ends at the "none" text; this also happens while the connections are loading or
    // have failed.
    const QString status = connection();
    for (int i = 0; i < int(std::size(kStatusKeys)); ++i)
        if (status == QLatin1String(kStatusKeys[i]))
            return messages().text(QString::fromLatin1(kStatusMessages[i]));
    return messages().text(QStringLiteral("professionalConnectionNone"));
}

QString ProfessionalProfileModel::connection() const
{
    if (!m_found || !m_connections)
        return {};
    const auto& value = m_scope->connections().value();
    if (!value.hasValue() || value.hasError())
        return {};
    // Past connections count here too, so the page can read "revoked" or "cancelled" when no
    // connection is active.
    const std::optional<ConnectionStatus> status = connectionStatusWith(value.value(), m_professionalId);
    return status ? QString::fromLatin1(kStatusKeys[static_cast<int>(*status)]) : QString();
}

} // namespace tav
