#pragma once

// The dashboard's section grid and vault wheel, each alone in an offscreen
// window over the test's scope (QuickProbe's inline document), as the
// dashboard hosts them: in the window's language, mirrored in Arabic, with the
// application's scopes and the window's `vaultContext` (the scope's vault
// context until a test sets it).
// `showInfo(id)` opens a card's or a wedge's info dialog.

#include <QByteArray>

namespace tav::test {

// A window in the theme's background colour around `body`.
inline QByteArray dashboardHostWindow(const char* body)
{
    return QByteArrayLiteral(R"(
import QtQuick
import QtQuick.Controls
import Testavia.Design
import Testavia.Features.Dashboard
import Testavia.L10n
import Testavia.Navigation
ApplicationWindow {
    id: window
    required property PageScopes scopes
    visible: true
    color: TavTheme.palette.background
    property string vaultContext: VaultContextState.context
)") + body + QByteArrayLiteral("}\n");
}

// The grid ("hostGrid") in a page that scrolls, with the window's `counts`.
inline const QByteArray kSectionGridHost = dashboardHostWindow(R"(
    width: 1280; height: 900
    property var counts: ({})
    Flickable {
        anchors.fill: parent
        contentHeight: grid.implicitHeight + 48
        SectionGrid {
            id: grid
            objectName: "hostGrid"
            LayoutMirroring.enabled: L10n.rtl
            LayoutMirroring.childrenInherit: true
            x: 24; y: 24
            width: window.width - 48
            scopes: window.scopes
            locale: L10n.locale
            vaultContext: window.vaultContext
            counts: window.counts
        }
    }
    function showInfo(id) { return grid.showInfo(id); }
)");

// The wheel ("hostWheel") centred near the top, `wheelWidth` wide.
inline const QByteArray kVaultWheelHost = dashboardHostWindow(R"(
    width: 680; height: 900
    property real wheelWidth: 600
    VaultWheel {
        id: wheel
        objectName: "hostWheel"
        LayoutMirroring.enabled: L10n.rtl
        LayoutMirroring.childrenInherit: true
        x: (window.width - width) / 2; y: 80
        width: window.wheelWidth
        scopes: window.scopes
        locale: L10n.locale
        vaultContext: window.vaultContext
    }
    function showInfo(id) { return wheel.showInfo(id); }
)");

} // namespace tav::test
