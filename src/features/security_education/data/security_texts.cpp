/*
 * Gathers the texts of one chapter into a single value that QML can read. The slug is looked up in
 * the course table, the chapter's texts come through SecSectionText, and the act labels come from
 * the section's act.
 */
#include "features/security_education/data/security_texts.h"

#include "features/security_education/data/sec_section_text.h"
#include "l10n/l10n.h"
#include "l10n/message_set.h"

namespace tav {

SecChapterTexts secChapterTexts(const AppLocalizations& messages, const QString& slug)
{
    // An unknown slug becomes a default section with number 0, act one and an empty key; the empty
    // key is what makes the texts fall back to the first chapter.
    const SecSection section = secSectionForSlug(slug).value_or(SecSection{});
    const SecSectionText text(messages, section);
    SecChapterTexts result;
    result.slug = section.slug;
    result.number = section.number;
    // Without the test, an unknown slug would show "00".
    result.numberText = section.number > 0 ? secPad2(section.number) : QString();
    result.opensAct = section.number > 0 && secSectionOpensAct(section);
    result.actLabel = secActLabel(messages, section.act);
    result.actOpenerTag = secActOpenerTag(messages, section.act);
    result.title = text.title();
    result.accent = text.accent();
    result.summary = text.summary();
    result.deeper = text.deeper();
    result.nav = text.nav();
    result.coach = text.coach();
    result.runs = text.runs();
    result.threatToggle = text.threatToggle();
    result.threatBody = text.threatBody();
    result.aphorism = text.aphorism();
    result.impossibles = text.impossibles();
    return result;
}

SecChapterTexts SecurityTexts::chapter(MessageSet* messages, const QString& slug) const
{
    if (!messages)
        return {};
    return secChapterTexts(messages->messages(), slug);
}

QStringList SecurityTexts::slugs() const
{
    QStringList result;
    for (const SecSection& section : secSections())
        result.append(section.slug);
    return result;
}

} // namespace tav
