import QtQuick
import Testavia.Design

// The box of the text inputs and selects: input fill, radius 18 and a 1 px
// border that turns active on focus and danger on error.
Rectangle {
    property bool hasError: false
    property bool focused: false

    radius: 18
    color: TavTheme.palette.inputFill
    border.width: 1
    border.color: hasError ? TavTheme.palette.danger : focused ? TavTheme.palette.borderActive : TavTheme.palette.border
}
