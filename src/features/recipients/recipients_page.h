#pragma once

#include "design/gadget_list_model.h"
#include "design/select_option.h"
#include "features/recipients/recipient.h"
#include "navigation/page_scopes.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tav {

class AppLocalizations;
class Clock;
class DemoSurfaceController;
class RecipientsList;
class RecipientsRepository;

// The message set of a page language; English for one not supported.
const AppLocalizations& recipientsMessagesFor(const QString& locale);
// The recipients page's vocabularies: the eight role values and the eight
// language values, stored as their English words.
const QStringList& recipientRoleValues();
const QStringList& recipientLanguageValues();
// A value's label in the message set; "Other"'s label for a value outside the list.
QString recipientRoleLabel(const AppLocalizations& messages, const QString& role);
QString recipientLanguageLabel(const AppLocalizations& messages, const QString& language);
// Whether an address passes the form: empty once trimmed, or one "@" with a
// dot after it and no blanks.
bool recipientEmailAcceptable(const QString& email);
// What the owner reads after a failed save, resend, revoke, import or list:
// the rate limit, a duplicate, an e-mail hash that cannot run, the partial
// replacement, or the generic text for anything else (a malformed answer too).
QString recipientsFailureText(const AppLocalizations& messages, std::exception_ptr failure);
// The same, by the failed list's exception type name.
QString recipientsListFailureText(const AppLocalizations& messages, const QString& typeName);

// One row of the recipients list. `status` is a BeneficiaryStatus; `roleLabel`
// is "" without a chip; `needsEmail`: pending without an address, so kept, not
// invited, and not invitable until one is added.
struct RecipientRowView {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(qint64 recipientId MEMBER recipientId)
    Q_PROPERTY(QString displayName MEMBER displayName)
    Q_PROPERTY(QString initial MEMBER initial)
    Q_PROPERTY(int status MEMBER status)
    Q_PROPERTY(QString contact MEMBER contact)
    Q_PROPERTY(QString roleLabel MEMBER roleLabel)
    Q_PROPERTY(bool revoked MEMBER revoked)
    Q_PROPERTY(bool canResend MEMBER canResend)
    Q_PROPERTY(bool needsEmail MEMBER needsEmail)
public:
    qint64 recipientId = 0;
    QString displayName;
    QString initial;
    int status = 0;
    QString contact;
    QString roleLabel;
    bool revoked = false;
    bool canResend = false;
    bool needsEmail = false;

    friend bool operator==(const RecipientRowView&, const RecipientRowView&) = default;
};

// The state of the recipients page: the add/edit form, the rows of the
// owner's recipients with the ids revoked while the page is open, and the
// actions. Every change of the repository goes through the recipients scope;
// a result that arrives after the page went is dropped.
class RecipientsPage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString relationship READ relationship WRITE setRelationship NOTIFY formChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY formChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY formChanged)
    Q_PROPERTY(QString consentDate READ consentDate WRITE setConsentDate NOTIFY formChanged)
    Q_PROPERTY(QString jurisdictionNotes READ jurisdictionNotes WRITE setJurisdictionNotes NOTIFY formChanged)
    Q_PROPERTY(QString preferredLanguage READ preferredLanguage WRITE setPreferredLanguage NOTIFY formChanged)
    Q_PROPERTY(QString role READ role WRITE setRole NOTIFY formChanged)
    Q_PROPERTY(bool consentReceived READ consentReceived WRITE setConsentReceived NOTIFY formChanged)
    Q_PROPERTY(bool localCounselRequired READ localCounselRequired WRITE setLocalCounselRequired NOTIFY formChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY formChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY formChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY formChanged)
    Q_PROPERTY(QString formError READ formError NOTIFY formChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY formChanged)
    // The eight languages (and a stored one outside them, as itself).
    Q_PROPERTY(QList<tav::TavSelectOption> languageOptions READ languageOptions NOTIFY formChanged)
    // "- not specified -" (the empty value), then the eight roles.
    Q_PROPERTY(QList<tav::TavSelectOption> roleOptions READ roleOptions NOTIFY localeChanged)
    // "loading", "error" or "data".
    Q_PROPERTY(QString listState READ listState NOTIFY listChanged)
    Q_PROPERTY(QString listError READ listError NOTIFY listChanged)
    Q_PROPERTY(int count READ count NOTIFY listChanged)
    // RecipientRowView rows, in list order.
    Q_PROPERTY(tav::GadgetListModel* rows READ rows CONSTANT)
    Q_PROPERTY(bool notificationsRead READ notificationsRead NOTIFY notificationsReadChanged)
public:
    explicit RecipientsPage(QObject* parent = nullptr);
    ~RecipientsPage() override;

    // What the page reads; a page made by QML takes them from its scope.
    struct Sources {
        std::function<std::shared_ptr<RecipientsRepository>()> repository;
        RecipientsList* list = nullptr;
        DemoSurfaceController* surface = nullptr;
        const Clock* clock = nullptr;
    };
    void attach(Sources sources);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    const QString& name() const { return m_name; }
    void setName(const QString& v) { setText(m_name, v); }
    const QString& relationship() const { return m_relationship; }
    void setRelationship(const QString& v) { setText(m_relationship, v); }
    const QString& email() const { return m_email; }
    void setEmail(const QString& v) { setText(m_email, v); }
    const QString& phone() const { return m_phone; }
    void setPhone(const QString& v) { setText(m_phone, v); }
    const QString& notes() const { return m_notes; }
    void setNotes(const QString& v) { setText(m_notes, v); }
    const QString& consentDate() const { return m_consentDate; }
    void setConsentDate(const QString& v) { setText(m_consentDate, v); }
    const QString& jurisdictionNotes() const { return m_jurisdictionNotes; }
    void setJurisdictionNotes(const QString& v) { setText(m_jurisdictionNotes, v); }
    const QString& preferredLanguage() const { return m_language; }
    void setPreferredLanguage(const QString& v) { setText(m_language, v); }
    const QString& role() const { return m_role; }
    void setRole(const QString& v) { setText(m_role, v); }
    bool consentReceived() const { return m_consent; }
    // Switching consent on with an empty date fills today's; off keeps the date.
    void setConsentReceived(bool on);
    bool localCounselRequired() const { return m_localCounsel; }
    void setLocalCounselRequired(bool on);
    bool editing() const { return m_editingId.has_value(); }
    std::optional<std::int64_t> editingId() const { return m_editingId; }
    const QString& nameError() const { return m_nameError; }
    const QString& emailError() const { return m_emailError; }
    const QString& formError() const { return m_formError; }
    bool saving() const { return m_saving; }
    TavSelectOptions languageOptions() const;
    TavSelectOptions roleOptions() const;
    QString listState() const;
    QString listError() const;
    int count() const;
    GadgetListModel* rows() const { return m_rows; }
    // The rows as the list shows them now.
    QList<RecipientRowView> rowViews() const;
    bool notificationsRead() const { return m_notificationsRead; }
    const QSet<std::int64_t>& revokedIds() const { return m_revoked; }

    // Sets both field errors; answers whether the form may be saved.
    Q_INVOKABLE bool validate();
    // Validates, then adds (or, while editing, replaces) the recipient.
    Q_INVOKABLE void save();
    Q_INVOKABLE void resetForm();
    Q_INVOKABLE void startEdit(qint64 id);
    Q_INVOKABLE void resend(qint64 id);
    // Whether revoking may be asked at all (there is a repository), and the
    // question's message for the row.
    Q_INVOKABLE bool canRevoke() const;
    Q_INVOKABLE QString revokeQuestion(qint64 id) const;
    // After the owner confirmed.
    Q_INVOKABLE void revoke(qint64 id);
    // Forgets the revoked ids and lists again.
    Q_INVOKABLE void refresh();
    // Marks every owner notification read, once.
    Q_INVOKABLE void markNotificationsRead();
    // The import dialog over the business recipients, in the window of `context`.
    Q_INVOKABLE void openImport(QQuickItem* context);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void localeChanged();
    void formChanged();
    void listChanged();
    void notificationsReadChanged();
    // A short notice for the snack bar.
    void snack(const QString& title);

private:
    PageScopes* m_scopes = nullptr;
    const AppLocalizations& messages() const;
    void setText(QString& field, const QString& value);
    const Recipient* find(std::int64_t id) const;
    QString displayName(const Recipient& r) const;
    void relist();
    void refreshRows();
    // `invited`: the saved profile has an address, so the service invites them.
    void finishSave(bool edited, bool invited, std::exception_ptr failure);
    void finishRevoke(std::int64_t id, std::exception_ptr failure);
    void finishResend(std::exception_ptr failure);
    static QCoro::Task<void> importing(QPointer<RecipientsPage> self, QCoro::Task<std::optional<int>> dialog);
    void finishImport(std::optional<int> imported);

    Sources m_sources;
    GadgetListModel* m_rows;
    QString m_locale = QStringLiteral("en");
    QString m_name, m_relationship, m_email, m_phone, m_notes, m_consentDate, m_jurisdictionNotes;
    QString m_language = QStringLiteral("English");
    QString m_role;
    bool m_consent = false;
    bool m_localCounsel = false;
    std::optional<std::int64_t> m_editingId;
    QString m_nameError, m_emailError, m_formError;
    bool m_saving = false;
    QSet<std::int64_t> m_revoked;
    bool m_notificationsRead = false;
};

} // namespace tav
