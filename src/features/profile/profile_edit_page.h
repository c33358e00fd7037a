#pragma once

#include "design/select_option.h"
#include "navigation/page_scopes.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tav {

class AccountProfileController;
class Clock;
class ClockTimer;
class OnboardingScope;
class ProfileOtpService;
struct AccountProfile;
struct ProfileInfo;

// The twenty time zones the profile editor offers, in menu order.
const QStringList& profileEditTimezones();

// What the profile editor's form starts from.
struct ProfileEditSeed {
    QString firstName;
    QString lastName;
    QString email;
    QString phone;
    QString avatarUrl;
    QString language;
    QString timezone;

    friend bool operator==(const ProfileEditSeed&, const ProfileEditSeed&) = default;
};

// The form's first values: with an empty account profile the names are the
// merged full name split at runs of white space (the first word, then the
// others joined by one space), else the account's names exactly as stored;
// the e-mail, phone and language from the merged profile; the avatar address
// from the account; the merged time zone, or "UTC" when it is empty.
ProfileEditSeed seedProfileEdit(const ProfileInfo& merged, const AccountProfile& account);

// The language drop-down's entries: English, French and Spanish always,
// Arabic only while it is the selected language.
TavSelectOptions profileEditLanguages(const QString& selected);

// The profile editor's state and its operations. Seeded once, from the first
// ready merged profile and the account profile read then; after that only the
// e-mail address (read only here) follows the merged profile. A save checks
// the first name, asks for a confirmation code when the phone number changed
// (delivered to the new number, or to the starting one when the field was
// emptied), compares the typed code whenever one was asked for, and then
// writes the account profile; 450 ms after a successful write it asks the page
// to leave (finished()), unless the model is gone by then. Errors are codes
// that the page words: "firstNameRequired", "codeMismatch", "sendFailed",
// "saveFailed". The issued code lives here only; it is never logged, shown or
// stored.
class ProfileEditPage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    // False while the merged profile has no ready value: the page draws nothing.
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(bool seeded READ seeded NOTIFY fieldsChanged)
    Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY fieldsChanged)
    Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY fieldsChanged)
    Q_PROPERTY(QString email READ email NOTIFY fieldsChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY fieldsChanged)
    Q_PROPERTY(QString avatarUrl READ avatarUrl WRITE setAvatarUrl NOTIFY fieldsChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY fieldsChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY fieldsChanged)
    Q_PROPERTY(QString timezone READ timezone WRITE setTimezone NOTIFY fieldsChanged)
    Q_PROPERTY(QList<tav::TavSelectOption> languageOptions READ languageOptions NOTIFY fieldsChanged)
    Q_PROPERTY(QList<tav::TavSelectOption> timezoneOptions READ timezoneOptions CONSTANT)
    // The selected entries' indexes; -1 for a value outside the options.
    Q_PROPERTY(int languageIndex READ languageIndex NOTIFY fieldsChanged)
    Q_PROPERTY(int timezoneIndex READ timezoneIndex NOTIFY fieldsChanged)
    // The phone field, trimmed, differs from the starting number, trimmed.
    Q_PROPERTY(bool changesPhone READ changesPhone NOTIFY fieldsChanged)
    // The number the code panel names: the phone field trimmed ("" for none).
    Q_PROPERTY(QString codePhone READ codePhone NOTIFY fieldsChanged)
    Q_PROPERTY(bool codeRequested READ codeRequested NOTIFY statusChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY statusChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY statusChanged)
    Q_PROPERTY(bool saved READ saved NOTIFY statusChanged)
    // Saving or sending a code: the save button ignores taps.
    Q_PROPERTY(bool busy READ busy NOTIFY statusChanged)
    Q_PROPERTY(QString error READ error NOTIFY statusChanged)
    // The save button's label, the first that applies: "saving", "saved",
    // "verify", "verifyAndSave", "save".
    Q_PROPERTY(QString buttonKind READ buttonKind NOTIFY buttonChanged)
    // Its icon: a shield while a code is asked for, else a check mark once
    // saved, else a save icon.
    Q_PROPERTY(QString buttonIcon READ buttonIcon NOTIFY buttonChanged)
public:
    explicit ProfileEditPage(QObject* parent = nullptr);
    ~ProfileEditPage() override;

    // Follows the merged profile and seeds from it; a page made by QML does
    // this itself once its scopes are set.
    void attach(OnboardingScope& onboarding, AccountProfileController& account, ProfileOtpService& otp, Clock& clock);

    bool ready() const { return m_ready; }
    bool seeded() const { return m_seeded; }
    const QString& firstName() const { return m_firstName; }
    void setFirstName(const QString& text);
    const QString& lastName() const { return m_lastName; }
    void setLastName(const QString& text);
    const QString& email() const { return m_email; }
    const QString& phone() const { return m_phone; }
    void setPhone(const QString& text);
    const QString& avatarUrl() const { return m_avatarUrl; }
    void setAvatarUrl(const QString& text);
    const QString& code() const { return m_code; }
    void setCode(const QString& text);
    const QString& language() const { return m_language; }
    void setLanguage(const QString& code);
    const QString& timezone() const { return m_timezone; }
    void setTimezone(const QString& zone);
    TavSelectOptions languageOptions() const { return profileEditLanguages(m_language); }
    TavSelectOptions timezoneOptions() const;
    int languageIndex() const;
    int timezoneIndex() const;
    bool changesPhone() const;
    QString codePhone() const { return m_phone.trimmed(); }
    bool codeRequested() const { return m_codeRequested; }
    bool sending() const { return m_sending; }
    bool saving() const { return m_saving; }
    bool saved() const { return m_saved; }
    bool busy() const { return m_saving || m_sending; }
    const QString& error() const { return m_error; }
    QString buttonKind() const;
    QString buttonIcon() const;

    // The save button: ignored while busy.
    Q_INVOKABLE void save();
    // Closes the code panel; the next save asks for a new code.
    Q_INVOKABLE void cancelOtp();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void readyChanged();
    void fieldsChanged();
    void statusChanged();
    void buttonChanged();
    // A save was refused for this field ("firstName", "code"): the page
    // brings it into view.
    void validationFailed(const QString& field);
    // 450 ms after a successful save: the page returns to the profile.
    void finished();

private:
    void follow();
    void setStatus(bool codeRequested, bool sending, bool saving, bool saved, const QString& error);
    QCoro::Task<void> requestCode(QString number);
    QCoro::Task<void> persist();

    PageScopes* m_scopes = nullptr;
    QPointer<OnboardingScope> m_onboarding;
    QPointer<AccountProfileController> m_account;
    ProfileOtpService* m_otp = nullptr;
    Clock* m_clock = nullptr;
    std::shared_ptr<ClockTimer> m_leaving;

    bool m_ready = false;
    bool m_seeded = false;
    QString m_firstName;
    QString m_lastName;
    QString m_email;
    QString m_phone;
    QString m_avatarUrl;
    QString m_code;
    QString m_language = QStringLiteral("en");
    QString m_timezone = QStringLiteral("UTC");
    QString m_startingPhone;
    bool m_codeRequested = false;
    bool m_sending = false;
    bool m_saving = false;
    bool m_saved = false;
    QString m_error;
    QString m_issuedCode;
};

} // namespace tav
