// The device passphrase rule shared by the new-vault and restore pages.

#include "l10n/app_localizations.h"
#include "session/device_passphrase.h"

#include <gtest/gtest.h>

#include <optional>

namespace tav {
namespace {

using Problem = DevicePassphraseProblem;

// One pair of texts and the first problem expected for it; nullopt means the pair is accepted.
struct Case {
    const char* name;
    QString passphrase;
    QString confirmation;
    std::optional<Problem> expected;
};

// The order is length, letters, numbers, then the match with the confirmation, and only the first
// broken rule is reported. That is why "abcdefghi12" with an empty confirmation is too short and
// not a mismatch.
TEST(DevicePassphrase, RulesApplyInOrderToTheTextAsTyped)
{
    // With the three digits below this makes 16 units, long enough that only the letter and number
    // rules can refuse it.
    const QString arabicLetters = QStringLiteral(u"كلمةمرورطويلة");   // 13 Arabic letters
    const QString arabicDigits = QStringLiteral(u"\u0661\u0662\u0663"); // ١٢٣
    // Length is counted in QString's UTF-16 units, blanks included. Two blanks, nine characters
    // and one blank make 12 and pass; with one blank less it is 11. Five emoji of two units each
    // plus "a1" also make 12.
    const Case cases[] = {
        {"eleven units, whatever else it has", "abcdefghi12", "abcdefghi12", Problem::tooShort},
        {"eleven units with an empty confirmation", "abcdefghi12", "", Problem::tooShort},
        {"exactly twelve units", "abcdefghij12", "abcdefghij12", std::nullopt},
        {"twelve digits only", "123456789012", "123456789012", Problem::noLetters},
        {"twelve letters only", "abcdefghijkl", "abcdefghijkl", Problem::noNumbers},
        {"capitals count as letters", "ABCDEFGHIJ12", "ABCDEFGHIJ12", std::nullopt},
        {"Arabic letters with Arabic-Indic digits", arabicLetters + arabicDigits, arabicLetters + arabicDigits,
         Problem::noLetters},
        {"accented letters are not ASCII letters", QStringLiteral(u"éàüñçéàüñç12"), QStringLiteral(u"éàüñçéàüñç12"),
         Problem::noLetters},
        {"Arabic-Indic digits are not ASCII digits", arabicLetters + "a" + arabicDigits,
         arabicLetters + "a" + arabicDigits, Problem::noNumbers},
        {"blanks at the ends count toward the length", "  abcdefgh1 ", "  abcdefgh1 ", std::nullopt},
        {"blanks at the ends are not trimmed away", " abcdefgh1 ", " abcdefgh1 ", Problem::tooShort},
        {"blanks at the ends must be repeated", "  abcdefgh1 ", "abcdefgh1", Problem::mismatch},
        {"an empty confirmation", "abcdefghij12", "", Problem::mismatch},
        {"the confirmation differs in case", "abcdefghij12", "ABCDEFGHIJ12", Problem::mismatch},
        {"a character outside the BMP counts two units", QStringLiteral(u"😀😀😀😀😀a1"),
         QStringLiteral(u"😀😀😀😀😀a1"), std::nullopt},
        {"four such characters and two units are ten", QStringLiteral(u"😀😀😀😀a1"), QStringLiteral(u"😀😀😀😀a1"),
         Problem::tooShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(devicePassphraseProblem(c.passphrase, c.confirmation), c.expected);
        // The QML side must agree with the function on every row: the problem's message key, or an
        // empty string when there is none.
        const DevicePassphraseQml qml(nullptr);
        EXPECT_EQ(qml.problemKey(c.passphrase, c.confirmation),
                  c.expected ? devicePassphraseMessageKey(*c.expected) : QString());
    }
}

TEST(DevicePassphrase, EveryProblemHasItsMessageInEveryLanguage)
{
    // The English texts are matched word for word, so rewording one means changing it here too.
    const struct {
        Problem problem;
        const char* english;
    } messages[] = {
        {Problem::tooShort, "Passphrase must be at least 12 characters."},
        {Problem::noLetters, "Passphrase must include letters."},
        {Problem::noNumbers, "Passphrase must include numbers."},
        {Problem::mismatch, "Passphrases do not match."},
    };
    for (const auto& m : messages) {
        const QString key = devicePassphraseMessageKey(m.problem);
        EXPECT_EQ(lookupAppLocalizations(u"en").text(key), QString::fromUtf8(m.english));
        // For these languages only the presence of the key is checked, so a translation can be
        // reworded freely but not left out.
        for (const char16_t* language : {u"fr", u"es", u"ar"}) {
            SCOPED_TRACE(QString::fromUtf16(language).toStdString());
            EXPECT_TRUE(lookupAppLocalizations(language).contains(key)) << key.toStdString();
        }
    }
}

} // namespace
} // namespace tav
