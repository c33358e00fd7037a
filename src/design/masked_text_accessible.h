#pragma once

class QObject;

namespace tav {

// What a screen reader is told of a one-line text box that masks what it
// holds (a password echo mode): its masked text, never what was typed; the
// toolkit's own description of such a box gives its text away as the value.
// The box keeps its accessible name and description, its place in the tree
// and its focus.
//
// TavTextInput, the one masked text box of the app, calls this whenever its
// echo mode changes, also while it is being made masked: the first call
// installs the masked description for the whole app, and every call drops
// the description given of that box before, so that the next one follows its
// mode, for a box made before the installation too.
void followEchoMode(QObject* textInput);

} // namespace tav
