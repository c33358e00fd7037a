import QtQuick

// The guided player's place above the shell. It draws nothing and takes no
// input yet, so the shell under it stays reachable.
Item {
    id: player
    objectName: "autoPlay"

    // The host's step counter.
    property int stepTick: 0
    // Asks the host for the explore shell.
    signal switchToManual()
    // Asks the host for the splash.
    signal exit()
    // One script step was applied; the host advances its counter.
    signal stepApplied()
}
