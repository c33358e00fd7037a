pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Professional
import Testavia.L10n
import Testavia.Navigation

// One professional of the directory: the details and the owner's connection
// with them, or that no professional has the id. Nothing here asks for a
// connection.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    required property string locale
    required property string professionalId
    objectName: "professionalProfileScreen"

    ProfessionalProfileModel {
        id: profile
        objectName: "professionalProfileModel"
        scopes: screen.scopes
        locale: screen.locale
        professionalId: screen.professionalId
    }

    TavPageStatus {
        loading: profile.state === "loading"
        failed: profile.state === "error"
        errorText: L10n.tr.professionalLoadError
        loadingObjectName: "professionalProfileLoading"
        errorObjectName: "professionalProfileError"
    }

    TavLabel {
        objectName: "professionalNotFound"
        visible: profile.state === "notFound"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        text: L10n.tr.professionalNotFound
        color: TavTheme.palette.textMuted
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    TavScrollPage {
        objectName: "professionalProfileScroll"
        visible: profile.state === "found"
        maxContentWidth: 720
        topMargin: 48
        bottomMargin: 48
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            Rectangle {
                Layout.preferredWidth: 64
                Layout.preferredHeight: 64
                Layout.alignment: Qt.AlignTop
                radius: 32
                color: TavTheme.alpha(TavTheme.palette.gold, 0.15)
                TavIcon {
                    anchors.centerIn: parent
                    name: "badge"
                    size: 30
                    color: TavTheme.palette.gold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                TavLabel {
                    objectName: "professionalProfileName"
                    Layout.fillWidth: true
                    text: profile.name
                    textStyle: TavTheme.textTheme.headlineMedium
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                TavLabel {
                    objectName: "professionalProfileType"
                    Layout.fillWidth: true
                    text: profile.firm === "" ? profile.typeLabel : profile.typeLabel + " · " + profile.firm
                    color: TavTheme.palette.textSecondary
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 24
            implicitHeight: details.implicitHeight + 32
            radius: 16
            color: TavTheme.palette.card
            border.width: 1
            border.color: TavTheme.palette.border

            ColumnLayout {
                id: details
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 14
                Detail {
                    objectName: "professionalProfileConnection"
                    caption: L10n.tr.professionalProfileConnection
                    value: profile.connectionText
                    valueColor: profile.connection === "accepted" ? TavTheme.palette.success
                              : profile.connection === "requested" ? TavTheme.palette.gold : TavTheme.palette.text
                }
                Detail {
                    objectName: "professionalProfileRating"
                    caption: L10n.tr.professionalProfileRating
                    value: profile.rating
                }
                Detail {
                    objectName: "professionalProfileSpecialties"
                    visible: profile.specialties !== ""
                    caption: L10n.tr.professionalProfileSpecialties
                    value: profile.specialties
                }
                Detail {
                    objectName: "professionalProfileLanguages"
                    visible: profile.languages !== ""
                    caption: L10n.tr.professionalProfileLanguages
                    value: profile.languages
                }
                Detail {
                    objectName: "professionalProfileEmail"
                    visible: profile.email !== ""
                    caption: L10n.tr.professionalProfileEmail
                    value: profile.email
                }
            }
        }
    }

    // A caption over one detail's text.
    component Detail: ColumnLayout {
        id: detail
        property string caption
        property string value
        property color valueColor: TavTheme.palette.text
        Layout.fillWidth: true
        spacing: 2
        TavFieldLabel {
            Layout.fillWidth: true
            caption: detail.caption
        }
        TavLabel {
            objectName: "professionalDetailValue"
            Layout.fillWidth: true
            text: detail.value
            color: detail.valueColor
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }
    }
}
