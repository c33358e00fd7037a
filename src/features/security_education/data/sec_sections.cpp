/*
 * Holds the fixed chapter table and answers lookups on it by slug and by act. The table sets the
 * order: the searches walk it from front to back and return copies of its rows, while secSections
 * itself hands out a reference to the one shared array. The act boundaries are kept a second time,
 * as plain numbers in secActOpener, so a change to the table's acts or numbering must be made
 * there too.
 */
#include "features/security_education/data/sec_sections.h"

#include <algorithm>

namespace tav {

const std::array<SecSection, 12>& secSections()
{
    static const std::array<SecSection, 12> sections = {{
        {1, SecAct::one, QStringLiteral("zero-knowledge"), QStringLiteral("zeroKnowledge")},
        {2, SecAct::one, QStringLiteral("recovery-phrase"), QStringLiteral("recoveryPhrase")},
        {3, SecAct::two, QStringLiteral("encryption-stack"), QStringLiteral("encryptionStack")},
        {4, SecAct::two, QStringLiteral("split-key"), QStringLiteral("splitKey")},
        {5, SecAct::two, QStringLiteral("content-blind-authorization"), QStringLiteral("contentBlindAuth")},
        {6, SecAct::two, QStringLiteral("audit-trail"), QStringLiteral("auditTrail")},
        {7, SecAct::two, QStringLiteral("secret-garden"), QStringLiteral("secretGarden")},
        {8, SecAct::two, QStringLiteral("beneficiary-delivery"), QStringLiteral("beneficiaryDelivery")},
        {9, SecAct::three, QStringLiteral("quantum"), QStringLiteral("quantum")},
        {10, SecAct::three, QStringLiteral("compliance"), QStringLiteral("compliance")},
        {11, SecAct::three, QStringLiteral("sovereignty"), QStringLiteral("sovereignty")},
        {12, SecAct::three, QStringLiteral("covenant"), QStringLiteral("covenant")},
    }};
    return sections;
}

int secActOpener(SecAct act)
{
    switch (act) {
    case SecAct::one:
        return 1;
    case SecAct::two:
        return 3;
    case SecAct::three:
        return 9;
    }
    // Reached only by a value outside the three enumerators, so that the function still returns a
    // number.
    return 1;
}

// Chapter 3 is in act two, whose opener is 3, so it opens the act; chapter 4 does not. A
// default-made section has number 0 and opens none.
bool secSectionOpensAct(const SecSection& section) { return section.number == secActOpener(section.act); }

std::optional<SecSection> secSectionForSlug(QStringView slug)
{
    const auto& sections = secSections();
    const auto it = std::find_if(sections.begin(), sections.end(),
                                 [slug](const SecSection& section) { return section.slug == slug; });
    if (it == sections.end())
        return std::nullopt;
    return *it;
}

QList<SecSection> secSectionsForAct(SecAct act)
{
    QList<SecSection> result;
    for (const SecSection& section : secSections())
        if (section.act == act)
            result.append(section);
    return result;
}

// 7 gives "07" and 10 gives "10". Zero gives "00", so a caller that uses 0 for no chapter has to
// test for it first.
QString secPad2(int n) { return n > 9 ? QString::number(n) : QStringLiteral("0") + QString::number(n); }

} // namespace tav
