import QtQuick
import Testavia.Design
import Testavia.Features.Onboarding
import Testavia.L10n
import Testavia.Navigation

// The header of the onboarding pages: the security pill, the language menu
// and the theme toggle in one centred row that wraps on narrow windows.
Item {
    id: header
    objectName: "authChromeHeader"
    readonly property real rowWidth: pill.width + picker.width + toggle.width + 2 * row.spacing

    implicitHeight: row.height + 24

    Flow {
        id: row
        y: 12
        width: Math.min(header.width - 32, header.rowWidth)
        x: (header.width - width) / 2
        spacing: 12

        LearnSecurityPill {
            id: pill
        }
        LanguagePicker {
            id: picker
        }
        ThemeToggle {
            id: toggle
        }
    }

    // A pill that opens the security education page in the page's language.
    component LearnSecurityPill: TavButtonBase {
        id: control
        objectName: "learnSecurityPill"
        // The language of the current route; the UI language where no route is shown.
        readonly property string target: Routes.security()

        leftPadding: 14
        rightPadding: 14
        topPadding: 8
        bottomPadding: 8
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: 40
        focusRadius: height / 2
        text: L10n.tr.onboardingLearnSecurityLabel
        Accessible.name: text
        onClicked: Navigator.push(target)

        background: Rectangle {
            radius: height / 2
            color: control.hovered ? TavTheme.palette.surfaceRaised : TavTheme.palette.card
            border.width: 1
            border.color: TavTheme.palette.border
        }
        contentItem: Row {
            spacing: 6
            TavIcon {
                name: "lock"
                size: 14
                anchors.verticalCenter: parent.verticalCenter
                color: TavTheme.palette.textSecondary
            }
            TavLabel {
                objectName: "learnSecurityLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: OnboardingViews.upper(L10n.tr.onboardingLearnSecurityLabel)
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.caption.semibold
                // Tracking pulls joined scripts apart.
                font.letterSpacing: L10n.rtl ? 0 : 1.4
                color: TavTheme.palette.textSecondary
            }
        }
    }
}
