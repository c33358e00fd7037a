import QtQuick
import Testavia.Design
import Testavia.Features.Beneficiaries
import Testavia.L10n

// A beneficiary's invitation state: a dot in the state's colour, a 6 px gap
// and the state's label in the same colour.
Row {
    id: dot
    objectName: "beneficiaryStatusDot"
    property int status: BeneficiaryStatus.NotInvited
    readonly property color tone: {
        switch (dot.status) {
        case BeneficiaryStatus.Sent: return TavTheme.palette.gold;
        case BeneficiaryStatus.Registered: return TavTheme.palette.success;
        case BeneficiaryStatus.Revoked:
        case BeneficiaryStatus.Expired: return TavTheme.roles.error;
        }
        return TavTheme.palette.textMuted;
    }
    readonly property string label: {
        switch (dot.status) {
        case BeneficiaryStatus.Sent: return L10n.tr.beneficiaryStatusSent;
        case BeneficiaryStatus.Registered: return L10n.tr.beneficiaryStatusRegistered;
        case BeneficiaryStatus.Revoked: return L10n.tr.beneficiaryStatusRevoked;
        case BeneficiaryStatus.Expired: return L10n.tr.beneficiaryStatusExpired;
        }
        return L10n.tr.beneficiaryStatusNotInvited;
    }
    spacing: 6
    LayoutMirroring.enabled: L10n.rtl
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    Rectangle {
        objectName: "beneficiaryStatusDotCircle"
        anchors.verticalCenter: parent.verticalCenter
        width: 8
        height: 8
        radius: 4
        color: dot.tone
    }
    TavLabel {
        objectName: "beneficiaryStatusDotLabel"
        anchors.verticalCenter: parent.verticalCenter
        text: dot.label
        textFormat: Text.PlainText
        color: dot.tone
        textStyle: TavTheme.textTheme.caption.semibold
    }
}
