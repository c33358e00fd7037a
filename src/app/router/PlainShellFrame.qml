import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Testavia

// A plain frame for framed pages until the shell takes its place: a header with
// the page's title and, where the route asks for it, a Back button; the page
// (`child`) fills the rest.
Item {
    id: frame

    property string locale: "en"
    property string title: ""
    property bool showBack: false
    property Item child: null
    readonly property bool mirrored: LayoutMirroring.enabled

    onChildChanged: {
        if (!child)
            return
        child.parent = body
        child.anchors.fill = body
    }

    ToolBar {
        id: header
        objectName: "shellHeader"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 56
        background: Rectangle {
            color: frame.Material.background
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 1
                color: frame.Material.dividerColor
            }
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 16
            spacing: 4

            ToolButton {
                objectName: "shellBack"
                visible: frame.showBack
                text: frame.mirrored ? "\u2192" : "\u2190"
                font.pixelSize: 20
                Accessible.name: L10n.tr.shellHeaderBack !== undefined ? L10n.tr.shellHeaderBack : "Back"
                onClicked: {
                    if (!Router.back())
                        Router.go("/" + frame.locale + "/vault")
                }
            }
            Label {
                objectName: "shellTitle"
                Layout.fillWidth: true
                Layout.leftMargin: frame.showBack ? 0 : 8
                text: frame.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
        }
    }

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
    }
}
