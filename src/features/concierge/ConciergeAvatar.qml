pragma ComponentBehavior: Bound
import QtQuick
import Testavia.Design
import Testavia.Features.Concierge

// A concierge's portrait, size × size with rounded corners, loaded from its
// address through the portraits provider (https only, bounded, never on the
// UI thread), scaled to cover the square. Without an address, while it
// loads and when it fails: the initials on a gold gradient, announced with
// the display name.
Item {
    id: avatar
    property string address
    property string initials
    property string displayName
    property real size: 56
    property real initialsSize: 16
    readonly property bool showsPicture: picture.status === Image.Ready

    objectName: "conciergeAvatar"
    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    Image {
        id: picture
        objectName: "conciergeAvatarPicture"
        anchors.fill: parent
        visible: avatar.showsPicture
        asynchronous: true
        cache: true
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: Math.ceil(avatar.size * Screen.devicePixelRatio)
        sourceSize.height: Math.ceil(avatar.size * Screen.devicePixelRatio)
        source: ConciergeAvatarLook.portraitSource(avatar.address, avatar.size)
        Accessible.role: Accessible.Graphic
        Accessible.name: avatar.displayName
        Accessible.ignored: !avatar.showsPicture
    }

    TavGradientRect {
        objectName: "conciergeAvatarInitials"
        anchors.fill: parent
        visible: !avatar.showsPicture
        radius: 16
        gradient: ConciergeAvatarLook.initialsGradient(TavTheme.palette)
        Accessible.role: Accessible.Graphic
        Accessible.name: avatar.displayName
        Accessible.ignored: avatar.showsPicture

        Text {
            anchors.centerIn: parent
            text: avatar.initials
            textFormat: Text.PlainText
            font.pixelSize: avatar.initialsSize
            font.weight: Font.Bold
            color: TavTheme.palette.gold
            Accessible.ignored: true
        }
    }
}
