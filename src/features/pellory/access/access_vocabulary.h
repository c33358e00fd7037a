#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tav {

class AppLocalizations;

// The vocabularies of business-vault access grants. Role types, permission
// levels, templates and section keys are stored as their English words;
// statuses and event types as lower snake case. Every label function answers
// the value itself for a value outside its table.

// A message key made of the prefix and the value's words, each capitalised:
// "Successor-in-Training" under "accessRole" is "accessRoleSuccessorInTraining",
// "pending_confirmation" under "accessStatus" is "accessStatusPendingConfirmation".
QString wordsKey(const char* prefix, const QString& value);

// The message set of a page's language code; an unsupported code reads "en".
const AppLocalizations& accessMessagesFor(const QString& locale);

// The 22 role types, in menu order.
const QStringList& accessRoleTypes();
// Every permission level with a label; the first three are the ones a grant
// may carry.
const QStringList& accessPermissionLevels();
const QStringList& grantablePermissionLevels();
// The level no grant may carry: the owner's own.
inline const QString ownerOnlyPermission = QStringLiteral("Full Access");
// The seven section keys, in display order; shown untranslated.
const QStringList& accessSectionKeys();

struct PermissionTemplate {
    QString name;
    QString defaultDescription;
    QStringList sections;
    QString permissionLevel;
};
// The twelve templates, in menu order.
const QList<PermissionTemplate>& permissionTemplates();
const PermissionTemplate* findPermissionTemplate(const QString& name);

QString accessRoleLabel(const AppLocalizations& messages, const QString& roleType);
QString accessPermissionLabel(const AppLocalizations& messages, const QString& level);
QString accessTemplateName(const AppLocalizations& messages, const QString& name);
// The localised description of a known template; the given default for any
// other name.
QString accessTemplateDescription(const AppLocalizations& messages, const QString& name,
                                  const QString& defaultDescription);
// Unknown statuses read as "pending_confirmation".
QString accessStatusLabel(const AppLocalizations& messages, const QString& status);
// "#RRGGBB".
QString accessStatusColor(const QString& status);
// Unknown types read as "performed an action".
QString describeAccessEvent(const AppLocalizations& messages, const QString& eventType);
// The icon's ligature name and its colour ("#RRGGBB", or empty for the
// theme's accent).
struct AccessEventLook {
    QString icon;
    QString color;
};
AccessEventLook accessEventLook(const QString& eventType);

// The labels as QML calls them, in the language of a page's code (an
// unsupported code reads "en"): AccessVocabulary.roleLabel(locale, value).
class AccessVocabularyQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AccessVocabulary)
    QML_SINGLETON
public:
    explicit AccessVocabularyQml(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE QString roleLabel(const QString& locale, const QString& roleType) const;
    Q_INVOKABLE QString permissionLabel(const QString& locale, const QString& level) const;
};

} // namespace tav
