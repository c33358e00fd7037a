// Not bound (ComponentBehavior): Qt 6.4 builds no Loader's or list header's component of a
// bound file. Its delegates reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Pellory
import Testavia.Features.SecurityDelivery
import Testavia.L10n
import Testavia.Navigation

// How and when the vault is released: the owner's delivery settings on the
// personal tab, the business delivery configuration on the business tab, and
// a status line under both. Every change saves at once; the state, the rules
// and the saves are the SecurityDeliveryPage's, this file lays them out.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    objectName: "securityDeliveryScreen"
    required property string locale
    required property string tab
    readonly property var pal: TavTheme.palette
    // The business tab's view. It is given, in this order, the language code,
    // the working business settings, a function taking changed settings, the
    // working matrix and a function taking a changed matrix.
    property Component businessTab: pelloryProTab

    // Every page this one leads to is opened from here.
    function open(path) {
        Navigator.open(path);
    }

    SecurityDeliveryPage {
        id: page
        scopes: screen.scopes
        objectName: "securityDeliveryState"
        locale: screen.locale
        Component.onCompleted: tab = screen.tab
    }

    TavScrollPage {
        id: flick
        objectName: "securityDeliveryScroll"
        columnObjectName: "securityDeliveryColumn"
        maxContentWidth: 768
        spacing: 16

        TavPageHeading {
            titleObjectName: "securityDeliveryTitle"
            introObjectName: "securityDeliveryIntro"
            spacing: 16
            title: L10n.tr.securityDeliveryTitle
            intro: L10n.tr.securityDeliveryIntro
        }

        TavSpinner {
            objectName: "securityDeliveryLoading"
            visible: page.loadState === "loading"
        }
        TavLabel {
            objectName: "securityDeliveryError"
            visible: page.loadState === "error"
            Layout.fillWidth: true
            Layout.topMargin: 48
            text: L10n.tr.securityDeliveryError
            color: TavTheme.roles.error
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        RowLayout {
            objectName: "securityDeliveryTabs"
            visible: page.loadState === "ready"
            spacing: 8
            TabPill { objectName: "securityDeliveryTabPersonal"; value: "personal"; label: L10n.tr.securityDeliveryTabPersonal }
            TabPill { objectName: "securityDeliveryTabPelloryPro"; value: "pelloryPro"; label: L10n.tr.securityDeliveryTabPelloryPro }
        }

        // The personal tab.
        ColumnLayout {
            objectName: "securityDeliveryPersonal"
            visible: page.loadState === "ready" && page.tab === "personal"
            Layout.fillWidth: true
            spacing: 16

            TavHelperBox {
                objectName: "securityDeliveryLockedNotice"
                visible: !page.persisting
                warning: true
                icon: "lock"
                text: L10n.tr.securityDeliveryLockedNotice
            }
            TavLabel {
                Layout.fillWidth: true
                text: L10n.tr.securityDeliveryPersonalIntro
                color: screen.pal.textSecondary
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }

            SettingsCard {
                objectName: "securityDeliveryVerificationCard"
                icon: "shield"
                title: L10n.tr.securityDeliveryVerificationTitle
                subtitle: L10n.tr.securityDeliveryVerificationSubtitle
                TavSelect {
                    objectName: "securityDeliveryTrigger"
                    Layout.fillWidth: true
                    label: L10n.tr.securityDeliveryTriggerType
                    items: page.triggerOptions
                    value: page.settings.trigger
                    onChosen: value => page.change("trigger", value)
                }
                SettingInput {
                    objectName: "securityDeliveryTriggerDetails"
                    field: "triggerDetails"
                    maxLines: 3
                    label: L10n.tr.securityDeliveryTriggerDetails
                    hint: L10n.tr.securityDeliveryTriggerDetailsHint
                }
                ToggleRow {
                    objectName: "securityDeliveryAllowNotary"
                    field: "allowNotaryContact"
                    label: L10n.tr.securityDeliveryAllowNotary
                }
                SettingInput {
                    objectName: "securityDeliveryPreferredNotary"
                    visible: page.showsPreferredNotary
                    field: "preferredNotary"
                    label: L10n.tr.securityDeliveryPreferredNotary
                    hint: L10n.tr.securityDeliveryPreferredNotaryHint
                }
                ToggleRow {
                    objectName: "securityDeliveryAllowTrusted"
                    field: "allowTrustedActivation"
                    label: L10n.tr.securityDeliveryAllowTrusted
                    subLabel: L10n.tr.securityDeliveryAllowTrustedSub
                }
                TavHelperBox {
                    objectName: "securityDeliveryVerificationInfo"
                    text: L10n.tr.securityDeliveryVerificationInfo
                }
            }

            SettingsCard {
                objectName: "securityDeliveryTrustedCard"
                icon: "group"
                title: L10n.tr.securityDeliveryTrustedTitle
                subtitle: L10n.tr.securityDeliveryTrustedSubtitle
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    GoldPillButton {
                        objectName: "securityDeliveryAddTrusted"
                        iconName: "add"
                        label: L10n.tr.securityDeliveryAddTrusted
                        onClicked: screen.open(Routes.accessRoles())
                    }
                    GhostPillButton {
                        objectName: "securityDeliveryFindVerifier"
                        iconName: "shield"
                        label: L10n.tr.securityDeliveryFindVerifier
                        onClicked: screen.open(Routes.findProfessional("verifier"))
                    }
                }
                Repeater {
                    model: page.trustedPeople
                    delegate: TrustedPersonRow {}
                }
                Rectangle {
                    objectName: "securityDeliveryNoTrusted"
                    visible: page.trustedPeople.count === 0
                    Layout.fillWidth: true
                    implicitHeight: noTrusted.implicitHeight + 32
                    radius: 14
                    color: "transparent"
                    border.width: 1
                    border.color: screen.pal.border
                    TavLabel {
                        id: noTrusted
                        objectName: "securityDeliveryNoTrustedText"
                        anchors.centerIn: parent
                        width: parent.width - 32
                        text: L10n.tr.securityDeliveryNoTrusted
                        color: screen.pal.textSecondary
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                }
            }

            SettingsCard {
                objectName: "securityDeliveryWindowCard"
                icon: "timer"
                title: L10n.tr.securityDeliveryWindowTitle
                subtitle: L10n.tr.securityDeliveryWindowSubtitle
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    TavLabel {
                        objectName: "securityDeliveryDays"
                        text: page.daysText
                        textStyle: TavTheme.textTheme.bodyMedium.bold
                        horizontalAlignment: Text.AlignLeft
                    }
                    Item { Layout.fillWidth: true }
                    TavLabel {
                        objectName: "securityDeliveryRecommended"
                        visible: page.recommended
                        text: L10n.tr.securityDeliveryRecommended
                        color: screen.pal.gold
                        textStyle: TavTheme.textTheme.small.semibold.relaxed
                    }
                }
                Slider {
                    id: slider
                    objectName: "securityDeliverySlider"
                    Layout.fillWidth: true
                    from: 1
                    to: 30
                    stepSize: 1
                    snapMode: Slider.SnapAlways
                    value: page.sliderValue
                    Material.accent: screen.pal.gold
                    Accessible.name: L10n.tr.securityDeliveryWindowTitle
                    onMoved: if (Math.round(value) !== page.settings.releaseWindowDays) page.change("releaseWindowDays", Math.round(value))
                    TavFocusRing { control: slider; controlRadius: 12 }
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: L10n.tr.securityDeliveryWindowNote
                    color: screen.pal.textSecondary
                    textStyle: TavTheme.textTheme.note.relaxed
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                }
            }

            SettingsCard {
                objectName: "securityDeliveryTimingCard"
                icon: "schedule"
                title: L10n.tr.securityDeliveryTimingTitle
                TavSelect {
                    objectName: "securityDeliveryTiming"
                    Layout.fillWidth: true
                    label: L10n.tr.securityDeliveryTimingLabel
                    items: page.timingOptions
                    value: page.settings.timing
                    onChosen: value => page.change("timing", value)
                }
                SettingInput {
                    objectName: "securityDeliveryPlan"
                    visible: page.showsDeliveryPlan
                    field: "deliveryTimingPlan"
                    maxLines: 3
                    label: L10n.tr.securityDeliveryPlan
                    hint: L10n.tr.securityDeliveryPlanHint
                }
                SubHeading { text: L10n.tr.securityDeliveryCheckInsHeading.toUpperCase() }
                ToggleRow {
                    objectName: "securityDeliveryCheckIns"
                    field: "checkInsEnabled"
                    label: L10n.tr.securityDeliveryCheckIns
                    subLabel: L10n.tr.securityDeliveryCheckInsSub
                }
                TavSelect {
                    objectName: "securityDeliveryFrequency"
                    visible: page.showsCheckIns
                    Layout.fillWidth: true
                    label: L10n.tr.securityDeliveryCheckInFrequency
                    items: page.checkInOptions
                    value: page.settings.checkInFrequency
                    onChosen: value => page.change("checkInFrequency", value)
                }
                TavHelperBox {
                    objectName: "securityDeliveryCheckInsWarning"
                    visible: page.showsCheckIns
                    warning: true
                    text: L10n.tr.securityDeliveryCheckInsWarning
                }
                SubHeading { text: L10n.tr.securityDeliveryChannelsHeading.toUpperCase() }
                CheckRow {
                    objectName: "securityDeliveryNotifyEmail"
                    field: "notifyEmail"
                    label: L10n.tr.securityDeliveryNotifyEmail
                }
                CheckRow {
                    objectName: "securityDeliveryNotifyPortal"
                    field: "notifyPortal"
                    label: L10n.tr.securityDeliveryNotifyPortal
                }
                CheckRow {
                    objectName: "securityDeliverySummaryPdf"
                    field: "summaryPdf"
                    label: L10n.tr.securityDeliverySummaryPdf
                }
                SettingInput {
                    objectName: "securityDeliveryProfessionalContact"
                    visible: page.showsProfessionalContact
                    field: "professionalContact"
                    keyboardType: "email"
                    label: L10n.tr.securityDeliveryProfessionalContact
                    hint: L10n.tr.securityDeliveryProfessionalContactHint
                }
            }

            SettingsCard {
                objectName: "securityDeliverySummaryCard"
                icon: "description"
                title: L10n.tr.securityDeliverySummaryTitle
                TavSummaryBox {
                    rows: page.summary
                    rowName: "securityDeliverySummary_"
                }
                GhostPillButton {
                    objectName: "securityDeliveryViewSimulation"
                    iconName: "play_arrow"
                    label: L10n.tr.securityDeliveryViewSimulation
                    onClicked: screen.open(Routes.releaseWindowDelivery())
                }
            }
        }

        // The business tab.
        Loader {
            id: businessHost
            objectName: "securityDeliveryBusiness"
            active: page.loadState === "ready" && page.tab === "pelloryPro"
            visible: active
            Layout.fillWidth: true
            sourceComponent: screen.businessTab
            onLoaded: {
                item.locale = Qt.binding(() => screen.locale);
                item.settings = Qt.binding(() => page.businessSettings);
                item.changeSettings = settings => page.changeBusinessSettings(settings);
                item.matrix = Qt.binding(() => page.businessMatrix);
                item.changeMatrix = matrix => page.changeBusinessMatrix(matrix);
            }
        }

        RowLayout {
            objectName: "securityDeliveryStatusLine"
            visible: page.loadState === "ready"
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 8
            readonly property bool failed: page.status === "failed"
            readonly property bool unwritten: page.status === "notSaved"
            readonly property color shade: failed ? screen.pal.danger : unwritten ? screen.pal.textSecondary : TavTheme.palette.success
            TavIcon {
                objectName: "securityDeliveryStatusIcon"
                name: parent.failed ? "error_outline" : parent.unwritten ? "info" : "check_circle"
                size: 18
                color: parent.shade
            }
            TavLabel {
                objectName: "securityDeliveryStatus"
                Layout.fillWidth: true
                text: page.status === "saving" ? L10n.tr.securityDeliverySaving
                    : page.status === "failed" ? L10n.tr.securityDeliverySaveFailed
                    : page.status === "notSaved" ? L10n.tr.securityDeliveryNotSaved
                    : L10n.tr.securityDeliverySaved
                color: parent.shade
                textStyle: TavTheme.textTheme.note.relaxed
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StatusBar
                Accessible.name: text
            }
        }
    }

    Component {
        id: pelloryProTab
        PelloryProDeliveryTab { scopes: screen.scopes }
    }

    component TabPill: TavButtonBase {
        id: pill
        property string value
        property string label
        readonly property bool selected: page.tab === value
        text: label
        Accessible.name: label
        Accessible.checkable: true
        Accessible.checked: selected
        leftPadding: 20
        rightPadding: 20
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: DesignRules.compactButtonHeight
        focusRadius: height / 2
        onClicked: page.tab = value
        background: Item {
            TavGradientRect {
                anchors.fill: parent
                visible: pill.selected
                radius: height / 2
                gradient: TavTheme.goldPillGradient
            }
            Rectangle {
                anchors.fill: parent
                visible: !pill.selected
                radius: height / 2
                color: pill.hovered ? screen.pal.goldTint : "transparent"
                border.width: 1
                border.color: screen.pal.border
            }
        }
        contentItem: TavLabel {
            text: pill.label
            textStyle: TavTheme.textTheme.labelLarge
            color: pill.selected ? screen.pal.inkOnGold : screen.pal.textSecondary
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    component SettingsCard: PremiumCard {
        id: card
        property string icon
        property string title
        property string subtitle
        default property alias content: body.data
        Layout.fillWidth: true
        padding: 20
        ColumnLayout {
            id: body
            spacing: 14
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                TavIcon { name: card.icon; size: 22; color: screen.pal.gold }
                TavLabel {
                    Layout.fillWidth: true
                    textStyle: TavTheme.textTheme.titleMedium
                    text: card.title
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
            TavLabel {
                visible: card.subtitle !== ""
                Layout.fillWidth: true
                text: card.subtitle
                color: screen.pal.textSecondary
                textStyle: TavTheme.textTheme.note.relaxed
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }
        }
    }

    component SubHeading: TavLabel {
        Layout.fillWidth: true
        Layout.topMargin: 6
        color: screen.pal.textMuted
        textStyle: TavTheme.textTheme.small.bold.relaxed
        font.letterSpacing: L10n.rtl ? 0 : 1.2
        horizontalAlignment: Text.AlignLeft
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    // A text field of the settings: it keeps what is typed, and takes the
    // field's value again only when that differs from it.
    component SettingInput: TavLabeledInput {
        id: input
        property string field
        Layout.fillWidth: true
        onEdited: typed => page.change(field, typed)
        Binding on text { value: page.settings[input.field] || "" }
    }

    component ToggleRow: RowLayout {
        id: toggleRow
        property string field
        property string label
        property string subLabel
        Layout.fillWidth: true
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            TavLabel {
                Layout.fillWidth: true
                text: toggleRow.label
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }
            TavLabel {
                visible: toggleRow.subLabel !== ""
                Layout.fillWidth: true
                text: toggleRow.subLabel
                color: screen.pal.textSecondary
                textStyle: TavTheme.textTheme.small.relaxed
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }
        }
        TavSwitch {
            objectName: toggleRow.objectName + "Switch"
            checked: page.settings[toggleRow.field] === true
            text: toggleRow.label
            onFlipped: on => page.change(toggleRow.field, on)
        }
    }

    component CheckRow: TavCheckBox {
        property string field
        property string label
        readonly property bool ticked: page.settings[field] === true
        Layout.fillWidth: true
        text: label
        checked: ticked
        onFlipped: on => page.change(field, on)
    }

    component TrustedPersonRow: TavButtonBase {
        id: row
        required property string name
        required property string detail
        required property bool mayRequestActivation
        required property int index
        objectName: "securityDeliveryPerson_" + index
        Layout.fillWidth: true
        text: name
        focusRadius: 14
        padding: 12
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        onClicked: screen.open(Routes.accessRoles())
        background: Rectangle {
            radius: 14
            color: row.hovered ? screen.pal.goldTint : "transparent"
            border.width: 1
            border.color: screen.pal.borderSubtle
        }
        contentItem: RowLayout {
            spacing: 12
            Rectangle {
                implicitWidth: 40
                implicitHeight: 40
                radius: 20
                color: screen.pal.goldTint
                TavIcon { anchors.centerIn: parent; name: "person"; size: 20; color: screen.pal.gold }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                TavLabel {
                    objectName: "personName"
                    Layout.fillWidth: true
                    text: row.name
                    textStyle: TavTheme.textTheme.titleSmall
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                TavLabel {
                    objectName: "personDetail"
                    Layout.fillWidth: true
                    text: row.detail
                    color: screen.pal.textSecondary
                    textStyle: TavTheme.textTheme.note.relaxed
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                TavLabel {
                    objectName: "personActivation"
                    Layout.fillWidth: true
                    text: row.mayRequestActivation ? L10n.tr.securityDeliveryMayRequest
                                                             : L10n.tr.securityDeliveryCannotRequest
                    color: row.mayRequestActivation ? TavTheme.palette.success : screen.pal.textSecondary
                    textStyle: TavTheme.textTheme.small.relaxed
                    horizontalAlignment: Text.AlignLeft
                }
            }
            TavIcon {
                name: L10n.rtl ? "chevron_left" : "chevron_right"
                size: 20
                color: screen.pal.textMuted
            }
        }
    }
}
