import QtQuick
import QtQuick.Layouts
import Testavia.Design

// The heading of a page: its title, announced as a heading, and a line or
// two of introduction under it, both from the start edge. It takes its
// column's width; `spacing` stands between the two.
ColumnLayout {
    id: heading
    property string title
    property string intro
    property alias titleObjectName: titleLabel.objectName
    property alias introObjectName: introLabel.objectName

    Layout.fillWidth: true

    TavLabel {
        id: titleLabel
        Layout.fillWidth: true
        textStyle: TavTheme.textTheme.headlineSmall
        text: heading.title
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    TavLabel {
        id: introLabel
        visible: text !== ""
        Layout.fillWidth: true
        text: heading.intro
        color: TavTheme.palette.textSecondary
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        lineHeightMode: Text.ProportionalHeight
        lineHeight: 1.25
    }
}
