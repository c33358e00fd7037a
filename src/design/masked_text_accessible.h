#pragma once

namespace tav {

// Makes every one-line text box that masks what it holds (a password echo
// mode) show the screen reader its masked text instead of what was typed:
// the toolkit's own description of such a box gives away its text as the
// value. The box keeps its accessible name and description, its place in the
// tree and its focus. Call once a window exists (the toolkit's description
// is installed with the first window); calling again does no harm.
void installMaskedTextAccessibility();

} // namespace tav
