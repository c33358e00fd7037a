import QtQuick
import Testavia.Design

// The box of the field controls: input fill, 8 px corners, a 1 px border in
// the border colour, the active border colour while focused, the error colour
// while the field has an error.
TavInputBox {
    radius: 8
}
