/*
 * Lays out the settings page's rows as fixed data and ties the page to the app-wide settings.
 * Attaching to the registry stores pointers to the shared settings and forwards their change
 * signals as one signal, on which the page reads its values again. Choices and switches go the
 * other way: each starts a write on the shared settings, and the page learns of the new value
 * through the same signal. Logging out runs as a background coroutine that waits for the dialog's
 * answer.
 */
#include "features/settings/settings_hub.h"

#include "config/contact_settings.h"
#include "core/background.h"
#include "core/scope_registry.h"
#include "design/confirm_dialog.h"
#include "design/gadget_list_model.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "navigation/navigator.h"
#include "navigation/routes.h"
#include "prefs/prefs_qml.h"

#include <QQuickItem>

namespace tav {

namespace {

// Builds a row that opens a route; danger stays false unless the caller passes it, as the account
// erasure row does.
SettingsRow link(const char* key, const char* icon, const char* label, QString route, bool danger = false)
{
    return {QString::fromLatin1(key), QString::fromLatin1(icon), QString::fromLatin1(label), std::move(route), false,
            danger};
}

// Builds a switch row, with an empty route. Its key is what switchOn and flip compare against, so
// a new switch needs a branch in both.
SettingsRow toggleRow(const char* key, const char* icon, const char* label)
{
    return {QString::fromLatin1(key), QString::fromLatin1(icon), QString::fromLatin1(label), {}, true, false};
}

// The dialog's answer, then the sign-out, for a page that may have gone
// meanwhile: nothing happens once the hub or the item it asked over is gone.
QCoro::Task<void> logoutAfterConfirm(QPointer<SettingsHub> hub, QPointer<QQuickItem> context, QPointer<Navigator> navigator,
                                     QString title, QString question, QString confirm)
{
    // The pointer is already null if no item was given or if it was destroyed before the coroutine
    // got here.
    if (!context)
        co_return;
    const bool yes = co_await showTavConfirmDialog(context.data(), std::move(title), std::move(question),
                                                   std::move(confirm), true);
    // Everything is tested again because the page can be destroyed while the dialog is open; each
    // QPointer then reads as null.
    if (!yes || !hub || !context || !navigator)
        co_return;
    navigator->signOut();
}

} // namespace

QList<SettingsSection> settingsSections()
{
    // Labels and titles are translation keys, not text, so the rows do not depend on the language.
    // The order here is the order of the model.
    return {
        {QStringLiteral("account"),
         QStringLiteral("settingsSectionAccount"),
         {
             link("profile", "person", "settingsProfile", Routes::profile()),
             link("language", "language", "settingsLanguage", Routes::language()),
             toggleRow("notifications", "notifications", "settingsNotifications"),
             toggleRow("security", "shield", "settingsSecurity"),
             link("deliveryRules", "lock", "settingsDeliveryRules", Routes::securityDelivery()),
             link("dataPrivacy", "privacy_tip", "settingsDataPrivacy", Routes::dataPrivacy()),
             link("eraseAccount", "delete", "settingsEraseAccount", Routes::accountErasure(), true),
         }},
        {QStringLiteral("preferences"),
         QStringLiteral("settingsSectionPreferences"),
         {
             link("legalServices", "balance", "settingsLegalServices", Routes::legalServices()),
             link("legacyGuides", "verified_user", "settingsLegacyGuides", Routes::legacySetupGuides()),
             link("exportVault", "download", "settingsExportVault", Routes::exportVault()),
         }},
        {QStringLiteral("legal"),
         QStringLiteral("settingsSectionLegal"),
         {
             link("terms", "description", "settingsTerms", Routes::termsOfUse()),
             link("privacyPolicy", "description", "settingsPrivacyPolicy", Routes::privacyPolicy()),
             link("contactSupport", "mail", "settingsContactSupport", Routes::contactSupport()),
         }},
    };
}

SettingsHub::SettingsHub(QObject* parent) : QObject(parent), m_sections(GadgetListModel::of<SettingsSection>(this))
{
    // Set once: the rows hold no switch state, which is asked for separately by key.
    m_sections->setRows(settingsSections());
}

void SettingsHub::componentComplete()
{
    if (ScopeRegistry* registry = registryOf(m_scopes, "settings"))
        attach(*registry);
}

void SettingsHub::attach(ScopeRegistry& registry)
{
    // The registry and the settings are kept as plain pointers, so both must outlive this hub.
    m_registry = &registry;
    m_settings = &registry.get<AppSettings>();
    m_supportEmail = registry.get<const ContactSettings>().supportEmail;
    // Any of the four settings raises the same signal, so one change makes QML read every property
    // tied to it again.
    connect(&m_settings->themeMode, &ThemeModeController::changed, this, &SettingsHub::changed);
    connect(&m_settings->dashboardStyle, &DashboardStyleController::changed, this, &SettingsHub::changed);
    connect(&m_settings->notifications, &BoolPrefController::changed, this, &SettingsHub::changed);
    connect(&m_settings->biometrics, &BoolPrefController::changed, this, &SettingsHub::changed);
    // Bindings read before this point saw false and an empty address; the signal makes them read
    // the real values.
    Q_EMIT changed();
}

// False until attached, and false for any mode other than Dark.
bool SettingsHub::darkSelected() const { return m_settings && m_settings->themeMode.value() == ThemeMode::Dark; }

bool SettingsHub::classicalSelected() const
{
    return m_settings && m_settings->dashboardStyle.value() == DashboardStyle::Classical;
}

bool SettingsHub::notificationsOn() const { return m_settings && m_settings->notifications.value(); }
bool SettingsHub::securityOn() const { return m_settings && m_settings->biometrics.value(); }

bool SettingsHub::switchOn(const QString& key) const
{
    if (key == u"notifications")
        return notificationsOn();
    if (key == u"security")
        return securityOn();
    // Any other key, such as that of a link row, reads as off.
    return false;
}

// Picks between Dark and Light alone, so choosing false while another mode is active stores Light.
void SettingsHub::chooseDark(bool dark)
{
    if (m_settings)
        m_settings->writes.run(m_settings->themeMode.set(dark ? ThemeMode::Dark : ThemeMode::Light));
}

void SettingsHub::chooseClassical(bool classical)
{
    if (m_settings)
        m_settings->writes.run(
            m_settings->dashboardStyle.set(classical ? DashboardStyle::Classical : DashboardStyle::Wheel));
}

// The new value comes from the setting's own toggle rather than from the caller, so the page does
// not pass the state it shows. An unknown key writes nothing.
void SettingsHub::flip(const QString& key)
{
    if (!m_settings)
        return;
    if (key == u"notifications")
        m_settings->writes.run(m_settings->notifications.toggle());
    else if (key == u"security")
        m_settings->writes.run(m_settings->biometrics.toggle());
}

void SettingsHub::confirmLogout(QQuickItem* context)
{
    // Without a registry there are neither texts nor a navigator, so no dialog opens.
    if (!m_registry)
        return;
    const AppLocalizations& tr = m_registry->get<L10n>().messages();
    // The texts are looked up now and handed over as strings, so an open dialog keeps the language
    // it was opened in. The hub, item and navigator travel as QPointers, which the coroutine can
    // test after its wait.
    runInBackground(logoutAfterConfirm(this, context, &m_registry->get<Navigator>(),
                                       tr.text(QStringLiteral("settingsLogoutTitle")),
                                       tr.text(QStringLiteral("settingsLogoutQuestion")),
                                       tr.text(QStringLiteral("settingsLogout"))),
                    this, {QStringLiteral("settings"), {}});
}

} // namespace tav
