import QtQuick
import QtQuick.Controls.Material.impl

// The ripple a TavRipple makes, following that loader's settings.
Ripple {
    readonly property TavRipple owner: parent as TavRipple

    clipRadius: owner ? owner.clipRadius : 0
    pressed: owner ? owner.pressed : false
    anchor: owner ? owner.control : null
    active: owner ? owner.shown : false
    color: owner ? owner.color : "transparent"
}
