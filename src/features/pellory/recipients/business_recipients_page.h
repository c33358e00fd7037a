#pragma once

#include "design/gadget_list_model.h"
#include "design/select_option.h"
#include "navigation/page_scopes.h"
#include "surface/demo_surface.h"

#include <QCoroTask>
#include <QObject>
#include <QQuickItem>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tav {

class AppLocalizations;
class Clipboard;
class Clock;
class DemoSurfaceController;
class PersonalRecipientsSource;
class SnackMessenger;

// The rules of the business recipients page, free of the page.

// Whether a record came over from the personal vault: its metadata holds
// "importedFromPersonal": true, or "imported_from_personal" with a non-empty
// text.
bool isImportedFromPersonal(const std::optional<FreeJson>& metadata);

// The recipients of one scope, newest first by their creation-time text;
// equal times keep the stored order.
QList<DemoRecipient> recipientsNewestFirst(const DemoList<DemoRecipient>& recipients, const QString& scope);

// The personal records offered while a name is typed: the typed name trimmed
// and lower-cased must have two characters or more and occur in the record's
// lower-cased name; a record whose e-mail a business recipient has (any
// letter case) is left out. At most five, in the given order.
QList<DemoRecipient> personalSuggestions(const QList<DemoRecipient>& personal, const QList<DemoRecipient>& business,
                                         const QString& typedName);

// The lower-cased e-mails of the recipients (any scope) that hold an access
// role whose permission level is exactly "full_access", whatever its status.
QSet<QString> administratorEmails(const DemoSurfaceState& state);

// The sections after a role is chosen: the role's defaults when none is
// selected yet, else the selection unchanged.
QStringList sectionsAfterRoleChoice(const QString& role, const QStringList& selected);

// The form as the owner filled it in.
struct BusinessRecipientForm {
    QString name;
    QString company;
    QString email;
    QString phone;
    QString notes;
    QString role;
    QString language = QStringLiteral("English");
    QStringList sections;
    // The recipient being edited; none while adding.
    std::optional<QString> editingId;
};

// "^[^\s@]+@[^\s@]+\.[^\s@]+$" against the trimmed text.
bool isPlausibleEmail(const QString& email);

// What the form says under each field; all empty when it may be saved.
struct BusinessRecipientErrors {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString fullName MEMBER fullName)
    Q_PROPERTY(QString role MEMBER role)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString deliverySections MEMBER deliverySections)
public:
    QString fullName;
    QString role;
    QString email;
    QString deliverySections;

    bool isEmpty() const { return *this == BusinessRecipientErrors{}; }
    friend bool operator==(const BusinessRecipientErrors&, const BusinessRecipientErrors&) = default;
};

// The form's errors; empty when the form may be saved. The administrators'
// rule holds only while adding.
BusinessRecipientErrors validateBusinessRecipient(const AppLocalizations& messages, const BusinessRecipientForm& form,
                                      const QSet<QString>& administrators);

// The record an add hands to the store (scope "business", blanks as none,
// "English" for no language, empty metadata).
DemoRecipient newBusinessRecipient(const BusinessRecipientForm& form);
// The changes an update hands to the store: a blank phone clears the phone;
// a blank company or notes keeps the stored one.
DemoRecipient::Changes businessRecipientChanges(const BusinessRecipientForm& form);
// The form that edits a stored recipient: a role outside the 24 reads
// "Other", the language normalised, only known sections, no errors.
BusinessRecipientForm editFormFor(const DemoRecipient& recipient);

// The short local date of an ISO time in the locale's format; the text as it
// is when it does not parse.
QString shortDateOr(const QString& locale, const QString& iso);

// What one recipient row shows, worded in the message set's language. The
// invitation chip has no label when there is none to offer; the row's chips
// are its role (none without one), the imported mark (none unless imported)
// and its sections, in that order.
struct BusinessRecipientRowView {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString recipientId MEMBER recipientId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString contact MEMBER contact)
    Q_PROPERTY(QString notes MEMBER notes)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString statusLabel MEMBER statusLabel)
    Q_PROPERTY(QString statusTooltip MEMBER statusTooltip)
    Q_PROPERTY(QString inviteLabel MEMBER inviteLabel)
    Q_PROPERTY(QString inviteIcon MEMBER inviteIcon)
    Q_PROPERTY(bool inviteHighlighted MEMBER inviteHighlighted)
    Q_PROPERTY(bool canCopy MEMBER canCopy)
    Q_PROPERTY(QString editTip MEMBER editTip)
    Q_PROPERTY(QString removeTip MEMBER removeTip)
    Q_PROPERTY(QString roleChip MEMBER roleChip)
    Q_PROPERTY(QString importedChip MEMBER importedChip)
    Q_PROPERTY(QStringList sectionChips MEMBER sectionChips)
public:
    QString recipientId;
    QString name;
    QString contact;
    QString notes;
    QString status;
    QString statusLabel;
    QString statusTooltip;
    QString inviteLabel;
    QString inviteIcon;
    bool inviteHighlighted = false;
    bool canCopy = false;
    QString editTip;
    QString removeTip;
    QString roleChip;
    QString importedChip;
    QStringList sectionChips;

    friend bool operator==(const BusinessRecipientRowView&, const BusinessRecipientRowView&) = default;
};

// A personal record offered while a name is typed, with its line (the name
// and the relationship).
struct BusinessRecipientSuggestion {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString recipientId MEMBER recipientId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString line MEMBER line)
public:
    QString recipientId;
    QString name;
    QString line;

    friend bool operator==(const BusinessRecipientSuggestion&, const BusinessRecipientSuggestion&) = default;
};

BusinessRecipientRowView recipientRowView(const AppLocalizations& messages, const QString& locale, const DemoRecipient& recipient,
                             const DemoList<DemoRecipientInvitation>& invitations, const QString& nowIso);

// The state of the business recipients page: the form with its suggestions
// and errors, and the business recipients of the customer-surface store as
// rows worded in the page's language. Every change of the store's
// recipients, grants or invitations rebuilds those.
class BusinessRecipientsPage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    Q_PROPERTY(QString nameText READ nameText WRITE setNameText NOTIFY formChanged)
    Q_PROPERTY(QString company READ company WRITE setCompany NOTIFY formChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY formChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY formChanged)
    Q_PROPERTY(QString role READ role NOTIFY formChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY formChanged)
    Q_PROPERTY(QStringList sections READ sections NOTIFY formChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY formChanged)
    Q_PROPERTY(tav::BusinessRecipientErrors errors READ errors NOTIFY formChanged)
    // BusinessRecipientSuggestion rows while adding; none otherwise.
    Q_PROPERTY(tav::GadgetListModel* suggestions READ suggestions CONSTANT)
    // The drop-downs' entries.
    Q_PROPERTY(QList<tav::TavSelectOption> roleOptions READ roleOptions NOTIFY localeChanged)
    Q_PROPERTY(QList<tav::TavSelectOption> languageOptions READ languageOptions CONSTANT)
    Q_PROPERTY(QStringList sectionKeys READ sectionKeys CONSTANT)
    // BusinessRecipientRowView of every business recipient, newest first.
    Q_PROPERTY(tav::GadgetListModel* rows READ rows CONSTANT)
    Q_PROPERTY(QString countText READ countText NOTIFY storeChanged)
    // While the import gathers the personal recipients.
    Q_PROPERTY(bool gatheringImport READ gatheringImport NOTIFY gatheringImportChanged)
public:
    explicit BusinessRecipientsPage(QObject* parent = nullptr);

    struct Services {
        DemoSurfaceController* surface = nullptr;
        Clock* clock = nullptr;
        Clipboard* clipboard = nullptr;
        SnackMessenger* snacks = nullptr;
        QString linkBaseAddress;
        // The owner's display name; none while it loads or failed.
        std::function<std::optional<QString>()> ownerName;
        // The personal recipients kept outside the store; none offers only
        // the store's.
        PersonalRecipientsSource* personal = nullptr;
    };
    // Binds what the page works with; a page made by QML does this itself
    // from its scope.
    void attach(Services services);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    const QString& nameText() const { return m_form.name; }
    void setNameText(const QString& value);
    const QString& company() const { return m_form.company; }
    void setCompany(const QString& value) { setFormText(m_form.company, value); }
    const QString& email() const { return m_form.email; }
    void setEmail(const QString& value) { setFormText(m_form.email, value); }
    const QString& phone() const { return m_form.phone; }
    void setPhone(const QString& value) { setFormText(m_form.phone, value); }
    const QString& notes() const { return m_form.notes; }
    void setNotes(const QString& value) { setFormText(m_form.notes, value); }
    const QString& role() const { return m_form.role; }
    const QString& language() const { return m_form.language; }
    void setLanguage(const QString& value) { setFormText(m_form.language, value); }
    const QStringList& sections() const { return m_form.sections; }
    bool editing() const { return m_form.editingId.has_value(); }
    const BusinessRecipientErrors& errors() const { return m_errors; }
    const BusinessRecipientForm& form() const { return m_form; }
    GadgetListModel* suggestions() const { return m_suggestions; }
    TavSelectOptions roleOptions() const;
    TavSelectOptions languageOptions() const;
    QStringList sectionKeys() const;
    GadgetListModel* rows() const { return m_rows; }
    QString countText() const;

    // The empty text stands for the placeholder option.
    Q_INVOKABLE void selectRole(const QString& role);
    Q_INVOKABLE void toggleSection(const QString& key);
    Q_INVOKABLE void applySuggestion(const QString& recipientId);
    // Validates and writes; the form returns to adding. Answers the id of a
    // recipient just added (for its invitation), else the empty text.
    Q_INVOKABLE QString save();
    Q_INVOKABLE void resetForm();
    Q_INVOKABLE void startEdit(const QString& recipientId);
    // {title, message, confirm} of the question before a removal; empty for
    // an unknown recipient.
    Q_INVOKABLE QVariantMap removal(const QString& recipientId) const;
    // The recipient's invitations and grants stay.
    Q_INVOKABLE void remove(const QString& recipientId);
    // The dialog's mode for the recipient: "send" or "resend".
    Q_INVOKABLE QString inviteMode(const QString& recipientId) const;
    // The name the invitation is signed with.
    Q_INVOKABLE QString ownerName() const;
    // Copies the link of the recipient's latest invitation and says so.
    Q_INVOKABLE bool copyLink(const QString& recipientId);
    // Gathers the personal recipients, then opens the import dialog in the
    // window of `context` with them, the business recipients and the
    // administrators of this moment. Ignored while a gathering runs.
    Q_INVOKABLE void openImport(QQuickItem* context);
    bool gatheringImport() const { return m_gatheringImport; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void localeChanged();
    void formChanged();
    void suggestionsChanged();
    void storeChanged();
    void gatheringImportChanged();

private:
    PageScopes* m_scopes = nullptr;
    static QCoro::Task<void> importing(QPointer<BusinessRecipientsPage> self, QPointer<QQuickItem> context,
                                       QList<DemoRecipient> personal, QList<DemoRecipient> business,
                                       QSet<QString> administrators);
    const AppLocalizations& messages() const;
    void setFormText(QString& field, const QString& value);
    void setForm(BusinessRecipientForm form);
    QString nowIso() const;
    std::optional<DemoRecipient> recipient(const QString& id) const;
    QList<DemoRecipient> offered() const;
    void refreshSuggestions();
    void refreshRows();

    Services m_services;
    QPointer<DemoSurfaceController> m_surface;
    QString m_locale = QStringLiteral("en");
    BusinessRecipientForm m_form;
    BusinessRecipientErrors m_errors;
    GadgetListModel* m_suggestions;
    GadgetListModel* m_rows;
    bool m_gatheringImport = false;
};

} // namespace tav
