#pragma once

#include "design/gadget_list_model.h"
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

#include <functional>

namespace tav {

class AppLocalizations;
class DemoSurfaceController;
class PersonalRecipientsSource;
class VaultSessionController;

// The rules of the access-roles page, free of the page.

// The text after the first "@" up to the next one (or the end), lower-cased;
// empty when there is no "@".
QString emailDomain(const QString& email);
// "active" when the owner's domain is not empty and equals the recipient's;
// otherwise "pending_confirmation".
QString grantStatusFor(const QString& ownerEmail, const QString& recipientEmail);
// A chosen key is removed wherever it stands; another is appended.
QStringList toggledSection(QStringList sections, const QString& key);
// The personal-scope recipients, by name in code-unit order.
QList<DemoRecipient> accessCandidates(const DemoList<DemoRecipient>& recipients);
// The candidates whose name or e-mail contains the trimmed, lower-cased query;
// at most 8.
QList<DemoRecipient> offeredCandidates(const QList<DemoRecipient>& candidates, const QString& query);
// The buttons of a grant's status, in order: "pause", "reactivate", "revoke".
QStringList accessActions(const QString& status);

// The grant form's messages by field, "" where the field is fine.
struct GrantErrors {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString recipientId MEMBER recipientId)
    Q_PROPERTY(QString roleType MEMBER roleType)
    Q_PROPERTY(QString sections MEMBER sections)
    Q_PROPERTY(QString permissionLevel MEMBER permissionLevel)
public:
    QString recipientId;
    QString roleType;
    QString sections;
    QString permissionLevel;
    bool isEmpty() const { return *this == GrantErrors{}; }
    friend bool operator==(const GrantErrors&, const GrantErrors&) = default;
};

struct GrantForm {
    QString recipientId;
    QString roleType;
    QStringList sections;
    QString permissionLevel;
    QString typedName; // the name field's text, when no recipient was chosen
};
// Each field's message; empty when the form may be granted. Without a
// recipient, a typed name is said to match none, and an empty field to be
// required.
GrantErrors validateGrant(const AppLocalizations& messages, const GrantForm& form);

// What a status action does once confirmed and how it is asked.
struct StatusChange {
    QString newStatus;
    QString eventType;
    QString titleKey;
    QString messageKey;
    QString confirmKey;
    bool destructive = false;
};
// Nothing for an action outside "pause", "reactivate" and "revoke".
std::optional<StatusChange> statusChangeFor(const QString& action);

// A tab of the page: its value and its label (the overview's with the count
// of grants).
struct AccessTab {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString label MEMBER label)
public:
    QString value;
    QString label;
    friend bool operator==(const AccessTab&, const AccessTab&) = default;
};

// A recipient offered under the name field; email "" for none.
struct AccessSuggestion {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString recipientId MEMBER recipientId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString email MEMBER email)
public:
    QString recipientId;
    QString name;
    QString email;
    friend bool operator==(const AccessSuggestion&, const AccessSuggestion&) = default;
};

// A button of a grant: the status action, its label and its icon.
struct AccessGrantAction {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString action MEMBER action)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString icon MEMBER icon)
public:
    QString action;
    QString label;
    QString icon;
    friend bool operator==(const AccessGrantAction&, const AccessGrantAction&) = default;
};

// A grant as the overview shows it, worded in the page's language.
struct AccessGrantRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString grantId MEMBER grantId)
    Q_PROPERTY(QString person MEMBER person)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString statusLabel MEMBER statusLabel)
    Q_PROPERTY(QString statusColor MEMBER statusColor)
    Q_PROPERTY(QString roleLabel MEMBER roleLabel)
    Q_PROPERTY(bool imported MEMBER imported)
    Q_PROPERTY(QString line MEMBER line)
    Q_PROPERTY(QString notes MEMBER notes)
    Q_PROPERTY(QList<tav::AccessGrantAction> actions MEMBER actions)
public:
    QString grantId;
    QString person;
    QString status;
    QString statusLabel;
    QString statusColor;
    QString roleLabel;
    bool imported = false;
    QString line;
    QString notes;
    QList<AccessGrantAction> actions;
    friend bool operator==(const AccessGrantRow&, const AccessGrantRow&) = default;
};

// A line of the access log.
struct AccessEventRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString person MEMBER person)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString color MEMBER color)
    Q_PROPERTY(QString time MEMBER time)
public:
    QString person;
    QString description;
    QString icon;
    QString color;
    QString time;
    friend bool operator==(const AccessEventRow&, const AccessEventRow&) = default;
};

// How a status action is asked before it is applied.
struct StatusChangeQuestion {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString confirm MEMBER confirm)
    Q_PROPERTY(bool destructive MEMBER destructive)
public:
    QString title;
    QString message;
    QString confirm;
    bool destructive = false;
    friend bool operator==(const StatusChangeQuestion&, const StatusChangeQuestion&) = default;
};

// The state of the access-roles page: the tab, the grant form with its
// recipient suggestions and errors, and the grants and log lines of the
// customer-surface store, as display records worded in the page's language.
// Every change of the store's recipients, grants or events rebuilds those.
// The recipients offered are the store's personal ones and, while the vault
// is unlocked, the owner's personal recipients kept outside the store, read
// again at each unlock.
class AccessRolesPage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    // "form", "overview" or "log".
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
    // AccessTab in tab order.
    Q_PROPERTY(tav::GadgetListModel* tabs READ tabs CONSTANT)
    Q_PROPERTY(QString nameText READ nameText NOTIFY formChanged)
    Q_PROPERTY(QString nameHint READ nameHint NOTIFY storeChanged)
    Q_PROPERTY(QString selectedRecipientId READ selectedRecipientId NOTIFY formChanged)
    // "Name · e-mail" of the chosen recipient; empty when none is chosen.
    Q_PROPERTY(QString selectedPill READ selectedPill NOTIFY formChanged)
    // AccessSuggestion while the list shows; none otherwise.
    Q_PROPERTY(tav::GadgetListModel* suggestions READ suggestions CONSTANT)
    Q_PROPERTY(QString roleType READ roleType WRITE setRoleType NOTIFY formChanged)
    Q_PROPERTY(QString permissionLevel READ permissionLevel WRITE setPermissionLevel NOTIFY formChanged)
    Q_PROPERTY(QString templateName READ templateName NOTIFY formChanged)
    Q_PROPERTY(QStringList sections READ sections NOTIFY formChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY formChanged)
    Q_PROPERTY(tav::GrantErrors errors READ errors NOTIFY formChanged)
    // The entries of the three drop-downs.
    Q_PROPERTY(QList<tav::TavSelectOption> roleOptions READ roleOptions NOTIFY localeChanged)
    Q_PROPERTY(QList<tav::TavSelectOption> levelOptions READ levelOptions NOTIFY localeChanged)
    Q_PROPERTY(QList<tav::TavSelectOption> templateOptions READ templateOptions NOTIFY localeChanged)
    Q_PROPERTY(QStringList sectionKeys READ sectionKeys CONSTANT)
    // AccessGrantRow, newest first.
    Q_PROPERTY(tav::GadgetListModel* grants READ grants CONSTANT)
    // AccessEventRow, newest first, at most 100.
    Q_PROPERTY(tav::GadgetListModel* events READ events CONSTANT)
public:
    explicit AccessRolesPage(QObject* parent = nullptr);

    // Binds the store and where the owner's e-mail comes from; a page made by
    // QML does this itself from its scope.
    void attach(DemoSurfaceController& surface, std::function<QString()> ownerEmail,
                PersonalRecipientsSource* personal = nullptr, VaultSessionController* session = nullptr);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    const QString& tab() const { return m_tab; }
    void setTab(const QString& tab);
    GadgetListModel* tabs() const { return m_tabs; }
    const QString& nameText() const { return m_nameText; }
    QString nameHint() const;
    const QString& selectedRecipientId() const { return m_recipientId; }
    QString selectedPill() const;
    GadgetListModel* suggestions() const { return m_suggestions; }
    const QString& roleType() const { return m_roleType; }
    void setRoleType(const QString& value);
    const QString& permissionLevel() const { return m_permissionLevel; }
    void setPermissionLevel(const QString& value);
    const QString& templateName() const { return m_template; }
    const QStringList& sections() const { return m_sections; }
    const QString& notes() const { return m_notes; }
    void setNotes(const QString& value);
    const GrantErrors& errors() const { return m_errors; }
    TavSelectOptions roleOptions() const;
    TavSelectOptions levelOptions() const;
    TavSelectOptions templateOptions() const;
    QStringList sectionKeys() const { return accessSectionKeysList(); }
    GadgetListModel* grants() const { return m_grants; }
    GadgetListModel* events() const { return m_events; }

    // Whether the owner's personal recipients are out of reach (the vault is locked).
    bool personalLocked() const;

    // Typing in the name field: clears the pick and opens the suggestions.
    Q_INVOKABLE void typeName(const QString& text);
    Q_INVOKABLE void openSuggestions();
    Q_INVOKABLE void pick(const QString& recipientId);
    // The empty name clears the template only; a known one replaces the
    // sections and the level; any other changes nothing.
    Q_INVOKABLE void applyTemplate(const QString& name);
    Q_INVOKABLE void toggleSection(const QString& key);
    // Validates; when the form is whole, stores the grant and its log line,
    // resets the form and shows the overview. Answers whether it granted. A
    // typed name that is exactly one offered recipient's (ignoring case and
    // outer spaces) counts as choosing that recipient.
    Q_INVOKABLE bool grant();
    Q_INVOKABLE void resetForm();
    // The dialog that asks before the action; all empty for an unknown action.
    Q_INVOKABLE tav::StatusChangeQuestion confirmation(const QString& grantId, const QString& action) const;
    // Applies the action (after the owner confirmed) and logs it.
    Q_INVOKABLE void changeStatus(const QString& grantId, const QString& action);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void localeChanged();
    void tabChanged();
    void formChanged();
    void storeChanged();

private:
    PageScopes* m_scopes = nullptr;
    GadgetListModel* m_tabs = GadgetListModel::of<AccessTab>(this);
    GadgetListModel* m_suggestions = GadgetListModel::of<AccessSuggestion>(this);
    GadgetListModel* m_grants = GadgetListModel::of<AccessGrantRow>(this);
    GadgetListModel* m_events = GadgetListModel::of<AccessEventRow>(this);
    QList<AccessTab> tabRows() const;
    QList<AccessSuggestion> suggestionRows() const;
    QList<AccessGrantRow> grantRows() const;
    QList<AccessEventRow> eventRows() const;
    void refreshStoreRows();
    void refreshSuggestions();
    static QStringList accessSectionKeysList();
    const AppLocalizations& messages() const;
    void setFormText(QString& field, const QString& value);
    QList<DemoRecipient> candidates() const;
    void readPersonal();
    QString recipientName(const QString& recipientId) const;

    QPointer<DemoSurfaceController> m_surface;
    std::function<QString()> m_ownerEmail;
    PersonalRecipientsSource* m_personalSource = nullptr;
    QPointer<VaultSessionController> m_session;
    QList<DemoRecipient> m_personal; // read from the source for the unlocked session
    quint64 m_personalReads = 0;
    QString m_locale = QStringLiteral("en");
    QString m_tab = QStringLiteral("form");
    QString m_recipientId;
    QString m_nameText;
    bool m_suggestionsOpen = false;
    QString m_roleType;
    QString m_permissionLevel;
    QString m_template;
    QStringList m_sections;
    QString m_notes;
    GrantErrors m_errors;
};

} // namespace tav
