#pragma once

#include "features/security_education/data/sec_sections.h"

#include <QString>
#include <QStringList>

#include <utility>

namespace tav {

class AppLocalizations;

// The texts of one chapter in one message set. Each getter reads the set
// afresh: nothing is kept, so a text built after a change of language is in
// the new language. A section whose key is not one of the course's reads as
// the first chapter.
//
// The texts are the message keys "securityEducation" + kind + chapter key
// ("securityEducationSummaryZeroKnowledge"); they are display content, and
// no logic reads them.
class SecSectionText {
public:
    SecSectionText(const AppLocalizations& messages, SecSection section)
        : m_messages(messages), m_section(std::move(section))
    {
    }

    const SecSection& section() const { return m_section; }

    // The heading, shown as the title followed by the accent in italics.
    QString title() const;
    QString accent() const;
    // The introductory paragraph and the technical one.
    QString summary() const;
    QString deeper() const;
    // The chapter's short name, without a final full stop.
    QString nav() const;
    // The coach's plain-language introduction.
    QString coach() const;
    // What the chapter's demonstration runs.
    QString runs() const;
    // The threat question and its answer.
    QString threatToggle() const;
    QString threatBody() const;
    // The closing line of the reward.
    QString aphorism() const;
    // The three things the completed demonstration makes impossible, in order.
    QStringList impossibles() const;

private:
    QString pick(QStringView kind) const;

    const AppLocalizations& m_messages;
    SecSection m_section;
};

// The eyebrow over the first chapter of an act ("Act I · The core claim"),
// stored in normal case and shown in capitals.
QString secActLabel(const AppLocalizations& messages, SecAct act);
// The tag on the overview card of an act's first chapter ("Act I opens").
QString secActOpenerTag(const AppLocalizations& messages, SecAct act);

} // namespace tav
