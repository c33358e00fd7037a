import QtQuick
import QtQuick.Layouts
import Testavia.Design

// The heading of a page: its title, announced as a heading, and a line or
// two of introduction under it, both from the start edge. It takes its
// column's width; `spacing` stands between the two.
//
// A positioner rather than a layout: a wrapped text's height settles only
// once its width is known, and a Column follows that change where a nested
// ColumnLayout kept the first, stale position of the introduction.
Column {
    id: heading
    property string title
    property string intro
    property alias titleObjectName: titleLabel.objectName
    property alias introObjectName: introLabel.objectName

    Layout.fillWidth: true

    TavLabel {
        id: titleLabel
        width: heading.width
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
        width: heading.width
        text: heading.intro
        color: TavTheme.palette.textSecondary
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        lineHeightMode: Text.ProportionalHeight
        lineHeight: 1.25
    }
}
