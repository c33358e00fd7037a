// Not bound (ComponentBehavior): Qt 6.4 builds no Loader's component of a bound file.
// Its components reach the file's ids through the context.
// qmllint disable unqualified
import QtQuick
import Testavia.Design
import Testavia.Features.DeathSequence
import Testavia.Navigation

// The walkthrough's page: the splash, the explore shell, or the shell under
// the guided player. Every change of mode starts the simulation afresh, and
// so does the end of the host's first frame.
Item {
    id: host
    objectName: "deathSequenceHost"

    // The application's scopes, given by the router.
    required property PageScopes scopes
    // The language of the route.
    property string locale: "en"

    DeathSequenceHostModel {
        id: hostModel
        objectName: "deathSequenceHostModel"
        scopes: host.scopes
    }
    readonly property alias model: hostModel

    Component.onCompleted: hostModel.resetAfterFirstFrame(host)

    Rectangle {
        anchors.fill: parent
        color: TavTheme.palette.background
    }

    Loader {
        objectName: "deathSequenceModeLoader"
        anchors.fill: parent
        focus: true
        sourceComponent: hostModel.mode === DeathSequenceHostModel.Splash ? splash
                       : hostModel.mode === DeathSequenceHostModel.Explore ? explore : autoplay
    }

    Component {
        id: splash
        PreviewSplash {
            locale: host.locale
            onWatch: host.model.setMode(DeathSequenceHostModel.Autoplay)
            onExplore: host.model.setMode(DeathSequenceHostModel.Explore)
        }
    }
    Component {
        id: explore
        DeathSequenceShell {
            locale: host.locale
            scopes: host.scopes
        }
    }
    Component {
        id: autoplay
        Item {
            DeathSequenceShell {
                anchors.fill: parent
                locale: host.locale
                scopes: host.scopes
                stepTick: host.model.stepTick
                guided: true
            }
            AutoPlay {
                anchors.fill: parent
                stepTick: host.model.stepTick
                onSwitchToManual: host.model.setMode(DeathSequenceHostModel.Explore)
                onExit: host.model.setMode(DeathSequenceHostModel.Splash)
                onStepApplied: host.model.advanceStep()
            }
        }
    }
}
