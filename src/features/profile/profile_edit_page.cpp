/*
 * Keeps the working copy of the profile form, decides what a press of the save button does, and
 * writes the result to the account profile. Data comes in through attach() and follow(), which
 * fill the fields once; the setters then change them and signal the page. save() validates and
 * starts one of two coroutines: requestCode(), which delivers a code and opens the code step, or
 * persist(), which writes the form and starts the wait before leaving. Both report through
 * setStatus(), and its flags drive the button and block a second press while work is under way.
 */
#include "features/profile/profile_edit_page.h"

#include "core/background.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/account/account_scope.h"
#include "features/onboarding/onboarding_scope.h"
#include "features/profile/profile_page.h"
#include "features/profile/profile_scope.h"
#include "l10n/locales.h"

#include <QDebug>
#include <QRegularExpression>

namespace tav {

namespace {

// Time between a successful write and finished(); the page stays busy throughout it.
constexpr std::chrono::milliseconds kReturnDelay{450};

// Position of the first option with this value, or -1, which the page gets as "nothing selected".
int indexOf(const TavSelectOptions& options, const QString& value)
{
    for (qsizetype i = 0; i < options.size(); ++i)
        if (options[i].value == value)
            return int(i);
    return -1;
}

} // namespace

const QStringList& profileEditTimezones()
{
    // The order here is also the meaning of timezoneIndex(), so moving an entry moves its index.
    // Built on the first call and kept, which makes the returned reference valid for later
    // callers.
    static const QStringList zones{
        QStringLiteral("UTC"),
        QStringLiteral("Europe/London"),
        QStringLiteral("Europe/Paris"),
        QStringLiteral("Europe/Berlin"),
        QStringLiteral("Europe/Madrid"),
        QStringLiteral("Europe/Zurich"),
        QStringLiteral("Africa/Casablanca"),
        QStringLiteral("Asia/Dubai"),
        QStringLiteral("Asia/Riyadh"),
        QStringLiteral("Asia/Kolkata"),
        QStringLiteral("Asia/Shanghai"),
        QStringLiteral("Asia/Tokyo"),
        QStringLiteral("Asia/Singapore"),
        QStringLiteral("Australia/Sydney"),
        QStringLiteral("America/New_York"),
        QStringLiteral("America/Chicago"),
        QStringLiteral("America/Denver"),
        QStringLiteral("America/Los_Angeles"),
        QStringLiteral("America/Sao_Paulo"),
        QStringLiteral("America/Mexico_City"),
    };
    return zones;
}

ProfileEditSeed seedProfileEdit(const ProfileInfo& merged, const AccountProfile& account)
{
    ProfileEditSeed seed;
    if (account.isEmpty()) {
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        // "  Ana  Maria Lopez " gives the first name "Ana" and the last name "Maria Lopez"; a
        // single word leaves the last name empty. A blank full name yields no words, so both names
        // stay empty and save() refuses until a first name is typed.
        const QStringList words = merged.fullName.trimmed().split(blanks, Qt::SkipEmptyParts);
        if (!words.isEmpty()) {
            seed.firstName = words.first();
            seed.lastName = words.mid(1).join(u' ');
        }
    } else {
        seed.firstName = account.firstName;
        seed.lastName = account.lastName;
    }
    seed.email = merged.email;
    seed.phone = merged.phone;
    seed.avatarUrl = account.avatarUrl;
    seed.language = merged.languageCode;
    seed.timezone = merged.timeZone.isEmpty() ? QStringLiteral("UTC") : merged.timeZone;
    return seed;
}

TavSelectOptions profileEditLanguages(const QString& selected)
{
    TavSelectOptions options;
    // A selected locale outside the picker is still listed, otherwise languageIndex() would find
    // no entry for the stored language.
    for (const SupportedLocale& locale : supportedLocales())
        if (locale.inPicker || locale.locale == selected)
            options.append({locale.locale, locale.nativeName});
    return options;
}

ProfileEditPage::ProfileEditPage(QObject* parent) : QObject(parent)
{
    // Every change of a field or of the status may change the button.
    connect(this, &ProfileEditPage::fieldsChanged, this, &ProfileEditPage::buttonChanged);
    connect(this, &ProfileEditPage::statusChanged, this, &ProfileEditPage::buttonChanged);
}

ProfileEditPage::~ProfileEditPage()
{
    // The wait's callback captures this page, so closing the page early has to stop it.
    if (m_leaving)
        m_leaving->cancel();
}

// QML calls this after the properties are set, so m_scopes can be read here. Without a registry
// nothing is attached: the form stays unseeded and save() does nothing.
void ProfileEditPage::componentComplete()
{
    if (ScopeRegistry* registry = registryOf(m_scopes, "profile edit"))
        attach(registry->get<OnboardingScope>(), registry->get<AccountScope>().accountProfile(),
               registry->get<ProfileScope>().otpService(), registry->get<Clock>());
}

void ProfileEditPage::attach(OnboardingScope& onboarding, AccountProfileController& account, ProfileOtpService& otp,
                             Clock& clock)
{
    // A second attach() must not leave the page listening to the former scope. It does not refill
    // the form either, because m_seeded stays set.
    if (m_onboarding)
        disconnect(m_onboarding, nullptr, this, nullptr);
    m_onboarding = &onboarding;
    m_account = &account;
    // The code service and the clock are held as plain pointers, so both must outlive this page's
    // use of them.
    m_otp = &otp;
    m_clock = &clock;
    connect(&onboarding, &OnboardingScope::profileInfoChanged, this, &ProfileEditPage::follow);
    follow();
}

// Runs at attach() and at every change of the merged profile. When the profile stops being ready
// only the flag changes; whatever was typed is kept and shows again once it returns.
void ProfileEditPage::follow()
{
    const std::optional<ProfileInfo> info = readyProfileInfo(m_onboarding);
    const bool ready = info.has_value();
    if (info) {
        if (!m_seeded) {
            // The account profile is read once, here, and not followed.
            const ProfileEditSeed seed = seedProfileEdit(*info, m_account ? m_account->state() : AccountProfile{});
            m_firstName = seed.firstName;
            m_lastName = seed.lastName;
            m_email = seed.email;
            m_phone = seed.phone;
            // The baseline that changesPhone() compares with; it is set here and not touched by
            // setPhone().
            m_startingPhone = seed.phone;
            m_avatarUrl = seed.avatarUrl;
            m_language = seed.language;
            m_timezone = seed.timezone;
            // Set before the signal, because the seeded property is announced by fieldsChanged
            // too.
            m_seeded = true;
            Q_EMIT fieldsChanged();
        } else if (m_email != info->email) {
            m_email = info->email;
            Q_EMIT fieldsChanged();
        }
    }
    // Announced after the seeding, so a page that starts drawing on readyChanged finds the fields
    // filled.
    if (ready != m_ready) {
        m_ready = ready;
        Q_EMIT readyChanged();
    }
}

// Like the other setters, stores the text as typed and leaves trimming to persist(). An equal
// value emits nothing, so a QML field that writes back what it was just given does not start
// another round.
void ProfileEditPage::setFirstName(const QString& text)
{
    if (m_firstName == text)
        return;
    m_firstName = text;
    Q_EMIT fieldsChanged();
}

void ProfileEditPage::setLastName(const QString& text)
{
    if (m_lastName == text)
        return;
    m_lastName = text;
    Q_EMIT fieldsChanged();
}

void ProfileEditPage::setPhone(const QString& text)
{
    if (m_phone == text)
        return;
    m_phone = text;
    Q_EMIT fieldsChanged();
}

void ProfileEditPage::setAvatarUrl(const QString& text)
{
    if (m_avatarUrl == text)
        return;
    m_avatarUrl = text;
    Q_EMIT fieldsChanged();
}

void ProfileEditPage::setCode(const QString& text)
{
    if (m_code == text)
        return;
    m_code = text;
    Q_EMIT fieldsChanged();
}

// languageOptions() is built from the selected code, so leaving a locale outside the picker also
// drops its entry from the list.
void ProfileEditPage::setLanguage(const QString& code)
{
    if (m_language == code)
        return;
    m_language = code;
    Q_EMIT fieldsChanged();
}

void ProfileEditPage::setTimezone(const QString& zone)
{
    if (m_timezone == zone)
        return;
    m_timezone = zone;
    Q_EMIT fieldsChanged();
}

TavSelectOptions ProfileEditPage::timezoneOptions() const
{
    TavSelectOptions options;
    for (const QString& zone : profileEditTimezones())
        options.append({zone, zone});
    return options;
}

// Searches the same list that languageOptions() hands out, so the index fits the drop-down.
int ProfileEditPage::languageIndex() const { return indexOf(languageOptions(), m_language); }

// A zone outside the list, say "Europe/Rome", gives -1 but stays in m_timezone, and persist()
// writes it back unless another is chosen.
int ProfileEditPage::timezoneIndex() const { return int(profileEditTimezones().indexOf(m_timezone)); }

// Only surrounding blanks are ignored: "+33 1 " equals "+33 1", while "+331" counts as a change.
bool ProfileEditPage::changesPhone() const { return m_phone.trimmed() != m_startingPhone.trimmed(); }

// The order matters, since flags overlap: during the wait after a write both m_saving and m_saved
// are set, and "saving" wins.
QString ProfileEditPage::buttonKind() const
{
    if (m_saving)
        return QStringLiteral("saving");
    if (m_saved)
        return QStringLiteral("saved");
    if (m_codeRequested)
        return QStringLiteral("verify");
    if (changesPhone())
        return QStringLiteral("verifyAndSave");
    return QStringLiteral("save");
}

// Unlike buttonKind(), this does not look at m_saving: the shield stays while a confirmed change
// is being written, and the check mark appears once persist() clears m_codeRequested and sets
// m_saved.
QString ProfileEditPage::buttonIcon() const
{
    if (m_codeRequested)
        return QStringLiteral("shield");
    if (m_saved)
        return QStringLiteral("check");
    return QStringLiteral("save");
}

// Replaces the whole status in one step with a single signal, so a binding never sees half of a
// transition. An identical status is silent.
void ProfileEditPage::setStatus(bool codeRequested, bool sending, bool saving, bool saved, const QString& error)
{
    if (codeRequested == m_codeRequested && sending == m_sending && saving == m_saving && saved == m_saved
        && error == m_error)
        return;
    m_codeRequested = codeRequested;
    m_sending = sending;
    m_saving = saving;
    m_saved = saved;
    m_error = error;
    Q_EMIT statusChanged();
}

void ProfileEditPage::save()
{
    // Before seeding the fields are empty or defaults, and writing them would overwrite the stored
    // profile.
    if (busy() || !m_seeded)
        return;
    // Clearing the old error first makes a repeated one count as a change, so the page is told
    // again.
    setStatus(m_codeRequested, false, false, false, {});
    if (m_firstName.trimmed().isEmpty()) {
        setStatus(m_codeRequested, false, false, false, QStringLiteral("firstNameRequired"));
        Q_EMIT validationFailed(QStringLiteral("firstName"));
        return;
    }
    // A changed number takes two presses: the first ends here with a delivery, the second finds
    // m_codeRequested set and goes on to the comparison.
    if (changesPhone() && !m_codeRequested) {
        // The code confirms the number being given, or, when the field was
        // emptied, the number being removed.
        const QString typed = m_phone.trimmed();
        // Set before the coroutine starts, so that busy() already refuses another press.
        setStatus(false, true, false, false, {});
        runInBackground(requestCode(typed.isEmpty() ? m_startingPhone.trimmed() : typed), this,
                        {QStringLiteral("profile"), {}});
        return;
    }
    // Only the typed side is trimmed: " 482913 " matches an issued "482913".
    if (m_codeRequested && m_code.trimmed() != m_issuedCode) {
        setStatus(true, false, false, false, QStringLiteral("codeMismatch"));
        Q_EMIT validationFailed(QStringLiteral("code"));
        return;
    }
    runInBackground(persist(), this, {QStringLiteral("profile"), {}});
}

QCoro::Task<void> ProfileEditPage::requestCode(QString number)
{
    // The page may be destroyed while the delivery is awaited, so after the co_await only locals
    // are used until this pointer has been checked.
    QPointer<ProfileEditPage> self(this);
    QString issued;
    bool sent = false;
    try {
        QCoro::Task<QString> issuing = m_otp->issueCode(std::move(number));
        issued = co_await std::move(issuing);
        sent = true;
    } catch (const std::exception& e) {
        // The failure's kind only: a message may quote what was sent.
        qWarning().noquote() << "[profile] the confirmation code was not sent:" << exceptionTypeName(e);
    }
    if (!self)
        co_return;
    if (!sent) {
        setStatus(false, false, false, false, QStringLiteral("sendFailed"));
        co_return;
    }
    // Stored before the status opens the code step, so a comparison always has a code to work
    // with.
    m_issuedCode = issued;
    setStatus(true, false, false, false, {});
}

QCoro::Task<void> ProfileEditPage::persist()
{
    QPointer<ProfileEditPage> self(this);
    QPointer<AccountProfileController> account = m_account;
    setStatus(m_codeRequested, false, true, false, {});
    // The form is copied before the first suspension; edits made while the write runs are not part
    // of it.
    AccountProfile profile;
    profile.firstName = m_firstName.trimmed();
    profile.lastName = m_lastName.trimmed();
    profile.phone = m_phone.trimmed();
    profile.avatarUrl = m_avatarUrl.trimmed();
    profile.locale = m_language;
    profile.timezone = m_timezone;
    bool written = false;
    try {
        // Thrown inside the try, so a missing account profile ends as "saveFailed" like any failed
        // write.
        if (!account)
            throw StateError(QStringLiteral("no account profile"));
        QCoro::Task<void> writing = account->save(profile);
        co_await std::move(writing);
        written = true;
    } catch (const std::exception& e) {
        qWarning().noquote() << "[profile] the profile was not saved:" << exceptionText(e);
    }
    if (!self)
        co_return;
    // The code step and the issued code survive a failed write, so the next press can retry with
    // the same code instead of a new delivery.
    if (!written) {
        setStatus(m_codeRequested, false, false, false, QStringLiteral("saveFailed"));
        co_return;
    }
    m_issuedCode.clear();
    m_code.clear();
    Q_EMIT fieldsChanged();
    setStatus(false, false, true, true, {});
    // Saving stays set through the wait, so the button reads "Saving…" with
    // the check mark until the page leaves.
    m_leaving = m_clock->startSingleShot(
        kReturnDelay,
        [this] {
            QPointer<ProfileEditPage> alive(this);
            // Dropped before finished(), since a handler that deletes the page would otherwise
            // make the destructor cancel the timer from within its own callback.
            m_leaving.reset();
            Q_EMIT finished();
            // Leaving may already have closed the page.
            if (alive)
                setStatus(m_codeRequested, false, false, m_saved, m_error);
        },
        this);
}

void ProfileEditPage::cancelOtp()
{
    // A running write, or the wait after it, owns the status and must not be reset from here.
    if (m_saving)
        return;
    m_issuedCode.clear();
    if (!m_code.isEmpty()) {
        m_code.clear();
        Q_EMIT fieldsChanged();
    }
    // m_sending is passed through, so the button stays blocked until a delivery under way has
    // ended.
    setStatus(false, m_sending, false, m_saved, {});
}

} // namespace tav
