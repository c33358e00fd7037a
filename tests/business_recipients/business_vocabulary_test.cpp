// The business recipient vocabulary: role labels in four languages, the
// default sections of each role, the language words and the role hints.
#include "features/pellory/recipients/business_recipient_vocabulary.h"
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

using namespace tav;

TEST(BusinessVocabulary, RoleHintsTakeTheFirstRowThatOccursAnywhereInTheText)
{
    const struct {
        const char* relationship;
        const char* role;
    } cases[] = {
        {"Christine", "HR Manager"},                      // "hr" inside a word
        {"board member and partner", "Partner"},          // row 4 before row 5
        {"Board", "Board Member"},
        {"LAWYER", "Lawyer"},
        {"cofounder", "Co-founder"},
        {"Co.Founder", "Co-founder"},
        {"corporate executive", "Corporate Executor"},
        {"tech lead", "IT Admin"},
        {"heir", "Successor"},
        {"our CPA", "Accountant"},
        {"head of operations", "Operations Lead"},
        {"appointed interim manager", "Appointed Manager"},
        {"neighbour", "Other"},
        {"", "Other"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hintRoleFromRelationship(QString::fromUtf8(c.relationship)), QString::fromLatin1(c.role))
            << c.relationship;
    EXPECT_EQ(hintRoleFromRelationship(std::nullopt), QStringLiteral("Other"));
    ASSERT_EQ(relationshipRoleHints().size(), 15);
    // Every hint is a role key.
    for (const RelationshipRoleHint& row : relationshipRoleHints())
        EXPECT_TRUE(businessRecipientRoles().contains(row.role)) << row.role.toStdString();
}

TEST(BusinessVocabulary, LanguageWordsFromCodesAndStoredWords)
{
    const struct {
        std::optional<QString> value;
        const char* word;
    } cases[] = {
        {QStringLiteral("de"), "German"}, {QStringLiteral("it"), "Other"},  {QStringLiteral("ja"), "Other"},
        {std::nullopt, "English"},        {QString(), "English"},           {QStringLiteral("French"), "French"},
        {QStringLiteral("pt"), "Portuguese"}, {QStringLiteral("ar"), "Arabic"}, {QStringLiteral("Klingon"), "Klingon"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizeRecipientLanguage(c.value), QString::fromLatin1(c.word)) << c.word;
    EXPECT_EQ(recipientLanguages().size(), 8);
}

TEST(BusinessVocabulary, RoleLabelsInFourLanguagesAndStrangersUnchanged)
{
    const struct {
        const char* language;
        const char* role;
        const char* label;
    } cases[] = {
        {"fr", "Notary", "Notaire"},
        {"ar", "Notary", "كاتب عدل"},
        {"es", "HR Reviewer", "Revisor de RR. HH."},
        {"fr", "Corporate Executor", "Exécuteur d’entreprise"},
        {"ar", "Lawyer", "محامٍ"},
        {"en", "IT Admin", "IT Admin"},
        {"fr", "Chef de cuisine", "Chef de cuisine"},
        {"ar", "notary", "notary"}, // keys are exact
    };
    for (const auto& c : cases)
        EXPECT_EQ(businessRoleLabel(lookupAppLocalizations(QString::fromLatin1(c.language)), QString::fromUtf8(c.role)),
                  QString::fromUtf8(c.label))
            << c.language << " " << c.role;
    // Every key has its own text in every set; English shows the key itself.
    ASSERT_EQ(businessRecipientRoles().size(), 24);
    for (const char* language : {"en", "fr", "es", "ar"}) {
        const AppLocalizations& m = lookupAppLocalizations(QString::fromLatin1(language));
        for (const QString& role : businessRecipientRoles()) {
            const QString label = businessRoleLabel(m, role);
            EXPECT_FALSE(label.startsWith(u"pelloryRole")) << language << " " << role.toStdString();
            if (QLatin1String(language) == u"en")
                EXPECT_EQ(label, role);
            else if (role != u"Other")
                EXPECT_NE(label, role) << language << " " << role.toStdString();
        }
    }
}

TEST(BusinessVocabulary, DefaultSectionsOfARole)
{
    const QStringList all = businessDeliverySections();
    EXPECT_EQ(all, (QStringList{QStringLiteral("Business"), QStringLiteral("Operations"), QStringLiteral("Financial"),
                                QStringLiteral("Legal"), QStringLiteral("HR"), QStringLiteral("Partners"),
                                QStringLiteral("Digital")}));
    EXPECT_EQ(businessRoleSections(QStringLiteral("Successor")), all);
    EXPECT_EQ(businessRoleSections(QStringLiteral("Corporate Executor")), all);
    EXPECT_EQ(businessRoleSections(QStringLiteral("Compliance Officer")),
              (QStringList{QStringLiteral("Legal"), QStringLiteral("Business")}));
    EXPECT_EQ(businessRoleSections(QStringLiteral("Co-founder")),
              (QStringList{QStringLiteral("Business"), QStringLiteral("Operations"), QStringLiteral("Financial"),
                           QStringLiteral("Legal"), QStringLiteral("Partners")}));
    EXPECT_TRUE(businessRoleSections(QStringLiteral("Other")).isEmpty());
    EXPECT_TRUE(businessRoleSections(QStringLiteral("Chef")).isEmpty());
    // Every role but "Other" starts with sections, each a section key.
    for (const QString& role : businessRecipientRoles()) {
        const QStringList sections = businessRoleSections(role);
        EXPECT_EQ(sections.isEmpty(), role == u"Other") << role.toStdString();
        for (const QString& section : sections)
            EXPECT_TRUE(all.contains(section)) << role.toStdString();
    }
}
