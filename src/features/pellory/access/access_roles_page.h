#pragma once

#include "navigation/page_scopes.h"
#include "surface/demo_surface.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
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

struct GrantForm {
    QString recipientId;
    QString roleType;
    QStringList sections;
    QString permissionLevel;
    QString typedName; // the name field's text, when no recipient was chosen
};
// Field key ("recipientId", "roleType", "sections", "permissionLevel") to
// message; empty when the form may be granted. Without a recipient, a typed
// name is said to match none, and an empty field to be required.
QVariantMap validateGrant(const AppLocalizations& messages, const GrantForm& form);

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
    // [{value, label}] in tab order.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY storeChanged)
    Q_PROPERTY(QString nameText READ nameText NOTIFY formChanged)
    Q_PROPERTY(QString nameHint READ nameHint NOTIFY storeChanged)
    Q_PROPERTY(QString selectedRecipientId READ selectedRecipientId NOTIFY formChanged)
    // "Name · e-mail" of the chosen recipient; empty when none is chosen.
    Q_PROPERTY(QString selectedPill READ selectedPill NOTIFY formChanged)
    // [{id, name, email}] while the list shows; empty otherwise.
    Q_PROPERTY(QVariantList suggestions READ suggestions NOTIFY formChanged)
    Q_PROPERTY(QString roleType READ roleType WRITE setRoleType NOTIFY formChanged)
    Q_PROPERTY(QString permissionLevel READ permissionLevel WRITE setPermissionLevel NOTIFY formChanged)
    Q_PROPERTY(QString templateName READ templateName NOTIFY formChanged)
    Q_PROPERTY(QStringList sections READ sections NOTIFY formChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY formChanged)
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY formChanged)
    Q_PROPERTY(QVariantList roleOptions READ roleOptions NOTIFY localeChanged)
    Q_PROPERTY(QVariantList levelOptions READ levelOptions NOTIFY localeChanged)
    Q_PROPERTY(QVariantList templateOptions READ templateOptions NOTIFY localeChanged)
    Q_PROPERTY(QStringList sectionKeys READ sectionKeys CONSTANT)
    // [{id, person, status, statusLabel, statusColor, roleLabel, imported,
    //   line, notes, actions: [{action, label, icon}]}], newest first.
    Q_PROPERTY(QVariantList grants READ grants NOTIFY storeChanged)
    // [{person, description, icon, color, time}], newest first, at most 100.
    Q_PROPERTY(QVariantList events READ events NOTIFY storeChanged)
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
    QVariantList tabs() const;
    const QString& nameText() const { return m_nameText; }
    QString nameHint() const;
    const QString& selectedRecipientId() const { return m_recipientId; }
    QString selectedPill() const;
    QVariantList suggestions() const;
    const QString& roleType() const { return m_roleType; }
    void setRoleType(const QString& value);
    const QString& permissionLevel() const { return m_permissionLevel; }
    void setPermissionLevel(const QString& value);
    const QString& templateName() const { return m_template; }
    const QStringList& sections() const { return m_sections; }
    const QString& notes() const { return m_notes; }
    void setNotes(const QString& value);
    const QVariantMap& errors() const { return m_errors; }
    QVariantList roleOptions() const;
    QVariantList levelOptions() const;
    QVariantList templateOptions() const;
    QStringList sectionKeys() const { return accessSectionKeysList(); }
    QVariantList grants() const;
    QVariantList events() const;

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
    // {title, message, confirm, destructive} of the dialog that asks before
    // the action; empty for an unknown action.
    Q_INVOKABLE QVariantMap confirmation(const QString& grantId, const QString& action) const;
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
    QVariantMap m_errors;
};

} // namespace tav
