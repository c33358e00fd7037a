#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace tav {

// The three acts of the security course, in course order.
enum class SecAct { one, two, three };

// One chapter of the course. `slug` is the last segment of the chapter's page
// path and what progress stores; `key` selects the chapter's texts.
struct SecSection {
    int number = 0; // 1 to 12, as shown
    SecAct act = SecAct::one;
    QString slug;
    QString key;
    bool operator==(const SecSection&) const = default;
};

// The twelve chapters in course order: every screen, the previous/next
// navigation and the proofs follow this order. Chapter 5's slug
// ("content-blind-authorization") and key ("contentBlindAuth") differ on
// purpose; both are fixed.
const std::array<SecSection, 12>& secSections();

// The number of the first chapter of an act (1, 3, 9).
int secActOpener(SecAct act);
// Whether the section is the first chapter of its act.
bool secSectionOpensAct(const SecSection& section);

// The section whose slug is exactly the text (case-sensitive, no trimming).
std::optional<SecSection> secSectionForSlug(QStringView slug);
// The sections of an act in course order.
QList<SecSection> secSectionsForAct(SecAct act);
// A chapter number in two digits: "01" … "09", then "10", "11", …
QString secPad2(int n);

} // namespace tav
