import QtQuick
import Testavia.Features.Inbox

// The shell's overlay that tells the owner of beneficiary activity; it takes
// no space and draws nothing. The shell gives it the application's scopes.
OwnerActivityWatcher {
    objectName: "ownerActivityWatcher"
    width: 0
    height: 0
}
