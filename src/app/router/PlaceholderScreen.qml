import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Testavia

// The coming-soon page of business and concierge paths whose page does not
// exist: one card with the route's icon and title.
Item {
    id: screen
    objectName: "placeholderScreen"

    // The message key of the title, and the icon's name ("apartment" or
    // "support_agent").
    property string titleKey
    property string icon
    readonly property string title: titleKey !== "" && L10n.tr[titleKey] !== undefined ? L10n.tr[titleKey] : ""

    function withAlpha(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }

    Pane {
        id: card
        anchors.centerIn: parent
        width: Math.min(520, screen.width - 48)
        padding: 24
        Material.elevation: 2
        background: Rectangle {
            radius: 28
            color: card.Material.backgroundColor
            border.width: 1
            border.color: card.Material.dividerColor
            clip: true
            Rectangle {
                anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 20; rightMargin: 20 }
                height: 1.5
                color: screen.withAlpha(card.Material.accent, 0.28)
            }
        }

        ColumnLayout {
            width: parent.width
            spacing: 0

            Canvas {
                id: glyph
                objectName: "placeholderIcon"
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                property color ink: card.Material.accent
                onInkChanged: requestPaint()
                onPaint: {
                    const g = getContext("2d")
                    g.reset()
                    g.strokeStyle = ink
                    g.fillStyle = ink
                    g.lineWidth = 2.5
                    if (screen.icon === "support_agent") {
                        g.beginPath(); g.arc(16, 16, 10, Math.PI, 0); g.stroke()
                        g.fillRect(4, 15, 5, 9); g.fillRect(23, 15, 5, 9)
                        g.beginPath(); g.moveTo(25, 24); g.quadraticCurveTo(25, 29, 17, 29); g.stroke()
                        g.beginPath(); g.arc(16, 16, 5, 0, 2 * Math.PI); g.fill()
                    } else {
                        g.strokeRect(6, 4, 20, 25)
                        for (let row = 0; row < 3; ++row)
                            for (let col = 0; col < 2; ++col)
                                g.fillRect(10 + col * 8, 8 + row * 6, 4, 3)
                        g.fillRect(14, 24, 4, 5)
                    }
                }
            }
            Label {
                objectName: "placeholderTitle"
                Layout.fillWidth: true
                Layout.topMargin: 12
                text: screen.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 24
                font.weight: Font.DemiBold
            }
            Label {
                objectName: "placeholderComingSoon"
                Layout.fillWidth: true
                Layout.topMargin: 6
                text: L10n.tr.placeholderComingSoon
                textFormat: Text.PlainText
                color: card.Material.accent
                font.weight: Font.DemiBold
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 16
                Layout.bottomMargin: 16
                implicitHeight: 1
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: "transparent" }
                    GradientStop { position: 0.5; color: screen.withAlpha(card.Material.accent, 0.22) }
                    GradientStop { position: 1.0; color: "transparent" }
                }
            }
            Label {
                objectName: "placeholderUnavailable"
                Layout.fillWidth: true
                text: L10n.tr.placeholderUnavailable
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                opacity: 0.8
            }
        }
    }
}
