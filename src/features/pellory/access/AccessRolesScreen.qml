pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Pellory
import Testavia.L10n
import Testavia.Navigation

// Who may reach which business sections while the owner is alive: a form
// that grants a personal recipient a role over chosen sections, the grants
// with their status actions, and the log of every change. The page's state
// and every rule are the AccessRolesPage's; this file only lays them out.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    objectName: "accessRolesScreen"
    readonly property string locale: Navigator.locale
    readonly property var pal: TavTheme.palette

    function askStatusChange(grantId, action) {
        const ask = page.confirmation(grantId, action);
        TavDialogs.confirm(screen, ask.title, ask.message, ask.confirm, ask.destructive).then(function (confirmed) {
            if (confirmed && screen)
                page.changeStatus(grantId, action);
        });
    }

    AccessRolesPage {
        id: page
        scopes: screen.scopes
        objectName: "accessRolesState"
        locale: screen.locale
    }
    // An edit assigns the input's text, which would undo a plain binding;
    // these follow the page's texts through every edit and reset.
    Binding { target: nameInput; property: "text"; value: page.nameText }
    Binding { target: notesInput; property: "text"; value: page.notes }

    TavScrollPage {
        id: flick
        objectName: "accessRolesScroll"
        spacing: 20

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            TavLabel {
                objectName: "accessRolesEyebrow"
                Layout.fillWidth: true
                text: L10n.tr.accessRolesEyebrow.toUpperCase()
                color: screen.pal.gold
                textStyle: TavTheme.textTheme.small.semibold.relaxed
                font.letterSpacing: L10n.rtl ? 0 : 2
                horizontalAlignment: Text.AlignLeft
            }
            TavLabel {
                objectName: "accessRolesTitle"
                Layout.fillWidth: true
                textStyle: TavTheme.textTheme.headlineSmall
                text: L10n.tr.accessRolesTitle
                horizontalAlignment: Text.AlignLeft
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            TavLabel {
                Layout.fillWidth: true
                text: L10n.tr.accessRolesIntro
                color: screen.pal.textSecondary
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                lineHeightMode: Text.ProportionalHeight
                lineHeight: 1.3
            }
        }

        Tabs { Layout.fillWidth: true }

        // Form.
        PremiumCard {
            objectName: "accessRolesForm"
            visible: page.tab === "form"
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 16
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.accessRolesGrantHeading.toUpperCase()
                    textStyle: TavTheme.textTheme.titleSmall
                    font.letterSpacing: L10n.rtl ? 0 : 1.5
                    horizontalAlignment: Text.AlignLeft
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    TavLabeledInput {
                        id: nameInput
                        objectName: "accessRolesName"
                        Layout.fillWidth: true
                        label: L10n.tr.accessRolesFullName
                        hint: page.nameHint
                        errorText: page.errors.recipientId || ""
                        onEdited: typed => page.typeName(typed)
                        onTapped: page.openSuggestions()
                    }
                    Rectangle {
                        objectName: "accessRolesSuggestions"
                        visible: page.suggestions.count > 0
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.min(224, suggestionList.contentHeight + 2)
                        radius: 12
                        color: screen.pal.surfaceRaised
                        border.width: 1
                        border.color: screen.pal.border
                        ListView {
                            id: suggestionList
                            anchors.fill: parent
                            anchors.margins: 1
                            clip: true
                            model: page.suggestions
                            boundsBehavior: Flickable.StopAtBounds
                            ScrollBar.vertical: ScrollBar {}
                            delegate: TavButtonBase {
                                id: row
                                required property int index
                                required property string recipientId
                                required property string name
                                required property string email
                                objectName: "accessRolesSuggestion_" + recipientId
                                width: ListView.view.width
                                text: name
                                focusRadius: 8
                                focusOffset: -2
                                padding: 10
                                leftPadding: 14
                                rightPadding: 14
                                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                                onClicked: page.pick(row.recipientId)
                                onActiveFocusChanged: if (activeFocus) ListView.view.positionViewAtIndex(row.index, ListView.Contain)
                                background: Rectangle {
                                    color: row.hovered ? screen.pal.goldTint : "transparent"
                                    radius: 8
                                }
                                contentItem: ColumnLayout {
                                    spacing: 2
                                    TavLabel {
                                        Layout.fillWidth: true
                                        text: row.name
                                        elide: Text.ElideRight
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                    TavLabel {
                                        Layout.fillWidth: true
                                        visible: row.email !== ""
                                        text: row.email
                                        color: screen.pal.textSecondary
                                        textStyle: TavTheme.textTheme.small.relaxed
                                        elide: Text.ElideRight
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                }
                            }
                        }
                    }
                    Rectangle {
                        objectName: "accessRolesSelectedPill"
                        visible: page.selectedPill !== ""
                        Layout.maximumWidth: parent.width
                        implicitWidth: pillRow.implicitWidth + 24
                        implicitHeight: 30
                        radius: 15
                        color: screen.pal.goldTint
                        border.width: 1
                        border.color: TavTheme.alpha(screen.pal.gold, 0.4)
                        RowLayout {
                            id: pillRow
                            anchors.fill: parent
                            anchors.leftMargin: 12
                            anchors.rightMargin: 12
                            spacing: 6
                            TavIcon { name: "person"; size: 16; color: screen.pal.gold }
                            TavLabel {
                                objectName: "accessRolesSelectedPillText"
                                Layout.fillWidth: true
                                text: page.selectedPill
                                elide: Text.ElideRight
                                textStyle: TavTheme.textTheme.note.relaxed
                                color: TavTheme.palette.textSecondary
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                    }
                }
                GridLayout {
                    Layout.fillWidth: true
                    columns: screen.width >= 768 ? 2 : 1
                    columnSpacing: 16
                    rowSpacing: 16
                    TavSelect {
                        objectName: "accessRolesRoleType"
                        Layout.fillWidth: true
                        // Both columns equal.
                        Layout.preferredWidth: (parent.width - parent.columnSpacing * (parent.columns - 1)) / parent.columns
                        label: L10n.tr.accessRolesRoleType
                        value: page.roleType
                        items: page.roleOptions
                        errorText: page.errors.roleType || ""
                        onChosen: value => page.roleType = value
                    }
                    TavSelect {
                        objectName: "accessRolesPermissionLevel"
                        Layout.fillWidth: true
                        // Both columns equal.
                        Layout.preferredWidth: (parent.width - parent.columnSpacing * (parent.columns - 1)) / parent.columns
                        label: L10n.tr.accessRolesPermissionLevel
                        value: page.permissionLevel
                        items: page.levelOptions
                        errorText: page.errors.permissionLevel || ""
                        onChosen: value => page.permissionLevel = value
                    }
                }
                TavSelect {
                    objectName: "accessRolesTemplate"
                    Layout.fillWidth: true
                    label: L10n.tr.accessRolesTemplate
                    value: page.templateName
                    items: page.templateOptions
                    onChosen: value => page.applyTemplate(value)
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    TavFieldLabel { Layout.fillWidth: true; caption: L10n.tr.accessRolesSectionsLabel }
                    TavLabel {
                        Layout.fillWidth: true
                        text: L10n.tr.accessRolesSections.toUpperCase()
                        color: screen.pal.textMuted
                        textStyle: TavTheme.textTheme.caption.relaxed
                        horizontalAlignment: Text.AlignLeft
                        bottomPadding: 8
                    }
                    SectionToggleGrid {
                        objectName: "accessRolesSectionGrid"
                        Layout.fillWidth: true
                        keys: page.sectionKeys
                        selected: page.sections
                        onToggled: key => page.toggleSection(key)
                    }
                    TavFieldError {
                        objectName: "accessRolesSectionsError"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: page.errors.sections || ""
                    }
                }
                TavLabeledInput {
                    objectName: "accessRolesNotes"
                    Layout.fillWidth: true
                    label: L10n.tr.accessRolesNotes
                    hint: L10n.tr.accessRolesNotesHint
                    id: notesInput
                    maxLines: 3
                    onEdited: typed => page.notes = typed
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 12
                    GoldPillButton {
                        objectName: "accessRolesGrant"
                        label: L10n.tr.accessRolesGrant
                        iconName: "add"
                        onClicked: page.grant()
                    }
                    GhostPillButton {
                        objectName: "accessRolesReset"
                        label: L10n.tr.accessRolesReset
                        onClicked: page.resetForm()
                    }
                }
            }
        }

        // Overview.
        ColumnLayout {
            objectName: "accessRolesOverview"
            visible: page.tab === "overview"
            Layout.fillWidth: true
            spacing: 12
            EmptyPanel {
                objectName: "accessRolesOverviewEmpty"
                visible: page.grants.count === 0
                Layout.fillWidth: true
                icon: "shield"
                title: L10n.tr.accessRolesEmptyOverviewTitle
                body: L10n.tr.accessRolesEmptyOverviewBody
            }
            Repeater {
                model: page.grants
                PremiumCard {
                    id: grantCard
                    required property int index
                    required property string grantId
                    required property string person
                    required property string statusLabel
                    required property string statusColor
                    required property string roleLabel
                    required property bool imported
                    required property string line
                    required property string notes
                    // The grant's AccessGrantAction buttons, in order.
                    required property var actions
                    objectName: "accessRolesGrant_" + index
                    Layout.fillWidth: true
                    padding: 18
                    ColumnLayout {
                        spacing: 8
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 10
                            TavLabel {
                                objectName: "accessRolesGrantPerson"
                                Layout.fillWidth: true
                                text: grantCard.person
                                textStyle: TavTheme.textTheme.titleMedium
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                            }
                            AccessStatusBadge {
                                label: grantCard.statusLabel
                                tone: grantCard.statusColor
                            }
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 6
                            RoleChip { label: grantCard.roleLabel.toUpperCase() }
                            RoleChip {
                                objectName: "accessRolesImported"
                                visible: grantCard.imported
                                accented: true
                                label: L10n.tr.accessRolesImported
                            }
                        }
                        TavLabel {
                            objectName: "accessRolesGrantLine"
                            Layout.fillWidth: true
                            text: grantCard.line
                            color: screen.pal.textSecondary
                            textStyle: TavTheme.textTheme.note.relaxed
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                        TavLabel {
                            objectName: "accessRolesGrantNotes"
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: grantCard.notes
                            color: screen.pal.textSecondary
                            textStyle: TavTheme.textTheme.note.relaxed
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                        Flow {
                            Layout.fillWidth: true
                            visible: grantCard.actions.length > 0
                            spacing: 8
                            Repeater {
                                model: grantCard.actions
                                GhostPillButton {
                                    id: actionButton
                                    required property var modelData
                                    objectName: "accessRolesAction_" + modelData.action
                                    label: modelData.label
                                    iconName: modelData.icon
                                    onClicked: screen.askStatusChange(grantCard.grantId, actionButton.modelData.action)
                                }
                            }
                        }
                    }
                }
            }
        }

        // Log.
        ColumnLayout {
            objectName: "accessRolesLog"
            visible: page.tab === "log"
            Layout.fillWidth: true
            spacing: 8
            EmptyPanel {
                objectName: "accessRolesLogEmpty"
                visible: page.events.count === 0
                Layout.fillWidth: true
                icon: "track_changes"
                title: L10n.tr.accessRolesEmptyLogTitle
                body: L10n.tr.accessRolesEmptyLogBody
            }
            Repeater {
                objectName: "accessRolesLogRows"
                model: page.events
                PremiumCard {
                    id: eventRow
                    required property int index
                    required property string person
                    required property string description
                    required property string icon
                    required property string color
                    required property string time
                    objectName: "accessRolesEvent_" + index
                    Layout.fillWidth: true
                    padding: 14
                    RowLayout {
                        spacing: 12
                        EventIcon {
                            Layout.alignment: Qt.AlignTop
                            icon: eventRow.icon
                            tone: eventRow.color
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Row {
                                Layout.fillWidth: true
                                spacing: 0
                                TavLabel {
                                    objectName: "accessRolesEventPerson"
                                    text: eventRow.person
                                    textStyle: TavTheme.textTheme.bodyMedium.medium
                                    color: screen.pal.text
                                }
                                TavLabel {
                                    objectName: "accessRolesEventDescription"
                                    text: " - " + eventRow.description
                                    color: screen.pal.textSecondary
                                }
                            }
                            TavLabel {
                                objectName: "accessRolesEventTime"
                                Layout.fillWidth: true
                                visible: text !== ""
                                text: eventRow.time
                                color: screen.pal.textMuted
                                textStyle: TavTheme.textTheme.small.relaxed
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                    }
                }
            }
        }
    }

    // The page's own views, file-local. The three tabs; the active one highlighted.
    component Tabs: Flow {
        spacing: 8
        Repeater {
            model: page.tabs
            TavButtonBase {
                id: tabButton
                required property string value
                required property string label
                readonly property bool active: page.tab === value
                objectName: "accessRolesTab_" + value
                text: label
                leftPadding: 18
                rightPadding: 18
                topPadding: 8
                bottomPadding: 8
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                Accessible.role: Accessible.PageTab
                Accessible.checked: active
                onClicked: page.tab = tabButton.value
                background: Rectangle {
                    radius: height / 2
                    color: tabButton.active ? screen.pal.goldTint : "transparent"
                    border.width: 1
                    border.color: tabButton.active ? screen.pal.gold : screen.pal.border
                }
                contentItem: TavLabel {
                    text: tabButton.text
                    textStyle: TavTheme.textTheme.labelLarge
                    color: tabButton.active ? screen.pal.gold : screen.pal.textSecondary
                }
            }
        }
    }

    component EmptyPanel: TavEmptyState {
        id: emptyPanel
        property string icon
        property string title
        property string body
        implicitHeight: emptyColumn.implicitHeight + 64
        ColumnLayout {
            id: emptyColumn
            width: Math.min(420, emptyPanel.width - 64)
            spacing: 8
            TavIcon { Layout.alignment: Qt.AlignHCenter; name: emptyPanel.icon; size: 32; color: screen.pal.gold }
            TavLabel {
                Layout.fillWidth: true
                text: emptyPanel.title
                textStyle: TavTheme.textTheme.titleMedium
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            TavLabel {
                Layout.fillWidth: true
                text: emptyPanel.body
                color: screen.pal.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
    }

    component RoleChip: Rectangle {
        property string label
        property bool accented: false
        implicitWidth: chipText.implicitWidth + 20
        implicitHeight: 24
        radius: 12
        color: accented ? screen.pal.goldTint : TavTheme.alpha(screen.pal.textMuted, 0.12)
        border.width: 1
        border.color: accented ? TavTheme.alpha(screen.pal.gold, 0.4) : screen.pal.borderSubtle
        TavLabel {
            id: chipText
            anchors.centerIn: parent
            text: parent.label
            textStyle: TavTheme.textTheme.caption.semibold.relaxed
            color: parent.accented ? screen.pal.gold : screen.pal.textSecondary
        }
    }

    component AccessStatusBadge: Rectangle {
        property string label
        property color tone
        objectName: "accessRolesStatusBadge"
        implicitWidth: badgeText.implicitWidth + 20
        implicitHeight: 24
        radius: 12
        color: Qt.rgba(tone.r, tone.g, tone.b, 0.10)
        border.width: 1
        border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.30)
        TavLabel {
            id: badgeText
            anchors.centerIn: parent
            text: parent.label.toUpperCase()
            textStyle: TavTheme.textTheme.caption.semibold.relaxed
            color: parent.tone
        }
    }

    component EventIcon: Rectangle {
        property string icon
        // "" for the theme's accent.
        property string tone
        readonly property color shade: tone !== "" ? tone : screen.pal.gold
        implicitWidth: 28
        implicitHeight: 28
        radius: 14
        color: Qt.rgba(shade.r, shade.g, shade.b, 0.15)
        TavIcon { anchors.centerIn: parent; name: parent.icon; size: 14; color: parent.shade }
    }
}
