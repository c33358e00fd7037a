pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Testavia.Design
import Testavia.Features.EntryEditor
import Testavia.L10n

// The date picker of the date fields: a month grid with month and year
// navigation between 1 January 1900 and 1 January `yearsAhead` years on
// (fifty unless set); the month's
// title opens the list of years, to reach a birth date in one step. Choosing
// a day reports it as "YYYY-MM-DD" and closes; Cancel, Escape or a tap
// outside close it and report nothing.
T.Popup {
    id: popup
    property string namePrefix: "datePicker"
    // The years in place of the days, from the title until one is chosen.
    property bool choosingYear: false
    property alias yearsAhead: months.yearsAhead
    signal chosen(string date)

    // Opens on the stored date, or today when it does not read as one.
    function openOn(stored) {
        months.open(stored, FieldRules.today());
        choosingYear = false;
        open();
    }

    parent: T.Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    modal: true
    focus: true
    padding: 16
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    T.Overlay.modal: TavScrim {}

    DatePickerModel {
        id: months
        locale: L10n.locale
    }

    background: Rectangle {
        radius: 16
        color: TavTheme.palette.surfaceRaised
        border.width: 1
        border.color: TavTheme.palette.border
    }

    contentItem: ColumnLayout {
        objectName: popup.namePrefix
        spacing: 8
        LayoutMirroring.enabled: L10n.rtl
        LayoutMirroring.childrenInherit: true

        TavLabel {
            text: L10n.tr.fieldDatePickerTitle
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            textStyle: TavTheme.textTheme.small.semibold
            color: TavTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 2
            Layout.fillWidth: true

            TavIconButton {
                objectName: popup.namePrefix + "-prevYear"
                iconName: L10n.rtl ? "last_page" : "first_page"
                tooltip: L10n.tr.fieldDatePrevYear
                enabled: months.canPrevYear
                onClicked: months.prevYear()
            }
            TavIconButton {
                objectName: popup.namePrefix + "-prevMonth"
                iconName: L10n.backChevron
                tooltip: L10n.tr.fieldDatePrevMonth
                enabled: months.canPrevMonth
                onClicked: months.prevMonth()
            }
            TavButtonBase {
                id: titleButton
                objectName: popup.namePrefix + "-chooseYear"
                Layout.fillWidth: true
                Layout.minimumWidth: 150
                implicitHeight: 36
                focusRadius: 8
                text: months.title
                Accessible.name: L10n.tr.fieldDateChooseYear
                onClicked: popup.choosingYear = !popup.choosingYear
                background: Rectangle {
                    radius: 8
                    color: titleButton.hovered || popup.choosingYear ? TavTheme.palette.goldTint : "transparent"
                }
                contentItem: Item {
                    implicitWidth: titleRow.implicitWidth
                    implicitHeight: titleRow.implicitHeight
                    Row {
                        id: titleRow
                        anchors.centerIn: parent
                        spacing: 4
                        TavLabel {
                            id: title
                            objectName: popup.namePrefix + "-title"
                            anchors.verticalCenter: parent.verticalCenter
                            text: months.title
                            textFormat: Text.PlainText
                            textStyle: TavTheme.textTheme.lead.semibold
                            color: TavTheme.palette.text
                        }
                        TavIcon {
                            id: arrow
                            anchors.verticalCenter: parent.verticalCenter
                            name: popup.choosingYear ? "arrow_drop_up" : "arrow_drop_down"
                            size: 18
                            color: TavTheme.palette.textSecondary
                        }
                    }
                }
            }
            TavIconButton {
                objectName: popup.namePrefix + "-nextMonth"
                iconName: L10n.forwardChevron
                tooltip: L10n.tr.fieldDateNextMonth
                enabled: months.canNextMonth
                onClicked: months.nextMonth()
            }
            TavIconButton {
                objectName: popup.namePrefix + "-nextYear"
                iconName: L10n.rtl ? "first_page" : "last_page"
                tooltip: L10n.tr.fieldDateNextYear
                enabled: months.canNextYear
                onClicked: months.nextYear()
            }
        }
        GridView {
            id: yearGrid
            objectName: popup.namePrefix + "-years"
            visible: popup.choosingYear
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: days.implicitWidth
            // Whole rows only, in the days' place: the rest stays below.
            Layout.preferredHeight: Math.floor(days.implicitHeight / cellHeight) * cellHeight
            Layout.bottomMargin: days.implicitHeight - Layout.preferredHeight
            cellWidth: Math.floor(width / 4)
            cellHeight: 38
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: months.years
            onVisibleChanged: if (visible) Qt.callLater(showChosenYear)

            // Starts at a whole row, with the shown year's row in the middle
            // of the view where it can be.
            function showChosenYear() {
                const row = Math.floor(Math.max(0, months.years.indexOf(months.year)) / 4);
                const rowsShown = Math.max(1, Math.floor(height / cellHeight));
                positionViewAtIndex(Math.max(0, row - Math.floor((rowsShown - 1) / 2)) * 4, GridView.Beginning);
            }
            delegate: TavButtonBase {
                id: yearCell
                required property int modelData
                objectName: popup.namePrefix + "-year-" + modelData
                width: yearGrid.cellWidth - 4
                height: 34
                text: String(modelData)
                Accessible.name: text
                focusRadius: 8
                onClicked: {
                    months.showYear(modelData);
                    popup.choosingYear = false;
                }
                background: Rectangle {
                    radius: 8
                    color: yearCell.modelData === months.year ? TavTheme.palette.gold
                         : yearCell.hovered ? TavTheme.palette.goldTint : "transparent"
                }
                contentItem: TavLabel {
                    text: yearCell.text
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    textStyle: TavTheme.textTheme.note
                    color: yearCell.modelData === months.year ? TavTheme.palette.inkOnGold : TavTheme.palette.text
                }
            }
        }
        Grid {
            id: days
            visible: !popup.choosingYear
            columns: 7
            spacing: 2
            Layout.alignment: Qt.AlignHCenter

            Repeater {
                model: months.weekdays
                TavLabel {
                    required property string modelData
                    width: 40
                    height: 24
                    text: modelData
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    textStyle: TavTheme.textTheme.caption
                    color: TavTheme.palette.textMuted
                }
            }
            Repeater {
                model: months.cells
                TavButtonBase {
                    id: day
                    required property int dayOfMonth
                    required property string date
                    required property bool inRange
                    required property bool selected
                    required property bool today
                    objectName: day.date !== "" ? popup.namePrefix + "-day-" + day.date : ""
                    width: 40
                    height: 36
                    opacity: day.dayOfMonth === 0 ? 0 : day.inRange ? 1 : 0.35
                    enabled: day.dayOfMonth !== 0 && day.inRange
                    text: day.dayOfMonth === 0 ? "" : String(day.dayOfMonth)
                    Accessible.name: day.date
                    focusRadius: 8
                    onClicked: {
                        popup.chosen(day.date);
                        popup.close();
                    }
                    background: Rectangle {
                        radius: 8
                        color: day.selected ? TavTheme.palette.gold
                             : day.hovered ? TavTheme.palette.goldTint : "transparent"
                        border.width: day.today && !day.selected ? 1 : 0
                        border.color: TavTheme.palette.gold
                    }
                    contentItem: TavLabel {
                        text: day.text
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        textStyle: TavTheme.textTheme.note
                        color: day.selected ? TavTheme.palette.inkOnGold : TavTheme.palette.text
                    }
                }
            }
        }
        GhostPillButton {
            objectName: popup.namePrefix + "-cancel"
            label: L10n.tr.fieldDateCancel
            onClicked: popup.close()
            Layout.alignment: Qt.AlignRight
        }
    }
}
