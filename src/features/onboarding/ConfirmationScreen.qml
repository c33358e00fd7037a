import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Testavia.Design
import Testavia.L10n
import Testavia.Navigation

// Tells a new owner that the vault now exists and leads on to the welcome
// tour, in the same language. It shows the same thing however it is reached.
Item {
    id: screen
    objectName: "confirmationScreen"

    required property string locale

    // The confirmation green of the onboarding pages.
    readonly property color confirmGreen: TavTheme.palette.success

    Rectangle {
        anchors.fill: parent
        color: TavTheme.palette.background
    }
    TavGradientRect {
        objectName: "confirmationBackground"
        anchors.fill: parent
        gradient: TavTheme.bodyGradient(L10n.rtl)
    }

    // A band of at most 440, centred, with 32 inside each of its sides.
    TavScrollPage {
        id: scroller
        maxContentWidth: 376
        sideMargin: 32
        centerVertically: true

        Column {
            id: column
            objectName: "confirmationContent"
            Layout.fillWidth: true
            spacing: 0

            Rectangle {
                objectName: "confirmationBadge"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 96
                height: 96
                radius: 48
                color: TavTheme.alpha(screen.confirmGreen, 0.10)
                border.width: 1
                border.color: TavTheme.alpha(screen.confirmGreen, 0.50)

                TavIcon {
                    anchors.centerIn: parent
                    name: "check_circle"
                    size: 56
                    color: screen.confirmGreen
                }
            }
            Item { width: 1; height: 28 }
            TavLabel {
                objectName: "confirmationTitle"
                width: parent.width
                text: L10n.tr.onboardingDoneTitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                textStyle: TavTheme.textTheme.hero.semibold
                color: TavTheme.palette.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { width: 1; height: 12 }
            TavLabel {
                objectName: "confirmationBody"
                width: parent.width
                text: L10n.tr.onboardingDoneBody
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                textStyle: TavTheme.textTheme.lead
                lineHeightMode: Text.FixedHeight
                lineHeight: 15 * 1.6
                color: TavTheme.palette.textSecondary
            }
            Item { width: 1; height: 32 }
            GoldCtaButton {
                objectName: "confirmationEnterButton"
                anchors.horizontalCenter: parent.horizontalCenter
                label: L10n.tr.onboardingEnterVaultButton
                onClicked: Navigator.open(Routes.onboardingCarousel())
            }
        }
    }
}
