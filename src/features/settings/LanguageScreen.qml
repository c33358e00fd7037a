pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Settings
import Testavia.L10n
import Testavia.Navigation

// The interface language: English, French and Spanish, the current one marked
// and inert; a tap on another shows this page again in that language and
// keeps the choice.
Item {
    id: screen
    objectName: "languageScreen"
    // The application's scopes, given by the router.
    required property PageScopes scopes
    required property string locale

    LanguageChoices {
        id: choices
        objectName: "languageState"
        // The language of the location on screen, else the page's own.
        locale: Navigator.locale !== "" ? Navigator.locale : screen.locale
    }

    // One language: the flag, the native name over the English one, and at the
    // end the check disc (current) or the code.
    component LanguageRowItem: TavButtonBase {
        id: row
        required property string code
        required property string flag
        required property string nativeName
        required property string englishName
        required property bool current
        required property string badge
        objectName: "languageRow_" + code
        Layout.fillWidth: true
        acts: !current
        text: nativeName
        Accessible.description: englishName
        Accessible.checkable: true
        Accessible.checked: current
        focusRadius: 16
        focusOffset: -1
        leftPadding: 16
        rightPadding: 16
        topPadding: 12
        bottomPadding: 12
        implicitHeight: Math.max(68, implicitContentHeight + topPadding + bottomPadding)
        onClicked: {
            if (!current)
                Navigator.switchLocale(code);
        }
        background: Rectangle {
            radius: 16
            color: row.current ? TavTheme.palette.goldTint
                               : row.hovered ? TavTheme.alpha(TavTheme.palette.gold, 0.05) : TavTheme.palette.card
            border.width: 1
            border.color: row.current ? TavTheme.palette.gold : TavTheme.palette.border
        }
        contentItem: RowLayout {
            spacing: 14
            TavLabel {
                objectName: "languageFlag_" + row.code
                text: row.flag
                textStyle: TavTheme.textTheme.poster
                // The colour emoji face; the flags are drawn with it alone.
                font.family: "Noto Color Emoji"
                Accessible.ignored: true
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                TavLabel {
                    objectName: "languageNative_" + row.code
                    Layout.fillWidth: true
                    text: row.nativeName
                    textStyle: TavTheme.textTheme.body.semibold
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                }
                TavLabel {
                    objectName: "languageEnglish_" + row.code
                    Layout.fillWidth: true
                    text: row.englishName
                    textStyle: TavTheme.textTheme.small
                    color: TavTheme.palette.textMuted
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                }
            }
            Rectangle {
                objectName: "languageCheck_" + row.code
                visible: row.current
                implicitWidth: 26
                implicitHeight: 26
                radius: 13
                color: TavTheme.palette.gold
                TavIcon {
                    anchors.centerIn: parent
                    name: "check"
                    size: 18
                    color: TavTheme.palette.inkOnGold
                }
            }
            TavLabel {
                objectName: "languageBadge_" + row.code
                visible: !row.current
                text: row.badge
                textStyle: TavTheme.textTheme.small.semibold
                color: TavTheme.palette.textMuted
            }
        }
    }

    TavScrollPage {
        objectName: "languageScroll"
        // The content column: 24 at each side plus half the width beyond 768.
        maxContentWidth: 720
        sideMargin: 24
        spacing: 12

        TavLabel {
            objectName: "languageTitle"
            Layout.fillWidth: true
            text: L10n.tr.languageTitle
            textStyle: TavTheme.textTheme.headlineSmall
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        TavLabel {
            objectName: "languageIntro"
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            text: L10n.tr.languageIntro
            textStyle: TavTheme.textTheme.body.relaxed
            color: TavTheme.palette.textMuted
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }
        Repeater {
            model: choices.rows
            LanguageRowItem {}
        }
    }
}
