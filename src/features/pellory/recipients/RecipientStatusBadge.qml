import QtQuick
import QtQuick.Layouts
import Testavia.Design

// A business recipient's invitation state as a small pill with a dot; while
// there is an invitation, its tooltip names the date of the last action.
Rectangle {
    id: badge
    // "registered", "sent", "revoked", "expired"; anything else reads as not invited.
    property string status
    property string label
    property string tooltip
    readonly property var pal: TavTheme.palette
    readonly property bool coloured: status !== "revoked" && status !== "expired"
    readonly property color tone: status === "registered" ? "#34D399"
                                : status === "sent" ? "#FBBF24"
                                : status === "revoked" ? pal.textSecondary
                                : status === "expired" ? TavTheme.alpha(pal.textSecondary, 0.6)
                                : "#FB7185"
    readonly property color textTone: status === "registered" ? (TavTheme.dark ? "#6EE7B7" : "#047857")
                                    : status === "sent" ? (TavTheme.dark ? "#FCD34D" : "#B45309")
                                    : status === "revoked" ? pal.textSecondary
                                    : status === "expired" ? TavTheme.alpha(pal.textSecondary, 0.8)
                                    : (TavTheme.dark ? "#FDA4AF" : "#BE123C")

    objectName: "recipientStatusBadge"
    implicitWidth: badgeRow.implicitWidth + 16
    implicitHeight: 22
    radius: height / 2
    color: coloured ? Qt.rgba(tone.r, tone.g, tone.b, 0.10) : pal.card
    border.width: 1
    border.color: coloured ? Qt.rgba(tone.r, tone.g, tone.b, 0.40) : pal.border
    Accessible.role: Accessible.StaticText
    Accessible.name: tooltip !== "" ? label + ". " + tooltip : label

    RowLayout {
        id: badgeRow
        anchors.centerIn: parent
        spacing: 6
        Rectangle {
            objectName: "recipientStatusDot"
            implicitWidth: 6
            implicitHeight: 6
            radius: 3
            color: badge.tone
        }
        TavLabel {
            objectName: "recipientStatusLabel"
            text: badge.label
            textStyle: TavTheme.textTheme.caption.semibold.relaxed
            color: badge.textTone
        }
    }
    HoverHandler { id: hover }
    TavToolTip {
        objectName: "recipientStatusTooltip"
        text: badge.tooltip
        visible: hover.hovered && badge.tooltip !== ""
    }
}
