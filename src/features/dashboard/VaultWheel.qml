pragma ComponentBehavior: Bound
import QtQuick
import Testavia.Design
import Testavia.Features.Dashboard
import Testavia.Features.Search
import Testavia.L10n
import Testavia.Navigation

// The dashboard's circular section overview: the eight sections of the vault
// context as wedges around the context's artwork, an info badge per section,
// a filter pill in the centre that dims the wedges it does not match, and the
// search results under the face. Every position comes from VaultWheelModel;
// this file only places it. The face is drawn the same way in every language:
// the artwork and the badge positions are absolute, only the texts follow the
// language.
Item {
    id: wheel
    // The application's scopes, handed on to the search results.
    required property PageScopes scopes
    required property string locale
    // "personal" or "pelloryPro".
    property string vaultContext: "personal"
    readonly property alias model: wheelState
    readonly property real side: wheelState.side

    objectName: "vaultWheel"
    implicitWidth: 600
    implicitHeight: face.height + (panel.visible ? 16 + panel.height : 0)

    VaultWheelModel {
        id: wheelState
        locale: wheel.locale
        context: wheel.vaultContext
        side: Math.min(wheel.width, 600)
        // A cleared filter (close icon, a chosen result, another context) empties the field.
        onFilterChanged: if (field.text !== filter) field.text = filter
    }

    function showInfo(sectionId) {
        return sectionInfo.show(sectionId);
    }

    SectionInfo {
        id: sectionInfo
        locale: wheel.locale
        vaultContext: wheel.vaultContext
    }

    Item {
        id: face
        objectName: "wheelFace"
        width: wheelState.side
        height: width
        x: (wheel.width - width) / 2
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        // The soft glow, reaching a tenth of the side beyond each edge.
        RadialGlow {
            objectName: "wheelGlow"
            x: -0.1 * face.width
            y: -0.1 * face.width
            width: face.width * 1.2
            height: width
            strength: 0.22
            reach: 0.58
        }
        // The floor shadow, 40 high, its bottom 12 below the face, inset 8 %
        // of the side: a soft ellipse.
        Canvas {
            objectName: "wheelShadow"
            x: 0.08 * face.width
            width: face.width * 0.84
            height: 40
            y: face.height + 12 - height
            enabled: false
            readonly property real strength: TavTheme.dark ? 0.55 : 0.22
            onStrengthChanged: requestPaint()
            onWidthChanged: requestPaint()
            Component.onCompleted: requestPaint()
            onPaint: {
                const ctx = getContext("2d");
                ctx.reset();
                const rx = width / 2, ry = height / 2;
                ctx.save();
                ctx.translate(rx, ry);
                ctx.scale(1, ry / rx);
                const g = ctx.createRadialGradient(0, 0, 0, 0, 0, rx);
                g.addColorStop(0, Qt.rgba(0, 0, 0, strength));
                g.addColorStop(1, Qt.rgba(0, 0, 0, 0));
                ctx.fillStyle = g;
                ctx.beginPath();
                ctx.arc(0, 0, rx, 0, 2 * Math.PI);
                ctx.fill();
                ctx.restore();
            }
        }
        Image {
            objectName: "wheelArtwork"
            anchors.fill: parent
            source: wheelState.artwork
            sourceSize.width: 1024
            sourceSize.height: 1024
            fillMode: Image.PreserveAspectFit
            smooth: true
            mipmap: true
        }

        Repeater {
            model: wheelState.wedges
            Wedge {}
        }
        Repeater {
            model: wheelState.wedges
            InfoBadge {}
        }

        // The centre pill with the filter field.
        Rectangle {
            id: pill
            objectName: "wheelPill"
            x: wheelState.pill.x
            y: wheelState.pill.y
            width: wheelState.pill.width
            height: 36
            radius: height / 2
            color: "#D9060E1E"
            border.width: 1
            border.color: TavTheme.alpha(TavTheme.palette.gold, 0.45)
            LayoutMirroring.enabled: L10n.rtl
            LayoutMirroring.childrenInherit: true
            Rectangle {
                z: -1
                anchors.fill: parent
                anchors.topMargin: 3
                anchors.bottomMargin: -3
                radius: parent.radius
                color: Qt.rgba(0, 0, 0, 0.25)
            }
            TavIcon {
                id: searchIcon
                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                size: 16
                color: TavTheme.palette.gold
            }
            SearchField {
                id: field
                objectName: "wheelFilterField"
                anchors.left: searchIcon.right
                anchors.leftMargin: 6
                anchors.right: clear.visible ? clear.left : parent.right
                anchors.rightMargin: clear.visible ? 2 : 10
                anchors.verticalCenter: parent.verticalCenter
                height: parent.height
                padding: 0
                color: TavTheme.palette.goldPale
                font.pixelSize: TavTheme.textTheme.small.size
                hint: L10n.tr.wheelFilterHint
                hintColor: TavTheme.alpha(TavTheme.palette.gold, 0.72)
                resultsPanel: panel
                onTextEdited: wheelState.textEdited(text)
            }
            TavIconButton {
                id: clear
                objectName: "wheelFilterClear"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                visible: wheelState.filter !== ""
                implicitWidth: 26
                implicitHeight: 26
                iconName: "close"
                iconSize: 14
                tooltip: L10n.tr.sectionSearchClear
                onClicked: wheelState.clearTapped()
            }
        }
    }

    SearchResultsPanel {
        id: panel
        scopes: wheel.scopes
        x: face.x
        y: face.height + 16
        width: face.width
        LayoutMirroring.enabled: L10n.rtl
        LayoutMirroring.childrenInherit: true
        query: wheelState.filter
        open: wheelState.panelOpen
        scopeWord: wheelState.scopeWord
        beforeNavigate: () => wheelState.resultChosen()
        escapeAction: () => wheelState.escaped()
    }

    // A disc filling the item, gold fading out from its centre: `strength` is
    // the opacity there, `reach` the gradient's radius as a share of the side.
    component RadialGlow: Canvas {
        id: glow
        property real strength: 0.22
        property real reach: 0.58
        property color tint: TavTheme.palette.gold
        enabled: false
        onTintChanged: requestPaint()
        onWidthChanged: requestPaint()
        onReachChanged: requestPaint()
        Component.onCompleted: requestPaint()
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            const c = width / 2;
            const g = ctx.createRadialGradient(c, c, 0, c, c, width * reach);
            g.addColorStop(0, Qt.rgba(tint.r, tint.g, tint.b, strength));
            g.addColorStop(1, Qt.rgba(tint.r, tint.g, tint.b, 0));
            ctx.fillStyle = g;
            ctx.beginPath();
            ctx.arc(c, c, c, 0, 2 * Math.PI);
            ctx.fill();
        }
    }

    component Wedge: Item {
        id: wedge
        required property string sectionId
        required property string label
        required property string fullLabel
        required property string route
        required property rect box
        required property rect hit
        required property real disc
        required property real glowRadius
        required property real lift
        // Follows the filter's matches and the hovered id, so a hover changes
        // this wedge and the one it left and rebuilds nothing.
        // The reads it follows are held in a value, so a compiled binding
        // keeps them (a bare read, whose value goes unused, may be dropped).
        readonly property var state: {
            const followed = [wheelState.hovered, wheelState.matching, wheelState.filterSet];
            return followed.length > 0 ? wheelState.wedgeState(sectionId) : null;
        }
        readonly property bool dimmed: state.dimmed
        readonly property bool active: state.active

        objectName: "wheelWedge_" + sectionId
        x: box.x
        y: box.y
        width: box.width
        height: box.height
        scale: active ? 1.04 : 1
        Behavior on scale { NumberAnimation { duration: TavTheme.duration(200); easing.type: Easing.OutCubic } }

        RadialGlow {
            objectName: "wheelWedgeGlow"
            anchors.fill: parent
            visible: wedge.active
            strength: 0.36
            // The gradient's radius is 0.6 of the box side.
            reach: wedge.glowRadius / Math.max(1, wedge.width)
        }
        Rectangle {
            objectName: "wheelWedgeDisc"
            anchors.centerIn: parent
            visible: wedge.dimmed
            width: wedge.disc
            height: width
            radius: width / 2
            color: "#B8060E1E"
        }
        MouseArea {
            objectName: "wheelWedgeHit_" + wedge.sectionId
            x: wedge.hit.x - wedge.box.x
            y: wedge.hit.y - wedge.box.y
            width: wedge.hit.width
            height: wedge.hit.height
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            Accessible.role: Accessible.Button
            Accessible.name: wedge.fullLabel
            Accessible.onPressAction: Navigator.open(wedge.route)
            onEntered: wheelState.pointerEntered(wedge.sectionId)
            onExited: wheelState.pointerLeft(wedge.sectionId)
            onClicked: Navigator.open(wedge.route)
        }
        TavLabel {
            objectName: "wheelWedgeLabel"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: wedge.lift
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width
            text: wedge.label
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            maximumLineCount: 1
            elide: Text.ElideRight
            textStyle: TavTheme.textTheme.micro.semibold
            verticalAlignment: Text.AlignTop
            font.letterSpacing: 0.3
            color: wedge.active ? TavTheme.palette.goldPale : TavTheme.alpha(TavTheme.palette.gold, 0.72)
            opacity: wedge.dimmed ? 0.3 : 1
            Behavior on opacity { NumberAnimation { duration: TavTheme.duration(200) } }
        }
    }

    component InfoBadge: TavButtonBase {
        id: badge
        required property string sectionId
        required property string fullLabel
        required property bool hasBadge
        required property rect badgeBox
        readonly property bool dimmed: {
            const followed = [wheelState.matching, wheelState.filterSet];
            return followed.length > 0 && wheelState.wedgeState(sectionId).dimmed;
        }

        objectName: "wheelBadge_" + sectionId
        visible: hasBadge
        x: visible ? badgeBox.x : 0
        y: visible ? badgeBox.y : 0
        width: visible ? badgeBox.width : 0
        height: width
        opacity: dimmed ? 0.4 : 1
        text: fullLabel + " info"
        onClicked: wheel.showInfo(sectionId)
        background: Rectangle {
            radius: width / 2
            color: badge.pressed ? TavTheme.alpha(TavTheme.palette.gold, 0.25)
                 : badge.hovered ? TavTheme.alpha(TavTheme.palette.gold, 0.22) : "transparent"
        }
        contentItem: Item {}
        TavToolTip {
            text: badge.text
            visible: badge.hovered || badge.visualFocus
        }
    }
}
