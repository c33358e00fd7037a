import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Onboarding
import Testavia.L10n

// The frame of the pages met before the vault opens: the header chrome on
// top, then a scrolling column at most 440 wide, centred, holding the logo
// and the page's content (its one child, which takes the column's width).
// A change of `page` (a new path, a new step) opens the column at its top.
Item {
    id: scaffold
    objectName: "onboardingScaffold"
    default property alias content: slot.data
    readonly property Item body: slot.children.length > 0 ? slot.children[0] : null
    // What the column shows, as any value that changes with it; the page
    // decides what counts as a new one.
    property var page

    onPageChanged: {
        flick.cancelFlick();
        flick.contentY = flick.originY;
    }

    LayoutMirroring.enabled: L10n.rtl
    LayoutMirroring.childrenInherit: true

    Rectangle {
        anchors.fill: parent
        color: TavTheme.palette.background
    }
    TavGradientRect {
        objectName: "onboardingBodyGradient"
        anchors.fill: parent
        gradient: TavTheme.bodyGradient(L10n.rtl)
    }

    AuthChromeHeader {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
    }

    TavScrollPage {
        id: flick
        objectName: "onboardingScroll"
        anchors.fill: undefined
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        maxContentWidth: 440
        topMargin: 8
        bottomMargin: 40

        Column {
            id: column
            Layout.fillWidth: true
            spacing: 32

            TavLogo {
                objectName: "onboardingLogo"
                anchors.horizontalCenter: parent.horizontalCenter
                width: OnboardingViews.logoWidth(scaffold.width)
                height: width * (implicitWidth > 0 ? implicitHeight / implicitWidth : 0.3)
                Accessible.name: L10n.tr.appTitle
            }
            Item {
                id: slot
                objectName: "onboardingSlot"
                width: column.width
                height: scaffold.body ? scaffold.body.height : 0
            }
        }
    }
    Binding {
        target: scaffold.body
        property: "width"
        value: slot.width
        when: scaffold.body !== null
    }
}
