/*
 * Keeps the fixed words for business recipients and maps loose input onto them. Roles, sections
 * and languages are plain English keys; only businessRoleLabel turns a role into translated text,
 * for display. The role list is the reference for the rest: the section table is keyed by it, and
 * the relationship hints name roles from it. Lookups that find nothing fall back to an empty list,
 * "Other" or the text itself, so none of them reports an error.
 */
#include "features/pellory/recipients/business_recipient_vocabulary.h"

#include "features/pellory/access/access_vocabulary.h"
#include "l10n/app_localizations.h"

#include <QHash>
#include <QRegularExpression>

namespace tav {

namespace {

// One constant for the role list, the section table and the hint fallback, so that the three
// cannot drift apart in spelling.
const QString otherRole = QStringLiteral("Other");

} // namespace

const QStringList& businessRecipientRoles()
{
    // A role added here also needs a row in businessRoleSections, or choosing it would preselect
    // no sections, and a message for businessRoleLabel to look up.
    static const QStringList values{
        QStringLiteral("Advisor"),           QStringLiteral("Accountant"),
        QStringLiteral("Appointed Manager"), QStringLiteral("Board Member"),
        QStringLiteral("Bookkeeper"),        QStringLiteral("Co-founder"),
        QStringLiteral("Compliance Officer"), QStringLiteral("Corporate Executor"),
        QStringLiteral("Data Protection Officer"), QStringLiteral("External Auditor"),
        QStringLiteral("Family Office Manager"), QStringLiteral("HR Manager"),
        QStringLiteral("HR Reviewer"),       QStringLiteral("Insurance Agent"),
        QStringLiteral("IT Admin"),          QStringLiteral("Lawyer"),
        QStringLiteral("Notary"),            QStringLiteral("Operations Lead"),
        QStringLiteral("Partner"),           QStringLiteral("Shareholder"),
        QStringLiteral("Successor"),         QStringLiteral("Tax Advisor"),
        QStringLiteral("Trustee"),           otherRole,
    };
    return values;
}

const QStringList& businessDeliverySections()
{
    static const QStringList values{QStringLiteral("Business"), QStringLiteral("Operations"), QStringLiteral("Financial"),
                                    QStringLiteral("Legal"),    QStringLiteral("HR"),         QStringLiteral("Partners"),
                                    QStringLiteral("Digital")};
    return values;
}

// Gives the starting selection for a role. The order within a row is kept as written and need not
// be the display order: "Compliance Officer" gives Legal before Business.
QStringList businessRoleSections(const QString& role)
{
    const QString business = QStringLiteral("Business");
    const QString operations = QStringLiteral("Operations");
    const QString financial = QStringLiteral("Financial");
    const QString legal = QStringLiteral("Legal");
    const QString hr = QStringLiteral("HR");
    const QString partners = QStringLiteral("Partners");
    const QString digital = QStringLiteral("Digital");
    // "Corporate Executor" and "Successor" take the whole of businessDeliverySections(), so a
    // section added there reaches them without a change here. The other rows list their sections
    // one by one and must be extended by hand.
    static const QHash<QString, QStringList> table{
        {QStringLiteral("Advisor"), {business}},
        {QStringLiteral("Accountant"), {financial}},
        {QStringLiteral("Appointed Manager"), {business, operations}},
        {QStringLiteral("Board Member"), {business, financial, legal}},
        {QStringLiteral("Bookkeeper"), {financial}},
        {QStringLiteral("Co-founder"), {business, operations, financial, legal, partners}},
        {QStringLiteral("Compliance Officer"), {legal, business}},
        {QStringLiteral("Corporate Executor"), businessDeliverySections()},
        {QStringLiteral("Data Protection Officer"), {legal, digital}},
        {QStringLiteral("External Auditor"), {financial, legal}},
        {QStringLiteral("Family Office Manager"), {business, financial, legal, hr}},
        {QStringLiteral("HR Manager"), {hr}},
        {QStringLiteral("HR Reviewer"), {hr}},
        {QStringLiteral("Insurance Agent"), {financial}},
        {QStringLiteral("IT Admin"), {digital}},
        {QStringLiteral("Lawyer"), {legal}},
        {QStringLiteral("Notary"), {legal}},
        {QStringLiteral("Operations Lead"), {operations, partners}},
        {QStringLiteral("Partner"), {business, financial, partners}},
        {QStringLiteral("Shareholder"), {business, financial}},
        {QStringLiteral("Successor"), businessDeliverySections()},
        {QStringLiteral("Tax Advisor"), {financial}},
        {QStringLiteral("Trustee"), {business, financial, legal}},
        {otherRole, {}},
    };
    // A missing key yields an empty list, the same answer as the row for "Other".
    return table.value(role);
}

const QStringList& recipientLanguages()
{
    static const QStringList values{QStringLiteral("English"),    QStringLiteral("French"),
                                    QStringLiteral("Spanish"),    QStringLiteral("Arabic"),
                                    QStringLiteral("Portuguese"), QStringLiteral("German"),
                                    QStringLiteral("Mandarin"),   QStringLiteral("Other")};
    return values;
}

// The role is checked against the list before a message key is formed from it, because a free text
// would have no message of its own.
QString businessRoleLabel(const AppLocalizations& messages, const QString& role)
{
    return businessRecipientRoles().contains(role) ? messages.text(wordsKey("pelloryRole", role)) : role;
}

QString normalizeRecipientLanguage(const std::optional<QString>& value)
{
    if (!value || value->isEmpty())
        return QStringLiteral("English");
    static const QHash<QString, QString> codes{
        {QStringLiteral("en"), QStringLiteral("English")},    {QStringLiteral("fr"), QStringLiteral("French")},
        {QStringLiteral("es"), QStringLiteral("Spanish")},    {QStringLiteral("ar"), QStringLiteral("Arabic")},
        {QStringLiteral("de"), QStringLiteral("German")},     {QStringLiteral("pt"), QStringLiteral("Portuguese")},
        {QStringLiteral("it"), QStringLiteral("Other")},      {QStringLiteral("ja"), QStringLiteral("Other")},
    };
    // The value itself is the fallback, so a word that is already normalised passes through and a
    // second call changes nothing. The codes are compared exactly: "fr" becomes "French", but "FR"
    // stays "FR".
    return codes.value(*value, *value);
}

// The order decides when several patterns fit: "Legal consultant" contains both "legal" and
// "consult", and the earlier row makes it Lawyer, not Advisor. A new row should therefore be
// placed with regard to those above it. The roles must be keys from businessRecipientRoles(),
// since applySuggestion puts the result straight into the form.
const QList<RelationshipRoleHint>& relationshipRoleHints()
{
    static const QList<RelationshipRoleHint> rows{
        {QStringLiteral("lawyer|attorney|legal"), QStringLiteral("Lawyer")},
        {QStringLiteral("accountant|cpa|bookkeep"), QStringLiteral("Accountant")},
        {QStringLiteral("advisor|consult"), QStringLiteral("Advisor")},
        {QStringLiteral("partner"), QStringLiteral("Partner")},
        {QStringLiteral("board"), QStringLiteral("Board Member")},
        {QStringLiteral("shareholder"), QStringLiteral("Shareholder")},
        {QStringLiteral("founder|co.founder"), QStringLiteral("Co-founder")},
        {QStringLiteral("ceo|corp.*exec"), QStringLiteral("Corporate Executor")},
        {QStringLiteral("cfo|finance"), QStringLiteral("Accountant")},
        {QStringLiteral("operations"), QStringLiteral("Operations Lead")},
        {QStringLiteral("hr|human resource"), QStringLiteral("HR Manager")},
        {QStringLiteral("it admin|tech"), QStringLiteral("IT Admin")},
        {QStringLiteral("auditor"), QStringLiteral("External Auditor")},
        {QStringLiteral("successor|heir"), QStringLiteral("Successor")},
        {QStringLiteral("appointed.*manager"), QStringLiteral("Appointed Manager")},
    };
    return rows;
}

QString hintRoleFromRelationship(const std::optional<QString>& relationship)
{
    if (!relationship || relationship->isEmpty())
        return otherRole;
    // Compiled once and kept in step with relationshipRoleHints() by position: pattern i belongs
    // to row i. Skipping or reordering a row while building this list would return the wrong role.
    static const QList<QRegularExpression> patterns = [] {
        QList<QRegularExpression> out;
        for (const RelationshipRoleHint& row : relationshipRoleHints())
            out.append(QRegularExpression(row.pattern, QRegularExpression::CaseInsensitiveOption));
        return out;
    }();
    // The match is not anchored, so a pattern may occur inside a longer word: "Bookkeeping" fits
    // "bookkeep" and gives Accountant. The first hit ends the search.
    for (qsizetype i = 0; i < patterns.size(); ++i)
        if (patterns[i].match(*relationship).hasMatch())
            return relationshipRoleHints()[i].role;
    return otherRole;
}

} // namespace tav
