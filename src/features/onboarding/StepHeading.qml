import QtQuick
import Testavia.Design

// The title of a step and, when given, its subtitle 6 below, start-aligned.
Column {
    id: heading
    property string title
    property string subtitle

    spacing: 6

    TavLabel {
        objectName: "stepHeadingTitle"
        width: heading.width
        text: heading.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        textStyle: TavTheme.textTheme.title.semibold
        color: TavTheme.palette.text
        Accessible.role: Accessible.Heading
    }
    TavLabel {
        objectName: "stepHeadingSubtitle"
        visible: heading.subtitle !== ""
        width: heading.width
        text: heading.subtitle
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        textStyle: TavTheme.textTheme.body
        lineHeight: 1.4
        color: TavTheme.palette.textSecondary
    }
}
