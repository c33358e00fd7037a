pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Inbox
import Testavia.L10n
import Testavia.Navigation
import Testavia.Session
import Testavia.Surface

// The head of the beneficiary's pages: the side's title and the account menu
// of the viewer (the inbox, the profile, signing out).
Item {
    id: banner
    objectName: "inboxBanner"

    // The viewer's name as stored; "" without a viewer.
    readonly property string viewerName: viewer.viewerName
    // The page's scopes, handed on by the page.
    required property PageScopes scopes

    InboxHomeModel {
        id: viewer
        scopes: banner.scopes
    }

    implicitHeight: Math.max(eyebrow.implicitHeight, menuButton.implicitHeight)

    // Leaves the beneficiary side: no viewer, no side (not awaited), then the
    // shell's sign-out, which locks the owner's session too.
    function signOut() {
        DemoSurface.setActiveBeneficiaryViewer();
        SessionSideController.set(null);
        Navigator.signOut();
    }

    TavEyebrow {
        id: eyebrow
        objectName: "inboxBannerEyebrow"
        anchors.left: parent.left
        anchors.right: menuButton.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: L10n.tr.inboxBannerEyebrow.toUpperCase()
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    TavButtonBase {
        id: menuButton
        objectName: "inboxMenuButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        leftPadding: 4
        rightPadding: 10
        topPadding: 4
        bottomPadding: 4
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        focusOffset: 2
        text: L10n.tr.inboxMenuAccount
        Accessible.name: L10n.tr.inboxMenuAccount
        onClicked: menu.opened ? menu.close() : menu.open()

        background: Rectangle {
            radius: height / 2
            color: menuButton.hovered ? TavTheme.palette.surfaceRaised : TavTheme.palette.card
            border.width: 1
            border.color: TavTheme.palette.border
        }
        contentItem: RowLayout {
            spacing: 8
            Rectangle {
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                radius: 14
                color: TavTheme.palette.goldTint
                border.width: 1
                border.color: TavTheme.alpha(TavTheme.palette.gold, 0.4)
                TavLabel {
                    objectName: "inboxMenuInitials"
                    anchors.centerIn: parent
                    text: viewer.initials(banner.viewerName)
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.caption.semibold
                    color: TavTheme.palette.gold
                }
            }
            TavLabel {
                id: nameLabel
                objectName: "inboxMenuName"
                Layout.maximumWidth: 140
                text: banner.viewerName !== "" ? banner.viewerName : L10n.tr.inboxMenuAccount
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                textStyle: TavTheme.textTheme.note.medium
                color: TavTheme.palette.text
            }
            TavIcon {
                name: "expand_more"
                size: 18
                color: TavTheme.palette.textSecondary
            }
        }
        TavToolTip {
            text: L10n.tr.inboxMenuAccount
            visible: menuButton.hovered || menuButton.visualFocus
        }

        Menu {
            id: menu
            objectName: "inboxMenu"
            y: menuButton.height + 4
            x: banner.LayoutMirroring.enabled ? 0 : menuButton.width - width
            width: 232
            Material.background: TavTheme.palette.surfaceRaised
            Material.foreground: TavTheme.palette.text
            enter: Transition {
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: TavTheme.duration(150) }
            }
            exit: Transition {
                NumberAnimation { property: "opacity"; from: 1; to: 0; duration: TavTheme.duration(120) }
            }

            Repeater {
                model: [
                    { key: "inbox", icon: "inbox", label: L10n.tr.inboxMenuInbox },
                    { key: "profile", icon: "manage_accounts", label: L10n.tr.inboxMenuProfile },
                    { key: "signOut", icon: "logout", label: L10n.tr.inboxMenuSignOut }
                ]
                MenuItem {
                    id: menuItem
                    required property var modelData
                    objectName: "inboxMenu_" + modelData.key
                    implicitHeight: 48
                    text: modelData.label
                    onTriggered: {
                        if (modelData.key === "inbox")
                            Navigator.open(Routes.inbox());
                        else if (modelData.key === "profile")
                            Navigator.open(Routes.inboxProfile());
                        else
                            banner.signOut();
                    }
                    contentItem: RowLayout {
                        spacing: 12
                        TavIcon {
                            name: menuItem.modelData.icon
                            size: 18
                            color: menuItem.modelData.key === "signOut" ? TavTheme.palette.danger : TavTheme.palette.textSecondary
                        }
                        TavLabel {
                            Layout.fillWidth: true
                            text: menuItem.modelData.label
                            textFormat: Text.PlainText
                            textStyle: TavTheme.textTheme.body
                            color: TavTheme.palette.text
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                }
            }
        }
    }
}
