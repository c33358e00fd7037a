#pragma once

#include "design/select_option.h"
#include "navigation/page_scopes.h"
#include "surface/demo_surface.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tav {

class AccountProfileController;
class DemoSurfaceController;

// The time zones the settings offer, in menu order.
const QStringList& vaultSettingsTimezones();
// The name a vault of this kind gets before the owner names it.
QString defaultVaultName(const QString& vaultKind);
// The language the settings start from: the account's when it has one (a
// code that is not supported reads "en"), else the page's.
QString vaultSettingsLanguage(const QString& accountLocale, const QString& pageLocale);

// What the vault settings page holds and does for one kind of vault
// ("personal" or "pellory_pro"): the general inputs, seeded once from the
// vault's settings record and the account profile when the page is made and
// never again; the record's state and the number of access roles, which follow
// the store; the status message and the error (independent of each other);
// and the counted presses of the delete action. Messages and errors are codes
// that the page words.
class VaultSettings : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    Q_PROPERTY(QString vaultKind READ vaultKind WRITE setVaultKind NOTIFY vaultKindChanged)
    Q_PROPERTY(bool seeded READ seeded NOTIFY inputsChanged)
    Q_PROPERTY(QString vaultName READ vaultName WRITE setVaultName NOTIFY inputsChanged)
    Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName NOTIFY inputsChanged)
    // The zone kept for the record, which may lie outside the menu…
    Q_PROPERTY(QString timezone READ timezone WRITE setTimezone NOTIFY inputsChanged)
    // …and the one the menu shows: that zone when the menu has it, else "UTC".
    Q_PROPERTY(QString shownTimezone READ shownTimezone NOTIFY inputsChanged)
    Q_PROPERTY(QStringList timezones READ timezones CONSTANT)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY inputsChanged)
    Q_PROPERTY(QString savedLanguage READ savedLanguage NOTIFY inputsChanged)
    // The languages offered: Arabic only while it is chosen.
    Q_PROPERTY(QList<tav::TavSelectOption> languages READ languages NOTIFY inputsChanged)
    Q_PROPERTY(QString visibility READ visibility WRITE setVisibility NOTIFY visibilityChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY statusChanged)
    Q_PROPERTY(bool archiving READ archiving NOTIFY statusChanged)
    Q_PROPERTY(bool signingOut READ signingOut NOTIFY statusChanged)
    // "", "saved" or "archived".
    Q_PROPERTY(QString message READ message NOTIFY statusChanged)
    // "", "nameRequired", "noVaultToArchive" or "nothingToDelete".
    Q_PROPERTY(QString error READ error NOTIFY statusChanged)
    Q_PROPERTY(int deletePresses READ deletePresses NOTIFY statusChanged)
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY storeChanged)
    Q_PROPERTY(bool archived READ archived NOTIFY storeChanged)
    Q_PROPERTY(int roleCount READ roleCount NOTIFY storeChanged)
public:
    explicit VaultSettings(QObject* parent = nullptr);

    // Binds the stores and seeds the inputs; a page made by QML does this
    // itself once its properties are set.
    void attach(DemoSurfaceController& surface, AccountProfileController& account);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    const QString& vaultKind() const { return m_vaultKind; }
    void setVaultKind(const QString& kind);
    bool seeded() const { return m_seeded; }
    const QString& vaultName() const { return m_vaultName; }
    void setVaultName(const QString& name);
    const QString& displayName() const { return m_displayName; }
    void setDisplayName(const QString& name);
    const QString& timezone() const { return m_timezone; }
    void setTimezone(const QString& zone);
    QString shownTimezone() const;
    QStringList timezones() const { return vaultSettingsTimezones(); }
    const QString& language() const { return m_language; }
    void setLanguage(const QString& language);
    const QString& savedLanguage() const { return m_savedLanguage; }
    TavSelectOptions languages() const;
    const QString& visibility() const { return m_visibility; }
    void setVisibility(const QString& visibility);
    bool saving() const { return m_saving; }
    bool archiving() const { return m_archiving; }
    bool signingOut() const { return m_signingOut; }
    const QString& message() const { return m_message; }
    const QString& error() const { return m_error; }
    int deletePresses() const { return m_deletePresses; }
    bool hasRecord() const { return record().has_value(); }
    bool archived() const;
    int roleCount() const;

    // Writes the general inputs to the vault's record (made when there is
    // none) and, when the language changed, the account profile's language,
    // without waiting; a blank name writes nothing.
    Q_INVOKABLE void saveGeneral();
    // Whether there is a record to archive; when not, says so.
    Q_INVOKABLE bool canArchive();
    // Archives the record (after the owner confirmed).
    Q_INVOKABLE void archive();
    // Counts a press of the delete action; the third deletes the record and
    // answers true. Without a record it says so and counts nothing.
    Q_INVOKABLE bool pressDelete();
    Q_INVOKABLE void setDemoMode(bool enabled);
    Q_INVOKABLE void beginSignOut();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void localeChanged();
    void vaultKindChanged();
    void inputsChanged();
    void visibilityChanged();
    void statusChanged();
    void storeChanged();

private:
    PageScopes* m_scopes = nullptr;
    std::optional<DemoRecord<DemoVault>> record() const;
    void seed();
    void setStatus(const QString& message, const QString& error);

    QPointer<DemoSurfaceController> m_surface;
    QPointer<AccountProfileController> m_account;
    QString m_locale = QStringLiteral("en");
    QString m_vaultKind = QStringLiteral("personal");
    bool m_seeded = false;
    QString m_vaultName;
    QString m_displayName;
    QString m_timezone = QStringLiteral("UTC");
    QString m_language = QStringLiteral("en");
    QString m_savedLanguage = QStringLiteral("en");
    QString m_visibility = QStringLiteral("private");
    bool m_saving = false;
    bool m_archiving = false;
    bool m_signingOut = false;
    QString m_message;
    QString m_error;
    int m_deletePresses = 0;
};

} // namespace tav
