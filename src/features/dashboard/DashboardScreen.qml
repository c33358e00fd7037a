// Not bound (ComponentBehavior): Qt 6.4 builds no Loader's or list header's component of a
// bound file. Its delegates reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Dashboard
import Testavia.L10n
import Testavia.Navigation
import Testavia.Prefs

// The owner's landing page: the vault switch, the welcome card, then the
// section overview (the wheel or the classic grid, as the owner chose) with
// the side column of cards. Everything follows the vault's live values; the
// page has no refresh of its own.
Item {
    id: screen
    // The application's scopes, given by the router.
    required property PageScopes scopes
    required property string locale

    objectName: "dashboardScreen"
    LayoutMirroring.enabled: L10n.rtl
    LayoutMirroring.childrenInherit: true

    DashboardModel {
        id: dash
        scopes: screen.scopes
    }

    readonly property alias model: dash
    readonly property var layout: dash.layoutFor(Window.width, width)
    readonly property bool wide: layout.wide
    readonly property bool wheel: Prefs.dashboardStyle === DashboardStyle.Wheel
    readonly property bool sideBySide: wheel && wide

    // The page stays alive under the pages opened from it; coming back to it
    // starts again at the top, where the welcome card is.
    onVisibleChanged: if (visible) flick.contentY = flick.originY

    TavScrollPage {
        id: flick
        objectName: "dashboardScroll"
        columnObjectName: "dashboardColumn"
        maxContentWidth: Infinity
        sideMargin: screen.layout.sideMargin
        topMargin: screen.layout.verticalMargin
        bottomMargin: screen.layout.verticalMargin
        scrollBar: false

        VaultContextSwitcher {
            model: dash
            Layout.alignment: screen.wide ? Qt.AlignRight : Qt.AlignHCenter
        }

        WelcomeIdentityCard {
            Layout.topMargin: screen.wide ? 16 : 12
            Layout.fillWidth: true
            model: dash
            wide: screen.wide
        }

        GridLayout {
            id: overview
            objectName: "dashboardOverview"
            Layout.topMargin: 40
            Layout.fillWidth: true
            columns: screen.sideBySide ? 2 : 1
            columnSpacing: 40
            rowSpacing: 24
            // The wheel takes 145 parts of the row and the side column 100.
            readonly property real wheelWidth: (width - columnSpacing) * 145 / 245
            readonly property real sideWidth: (width - columnSpacing) * 100 / 245

            // Each layout builds its overview anew, so a change of context
            // or of layout starts from a fresh search.
            Loader {
                id: sectionOverview
                objectName: "sectionOverview"
                Layout.fillWidth: true
                Layout.preferredWidth: screen.sideBySide ? overview.wheelWidth : overview.width
                Layout.maximumWidth: screen.sideBySide ? overview.wheelWidth : Infinity
                Layout.alignment: Qt.AlignTop
                sourceComponent: screen.wheel ? wheelOverview : gridOverview
            }

            ColumnLayout {
                id: sideColumn
                objectName: "dashboardSideColumn"
                Layout.fillWidth: true
                Layout.preferredWidth: screen.sideBySide ? overview.sideWidth : overview.width
                Layout.maximumWidth: screen.sideBySide ? overview.sideWidth : Infinity
                Layout.alignment: Qt.AlignTop
                spacing: 24

                VaultHealthCard {
                    Layout.fillWidth: true
                    locale: screen.locale
                    vaultContext: dash.vaultContext
                    known: dash.hasHealth
                    percent: dash.healthPercent
                    missing: dash.missingSections
                }
                LegalServicesCard {
                    Layout.fillWidth: true
                }
                ProfessionalReviewCard {
                    Layout.fillWidth: true
                }
                RecentActivityCard {
                    Layout.fillWidth: true
                    locale: screen.locale
                    entries: dash.recentEntries
                }
            }
        }
    }

    Component {
        id: gridOverview
        SectionGrid {
            scopes: screen.scopes
            locale: screen.locale
            vaultContext: dash.vaultContext
            counts: dash.counts
        }
    }
    Component {
        id: wheelOverview
        VaultWheel {
            scopes: screen.scopes
            locale: screen.locale
            vaultContext: dash.vaultContext
        }
    }
}
