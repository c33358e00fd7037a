import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Testavia.Design

// The spinner of a part of a page that is still loading: gold, turning only
// while shown, and in a column centred with 48 around it.
BusyIndicator {
    running: visible
    Layout.alignment: Qt.AlignHCenter
    Layout.margins: 48
    Material.accent: TavTheme.palette.gold
}
