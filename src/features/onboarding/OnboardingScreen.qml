// Not bound (ComponentBehavior): Qt 6.4 builds no Loader's or list header's component of a
// bound file. Its delegates reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Onboarding
import Testavia.L10n
import Testavia.Navigation

// The onboarding page: the choice between setting up a new vault, signing in
// and recovering a vault, then the new-vault wizard or the restore flow in
// the same frame. On a device that already holds a vault, the two paths that
// replace it ask first.
Item {
    id: screen
    objectName: "onboardingScreen"
    required property string locale
    required property PageScopes scopes
    // "select", "newVault" or "recovery".
    property string mode: "select"
    // The flow on show; null while the paths are.
    property Item flow: null

    function selectPath(next) {
        if (!OnboardingDevice.holdsVault()) {
            screen.mode = next;
            return;
        }
        TavDialogs.confirm(screen, L10n.tr.onboardingReplaceVaultTitle, L10n.tr.onboardingReplaceVaultBody,
                           L10n.tr.onboardingReplaceVaultConfirm, true).then(function (confirmed) {
            if (confirmed)
                screen.mode = next;
        });
    }

    OnboardingScaffold {
        anchors.fill: parent
        // Each path and each of its steps starts at the top of the page, not
        // where the previous one was left scrolled.
        page: screen.mode + "/" + (body.item && body.item.stage !== undefined ? body.item.stage : 0)

        // The choice of paths, or the chosen flow built from its own file: so
        // the page's first load reads none of the flows' types (nor the
        // wizard's secret screen) before a path is chosen.
        Loader {
            id: body
            objectName: "onboardingBody"
            height: item ? item.implicitHeight : 0
            sourceComponent: pathSelection
            onLoaded: {
                item.width = Qt.binding(() => body.width);
                screen.flow = screen.mode === "select" ? null : item;
            }
        }
    }

    onModeChanged: {
        const file = screen.mode === "newVault" ? "NewVaultFlow.qml" : screen.mode === "recovery" ? "RestoreFlow.qml" : "";
        if (file)
            body.setSource(Qt.resolvedUrl(file), {locale: screen.locale, scopes: screen.scopes});
        else
            body.sourceComponent = pathSelection;
    }
    // The flow follows the page's language, and says when it is left through
    // its first step's Back.
    Binding {
        target: screen.flow
        when: screen.flow !== null
        property: "locale"
        value: screen.locale
    }
    Connections {
        target: screen.flow
        ignoreUnknownSignals: true
        function onExitRequested() {
            screen.mode = "select";
        }
    }

    Component {
        id: pathSelection
        PathSelection {}
    }

    // The three paths in a card.
    component PathSelection: OnboardingCard {
        objectName: "pathSelection"
        ColumnLayout {
            spacing: 12
            TavLabel {
                objectName: "onboardingPathTitle"
                Layout.fillWidth: true
                text: L10n.tr.onboardingPathTitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                textStyle: TavTheme.textTheme.headline.semibold
                color: TavTheme.palette.text
                Accessible.role: Accessible.Heading
            }
            TavLabel {
                Layout.fillWidth: true
                Layout.bottomMargin: 12
                text: L10n.tr.onboardingPathSubtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                textStyle: TavTheme.textTheme.body
                color: TavTheme.palette.textSecondary
            }
            PathTile {
                objectName: "pathSetUp"
                Layout.fillWidth: true
                highlighted: true
                iconName: "auto_awesome"
                title: L10n.tr.onboardingPathSetUpTitle
                subtitle: L10n.tr.onboardingPathSetUpSubtitle
                onClicked: screen.selectPath("newVault")
            }
            PathTile {
                objectName: "pathSignIn"
                Layout.fillWidth: true
                iconName: "lock"
                title: L10n.tr.onboardingPathSignInTitle
                subtitle: L10n.tr.onboardingPathSignInSubtitle
                onClicked: Navigator.open(Routes.login())
            }
            PathTile {
                objectName: "pathRecover"
                Layout.fillWidth: true
                iconName: "refresh"
                title: L10n.tr.onboardingPathRecoverTitle
                subtitle: L10n.tr.onboardingPathRecoverSubtitle
                onClicked: screen.selectPath("recovery")
            }
        }
    }

    // A full-width row: an icon in a circle, a title over a subtitle, and a
    // chevron at the end. The highlighted tile is drawn in gold.
    component PathTile: TavButtonBase {
        id: tile
        property bool highlighted: false
        property string iconName
        property string title
        property string subtitle
        readonly property color accent: highlighted ? TavTheme.palette.gold : TavTheme.palette.textSecondary

        implicitHeight: Math.max(72, row.implicitHeight + 32)
        focusRadius: 16
        text: title
        Accessible.name: title
        Accessible.description: subtitle

        background: Rectangle {
            radius: 16
            color: tile.highlighted ? TavTheme.alpha(TavTheme.palette.gold, tile.hovered ? 0.09 : 0.05)
                 : tile.hovered ? TavTheme.palette.goldTint : TavTheme.palette.surfaceRaised
            border.width: 1
            border.color: tile.highlighted ? TavTheme.palette.gold : TavTheme.palette.border
        }
        contentItem: RowLayout {
            id: row
            spacing: 14
            Rectangle {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: 20
                color: tile.highlighted ? TavTheme.alpha(TavTheme.palette.gold, 0.12) : TavTheme.palette.card
                border.width: 1
                border.color: tile.highlighted ? TavTheme.alpha(TavTheme.palette.gold, 0.5) : TavTheme.palette.border
                TavIcon {
                    anchors.centerIn: parent
                    name: tile.iconName
                    size: 20
                    color: tile.accent
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                TavLabel {
                    Layout.fillWidth: true
                    text: tile.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.lead.semibold
                    color: TavTheme.palette.text
                }
                TavLabel {
                    Layout.fillWidth: true
                    text: tile.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    textStyle: TavTheme.textTheme.small
                    color: TavTheme.palette.textSecondary
                }
            }
            TavIcon {
                // The chevron points to the end edge.
                name: L10n.forwardChevron
                size: 20
                color: tile.highlighted ? TavTheme.palette.gold : TavTheme.palette.textMuted
            }
        }
        leftPadding: 16
        rightPadding: 16
        topPadding: 16
        bottomPadding: 16
    }
}
