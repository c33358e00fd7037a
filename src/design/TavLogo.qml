import QtQuick
import Testavia.Design

// The product's logo, the wordmark beside its shield; its height follows the
// width given at its proportions (464 by 128). Read through the resource
// images provider, which decodes it without loading every image plugin.
Image {
    source: TavTheme.logoSource
    fillMode: Image.PreserveAspectFit
    mipmap: true
    Accessible.role: Accessible.Graphic
}
