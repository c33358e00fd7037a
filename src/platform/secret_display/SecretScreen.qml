import QtQuick
import Testavia.Platform

// Shows its content and covers it with coverColor (the user's surface colour) while the
// application is not in the foreground (inactive, hidden or suspended), so a
// secret on it does not show in task switchers and window thumbnails. It
// starts uncovered, whatever the state, and changes only on a lifecycle notice.
// While it is shown the platform's screen protection is switched on.
Item {
    id: root

    default property alias content: holder.data
    required property color coverColor
    readonly property bool covered: d.covered

    QtObject {
        id: d
        property bool covered: false
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    Rectangle {
        objectName: "secret-screen-obscure-cover"
        anchors.fill: parent
        z: 1
        visible: d.covered
        color: root.coverColor

        // Nothing under the cover can be reached while it shows.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
        }
    }

    Connections {
        target: AppLifecycle
        function onStateChanged() {
            d.covered = !AppLifecycle.showsSecrets
        }
    }

    Component.onCompleted: ScreenProtection.enableSecure()
    Component.onDestruction: ScreenProtection.disableSecure()
}
