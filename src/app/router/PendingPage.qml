import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Testavia

// Stands in for a page whose screen is not built yet: names the page, the gate
// it will stand behind and the values the route gives it.
Item {
    id: pending
    objectName: "pendingPage"

    readonly property bool pendingPage: true
    property string pageName
    property var params: ({})
    property string gate

    readonly property var paramLines: Object.keys(params).sort().map(k => k + ": " + params[k])

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(520, pending.width - 48)
        spacing: 8

        Label {
            objectName: "pendingPageName"
            Layout.fillWidth: true
            text: pending.pageName
            textFormat: Text.PlainText
            font.pixelSize: 24
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "pendingPageGate"
            Layout.fillWidth: true
            visible: pending.gate !== ""
            text: pending.gate
            textFormat: Text.PlainText
            color: Material.accent
        }
        Repeater {
            model: pending.paramLines
            delegate: Label {
                required property string modelData
                Layout.fillWidth: true
                text: modelData
                textFormat: Text.PlainText
                font.family: "monospace"
                wrapMode: Text.WrapAnywhere
                opacity: 0.85
            }
        }
        Label {
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: L10n.tr.placeholderUnavailable
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            opacity: 0.7
        }
    }
}
