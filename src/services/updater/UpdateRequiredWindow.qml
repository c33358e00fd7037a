import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Testavia.Services

// The whole application when the running version is no longer supported:
// English, dark, with one way out, the update.
ApplicationWindow {
    id: window
    objectName: "updateRequiredWindow"
    // At 10, 10 with 1280 by 720 logical pixels; Qt scales them per monitor.
    x: 10
    y: 10
    width: 1280
    height: 720
    visible: true
    title: model.title

    required property UpdateRequiredModel model

    Material.theme: Material.Dark
    Material.accent: Material.LightBlue
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Page {
        anchors.fill: parent

        ColumnLayout {
            anchors.centerIn: parent
            width: Math.min(parent.width - 64, 560)
            spacing: 0

            Label {
                objectName: "updateRequiredIcon"
                Layout.alignment: Qt.AlignHCenter
                text: "system_update"
                textFormat: Text.PlainText
                font.family: "Material Icons Outlined"
                font.pixelSize: 64
                Accessible.ignored: true
            }
            Label {
                objectName: "updateRequiredTitle"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 24
                text: window.model.title
                textFormat: Text.PlainText
                font.pixelSize: 24
            }
            Label {
                objectName: "updateRequiredMessage"
                Layout.fillWidth: true
                Layout.topMargin: 12
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: window.model.message
                textFormat: Text.PlainText
                font.pixelSize: 16
            }
            Label {
                objectName: "updateRequiredVersion"
                Layout.fillWidth: true
                Layout.topMargin: 8
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: window.model.versionLine
                textFormat: Text.PlainText
                font.pixelSize: 12
                opacity: 0.8
            }
            Button {
                id: updateButton
                objectName: "updateRequiredButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 24
                Accessible.name: window.model.buttonLabel
                onClicked: window.model.updateNow()
                leftPadding: 24
                rightPadding: 24
                // Filled without the style's elevation shader, so it shows on
                // every scene-graph backend.
                background: Rectangle {
                    implicitHeight: 44
                    radius: 4
                    color: updateButton.down ? Qt.darker(window.Material.accentColor, 1.25)
                         : updateButton.hovered ? Qt.lighter(window.Material.accentColor, 1.1)
                         : window.Material.accentColor
                    border.width: updateButton.visualFocus ? 2 : 0
                    border.color: window.Material.foreground
                }
                contentItem: RowLayout {
                    spacing: 8
                    Label {
                        text: "download"
                        textFormat: Text.PlainText
                        font.family: "Material Icons Outlined"
                        font.pixelSize: 18
                        color: "#0B1220"
                        Accessible.ignored: true
                    }
                    Label {
                        text: window.model.buttonLabel
                        textFormat: Text.PlainText
                        font: updateButton.font
                        color: "#0B1220"
                    }
                }
            }
        }
    }
}
