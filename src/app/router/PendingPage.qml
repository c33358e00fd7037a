import QtQuick
import QtQuick.Layouts
import Testavia.Design

// Stands in for a page whose screen is not built yet: the coming-soon card
// with the page's title and icon. With showDetails (a development switch) the
// card also names the page type, the gate it will stand behind and the values
// the route gives it.
Item {
    id: pending
    objectName: "pendingPage"

    readonly property bool pendingPage: true
    property string pageName
    property var params: ({})
    property string gate
    property string titleKey
    property string icon
    property bool showDetails: false

    readonly property var paramLines: Object.keys(params).sort().map(k => k + ": " + params[k])

    PlaceholderScreen {
        anchors.fill: parent
        titleKey: pending.titleKey
        icon: pending.icon

        ColumnLayout {
            objectName: "pendingPageDetails"
            Layout.fillWidth: true
            Layout.topMargin: 16
            visible: pending.showDetails
            spacing: 4

            TavLabel {
                objectName: "pendingPageName"
                Layout.fillWidth: true
                text: pending.pageName
                textFormat: Text.PlainText
                font.family: TavTheme.monoFamily
                textStyle: TavTheme.textTheme.note.semibold
                color: TavTheme.palette.text
                wrapMode: Text.WrapAnywhere
                horizontalAlignment: Text.AlignLeft
            }
            TavLabel {
                objectName: "pendingPageGate"
                Layout.fillWidth: true
                visible: pending.gate !== ""
                text: pending.gate
                textFormat: Text.PlainText
                font.family: TavTheme.monoFamily
                textStyle: TavTheme.textTheme.small
                color: TavTheme.palette.goldSecondary
                horizontalAlignment: Text.AlignLeft
            }
            Repeater {
                model: pending.paramLines
                delegate: TavLabel {
                    required property string modelData
                    Layout.fillWidth: true
                    text: modelData
                    textFormat: Text.PlainText
                    font.family: TavTheme.monoFamily
                    textStyle: TavTheme.textTheme.small
                    color: TavTheme.palette.textSecondary
                    wrapMode: Text.WrapAnywhere
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
    }
}
