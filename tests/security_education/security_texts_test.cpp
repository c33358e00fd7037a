// The chapters' texts: which text each getter picks, what an unknown key
// reads as, the act texts, and the four message sets kept in step on the
// figures and chapter references of the English texts.
#include "features/security_education/data/sec_section_text.h"
#include "features/security_education/data/sec_sections.h"
#include "features/security_education/data/security_texts.h"
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

using namespace tav;

namespace {

// English is the set the others are measured against: the exact texts, the stray-key checks and
// the figures to look for are all read through it.
const AppLocalizations& en() { return lookupAppLocalizations(u"en"); }

using Getter = std::function<QString(const SecSectionText&)>;

// Every getter, by name; impossibles as its three texts joined.
const std::vector<std::pair<const char*, Getter>>& getters()
{
    // Built on the first call and kept, so the loops can bind name and get by reference. A member
    // function fits Getter because std::function calls it on the section text it is given.
    // impossibles() returns a list, so a lambda joins its entries with newlines into the one
    // QString that Getter promises.
    static const std::vector<std::pair<const char*, Getter>> list = {
        {"title", &SecSectionText::title},
        {"accent", &SecSectionText::accent},
        {"summary", &SecSectionText::summary},
        {"deeper", &SecSectionText::deeper},
        {"nav", &SecSectionText::nav},
        {"coach", &SecSectionText::coach},
        {"runs", &SecSectionText::runs},
        {"threatToggle", &SecSectionText::threatToggle},
        {"threatBody", &SecSectionText::threatBody},
        {"aphorism", &SecSectionText::aphorism},
        {"impossibles", [](const SecSectionText& t) { return t.impossibles().join(u'\n'); }},
    };
    return list;
}

} // namespace

// Runs every getter over every chapter in all four languages, then pins a few English texts, so
// that texts wired to the wrong chapter are noticed even when all of them are distinct.
TEST(SecurityTexts, EachChapterHasItsOwnTextsInEverySet)
{
    for (const char16_t* language : {u"en", u"fr", u"es", u"ar"}) {
        const AppLocalizations& messages = lookupAppLocalizations(language);
        for (const auto& [name, get] : getters()) {
            // A new set for each getter, so a repeat counts only between chapters and not between,
            // say, the title and the nav text of one chapter.
            QSet<QString> seen;
            for (const SecSection& section : secSections()) {
                const QString text = get(SecSectionText(messages, section));
                // Puts language, getter and section into a failure message; the two checks below
                // run for every combination and would otherwise not say which one failed.
                SCOPED_TRACE(QString::fromUtf16(language).toStdString() + " " + name + " " +
                             section.slug.toStdString());
                // A missing key reads as the key itself.
                EXPECT_FALSE(text.isEmpty());
                // A key shown in place of its text is not empty, so it takes this second check to
                // catch it.
                EXPECT_FALSE(text.contains(QStringLiteral("securityEducation")));
                seen.insert(text);
            }
            // The set drops repeats: with twelve chapters, one text used twice would leave 11.
            EXPECT_EQ(seen.size(), 12) << name; // no two chapters share a text
        }
    }
    // The sections are indexed from zero, so [1] is the second chapter and [10] the eleventh.
    const SecSectionText second(en(), secSections()[1]);
    EXPECT_EQ(second.nav(), QStringLiteral("The 33 words"));
    EXPECT_EQ(second.title(), QStringLiteral("Thirty-three words own your vault."));
    const SecSectionText eleventh(en(), secSections()[10]);
    EXPECT_EQ(eleventh.title(), QStringLiteral("Your vault, portable."));
    EXPECT_EQ(eleventh.accent(), QStringLiteral("Forever."));
    // Unlike the titles pinned above, a nav text has no closing full stop. Only the English set is
    // held to this.
    for (const SecSection& section : secSections())
        EXPECT_FALSE(SecSectionText(en(), section).nav().endsWith(u'.')) << section.slug.toStdString();
    // The lists are compared whole, so the order of the three entries counts as well as their
    // wording.
    EXPECT_EQ(SecSectionText(en(), secSections()[4]).impossibles(),
              QStringList({QStringLiteral("Us reading the letter while it waits."),
                           QStringLiteral("The lawyer leaking the content of the release."),
                           QStringLiteral("A forged signature passing the verification.")}));
}

// Only the key of section [8] is replaced and its other fields stay. Texts equal to the first
// chapter's therefore show that the key alone picks the text and that an unmatched key falls back
// to the front section.
TEST(SecurityTexts, AKeyOutsideTheCourseReadsAsTheFirstChapter)
{
    const SecSection first = secSections().front();
    // Three kinds of stray key: a name that matches no chapter, an empty one, and a real key in
    // the wrong case. "quantum" is a chapter's key, so "Quantum" falling back shows that the match
    // is case-sensitive.
    for (const QString& key : {QStringLiteral("contentBlindAuthorization"), QString(), QStringLiteral("Quantum")}) {
        SecSection stray = secSections()[8];
        stray.key = key;
        for (const auto& [name, get] : getters())
            EXPECT_EQ(get(SecSectionText(en(), stray)), get(SecSectionText(en(), first))) << name;
    }
}

TEST(SecurityTexts, ImpossiblesIsANewListEachTime)
{
    const SecSectionText text(en(), secSections()[6]);
    QStringList list = text.impossibles();
    // Ends the test on a list of another size, since list[0] below needs an entry to write to.
    ASSERT_EQ(list.size(), 3);
    // One entry is changed and one added, so the second call shows that neither the wording nor
    // the length of a returned list reaches later callers.
    list[0] = QStringLiteral("changed");
    list.append(QStringLiteral("more"));
    EXPECT_EQ(text.impossibles().size(), 3);
    EXPECT_EQ(text.impossibles()[0], QStringLiteral("Us quietly retaining a burned secret."));
}

// The language comes from the message set passed in: both objects exist at once over the same
// section, and each keeps to its own set.
TEST(SecurityTexts, TheSameSectionInTwoSetsGivesEachSetsText)
{
    const SecSection section = secSections()[10];
    const SecSectionText english(en(), section);
    const SecSectionText french(lookupAppLocalizations(u"fr"), section);
    EXPECT_EQ(english.accent(), QStringLiteral("Forever."));
    EXPECT_EQ(french.accent(), QStringLiteral("Pour toujours."));
    EXPECT_EQ(secChapterTexts(lookupAppLocalizations(u"es"), QStringLiteral("sovereignty")).accent,
              QStringLiteral("Para siempre."));
}

TEST(SecurityTexts, ActTexts)
{
    struct Row {
        SecAct act;
        const char16_t* label;
        const char16_t* tag;
    };
    const Row rows[] = {
        {SecAct::one, u"Act I \u00b7 The core claim", u"Act I opens"},
        {SecAct::two, u"Act II \u00b7 The architecture around it", u"Act II opens"},
        {SecAct::three, u"Act III \u00b7 The horizon and the covenant", u"Act III opens"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(secActLabel(en(), row.act), QString::fromUtf16(row.label));
        EXPECT_EQ(secActOpenerTag(en(), row.act), QString::fromUtf16(row.tag));
    }
    // The other sets keep the middle dot between single blanks.
    for (const char16_t* language : {u"fr", u"es", u"ar"})
        for (const Row& row : rows)
            EXPECT_EQ(secActLabel(lookupAppLocalizations(language), row.act).count(QStringLiteral(" \u00b7 ")), 1);
    // The chapter view of an act's opener carries its act texts.
    const SecChapterTexts quantum = secChapterTexts(en(), QStringLiteral("quantum"));
    EXPECT_TRUE(quantum.opensAct);
    EXPECT_EQ(quantum.numberText, QStringLiteral("09"));
    EXPECT_EQ(quantum.actOpenerTag, QStringLiteral("Act III opens"));
    EXPECT_FALSE(secChapterTexts(en(), QStringLiteral("compliance")).opensAct);
    // An unmatched key leaves number at 0 but still takes the first chapter's title, so the title
    // alone does not tell a caller that the lookup missed.
    const SecChapterTexts unknown = secChapterTexts(en(), QStringLiteral("Quantum"));
    EXPECT_EQ(unknown.number, 0);
    EXPECT_EQ(unknown.title, SecSectionText(en(), secSections().front()).title());
}

TEST(SecurityTexts, ChapterReferencesAndFiguresAreInEveryLanguage)
{
    // A two-digit chapter reference ("Chapter 06") and every figure of an
    // English text appear in the same text of the other sets; a thousands
    // separator may be the language's own.
    const QRegularExpression figure(QStringLiteral(R"(\d[\d,.^]*\d|\d)"));
    // Counts the comparisons, so the test cannot pass merely because the pattern matched nothing.
    int checked = 0;
    for (const SecSection& section : secSections()) {
        for (const auto& [name, get] : getters()) {
            const QString english = get(SecSectionText(en(), section));
            // The figures are searched for as written in English, so the Arabic texts too must use
            // the digits 0 to 9.
            for (const char16_t* language : {u"fr", u"es", u"ar"}) {
                const QString other = get(SecSectionText(lookupAppLocalizations(language), section));
                for (auto it = figure.globalMatch(english); it.hasNext();) {
                    // A match begins and ends on a digit: "1,024." gives "1,024" without the full
                    // stop, and a single digit matches by the second branch. The ^ inside the
                    // brackets is a plain character, which keeps a power such as 2^10 in one
                    // piece.
                    const QString number = it.next().captured();
                    // remove and replace edit the string they are called on, hence a copy each
                    // time. For "1,024" the accepted forms are 1,024, 1024, 1.024, 1 024 and the
                    // one with a narrow no-break space, U+202F.
                    const QString bare = QString(number).remove(u',');
                    const bool found = other.contains(number) || other.contains(bare) ||
                                       other.contains(QString(number).replace(u',', u'.')) ||
                                       other.contains(QString(number).replace(u',', u' ')) ||
                                       other.contains(QString(number).replace(u',', u'\u202f'));
                    EXPECT_TRUE(found) << section.slug.toStdString() << " " << name << " "
                                       << QString::fromUtf16(language).toStdString() << " lacks "
                                       << number.toStdString();
                    ++checked;
                }
            }
        }
    }
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(SecSectionText(en(), secSections()[4]).threatBody().contains(QStringLiteral("Chapter 06")));
}
