pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import QtQuick.Controls.Material
import Testavia.Design
import Testavia.Features.EntryEditor
import Testavia.Features.MyIdentity
import Testavia.L10n
import Testavia.Navigation

// The owner's identity: the cornerstone hero with the live completeness and
// one ring per measured group, then the identity form group by group. Leaving
// with unsaved edits asks first.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    required property string locale
    // A field to focus on arrival ("focus" of the route).
    property string focusKey: ""

    objectName: "myIdentityScreen"
    readonly property color completeGreen: TavTheme.palette.success
    readonly property color completeText: "#6EE7B7"
    readonly property string vaultPath: Routes.vault()
    property bool shown: true
    Component.onDestruction: shown = false

    MyIdentityPageModel {
        id: page
        scopes: screen.scopes
        onSaved: if (screen.shown) Navigator.open(screen.vaultPath)
        // Brings the field at fault into view.
        onValidationFailed: fieldKey => flick.TavFocusScroll.revealNamed("field-" + fieldKey)
    }

    // The field the page was opened for, focused and brought into view as
    // the form is laid out (a hidden field is not shown).
    function revealFocusField() {
        if (screen.focusKey !== "" && page.status === MyIdentityPageModel.Ready)
            flick.TavFocusScroll.focusNamedOnArrival("field-" + screen.focusKey);
    }
    Component.onCompleted: revealFocusField()
    Connections {
        target: page
        function onStatusChanged() { screen.revealFocusField(); }
    }

    // Leaves for the vault, after asking when the form holds unsaved edits.
    function leave() {
        if (!page.form || !page.form.dirty) {
            Navigator.open(screen.vaultPath);
            return;
        }
        TavDialogs.confirm(screen, L10n.tr.myIdentityDiscardTitle, L10n.tr.myIdentityDiscardBody,
                           L10n.tr.myIdentityDiscard, true, L10n.tr.myIdentityKeepEditing).then(function (leaving) {
            if (leaving && screen.shown)
                Navigator.open(screen.vaultPath);
        });
    }

    // A back request (the shell's Back, Alt+Left, the mouse's back button)
    // asks the same question as the page's own Back.
    TavBackGuard {
        objectName: "myIdentityBackGuard"
        onRequested: screen.leave()
    }

    component BackLink: TavButtonBase {
        id: link
        objectName: "myIdentityBack"
        text: L10n.tr.myIdentityBack
        Accessible.name: text
        leftPadding: 4
        rightPadding: 8
        topPadding: 6
        bottomPadding: 6
        focusRadius: 12
        implicitWidth: backRow.implicitWidth + leftPadding + rightPadding
        implicitHeight: backRow.implicitHeight + topPadding + bottomPadding
        onClicked: screen.leave()
        background: Item {}
        contentItem: RowLayout {
            id: backRow
            spacing: 6
            TavIcon {
                name: link.mirrored ? "arrow_forward" : "arrow_back"
                size: 18
                color: link.hovered ? TavTheme.palette.gold : TavTheme.palette.textSecondary
            }
            TavLabel {
                text: link.text
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.body.medium
                color: link.hovered ? TavTheme.palette.gold : TavTheme.palette.textSecondary
            }
        }
    }

    component GroupRingCard: Rectangle {
        id: ring
        required property string label
        required property int percent
        required property int filled
        required property int total
        required property bool complete
        objectName: "myIdentityRing"
        implicitHeight: ringColumn.implicitHeight + 24
        radius: 16
        color: ring.complete ? Qt.rgba(0x34 / 255, 0xD3 / 255, 0x99 / 255, 0x1A / 255) : TavTheme.palette.surfaceRaised
        border.width: 1
        border.color: ring.complete ? Qt.rgba(0x34 / 255, 0xD3 / 255, 0x99 / 255, 0x66 / 255) : TavTheme.palette.borderSubtle

        ColumnLayout {
            id: ringColumn
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 4
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 4
                TavLabel {
                    objectName: "myIdentityRingPercent"
                    text: ring.percent + "%"
                    textFormat: Text.PlainText
                    textStyle: TavTheme.textTheme.title.bold
                    color: ring.complete ? screen.completeText : TavTheme.palette.text
                }
                TavIcon {
                    objectName: "myIdentityRingCheck"
                    visible: ring.complete
                    name: "check_circle"
                    size: 16
                    color: screen.completeText
                }
            }
            TavLabel {
                objectName: "myIdentityRingLabel"
                Layout.fillWidth: true
                text: ring.label
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                textStyle: TavTheme.textTheme.small.medium
                color: TavTheme.palette.textSecondary
            }
            TavLabel {
                Layout.alignment: Qt.AlignHCenter
                text: ring.filled + " / " + ring.total
                textFormat: Text.PlainText
                textStyle: TavTheme.textTheme.caption
                color: TavTheme.palette.textMuted
            }
        }
    }

    component CornerstoneHero: Rectangle {
        id: hero
        objectName: "myIdentityHero"
        readonly property real innerWidth: width - 48
        readonly property int columns: innerWidth >= 520 ? 4 : 2
        implicitHeight: heroColumn.implicitHeight + 48
        radius: 24
        color: TavTheme.palette.card
        border.width: 1
        border.color: TavTheme.alpha(TavTheme.palette.gold, 0.35)

        ColumnLayout {
            id: heroColumn
            x: 24
            y: 24
            width: hero.innerWidth
            spacing: 0

            Rectangle {
                objectName: "myIdentityPill"
                Layout.alignment: Qt.AlignLeft
                implicitWidth: pillRow.implicitWidth + 20
                implicitHeight: pillRow.implicitHeight + 8
                radius: height / 2
                color: TavTheme.palette.goldTint
                border.width: 1
                border.color: TavTheme.alpha(TavTheme.palette.gold, 0.4)
                RowLayout {
                    id: pillRow
                    anchors.centerIn: parent
                    spacing: 6
                    TavIcon {
                        name: "auto_awesome"
                        size: 14
                        color: TavTheme.palette.gold
                    }
                    TavLabel {
                        text: L10n.tr.myIdentityPill
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.caption.semibold
                        font.letterSpacing: 1.2
                        color: TavTheme.palette.gold
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 16
                spacing: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 8
                    TavLabel {
                        objectName: "myIdentityTitle"
                        Layout.fillWidth: true
                        textStyle: TavTheme.textTheme.headlineMedium
                        text: L10n.tr.myIdentityTitle
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    TavLabel {
                        Layout.fillWidth: true
                        textStyle: TavTheme.textTheme.bodyMedium
                        color: TavTheme.palette.textSecondary
                        text: L10n.tr.myIdentityIntro
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        lineHeightMode: Text.ProportionalHeight
                        lineHeight: 1.3
                    }
                }
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    spacing: 0
                    TavLabel {
                        objectName: "myIdentityPercent"
                        Layout.alignment: Qt.AlignHCenter
                        text: page.percent + "%"
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.figure.bold
                        color: page.complete ? screen.completeText : TavTheme.palette.gold
                    }
                    TavLabel {
                        Layout.alignment: Qt.AlignHCenter
                        text: L10n.tr.myIdentityComplete
                        textFormat: Text.PlainText
                        textStyle: TavTheme.textTheme.caption
                        font.letterSpacing: 1.5
                        color: TavTheme.palette.textMuted
                    }
                }
            }
            Grid {
                id: ringGrid
                objectName: "myIdentityRings"
                Layout.fillWidth: true
                Layout.topMargin: 20
                columns: hero.columns
                columnSpacing: 12
                rowSpacing: 12
                Repeater {
                    model: page.rings
                    GroupRingCard {
                        width: (hero.innerWidth - (hero.columns - 1) * 12) / hero.columns
                    }
                }
            }
            Rectangle {
                objectName: page.complete ? "myIdentityCompleteBanner" : "myIdentityQuote"
                Layout.fillWidth: true
                Layout.topMargin: 20
                implicitHeight: bannerRow.implicitHeight + 24
                radius: 14
                color: page.complete ? TavTheme.alpha(screen.completeGreen, 0.10) : TavTheme.alpha(TavTheme.palette.inputFill, 0.6)
                border.width: 1
                border.color: page.complete ? TavTheme.alpha(screen.completeGreen, 0.40) : TavTheme.palette.borderSubtle
                RowLayout {
                    id: bannerRow
                    x: 16
                    y: 12
                    width: parent.width - 32
                    spacing: 10
                    TavIcon {
                        visible: page.complete
                        name: "check_circle"
                        size: 18
                        color: screen.completeText
                    }
                    TavLabel {
                        objectName: "myIdentityBannerText"
                        Layout.fillWidth: true
                        text: page.complete ? L10n.tr.myIdentityCompleteBanner : L10n.tr.myIdentityQuote
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        textStyle: TavTheme.textTheme.note
                        font.italic: !page.complete
                        color: page.complete ? screen.completeText : TavTheme.palette.textSecondary
                    }
                }
            }
        }
    }

    component GroupCard: PremiumCard {
        id: card
        required property string title
        required property var fields
        objectName: "myIdentityGroup"
        readonly property bool twoColumns: screen.Window.width >= 720

        ColumnLayout {
            spacing: 16
            TavLabel {
                objectName: "myIdentityGroupTitle"
                Layout.fillWidth: true
                text: card.title.toUpperCase()
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                textStyle: TavTheme.textTheme.small.semibold
                font.letterSpacing: 1.4
                color: TavTheme.palette.gold
            }
            Flow {
                id: fieldFlow
                Layout.fillWidth: true
                spacing: 16
                Repeater {
                    model: card.fields
                    FieldRenderer {
                        required property string key
                        required property bool fullWidth
                        form: page.form
                        fieldKey: key
                        width: card.twoColumns && !fullWidth ? (fieldFlow.width - 16) / 2 : fieldFlow.width
                        height: implicitHeight
                    }
                }
            }
        }
    }

    TavPageStatus {
        loadingObjectName: "myIdentityLoading"
        errorObjectName: "myIdentityError"
        loading: page.status === MyIdentityPageModel.Loading
        failed: page.status === MyIdentityPageModel.Failed
        errorText: L10n.tr.myIdentityError
        errorColor: TavTheme.palette.textSecondary
    }

    TavScrollPage {
        id: flick
        objectName: "myIdentityBody"
        visible: page.status === MyIdentityPageModel.Ready
        maxContentWidth: 720
        topMargin: 24
        bottomMargin: 24
        spacing: 16

        BackLink {}
        CornerstoneHero {
            Layout.fillWidth: true
        }
        Repeater {
            model: page.groups
            GroupCard {
                Layout.fillWidth: true
            }
        }
        TavLabel {
            objectName: "myIdentityFixFields"
            visible: page.showErrors
            Layout.fillWidth: true
            text: L10n.tr.myIdentityFixFields
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.body.semibold
            color: TavTheme.palette.danger
        }
        Flow {
            Layout.fillWidth: true
            spacing: 12
            GoldCtaButton {
                objectName: "myIdentitySave"
                iconName: "save"
                label: page.editing ? L10n.tr.myIdentityUpdate : L10n.tr.myIdentitySave
                enabled: !page.saving
                onClicked: page.save()
            }
            GhostButton {
                objectName: "myIdentityCancel"
                label: L10n.tr.myIdentityCancel
                enabled: !page.saving
                onClicked: screen.leave()
            }
        }
    }
}
