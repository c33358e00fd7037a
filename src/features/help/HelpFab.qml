pragma ComponentBehavior: Bound
import QtQuick
import Testavia.Design
import Testavia.Features.Help
import Testavia.L10n
import Testavia.Navigation

// The floating help button the shell lays over the area it gives its pages,
// in the bottom corner on the end side, and the panel of five ways to get
// help it opens. Choosing one closes the panel and opens its page in place of
// the one on screen. On a narrow window an open panel dims the page, and a
// tap there closes it. Escape closes it too.
Item {
    id: fab
    objectName: "helpFab"
    // The language of the page; the router puts it in front of every path.
    required property string locale

    LayoutMirroring.enabled: L10n.rtl
    LayoutMirroring.childrenInherit: true
    // Escape closes an open panel and leaves the keyboard on the button.
    Keys.onEscapePressed: event => {
        event.accepted = fabState.open;
        if (!fabState.open)
            return;
        fabState.close();
        button.forceActiveFocus(Qt.TabFocusReason);
    }

    HelpFabModel {
        id: fabState
        windowWidth: fab.Window.width
    }

    function goTo(index: int) {
        const path = fabState.choose(index);
        if (path !== "")
            Navigator.replace(path);
    }

    // The page beneath, dimmed while the panel is open on a narrow window.
    Rectangle {
        objectName: "helpFabScrim"
        anchors.fill: parent
        visible: fabState.scrimShown
        color: Qt.rgba(0, 0, 0, 0.3)
        MouseArea {
            anchors.fill: parent
            onClicked: fabState.close()
        }
    }

    TavButtonBase {
        id: button
        objectName: "helpFabButton"
        width: 48
        height: 48
        anchors.right: parent.right
        anchors.rightMargin: fabState.endOffset
        anchors.bottom: parent.bottom
        anchors.bottomMargin: fabState.buttonBottom
        text: L10n.tr.helpFabOpenHelp
        Accessible.name: L10n.tr.helpFabOpenHelp
        onClicked: fabState.toggle()

        background: Item {
            TavShadow {
                anchors.fill: parent
                anchors.margins: -extent
                radius: height / 2
                restShadows: [{ color: TavTheme.alpha(TavTheme.palette.shade, 0.35), x: 0, y: 6, blur: 18, spread: 0 }]
            }
            TavGradientRect {
                anchors.fill: parent
                radius: width / 2
                gradient: TavTheme.goldGradient
            }
        }
        contentItem: Item {
            TavIcon {
                objectName: "helpFabIcon"
                anchors.centerIn: parent
                name: fabState.open ? "close" : "help_outline"
                size: 24
                color: TavTheme.onGold
            }
        }
        TavToolTipOnDemand {
            control: button
            tipName: "helpFabTooltip"
            text: L10n.tr.helpFabOpenHelp
            shown: button.hovered || button.visualFocus
        }
    }

    Item {
        id: panel
        objectName: "helpFabPanel"
        visible: fabState.open
        width: fabState.panelWidth
        height: panelColumn.implicitHeight + 40
        anchors.right: parent.right
        anchors.rightMargin: fabState.endOffset
        anchors.bottom: parent.bottom
        anchors.bottomMargin: fabState.panelBottom

        // A press on the panel stays on the panel.
        MouseArea {
            anchors.fill: parent
        }
        TavShadow {
            anchors.fill: parent
            anchors.margins: -extent
            radius: 20
            restShadows: [
                { color: TavTheme.alpha(TavTheme.palette.shade, 0.20), x: 0, y: 2, blur: 6, spread: 0 },
                { color: TavTheme.alpha(TavTheme.palette.shade, 0.45), x: 0, y: 20, blur: 48, spread: -8 }
            ]
        }
        Rectangle {
            anchors.fill: parent
            radius: 20
            color: TavTheme.palette.surfaceRaised
            border.width: 1
            border.color: TavTheme.palette.border
        }
        Column {
            id: panelColumn
            x: 20
            y: 20
            width: panel.width - 40
            spacing: 6
            TavLabel {
                objectName: "helpFabPanelTitle"
                width: parent.width
                text: L10n.tr.helpFabPanelTitle
                horizontalAlignment: Text.AlignLeft
                color: TavTheme.palette.text
                textStyle: TavTheme.textTheme.subtitle.semibold
                wrapMode: Text.WordWrap
            }
            TavLabel {
                width: parent.width
                bottomPadding: 8
                text: L10n.tr.helpFabPanelSubtitle
                horizontalAlignment: Text.AlignLeft
                color: TavTheme.palette.textSecondary
                textStyle: TavTheme.textTheme.small
                wrapMode: Text.WordWrap
            }
            Repeater {
                model: fabState.items
                delegate: HelpItemButton {
                    width: panelColumn.width
                    onClicked: fab.goTo(index)
                }
            }
        }
    }

    // One way to get help: its icon at the start, the title above the subtitle.
    component HelpItemButton: TavButtonBase {
        id: row
        required property int index
        required property string iconName
        required property string titleKey
        required property string subtitleKey
        required property bool highlighted
        required property bool disabled

        objectName: "helpFabItem" + index
        enabled: !disabled
        opacity: disabled ? 0.6 : 1
        focusRadius: 12
        implicitHeight: rowContent.implicitHeight + 20
        text: L10n.tr[titleKey]
        Accessible.name: L10n.tr[titleKey]
        Accessible.description: L10n.tr[subtitleKey]

        background: Rectangle {
            radius: 12
            color: row.highlighted ? TavTheme.palette.goldTint
                 : row.hovered ? TavTheme.alpha(TavTheme.palette.gold, 0.06) : TavTheme.palette.inputFill
            border.width: 1
            border.color: row.highlighted ? TavTheme.palette.gold : TavTheme.palette.borderSubtle
        }
        contentItem: Item {
            implicitHeight: rowContent.implicitHeight
            Row {
                id: rowContent
                x: 12
                width: parent.width - 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                TavIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: row.iconName
                    size: 20
                    color: row.highlighted ? TavTheme.palette.gold : TavTheme.palette.textSecondary
                }
                Column {
                    width: rowContent.width - 32
                    spacing: 2
                    TavLabel {
                        objectName: "helpFabItemTitle"
                        width: parent.width
                        text: L10n.tr[row.titleKey]
                        horizontalAlignment: Text.AlignLeft
                        color: TavTheme.palette.text
                        textStyle: TavTheme.textTheme.note.semibold
                        wrapMode: Text.WordWrap
                    }
                    TavLabel {
                        width: parent.width
                        text: L10n.tr[row.subtitleKey]
                        horizontalAlignment: Text.AlignLeft
                        color: TavTheme.palette.textSecondary
                        textStyle: TavTheme.textTheme.small
                        wrapMode: Text.WordWrap
                    }
                }
            }
        }
    }
}
