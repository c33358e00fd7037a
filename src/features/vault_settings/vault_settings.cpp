/*
 * Holds the editable state of a vault settings page and carries out its actions against the demo
 * surface store and the account profile. Binding the stores seeds the inputs once; after that,
 * setters change only the members, and saveGeneral() writes them out. Record-dependent values are
 * looked up again on each read, so the store's signals are simply passed on as storeChanged().
 * Status travels as a message code and an error code, set together through setStatus(). Until the
 * stores are bound, reads fall back to defaults.
 */
#include "features/vault_settings/vault_settings.h"

#include "core/background.h"
#include "core/scope_registry.h"
#include "features/account/account_scope.h"
#include "l10n/locales.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <QDebug>
#include <QQmlEngine>

namespace tav {

namespace {

const QString businessKind = QStringLiteral("pellory_pro");
const QString arabic = QStringLiteral("ar");

} // namespace

// "UTC" has to stay in this list: shownTimezone() falls back to it, and the menu needs a matching
// entry to show.
const QStringList& vaultSettingsTimezones()
{
    static const QStringList zones{
        QStringLiteral("UTC"),           QStringLiteral("Europe/Paris"),        QStringLiteral("Europe/London"),
        QStringLiteral("America/New_York"), QStringLiteral("America/Los_Angeles"), QStringLiteral("Asia/Dubai"),
        QStringLiteral("Asia/Singapore"), QStringLiteral("Asia/Tokyo"),         QStringLiteral("Australia/Sydney"),
    };
    return zones;
}

QString defaultVaultName(const QString& vaultKind)
{
    return vaultKind == businessKind ? QStringLiteral("Pellory Pro Vault") : QStringLiteral("Personal Vault");
}

// Only the account's code goes through resolveLocale(); the page's locale is returned as given.
QString vaultSettingsLanguage(const QString& accountLocale, const QString& pageLocale)
{
    return accountLocale.isEmpty() ? pageLocale : resolveLocale(accountLocale);
}

VaultSettings::VaultSettings(QObject* parent) : QObject(parent) {}

// Both pointers are set before seed(), which reads the record through one and the account's locale
// through the other. A second attach rebinds the stores but keeps the inputs, since seed() runs
// only once.
void VaultSettings::attach(DemoSurfaceController& surface, AccountProfileController& account)
{
    // Drops the links to the earlier surface; without this, attaching the same surface again would
    // deliver each of its signals twice.
    if (m_surface)
        disconnect(m_surface, nullptr, this, nullptr);
    m_surface = &surface;
    m_account = &account;
    connect(&surface, &DemoSurfaceController::vaultsChanged, this, &VaultSettings::storeChanged);
    connect(&surface, &DemoSurfaceController::accessRolesChanged, this, &VaultSettings::storeChanged);
    Q_EMIT storeChanged();
    seed();
}

// QML calls this after the initial property values are set, so seed() sees the page's own
// vaultKind and locale rather than the defaults. Without a registry the page stays unbound and
// unseeded.
void VaultSettings::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "vault-settings");
    if (!registry)
        return;
    ScopeRegistry& scope = *registry;
    attach(scope.get<SurfaceScope>().demoSurface(), scope.get<AccountScope>().accountProfile());
}

// Looked up afresh by the current kind on every call and never cached, so an answer cannot outlive
// a change in the store.
std::optional<DemoRecord<DemoVault>> VaultSettings::record() const
{
    if (!m_surface)
        return std::nullopt;
    return m_surface->getVault(m_vaultKind);
}

void VaultSettings::seed()
{
    if (m_seeded)
        return;
    const std::optional<DemoRecord<DemoVault>> found = record();
    m_vaultName = found ? (*found)->name : defaultVaultName(m_vaultKind);
    m_displayName = found ? (*found)->displayName.value_or(QString()) : QString();
    m_timezone = found ? (*found)->timezone.value_or(QStringLiteral("UTC")) : QStringLiteral("UTC");
    m_language = vaultSettingsLanguage(m_account ? m_account->state().locale : QString(), m_locale);
    // The baseline saveGeneral() compares with, so an untouched language leaves the account
    // profile unwritten.
    m_savedLanguage = m_language;
    m_seeded = true;
    Q_EMIT inputsChanged();
}

void VaultSettings::setLocale(const QString& locale)
{
    if (m_locale == locale)
        return;
    m_locale = locale;
    Q_EMIT localeChanged();
}

void VaultSettings::setVaultKind(const QString& kind)
{
    if (m_vaultKind == kind)
        return;
    m_vaultKind = kind;
    Q_EMIT vaultKindChanged();
    // The record is found by kind, so hasRecord and archived may change too. The inputs keep their
    // values.
    Q_EMIT storeChanged();
}

void VaultSettings::setVaultName(const QString& name)
{
    if (m_vaultName == name)
        return;
    m_vaultName = name;
    Q_EMIT inputsChanged();
}

void VaultSettings::setDisplayName(const QString& name)
{
    if (m_displayName == name)
        return;
    m_displayName = name;
    Q_EMIT inputsChanged();
}

void VaultSettings::setTimezone(const QString& zone)
{
    if (m_timezone == zone)
        return;
    m_timezone = zone;
    Q_EMIT inputsChanged();
}

// Affects the display only. With m_timezone "Asia/Kolkata", which the menu lacks, this returns
// "UTC" while saveGeneral() still writes "Asia/Kolkata".
QString VaultSettings::shownTimezone() const
{
    return vaultSettingsTimezones().contains(m_timezone) ? m_timezone : QStringLiteral("UTC");
}

void VaultSettings::setLanguage(const QString& language)
{
    if (m_language == language)
        return;
    m_language = language;
    Q_EMIT inputsChanged();
}

TavSelectOptions VaultSettings::languages() const
{
    TavSelectOptions offered;
    for (const SupportedLocale& locale : supportedLocales()) {
        // Tests the current choice, not the saved one: picking another language removes Arabic
        // from the next list, even before a save.
        if (locale.locale == arabic && m_language != arabic)
            continue;
        offered.append({locale.locale, locale.nativeName});
    }
    return offered;
}

void VaultSettings::setVisibility(const QString& visibility)
{
    if (m_visibility == visibility)
        return;
    m_visibility = visibility;
    Q_EMIT visibilityChanged();
}

bool VaultSettings::archived() const
{
    const std::optional<DemoRecord<DemoVault>> found = record();
    return found && (*found)->archivedAt.has_value();
}

int VaultSettings::roleCount() const { return m_surface ? int(m_surface->state().accessRoles.size()) : 0; }

// Replaces both codes at once, so a caller that wants to keep the message passes m_message back
// in. It signals even when nothing changed, which also publishes flags such as m_archiving set
// just before.
void VaultSettings::setStatus(const QString& message, const QString& error)
{
    m_message = message;
    m_error = error;
    Q_EMIT statusChanged();
}

void VaultSettings::saveGeneral()
{
    setStatus({}, {});
    // Trimming serves the check only: "   " is refused, while " Home " is stored with its spaces.
    if (m_vaultName.trimmed().isEmpty()) {
        setStatus({}, QStringLiteral("nameRequired"));
        return;
    }
    if (!m_surface)
        return;
    m_saving = true;
    Q_EMIT statusChanged();
    m_surface->upsertVault({.displayName = m_displayName, .name = m_vaultName, .timezone = m_timezone, .vaultType = m_vaultKind});
    if (m_language != m_savedLanguage && m_account) {
        // Starts from the account's current state so that saving the language carries the other
        // profile fields along unchanged.
        AccountProfile profile = m_account->state();
        profile.locale = m_language;
        runInBackground(m_account->save(profile), this, {QStringLiteral("vault-settings"), {}});
        // Moves on without waiting for the background save, so a second saveGeneral() with the
        // same language does not write the profile again.
        m_savedLanguage = m_language;
        Q_EMIT inputsChanged();
    }
    // Cleared before setStatus() so that one signal reports both the end of saving and the
    // message.
    m_saving = false;
    setStatus(QStringLiteral("saved"), {});
}

bool VaultSettings::canArchive()
{
    if (hasRecord())
        return true;
    setStatus(m_message, QStringLiteral("noVaultToArchive"));
    return false;
}

void VaultSettings::archive()
{
    // Checked again although canArchive() may have passed, because the record can disappear while
    // the owner confirms. A found record also implies that m_surface was set.
    const std::optional<DemoRecord<DemoVault>> found = record();
    if (!found) {
        setStatus(m_message, QStringLiteral("noVaultToArchive"));
        return;
    }
    m_archiving = true;
    setStatus(m_message, {});
    m_surface->setVaultArchived((*found)->id);
    m_archiving = false;
    setStatus(QStringLiteral("archived"), {});
}

bool VaultSettings::pressDelete()
{
    const std::optional<DemoRecord<DemoVault>> found = record();
    if (!found) {
        setStatus(m_message, QStringLiteral("nothingToDelete"));
        return false;
    }
    // The count goes 0 to 1, then 1 to 2, each answering false; the third press finds 2 and goes
    // on to delete.
    if (m_deletePresses < 2) {
        ++m_deletePresses;
        Q_EMIT statusChanged();
        return false;
    }
    setStatus(m_message, {});
    m_surface->deleteVault((*found)->id);
    return true;
}

void VaultSettings::setDemoMode(bool enabled)
{
    if (m_surface)
        m_surface->setDemoMode(enabled);
}

// Raises the flag for the page to show; the sign-out itself is not done here, and nothing in this
// class lowers the flag again.
void VaultSettings::beginSignOut()
{
    m_signingOut = true;
    Q_EMIT statusChanged();
}

} // namespace tav
