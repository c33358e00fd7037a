/*
 * Holds the fixed words of access grants and turns them into localized labels, icons and colours.
 * A word is first looked up in its list; a listed one goes through wordsKey to become a message
 * key, which the messages for the locale then resolve. Unlisted roles, levels and template names
 * come back as given, while unlisted statuses and events get a general label. The lists are built
 * on first use and don't change afterwards, so the references handed out stay valid while the
 * program runs and calls may come in any order.
 */
#include "features/pellory/access/access_vocabulary.h"

#include "l10n/app_localizations.h"
#include "l10n/locales.h"

namespace tav {

namespace {

const QString green = QStringLiteral("#34D399");
const QString amber = QStringLiteral("#FBBF24");
const QString red = QStringLiteral("#F87171");
const QString pendingStatus = QStringLiteral("pending_confirmation");

// The check against the table is exact and case-sensitive, so "read-only" is not taken for
// "Read-Only" and is shown unchanged. It also means that no message key is made from an unlisted
// word.
QString labelIn(const AppLocalizations& messages, const QStringList& table, const char* prefix, const QString& value)
{
    return table.contains(value) ? messages.text(wordsKey(prefix, value)) : value;
}

// A status missing here is labelled as pending by accessStatusLabel, so a new one needs both an
// entry and its own message.
const QStringList& statuses()
{
    static const QStringList values{QStringLiteral("active"), QStringLiteral("paused"), QStringLiteral("revoked"),
                                    QStringLiteral("expired"), pendingStatus};
    return values;
}

// The words that have a message of their own. Only four of them also have their own icon in
// accessEventLook; a new type has to be considered in both places.
const QStringList& eventTypes()
{
    static const QStringList values{QStringLiteral("granted"),          QStringLiteral("paused"),
                                    QStringLiteral("revoked"),          QStringLiteral("reactivated"),
                                    QStringLiteral("modified"),         QStringLiteral("access_viewed"),
                                    QStringLiteral("document_uploaded"), QStringLiteral("export_requested")};
    return values;
}

} // namespace

// Joins the prefix and the words of the value, each with its first character in upper case and the
// rest as it stands: "accessRole" and "Lawyer / Legal Counsel" give
// "accessRoleLawyerLegalCounsel", and "HR Manager" keeps its capitals as "accessRoleHRManager".
// Values that differ only in their separators give the same key, so two entries of one list must
// differ in more than that.
QString wordsKey(const char* prefix, const QString& value)
{
    QString key = QString::fromLatin1(prefix);
    bool wordStart = true;
    for (const QChar c : value) {
        // Spaces, hyphens, slashes and underscores are dropped, and a run of them counts as one
        // break: the " / " above starts just one new word.
        if (!c.isLetterOrNumber()) {
            wordStart = true;
            continue;
        }
        key.append(wordStart ? c.toUpper() : c);
        wordStart = false;
    }
    return key;
}

const AppLocalizations& accessMessagesFor(const QString& locale)
{
    // An unsupported locale, the empty one included if it isn't supported, is replaced by English
    // before the lookup.
    return lookupAppLocalizations(isSupportedLocale(locale) ? QStringView(locale) : QStringView(u"en"));
}

// These spellings are both the values compared and the source of the message keys, so rewording an
// entry changes its key and leaves grants with the old wording unlisted.
const QStringList& accessRoleTypes()
{
    static const QStringList values{
        QStringLiteral("Accountant"),         QStringLiteral("Advisor"),
        QStringLiteral("Appointed Manager"),  QStringLiteral("Board Member"),
        QStringLiteral("Bookkeeper"),         QStringLiteral("Compliance Officer"),
        QStringLiteral("Data Protection Officer"), QStringLiteral("External Auditor"),
        QStringLiteral("Family Office Manager"), QStringLiteral("HR Manager"),
        QStringLiteral("HR Reviewer"),        QStringLiteral("IT Admin"),
        QStringLiteral("Insurance Agent"),    QStringLiteral("Lawyer / Legal Counsel"),
        QStringLiteral("Notary"),             QStringLiteral("Operations Lead"),
        QStringLiteral("Partner"),            QStringLiteral("Shareholder"),
        QStringLiteral("Successor"),          QStringLiteral("Successor-in-Training"),
        QStringLiteral("Tax Advisor"),        QStringLiteral("Trustee"),
    };
    return values;
}

const QStringList& accessPermissionLevels()
{
    // The order matters: grantablePermissionLevels takes the entries by position, so the
    // owner-only level has to stay behind the three others.
    static const QStringList values{QStringLiteral("Read-Only"), QStringLiteral("Upload Only"), QStringLiteral("Edit"),
                                    ownerOnlyPermission};
    return values;
}

const QStringList& grantablePermissionLevels()
{
    // Positions 0 to 2, which are "Read-Only", "Upload Only" and "Edit". A level inserted before
    // the last would push "Edit" or itself out of this range unless the count grows too.
    static const QStringList values = accessPermissionLevels().mid(0, 3);
    return values;
}

const QStringList& accessSectionKeys()
{
    static const QStringList values{QStringLiteral("Business"), QStringLiteral("Operations"), QStringLiteral("Financial"),
                                    QStringLiteral("Legal"),    QStringLiteral("HR"),         QStringLiteral("Digital"),
                                    QStringLiteral("Partners")};
    return values;
}

// Section names and levels must be spelled as in accessSectionKeys and accessPermissionLevels.
// Templates that take the whole section list follow it when it grows; those naming their sections
// don't. No template gives the owner-only level.
const QList<PermissionTemplate>& permissionTemplates()
{
    const QStringList& all = accessSectionKeys();
    const QString readOnly = QStringLiteral("Read-Only");
    const QString edit = QStringLiteral("Edit");
    static const QList<PermissionTemplate> templates{
        {QStringLiteral("Viewer"), QStringLiteral("Read-only access, no sections preselected"), {}, readOnly},
        {QStringLiteral("Contributor"), QStringLiteral("Upload only for all sections"), all,
         QStringLiteral("Upload Only")},
        {QStringLiteral("Manager"), QStringLiteral("Edit + upload for all sections"), all, edit},
        {QStringLiteral("Administrator"), QStringLiteral("Edit access across all sections (Security & Delivery excluded)"),
         all, edit},
        {QStringLiteral("External Auditor"), QStringLiteral("Read-only for Financial + Legal"),
         {QStringLiteral("Financial"), QStringLiteral("Legal")}, readOnly},
        {QStringLiteral("HR Authorized Reviewer"), QStringLiteral("Read-only for HR section"), {QStringLiteral("HR")},
         readOnly},
        {QStringLiteral("IT Admin"), QStringLiteral("Edit access for Digital section"), {QStringLiteral("Digital")}, edit},
        {QStringLiteral("Successor Access"), QStringLiteral("Read-only for all sections"), all, readOnly},
        {QStringLiteral("Compliance Officer"), QStringLiteral("Read-only for Business, Legal, Financial"),
         {QStringLiteral("Business"), QStringLiteral("Legal"), QStringLiteral("Financial")}, readOnly},
        {QStringLiteral("Data Protection Officer"), QStringLiteral("Read-only for Digital, Legal, HR"),
         {QStringLiteral("Digital"), QStringLiteral("Legal"), QStringLiteral("HR")}, readOnly},
        {QStringLiteral("Tax Advisor"), QStringLiteral("Read-only for Financial + Legal"),
         {QStringLiteral("Financial"), QStringLiteral("Legal")}, readOnly},
        {QStringLiteral("Family Office Manager"), QStringLiteral("Read-only for Business, Financial, Legal, HR"),
         {QStringLiteral("Business"), QStringLiteral("Financial"), QStringLiteral("Legal"), QStringLiteral("HR")},
         readOnly},
    };
    return templates;
}

// The match is exact. The pointer leads into the static list, so the caller must not delete it,
// and null stands for an unknown name, the empty one included.
const PermissionTemplate* findPermissionTemplate(const QString& name)
{
    for (const PermissionTemplate& t : permissionTemplates())
        if (t.name == name)
            return &t;
    return nullptr;
}

QString accessRoleLabel(const AppLocalizations& messages, const QString& roleType)
{
    return labelIn(messages, accessRoleTypes(), "accessRole", roleType);
}

QString accessPermissionLabel(const AppLocalizations& messages, const QString& level)
{
    return labelIn(messages, accessPermissionLevels(), "accessPermission", level);
}

QString accessTemplateName(const AppLocalizations& messages, const QString& name)
{
    // Some names are also roles, such as "Tax Advisor"; the prefix keeps their keys apart, as
    // "accessTemplateTaxAdvisor" and "accessRoleTaxAdvisor".
    return findPermissionTemplate(name) ? messages.text(wordsKey("accessTemplate", name)) : name;
}

QString accessTemplateDescription(const AppLocalizations& messages, const QString& name,
                                  const QString& defaultDescription)
{
    // The suffix is added after the key is formed: "IT Admin" asks for
    // "accessTemplateITAdminDescription". The English description in the list isn't used here; an
    // unlisted template shows what the caller passed.
    return findPermissionTemplate(name) ? messages.text(wordsKey("accessTemplate", name) + QStringLiteral("Description"))
                                        : defaultDescription;
}

QString accessStatusLabel(const AppLocalizations& messages, const QString& status)
{
    // An unknown status reads as pending rather than as its raw word, so it never looks active.
    return messages.text(wordsKey("accessStatus", statuses().contains(status) ? status : pendingStatus));
}

QString accessStatusColor(const QString& status)
{
    if (status == u"active")
        return green;
    if (status == u"revoked")
        return red;
    // Covers paused, expired and pending, and also unknown statuses, which agrees with the pending
    // label they get.
    return amber;
}

QString describeAccessEvent(const AppLocalizations& messages, const QString& eventType)
{
    // An unlisted type, the empty one included, ends at "accessEventOther", so that message must
    // exist along with those of the listed types.
    return messages.text(wordsKey("accessEvent", eventTypes().contains(eventType) ? eventType : QStringLiteral("other")));
}

AccessEventLook accessEventLook(const QString& eventType)
{
    if (eventType == u"granted")
        return {QStringLiteral("add"), green};
    if (eventType == u"paused")
        return {QStringLiteral("pause"), amber};
    if (eventType == u"revoked")
        return {QStringLiteral("remove_moderator"), red};
    if (eventType == u"reactivated")
        return {QStringLiteral("play_arrow"), green};
    // Reached by listed types too, such as "modified" or "export_requested". The colour is an
    // empty string, so callers must be ready for a look without one.
    return {QStringLiteral("close"), QString()};
}

QString AccessVocabularyQml::roleLabel(const QString& locale, const QString& roleType) const
{
    // The messages are looked up from the locale on each call, so a QML binding that passes its
    // locale property is worded anew when that property changes.
    return accessRoleLabel(accessMessagesFor(locale), roleType);
}

QString AccessVocabularyQml::permissionLabel(const QString& locale, const QString& level) const
{
    return accessPermissionLabel(accessMessagesFor(locale), level);
}

} // namespace tav
