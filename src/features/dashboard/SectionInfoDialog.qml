pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Testavia.Design
import Testavia.L10n

// What a section holds and a way into it. Open closes the dialog first and
// then runs openAction; closing it any other way runs nothing. Made by
// SectionInfo.show and destroyed once closed.
T.Dialog {
    id: dialog
    property string sectionTitle
    property string descriptor
    property string iconName
    property var chips: []
    property int more: 0
    property var openAction: null

    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(520, (parent ? parent.width : 520) - 32)
    padding: 24
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    onClosed: destroy()

    function openSection() {
        const action = openAction;
        close();
        if (typeof action === "function")
            action();
    }

    background: Rectangle {
        radius: 18
        color: TavTheme.palette.surfaceRaised
        border.width: 1
        border.color: TavTheme.alpha(TavTheme.palette.gold, 0.55)
    }
    T.Overlay.modal: TavScrim {}

    contentItem: ColumnLayout {
        objectName: "sectionInfoDialog"
        spacing: 0
        LayoutMirroring.enabled: L10n.rtl
        LayoutMirroring.childrenInherit: true
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 40
                implicitHeight: 40
                radius: 12
                color: TavTheme.palette.goldTint
                border.width: 1
                border.color: TavTheme.alpha(TavTheme.palette.gold, 0.35)
                TavIcon {
                    anchors.centerIn: parent
                    name: dialog.iconName
                    size: 20
                    color: TavTheme.palette.goldSecondary
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                TavLabel {
                    objectName: "sectionInfoTitle"
                    Layout.fillWidth: true
                    text: dialog.sectionTitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.subtitle.semibold
                    color: TavTheme.palette.goldPale
                }
                TavLabel {
                    objectName: "sectionInfoDescriptor"
                    Layout.fillWidth: true
                    text: dialog.descriptor
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.small
                    color: TavTheme.palette.textSecondary
                }
            }
            TavIconButton {
                objectName: "sectionInfoClose"
                Layout.alignment: Qt.AlignTop
                iconName: "close"
                tooltip: L10n.tr.sectionInfoClose
                onClicked: dialog.close()
            }
        }
        TavLabel {
            objectName: "sectionInfoIncludes"
            visible: dialog.chips.length > 0
            Layout.topMargin: 16
            Layout.fillWidth: true
            text: L10n.tr.sectionInfoIncludes.toUpperCase()
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.caption.semibold
            font.letterSpacing: L10n.rtl ? 0 : 1.2
            color: TavTheme.palette.gold
        }
        Flow {
            objectName: "sectionInfoChips"
            visible: dialog.chips.length > 0
            Layout.topMargin: 8
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: dialog.chips
                Rectangle {
                    id: chip
                    required property string modelData
                    objectName: "sectionInfoChip"
                    implicitWidth: chipText.implicitWidth + 20
                    implicitHeight: chipText.implicitHeight + 10
                    radius: height / 2
                    color: TavTheme.palette.card
                    border.width: 1
                    border.color: TavTheme.palette.border
                    TavLabel {
                        id: chipText
                        anchors.centerIn: parent
                        text: chip.modelData
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.caption
                        color: TavTheme.palette.text
                    }
                }
            }
            TavLabel {
                objectName: "sectionInfoMore"
                visible: dialog.more > 0
                height: 24
                verticalAlignment: Text.AlignVCenter
                text: L10n.tr.format("sectionInfoMore", { count: dialog.more })
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.caption
                color: TavTheme.palette.textSecondary
            }
        }
        GoldPillButton {
            objectName: "sectionInfoOpen"
            Layout.topMargin: 24
            Layout.fillWidth: true
            label: L10n.tr.format("sectionInfoOpen", { title: dialog.sectionTitle })
            onClicked: dialog.openSection()
        }
    }
}
