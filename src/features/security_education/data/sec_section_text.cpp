/*
 * Turns a chapter and a kind of text into a message key and looks it up in the message set. The
 * text getters go through pick, which joins a fixed prefix, the kind and the capitalized chapter
 * key; the act labels end their keys with a number word instead. The message set is held by
 * reference, so it must outlive the SecSectionText.
 */
#include "features/security_education/data/sec_section_text.h"

#include "l10n/app_localizations.h"

namespace tav {

namespace {

// Raises the first letter and keeps the rest, so "zeroKnowledge" becomes "ZeroKnowledge". The
// empty test must come first, because front() needs a non-empty string.
QString capitalized(const QString& text) { return text.isEmpty() ? text : text.front().toUpper() + text.mid(1); }

QString actName(SecAct act)
{
    if (act == SecAct::three)
        return QStringLiteral("Three");
    if (act == SecAct::two)
        return QStringLiteral("Two");
    return QStringLiteral("One");
}

} // namespace

QString SecSectionText::pick(QStringView kind) const
{
    // The first chapter whose key matches, in course order; any other key
    // reads as the first chapter.
    const SecSection* chosen = &secSections().front();
    for (const SecSection& section : secSections()) {
        if (section.key == m_section.key) {
            chosen = &section;
            break;
        }
    }
    // The key is taken from the chosen chapter, not from m_section, so an unknown key never
    // reaches the lookup. Kind "Nav" with "splitKey" asks for "securityEducationNavSplitKey".
    return m_messages.text(QStringLiteral("securityEducation") + kind.toString() + capitalized(chosen->key));
}

QString SecSectionText::title() const { return pick(u"Title"); }
QString SecSectionText::accent() const { return pick(u"Accent"); }
QString SecSectionText::summary() const { return pick(u"Summary"); }
QString SecSectionText::deeper() const { return pick(u"Deeper"); }
QString SecSectionText::nav() const { return pick(u"Nav"); }
QString SecSectionText::coach() const { return pick(u"Coach"); }
QString SecSectionText::runs() const { return pick(u"Runs"); }
QString SecSectionText::threatToggle() const { return pick(u"ThreatToggle"); }
QString SecSectionText::threatBody() const { return pick(u"ThreatBody"); }
QString SecSectionText::aphorism() const { return pick(u"Aphorism"); }

QStringList SecSectionText::impossibles() const
{
    return {pick(u"Impossible1"), pick(u"Impossible2"), pick(u"Impossible3")};
}

QString secActLabel(const AppLocalizations& messages, SecAct act)
{
    return messages.text(QStringLiteral("securityEducationActLabel") + actName(act));
}

QString secActOpenerTag(const AppLocalizations& messages, SecAct act)
{
    return messages.text(QStringLiteral("securityEducationActOpenerTag") + actName(act));
}

} // namespace tav
